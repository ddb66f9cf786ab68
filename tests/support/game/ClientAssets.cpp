/*
 * Gives a test a throwaway copy of the assets with its own port written in. Folder, copy and
 * rewrite follow in that order, and a failure in one returns early with Ok() still false.
 */
#include "tests/support/game/ClientAssets.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace lwtest {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix) {
  std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  // mkdtemp writes the final name into the buffer, hence the mutable, null-terminated copy. On
  // failure the path stays empty, which the destructor and ClientAssets both test for.
  if (mkdtemp(buf.data())) m_strPath = buf.data();
}

TempDir::~TempDir() {
  // Only ever a folder this guard made under /tmp.
  if (m_strPath.rfind("/tmp/", 0) != 0) return;
  std::error_code ec;
  fs::remove_all(m_strPath, ec);
}

std::string PointServerList(const std::string& xml, uint16_t port) {
  static const std::regex kPort(R"((<server\d+_port>)\s*\d*\s*(</server\d+_port>))");
  // Two-digit group numbers keep the port's digits apart: "$1" followed by 7000 would read as
  // group 17.
  return std::regex_replace(xml, kPort, "$01" + std::to_string(port) + "$02");
}

ClientAssets::ClientAssets(uint16_t port) {
  if (Dir().empty()) return;
  std::error_code ec;
  fs::copy(LW_TEST_ASSET_DIR, Dir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) return;
  const std::string list = Dir() + "/ServerListData.xml";
  std::stringstream text;
  {
    std::ifstream in(list, std::ios::binary);
    if (!in) return;
    text << in.rdbuf();
  }
  const std::string pointed = PointServerList(text.str(), port);
  std::ofstream out(list, std::ios::binary | std::ios::trunc);
  out << pointed;
  out.close();
  m_bOk = !out.fail() && pointed.find("_port>" + std::to_string(port) + "</") != std::string::npos;
}

}  // namespace lwtest
