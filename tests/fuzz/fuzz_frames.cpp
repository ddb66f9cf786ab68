// Arbitrary bytes, read in arbitrary pieces, through the frame cutter: every
// body must lie inside its frame, and the buffer must never overflow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "net/FrameCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FrameCutter cut(size > 0 && (data[0] & 1));
  size_t at = 0;
  while (at < size) {
    // The next byte picks the size of the next read (1..64), as a socket would.
    const size_t piece = 1 + data[at] % 64;
    const size_t take = piece < size - at ? piece : size - at;
    const int taken = cut.Append({data + at, take});
    at += static_cast<size_t>(taken);
    for (;;) {
      const auto r = cut.Next();
      if (r.status == FrameCutter::Status::NeedMore) break;
      if (r.status == FrameCutter::Status::BadLength) return 0;  // the connection would end here
      if (r.body.size() > static_cast<size_t>(kFrameMaxBody)) std::abort();
    }
    if (cut.Held() > kFrameMaxSize) std::abort();
    if (taken == 0) return 0;  // full without a whole frame: cannot happen with sane lengths
  }
  // Built frames always cut back to their bodies.
  SFrame f;
  const size_t n = size < static_cast<size_t>(kFrameMaxBody) ? size : static_cast<size_t>(kFrameMaxBody);
  if (!BuildFrame({data, n}, true, f)) std::abort();
  FrameCutter again;
  again.Append(f.Bytes());
  const auto r = again.Next();
  if (r.status != FrameCutter::Status::Body || r.body.size() != n) std::abort();
  for (size_t i = 0; i < n; ++i)
    if (r.body[i] != data[i]) std::abort();
  return 0;
}
