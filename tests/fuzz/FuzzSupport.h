#pragma once
// What the file-reading fuzz targets share: a quiet log and an in-memory file
// service installed once, which each input fills before it is parsed.
#include <memory>

#include "engine/Log.h"
#include "engine/Services.h"

namespace fuzz {

inline std::shared_ptr<eng::MemoryFileAccess> QuietMemoryFiles() {
  static auto files = [] {
    eng::SetLogSink(nullptr);
    auto f = std::make_shared<eng::MemoryFileAccess>();
    eng::Services::setFiles(f);
    return f;
  }();
  return files;
}

}  // namespace fuzz
