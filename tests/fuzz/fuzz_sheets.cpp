// Any bytes as a sprite-frame sheet: the reader must never fault, and a sheet
// is either taken whole with frames inside sane bounds or refused whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/FrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    eng::SetLogSink(nullptr);
    return true;
  }();
  (void)quiet;
  eng::FrameCache cache;
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  const bool ok = cache.addSheetText(xml, "fuzz.plist");
  if (!ok && cache.frameCount() != 0) std::abort();  // a refused sheet adds nothing
  cache.removeSheet("fuzz.plist");
  if (cache.frameCount() != 0) std::abort();
  return 0;
}
