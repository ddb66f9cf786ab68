/*
 * Loads the text table on the first lookup and answers later lookups from the same table, so the
 * services are swapped only during that one load.
 */
#include "tests/support/game/CommText.h"

#include <memory>

#include "data/ReadXml.h"
#include "engine/FileAccess.h"
#include "engine/Services.h"

namespace lwtest {
namespace {

bool LoadPackaged(ReadXml& xml) {
  eng::ScopedServices keep;  // the caller's services stay as they were
  eng::Services::setFiles(std::make_shared<eng::DiskFileAccess>(
      std::vector<std::filesystem::path>{LW_TEST_ASSET_DIR}));
  const std::string path = eng::Services::files().fullPath("commtext.xml");
  return xml.initHXmlParse(path.c_str());
}

}  // namespace

const std::string& CommText(const std::string& key) {
  static ReadXml table;
  // The static initialiser runs the load once, after table is constructed and before the first
  // GetText.
  static const bool loaded = LoadPackaged(table);
  (void)loaded;
  return table.GetText(key);
}

}  // namespace lwtest
