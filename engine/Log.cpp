/*
 * Formats each message into a fixed stack buffer and hands it to one replaceable sink, with a
 * mutex guarding both its use and its replacement.
 */
#include "engine/Log.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

LogSink& Sink() {
  static LogSink sink = [](std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  };
  return sink;
}

}  // namespace

void Log(const char* format, ...) {
  std::array<char, 4096> buffer{};
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf returns the full length even when it cuts: 5000 gives 4095 here, leaving out the
  // terminator.
  const size_t len = std::min<size_t>(static_cast<size_t>(n), buffer.size() - 1);
  // The sink runs under this non-recursive lock, so it must not call Log() or SetLogSink() itself.
  std::lock_guard lock(SinkMutex());
  if (Sink()) Sink()(std::string_view(buffer.data(), len));
}

LogSink SetLogSink(LogSink sink) {
  std::lock_guard lock(SinkMutex());
  LogSink old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}

}  // namespace eng
