#pragma once
// Named sprite frames from .plist sheets (format in docs/engine.md). Names
// are exact and case-sensitive; a later sheet's frame replaces an earlier one
// of the same name.
#include <map>
#include <string>
#include <string_view>

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace eng {

class FrameCache {
 public:
  FrameCache() = default;
  FrameCache(const FrameCache&) = delete;
  FrameCache& operator=(const FrameCache&) = delete;
  // The director's cache.
  static FrameCache& instance();

  // Reads a packaged sheet through the file service. The texture is
  // `textureName` when given, else the sheet's textureFileName, else the
  // sheet's name with ".png". Adding a sheet already added does nothing and
  // succeeds. False (and a log line) for a missing or malformed sheet; frames
  // read before an error are dropped.
  bool addSheet(const std::string& plist, const std::string& textureName = "");
  // The same from sheet text in memory, recorded under `sheetName`.
  bool addSheetText(std::string_view xml, const std::string& sheetName,
                               const std::string& textureName = "");
  void addFrame(SpriteFrame* frame, const std::string& name);
  // Removes the frames that sheet added.
  void removeSheet(const std::string& plist);
  void removeAllFrames();

  // Null when there is no such frame.
  SpriteFrame* findFrame(const std::string& name) const;
  bool isSheetLoaded(const std::string& plist) const { return sheets_.count(plist) != 0; }
  size_t frameCount() const { return frames_.size(); }

 private:
  std::map<std::string, RefPtr<SpriteFrame>, std::less<>> frames_;
  // Per sheet, the frames it added (a later sheet may have replaced some).
  std::map<std::string, std::map<std::string, SpriteFrame*>, std::less<>> sheets_;
};

}  // namespace eng
