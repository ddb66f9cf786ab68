// The two packaged XML files: the text table and the server list. Both are
// flat: one root element whose children are key elements holding their text.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tablec {

using KeyText = std::pair<std::string, std::string>;

// Reads the key list and the key/text source, checks that every listed key
// has a usable text and that no unlisted key slipped in; returns the pairs
// in source order.
std::vector<KeyText> LoadTexts(const std::string& keysPath, const std::string& textsPath);

// Reads the server source (columns ip, port, name) into the server-list keys.
std::vector<KeyText> LoadServers(const std::string& serversPath);

std::string RenderFlatXml(const std::string& root, const std::vector<KeyText>& entries);

} // namespace tablec
