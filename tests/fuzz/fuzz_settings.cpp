// Any bytes as the user-settings file: parsing never faults, refuses
// malformed text whole, and what it accepts survives a write and a re-read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "engine/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Ints = std::map<std::string, int, std::less<>>;
  using Strings = std::map<std::string, std::string, std::less<>>;
  Ints ints;
  Strings strings;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!eng::FileSettings::parse(text, ints, strings)) {
    if (!ints.empty() || !strings.empty()) std::abort();
    return 0;
  }
  Ints ints2;
  Strings strings2;
  const std::string again = eng::FileSettings::serialize(ints, strings);
  if (!eng::FileSettings::parse(again, ints2, strings2)) std::abort();
  if (ints2 != ints || strings2 != strings) std::abort();
  return 0;
}
