/*
 * Binds three callables to one class path in the process-wide bridge and takes them out again. An
 * entry is named by class path, method name and signature, so both functions must spell the same
 * three triples.
 */
#include "desktop/HostServices.h"

#include "host/HostBridge.h"
#include "host/MainApp_java.h"

namespace desk {

void registerHostServices(std::shared_ptr<PaymentSimulator> payment, std::string deviceId) {
  HostBridge& bridge = HostBridge::Instance();
  bridge.Register(kHostClassPath, "doWpay", "(I)I",
                  HostBridge::IntOfInt([payment](int package) { return payment->doWpay(package); }));
  bridge.Register(kHostClassPath, "getWpayFlag", "()I",
                  HostBridge::IntOfNone([payment] { return payment->getWpayFlag(); }));
  // The identifier moves into the closure, and each call returns its own copy.
  bridge.Register(kHostClassPath, "getIMME", "()Ljava/lang/String;",
                  HostBridge::TextOfNone([id = std::move(deviceId)] { return id; }));
}

void unregisterHostServices() {
  HostBridge& bridge = HostBridge::Instance();
  bridge.Unregister(kHostClassPath, "doWpay", "(I)I");
  bridge.Unregister(kHostClassPath, "getWpayFlag", "()I");
  bridge.Unregister(kHostClassPath, "getIMME", "()Ljava/lang/String;");
}

}  // namespace desk
