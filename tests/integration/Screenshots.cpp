/*
 * Takes pictures of a running client, writes a text dump of the screen beside each one, and checks
 * the PNG headers of the pictures afterwards. AllWhole judges what earlier Shot calls recorded, so
 * it belongs after the last of them.
 */
#include "tests/integration/Screenshots.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace integ {

Screenshots::Screenshots(const std::string& scratchPrefix) : m_Scratch(scratchPrefix) {
  const char* dir = std::getenv("LW_SCREENSHOT_DIR");
  // An empty variable counts as unset.
  m_strDir = dir && *dir ? dir : m_Scratch.Path();
}

::testing::AssertionResult Screenshots::Shot(Player& p, const std::string& name, double settle) {
  if (settle > 0)
    if (auto r = p.Do("wait " + std::to_string(settle)); !r) return r;
  const std::string path = m_strDir + "/" + name;
  if (auto r = p.Do("screenshot " + path + ".png"); !r) return r;
  const lwtest::ScriptReply tree = p.C().Run("dump");
  if (!tree.ok) return Ok(tree, p.Ptr());
  std::ofstream(path + ".txt") << tree.Joined();
  // Recorded only once both client commands have succeeded, so a failed Shot leaves nothing for
  // AllWhole to check.
  m_Files.push_back(path + ".png");
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Screenshots::AllWhole() const {
  for (const auto& file : m_Files) {
    const auto [w, h] = PngSize(file);
    if (w != 640 || h != 960) return ::testing::AssertionFailure() << file << " is " << w << " x " << h;
  }
  return ::testing::AssertionSuccess();
}

std::pair<uint32_t, uint32_t> Screenshots::PngSize(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  static const std::string kSignature = "\x89PNG\r\n\x1a\n";
  // The sizes end at byte 24: 8 of signature, 4 of chunk length, 4 of chunk type, then width at 16
  // and height at 20.
  if (bytes.size() < 24 || bytes.compare(0, 8, kSignature) != 0 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
  // PNG numbers are big-endian, so 00 00 02 80 gives 640. The uint8_t casts keep bytes above 0x7f
  // from being sign-extended.
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
  };
  return {be32(16), be32(20)};
}

}  // namespace integ
