#pragma once
// An event-driven XML reader on expat. Character data reaches the delegate as
// one piece per text run between two tags (expat's own pieces, which break at
// every line feed, are joined up to the next tag), so the whitespace between
// elements arrives as one piece that starts with its line feed. Nothing is
// trimmed, and nothing is joined across a tag.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

class SaxDelegate {
 public:
  virtual ~SaxDelegate() = default;
  // `attributes` alternates names and values and ends with a null.
  virtual void startElement(const char* name, const char** attributes) = 0;
  virtual void endElement(const char* name) = 0;
  // `text` is not null-terminated.
  virtual void characters(const char* text, int length) = 0;
};

class SaxParser {
 public:
  // Only "UTF-8" (any letter case) is accepted; anything else returns false.
  bool init(std::string_view encoding);
  void setDelegate(SaxDelegate* delegate) { delegate_ = delegate; }

  // Parses the file at a full path, read through Services::files(). False for
  // a parser not initialised, an unreadable or empty file, or malformed XML;
  // events delivered before an error stay delivered.
  bool parse(std::string_view fullPath);
  bool parseBuffer(const char* data, size_t length);

  // The last failure, for logs; empty after a success.
  const std::string& error() const { return error_; }

 private:
  SaxDelegate* delegate_ = nullptr;
  bool ready_ = false;
  std::string error_;
};

}  // namespace eng
