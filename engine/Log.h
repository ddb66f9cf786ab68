#pragma once
// The platform log. Every line goes to one sink: standard error by default,
// a capturing sink in tests.
#include <functional>
#include <string>
#include <string_view>

namespace eng {

using LogSink = std::function<void(std::string_view line)>;

// printf-style; the line is cut at 4 KiB.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tracing for developers ("Build begins", a field's text, a payment poll):
// written like Log, only while verbose logging is on (off by default).
void LogVerbose(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetVerboseLog(bool on);
bool IsVerboseLog();

// Replaces the sink; returns the previous one so a test can restore it.
LogSink SetLogSink(LogSink sink);

}  // namespace eng
