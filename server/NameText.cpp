// Role names with ICU: NFKC, refusal of characters that hide or reorder
// text, and the confusable skeleton that decides uniqueness.
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unicode/utf16.h>

#include <memory>

#include "server/Text.h"

namespace srv {
namespace {

// The normaliser belongs to ICU and must not be deleted. One status serves both steps and is
// checked before nfkc is used.
bool ToNfkc(std::string_view text, icu::UnicodeString& out) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status)) return false;
  out = nfkc->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))),
                        status);
  return U_SUCCESS(status);
}

// Characters a reader cannot see or that change how the text around them is shown.
bool Hidden(UChar32 c) {
  const int8_t type = u_charType(c);
  if (type == U_FORMAT_CHAR || type == U_CONTROL_CHAR || type == U_UNASSIGNED || type == U_PRIVATE_USE_CHAR ||
      type == U_SURROGATE || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR)
    return true;
  // The categories above miss some invisible characters: U+3164, a Hangul filler, becomes U+1160
  // under NFKC, a letter by type that this property catches.
  if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL) ||
      u_hasBinaryProperty(c, UCHAR_VARIATION_SELECTOR))
    return true;
  // Plain spaces pass, and NormalizeRoleName checks where they stand. NFKC has already turned a
  // no-break space into a plain one.
  return c != U' ' && (u_isUWhiteSpace(c) || u_hasBinaryProperty(c, UCHAR_WHITE_SPACE));
}

struct SpoofCloser {
  void operator()(USpoofChecker* s) const { uspoof_close(s); }
};

// Null when ICU could not open a checker. That outcome is kept for the whole process, so each
// later NameSkeleton is then empty.
const USpoofChecker* Checker() {
  // One checker for the process; getSkeleton only reads it.
  static const std::unique_ptr<USpoofChecker, SpoofCloser> checker = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<USpoofChecker, SpoofCloser> c(uspoof_open(&status));
    if (U_FAILURE(status)) c.reset();
    return c;
  }();
  return checker.get();
}

}  // namespace

std::optional<std::string> NormalizeRoleName(std::string_view name, size_t maxBytes) {
  if (name.empty() || !IsCleanText(name)) return std::nullopt;
  icu::UnicodeString n;
  if (!ToNfkc(name, n) || n.isEmpty()) return std::nullopt;
  UChar32 previous = 0;
  for (int32_t i = 0; i < n.length(); i = n.moveIndex32(i, 1)) {
    const UChar32 c = n.char32At(i);
    if (Hidden(c)) return std::nullopt;
    if (c == U' ' && (i == 0 || previous == U' ')) return std::nullopt;
    previous = c;
  }
  if (previous == U' ') return std::nullopt;
  std::string out;
  n.toUTF8String(out);
  // Measured after NFKC because it can grow the text: U+FDFA takes 3 bytes of UTF-8 before and 33
  // after.
  if (out.size() > maxBytes) return std::nullopt;
  return out;
}

// Names that look alike share a skeleton, such as one with a Latin a and one with the Cyrillic
// letter of the same shape. It is for comparing, not showing; empty means none could be made, not
// a match.
std::string NameSkeleton(std::string_view name) {
  icu::UnicodeString n;
  if (!IsCleanText(name) || !ToNfkc(name, n)) return {};
  const USpoofChecker* checker = Checker();
  if (!checker) return {};
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString skeleton;
  uspoof_getSkeletonUnicodeString(checker, 0, n, skeleton, &status);
  if (U_FAILURE(status)) return {};
  std::string out;
  skeleton.toUTF8String(out);
  return out;
}

}  // namespace srv
