#pragma once
// Why the server refused a chat line: the int32 that follows the id of the
// refusal. A refusal without it (an older server) is taken as no gold.
#include <cstdint>

enum ChatRefusal : int32_t {
  kChatNoGold = -1,
  kChatTooFast = -2,
  kChatBadText = -3,
};
