#include "engine/SaxParser.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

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

// expat hands one text run over in many pieces (it breaks at every line
// feed and around references). Callers rely on one piece per run between two
// tags, so the whitespace between elements starts with its line feed; the run
// is delivered when the next tag (or the end, or an error) arrives.
struct Session {
  SaxDelegate* delegate;
  std::string text;

  void flush() {
    size_t offset = 0;
    while (offset < text.size()) {
      const size_t n = std::min<size_t>(text.size() - offset, INT_MAX);
      delegate->characters(text.data() + offset, static_cast<int>(n));
      offset += n;
    }
    text.clear();
  }
};

void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** attributes) {
  auto* s = static_cast<Session*>(user);
  s->flush();
  s->delegate->startElement(name, attributes);
}
void XMLCALL onEnd(void* user, const XML_Char* name) {
  auto* s = static_cast<Session*>(user);
  s->flush();
  s->delegate->endElement(name);
}
void XMLCALL onText(void* user, const XML_Char* text, int length) {
  if (length > 0) static_cast<Session*>(user)->text.append(text, static_cast<size_t>(length));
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
  // expat would follow a UTF-16 byte-order mark; this reader takes UTF-8 only.
  if (length >= 2 && data) {
    const auto b0 = static_cast<unsigned char>(data[0]), b1 = static_cast<unsigned char>(data[1]);
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
      error_ = "document is not UTF-8";
      return false;
    }
  }
  ParserPtr parser(XML_ParserCreate("UTF-8"));
  if (!parser) {
    error_ = "out of memory";
    return false;
  }
  Session session{delegate_, {}};
  if (delegate_) {
    XML_SetUserData(parser.get(), &session);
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
      if (delegate_) session.flush();  // text read before the fault is still delivered
      return false;
    }
    offset += n;
  } while (offset < length);
  if (delegate_) session.flush();
  return true;
}

}  // namespace eng
