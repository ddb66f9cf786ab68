#pragma once
// The packaged text table (commtext.xml in LW_TEST_ASSET_DIR), read with the
// game's own ReadXml, so tests name texts by key instead of copying them.
#include <string>

namespace lwtest {

// The text of `key`; "" when the table has no such key.
const std::string& CommText(const std::string& key);

}  // namespace lwtest
