/*
 * Formats printf-style messages into a fixed buffer and hands each finished line to one
 * replaceable sink. Sink calls and sink swaps share one mutex, so a sink must not log or swap
 * sinks itself: the mutex is not recursive.
 */
#include "engine/Log.h"

#include <algorithm>
#include <array>
#include <atomic>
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

std::atomic<bool>& Verbose() {
  static std::atomic<bool> on{false};
  return on;
}

void Write(const char* format, va_list args) {
  std::array<char, 4096> buffer{};
  const int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
  if (n < 0) return;
  // vsnprintf returns the length the full text needs, so a 5000-character message gives n = 5000
  // and len is capped at 4095, leaving out the terminator.
  const size_t len = std::min<size_t>(static_cast<size_t>(n), buffer.size() - 1);
  std::lock_guard lock(SinkMutex());
  if (Sink()) Sink()(std::string_view(buffer.data(), len));
}

}  // namespace

void Log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(format, args);
  va_end(args);
}

void LogVerbose(const char* format, ...) {
  if (!Verbose()) return;
  va_list args;
  va_start(args, format);
  Write(format, args);
  va_end(args);
}

void SetVerboseLog(bool on) { Verbose() = on; }
bool IsVerboseLog() { return Verbose(); }

LogSink SetLogSink(LogSink sink) {
  std::lock_guard lock(SinkMutex());
  LogSink old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}

}  // namespace eng
