/*
 * Turns plist sheets into named sprite frames and keeps them for lookup. Sheet text runs through a
 * SAX parser into a small element tree, the tree is checked and read into plain ParsedFrame
 * values, and only then are SpriteFrame objects created and registered. Two maps share the result:
 * frames_ owns the frames by name, while sheets_ remembers which frame each sheet put there, so
 * that a sheet can be removed without taking frames that have since replaced its own. A sheet's
 * name is also the key that makes a second add a no-op.
 */
#include "engine/FrameCache.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SaxParser.h"
#include "engine/Services.h"

namespace eng {
namespace {

// The sheet as a small tree: every element with its text and children.
struct PlistNode {
  std::string tag;
  std::string text;
  std::vector<std::unique_ptr<PlistNode>> children;
};

// Builds the tree from parser events. root_ owns the nodes through their children, and stack_
// holds plain pointers to the elements still open, innermost last. Once failed_ is set, later
// events are ignored, so the caller must check failed() before using the tree.
class PlistBuilder final : public SaxDelegate {
 public:
  static constexpr size_t kMaxDepth = 16;
  static constexpr size_t kMaxNodes = 200000;

  void startElement(const char* name, const char**) override {
    if (failed_) return;
    // Bounds the memory and nesting a sheet can ask for. With 16 elements open, the next start tag
    // fails the build.
    if (stack_.size() >= kMaxDepth || ++count_ > kMaxNodes) {
      failed_ = true;
      return;
    }
    auto node = std::make_unique<PlistNode>();
    node->tag = name;
    PlistNode* raw = node.get();
    if (stack_.empty())
      root_ = std::move(node);
    else
      stack_.back()->children.push_back(std::move(node));
    stack_.push_back(raw);
  }
  void endElement(const char*) override {
    if (!failed_ && !stack_.empty()) stack_.pop_back();
  }
  void characters(const char* text, int length) override {
    // Appended rather than assigned, because a SAX parser may deliver one element's text in
    // several pieces.
    if (!failed_ && !stack_.empty() && length > 0) stack_.back()->text.append(text, length);
  }

  bool failed() const { return failed_; }
  const PlistNode* root() const { return root_.get(); }

 private:
  std::unique_ptr<PlistNode> root_;
  std::vector<PlistNode*> stack_;
  size_t count_ = 0;
  bool failed_ = false;
};

// The value element after <key>name</key> in a <dict>.
const PlistNode* dictValue(const PlistNode& dict, std::string_view key) {
  // Stopping at i + 1 guarantees that a matching key has an element after it. The first match wins
  // when a key is repeated.
  for (size_t i = 0; i + 1 < dict.children.size(); ++i)
    if (dict.children[i]->tag == "key" && dict.children[i]->text == key)
      return dict.children[i + 1].get();
  return nullptr;
}

// Reads the numbers of "{{x,y},{w,h}}", "{w,h}" and the like, in order.
std::optional<std::vector<float>> numbers(std::string_view text, size_t expected) {
  std::vector<float> out;
  size_t i = 0;
  // Braces, commas and whitespace are all just separators, so nesting is not checked, only the
  // count at the end. "{{2,4},{30,40}}" yields 2, 4, 30, 40 and passes for expected 4; "{2,4}"
  // would be refused there.
  while (i < text.size()) {
    const char c = text[i];
    if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    float value = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", which would spoil later geometry, hence the
    // isfinite test.
    if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    out.push_back(value);
    i = static_cast<size_t>(end - text.data());
  }
  if (out.size() != expected) return std::nullopt;
  return out;
}

struct ParsedFrame {
  std::string name;
  Rect rect;
  Vec2 offset;
  Size sourceSize;
  bool rotated = false;
};

// Only "frame" is required. "offset" and "sourceSize" may be absent, but if present they must
// parse, or the frame is refused. Without "sourceSize" the untrimmed size is taken to be the size
// of the frame rectangle.
std::optional<ParsedFrame> parseFrame(const std::string& name, const PlistNode& dict) {
  const PlistNode* frame = dictValue(dict, "frame");
  if (!frame || frame->tag != "string") return std::nullopt;
  auto r = numbers(frame->text, 4);
  if (!r || (*r)[0] < 0 || (*r)[1] < 0 || (*r)[2] < 0 || (*r)[3] < 0) return std::nullopt;
  ParsedFrame out;
  out.name = name;
  out.rect = Rect((*r)[0], (*r)[1], (*r)[2], (*r)[3]);
  if (const PlistNode* offset = dictValue(dict, "offset")) {
    auto o = numbers(offset->text, 2);
    if (!o) return std::nullopt;
    out.offset = {(*o)[0], (*o)[1]};
  }
  if (const PlistNode* source = dictValue(dict, "sourceSize")) {
    auto s = numbers(source->text, 2);
    if (!s || (*s)[0] < 0 || (*s)[1] < 0) return std::nullopt;
    out.sourceSize = {(*s)[0], (*s)[1]};
  } else {
    out.sourceSize = out.rect.size;
  }
  // A plist boolean is an empty element, so the value is in the tag, not the text.
  if (const PlistNode* rotated = dictValue(dict, "rotated")) out.rotated = rotated->tag == "true";
  return out;
}

std::string defaultTextureName(const std::string& plist) {
  const size_t dot = plist.rfind('.');
  const size_t slash = plist.rfind('/');
  // A dot counts as an extension only after the last slash: "ui/a.plist" gives "ui/a.png", while
  // "v1.2/a" keeps its folder and gives "v1.2/a.png".
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExt ? plist.substr(0, dot) : plist) + ".png";
}

// A texture named in a sheet is next to the sheet.
std::string besideSheet(const std::string& plist, const std::string& texture) {
  const size_t slash = plist.rfind('/');
  // "ui/a.plist" with "b.png" gives "ui/b.png". A texture that already has a folder, or a sheet
  // that has none, leaves the name as it is.
  if (slash == std::string::npos || texture.find('/') != std::string::npos) return texture;
  return plist.substr(0, slash + 1) + texture;
}

}  // namespace

FrameCache& FrameCache::instance() {
  return *Director::instance()->getFrameCache();
}

bool FrameCache::addSheet(const std::string& plist,
                                               const std::string& textureName) {
  if (isSheetLoaded(plist)) return true;
  FileAccess& files = Services::files();
  const std::string path = files.fullPath(plist);
  const Bytes bytes = path.empty() ? Bytes() : files.readBinary(path);
  if (bytes.empty()) {
    Log("FrameCache: cannot read sheet \"%s\"", plist.c_str());
    return false;
  }
  // The view points into bytes, which stays alive until this call returns.
  return addSheetText(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), plist,
      textureName);
}

bool FrameCache::addSheetText(std::string_view xml, const std::string& sheetName,
                                               const std::string& textureName) {
  // Checked here too, since this method can be called directly with sheet text.
  if (isSheetLoaded(sheetName)) return true;
  SaxParser parser;
  PlistBuilder builder;
  parser.init("UTF-8");
  parser.setDelegate(&builder);
  const bool parsed = parser.parseBuffer(xml.data(), xml.size());
  const PlistNode* root = builder.root();
  auto fail = [&](const char* why) {
    Log("FrameCache: sheet \"%s\" refused: %s", sheetName.c_str(), why);
    return false;
  };
  if (!parsed || builder.failed() || !root) return fail("not well-formed");
  const PlistNode* top = root->tag == "plist" && !root->children.empty()
                             ? root->children.front().get()
                             : nullptr;
  if (!top || top->tag != "dict") return fail("no top dictionary");
  const PlistNode* frames = dictValue(*top, "frames");
  if (!frames || frames->tag != "dict") return fail("no frames dictionary");

  // A texture name passed by the caller is used unchanged; only one read from the sheet is placed
  // beside it.
  std::string texture = textureName;
  if (texture.empty()) {
    const PlistNode* meta = dictValue(*top, "metadata");
    const PlistNode* file = meta && meta->tag == "dict" ? dictValue(*meta, "textureFileName") : nullptr;
    texture = (file && !file->text.empty()) ? besideSheet(sheetName, file->text)
                                            : defaultTextureName(sheetName);
  }

  // Frames are collected here first, so an error in a later frame returns before either map has
  // changed.
  std::vector<ParsedFrame> parsedFrames;
  for (size_t i = 0; i + 1 < frames->children.size(); i += 2) {
    const PlistNode& key = *frames->children[i];
    const PlistNode& value = *frames->children[i + 1];
    if (key.tag != "key" || value.tag != "dict") return fail("frames out of key/dict pairs");
    auto frame = parseFrame(key.text, value);
    if (!frame) return fail(("bad frame \"" + key.text + "\"").c_str());
    parsedFrames.push_back(std::move(*frame));
  }
  // This creates the entry even when the sheet has no frames, and the entry alone makes
  // isSheetLoaded true.
  auto& added = sheets_[sheetName];
  for (const ParsedFrame& f : parsedFrames) {
    SpriteFrame* frame = SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.sourceSize);
    // frames_ takes the owning reference; the next line stores a bare pointer. That pointer serves
    // only for comparison in removeSheet and must not be dereferenced, as the frame may have been
    // replaced and released.
    frames_[f.name] = frame;
    added[f.name] = frame;
  }
  return true;
}

void FrameCache::addFrame(SpriteFrame* frame, const std::string& name) {
  // No sheet is recorded for this frame. If it replaces a sheet's frame, removing that sheet
  // leaves it in place.
  if (frame) frames_[name] = frame;
}

void FrameCache::removeSheet(const std::string& plist) {
  auto it = sheets_.find(plist);
  if (it == sheets_.end()) return;
  for (const auto& [name, frame] : it->second) {
    auto found = frames_.find(name);
    // The name alone is not enough: if sheets A and B both define "x" and B came later, removing A
    // finds B's pointer under "x" and keeps it.
    if (found != frames_.end() && found->second.get() == frame) frames_.erase(found);
  }
  sheets_.erase(it);
}

void FrameCache::removeAllFrames() {
  frames_.clear();
  sheets_.clear();
}

SpriteFrame* FrameCache::findFrame(const std::string& name) const {
  auto it = frames_.find(name);
  // The cache keeps its own reference, so a caller that needs the frame after it is removed or
  // replaced must hold one too.
  return it == frames_.end() ? nullptr : it->second.get();
}

}  // namespace eng
