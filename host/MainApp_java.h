#pragma once
// The calls into the host's payment service and device identifier, as the
// application object makes them. A method the host does not offer is logged
// and not called.
#include <optional>
#include <string>

inline constexpr const char* kHostClassPath = "com/zaravaduza/qd/qd";

// Asks the host to charge gold package 0..2; the host's answer, or nothing
// when the method is missing.
std::optional<int> HostDoWpay(int package);
// The payment state: 0 pending, 1 paid, anything else failed or cancelled;
// nothing when the method is missing.
std::optional<int> HostGetWpayFlag();
// The device identifier; empty when the method is missing. Never logged.
std::string HostGetIMME();
