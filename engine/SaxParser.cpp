#include "engine/SaxParser.h"

#include <algorithm>
#include <climits>
#include <memory>

#include <expat.h>

#include "engine/Log.h"
#include "engine/Services.h"

namespace eng {
namespace {

struct ParserFree {
  void operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }
};
using ParserPtr = std::unique_ptr<XML_ParserStruct, ParserFree>;

bool isUtf8(std::string_view encoding) {
  constexpr std::string_view kUtf8 = "utf-8";
  return std::equal(encoding.begin(), encoding.end(), kUtf8.begin(), kUtf8.end(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** attributes) {
  static_cast<SaxDelegate*>(user)->startElement(name, attributes);
}
void XMLCALL onEnd(void* user, const XML_Char* name) { static_cast<SaxDelegate*>(user)->endElement(name); }
void XMLCALL onText(void* user, const XML_Char* text, int length) {
  static_cast<SaxDelegate*>(user)->characters(text, length);
}

}  // namespace

bool SaxParser::init(std::string_view encoding) {
  ready_ = isUtf8(encoding);
  return ready_;
}

bool SaxParser::parse(std::string_view fullPath) {
  const Bytes bytes = Services::files().readBinary(fullPath);
  if (bytes.empty()) {
    error_ = "cannot read \"" + std::string(fullPath) + "\"";
    Log("xml: %s", error_.c_str());
    return false;
  }
  const bool ok = parseBuffer(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!ok) Log("xml: %s in \"%.*s\"", error_.c_str(), static_cast<int>(fullPath.size()), fullPath.data());
  return ok;
}

bool SaxParser::parseBuffer(const char* data, size_t length) {
  error_.clear();
  if (!ready_) {
    error_ = "parser not initialised";
    return false;
  }
  ParserPtr parser(XML_ParserCreate("UTF-8"));
  if (!parser) {
    error_ = "out of memory";
    return false;
  }
  if (delegate_) {
    XML_SetUserData(parser.get(), delegate_);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onText);
  }
  // expat takes int lengths: feed very large buffers in slices.
  constexpr size_t kSlice = size_t{1} << 30;
  size_t offset = 0;
  do {
    const size_t n = std::min(kSlice, length - offset);
    const bool last = offset + n == length;
    if (XML_Parse(parser.get(), data ? data + offset : "", static_cast<int>(n), last ? 1 : 0) != XML_STATUS_OK) {
      error_ = std::string(XML_ErrorString(XML_GetErrorCode(parser.get()))) + " at line " +
               std::to_string(XML_GetCurrentLineNumber(parser.get()));
      return false;
    }
    offset += n;
  } while (offset < length);
  return true;
}

}  // namespace eng
