/*
 * Holds one simulated payment at a time. doWpay records when it started and whether it was
 * refused, and getWpayFlag works out the answer from those fields at each call, so no timer runs.
 */
#include "desktop/PaymentSimulator.h"

#include "engine/Log.h"

namespace desk {
namespace {

const char* modeName(PaymentMode mode) {
  switch (mode) {
    case PaymentMode::Approve:
      return "approve";
    case PaymentMode::Decline:
      return "decline";
    case PaymentMode::Pending:
      break;
  }
  return "pending";
}

}  // namespace

PaymentSimulator::PaymentSimulator(PaymentMode mode, std::function<double()> clock)
    : mode_(mode), clock_(std::move(clock)) {}

int PaymentSimulator::doWpay(int package) {
  // A new start replaces the previous one, along with its refusal and start time.
  started_ = true;
  startedAt_ = clock_();
  refused_ = package < 0 || package > 2;
  if (refused_) {
    eng::Log("payment (simulated, no money moves): package %d does not exist, refused", package);
    return kFailed;
  }
  eng::Log("payment (simulated, no money moves): package %d, answer \"%s\"", package, modeName(mode_));
  return kPending;
}

int PaymentSimulator::getWpayFlag() const {
  if (!started_) return kPending;
  if (refused_) return kFailed;
  // Started at 10.0, it still answers 0 at 10.9 and gives the final result from 11.0 on.
  if (mode_ == PaymentMode::Pending || clock_() - startedAt_ < kAnswerSeconds) return kPending;
  return mode_ == PaymentMode::Approve ? kPaid : kFailed;
}

}  // namespace desk
