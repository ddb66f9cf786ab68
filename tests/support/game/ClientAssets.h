#pragma once
// What a test needs to start the real client: a temporary folder that is
// removed with its guard, and a copy of the packaged assets whose server list
// points at a test server's port.
#include <cstdint>
#include <string>

namespace lwtest {

class TempDir {
 public:
  // A new folder /tmp/<prefix>-XXXXXX; `prefix` is a plain word.
  explicit TempDir(const std::string& prefix = "lw-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return m_strPath; }
  // A path inside the folder.
  std::string operator/(const std::string& name) const { return m_strPath + "/" + name; }

 private:
  std::string m_strPath;
};

// The packaged assets (LW_TEST_ASSET_DIR) copied to a temporary folder, with
// every server port in ServerListData.xml replaced by `port`.
class ClientAssets {
 public:
  explicit ClientAssets(uint16_t port);
  // False when the copy or the rewrite failed (Dir() is then unusable).
  bool Ok() const { return m_bOk; }
  const std::string& Dir() const { return m_Dir.Path(); }

 private:
  TempDir m_Dir{"lw-assets"};
  bool m_bOk = false;
};

// Text with every port element of a server-list document set to `port`;
// the rest is kept byte for byte.
std::string PointServerList(const std::string& xml, uint16_t port);

}  // namespace lwtest
