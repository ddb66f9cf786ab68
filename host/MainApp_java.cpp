/*
 * Each call asks HostBridge for its method anew and runs the returned copy after the bridge's lock
 * is released, so the method itself may use the bridge without deadlock.
 */
#include "host/MainApp_java.h"

#include "engine/Log.h"
#include "host/HostBridge.h"

namespace {

constexpr const char* kUnit = "jni/../../Classes/MainApp_java";

void LogMissing(int line) { eng::Log("%s %d: error to get methodInfo", kUnit, line); }

}  // namespace

std::optional<int> HostDoWpay(int package) {
  const auto fn = HostBridge::Instance().Find<HostBridge::IntOfInt>(kHostClassPath, "doWpay", "(I)I");
  // Also empty when the names match but the method was registered as another kind.
  if (!fn) {
    LogMissing(20);
    return std::nullopt;
  }
  return fn(package);
}

std::optional<int> HostGetWpayFlag() {
  eng::LogVerbose("getWpayFlag");
  const auto fn = HostBridge::Instance().Find<HostBridge::IntOfNone>(kHostClassPath, "getWpayFlag", "()I");
  if (!fn) {
    LogMissing(33);
    return std::nullopt;
  }
  return fn();
}

std::string HostGetIMME() {
  const auto fn =
      HostBridge::Instance().Find<HostBridge::TextOfNone>(kHostClassPath, "getIMME", "()Ljava/lang/String;");
  if (!fn) {
    LogMissing(61);
    return {};
  }
  return fn();
}
