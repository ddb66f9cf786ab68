#pragma once
// The desktop has no payment service: this stands in for it, answers as the
// command line says, and logs that no money moves. Time comes from the
// host's game clock, so a script sees the same answer at the same moment.
#include <functional>

#include "desktop/Options.h"

namespace desk {

class PaymentSimulator {
 public:
  static constexpr double kAnswerSeconds = 1.0;
  static constexpr int kPending = 0;
  static constexpr int kPaid = 1;
  static constexpr int kFailed = -1;

  PaymentSimulator(PaymentMode mode, std::function<double()> clock);

  // "doWpay": starts paying gold package 0..2 and returns the state (0 while
  // it is under way; a failure at once for a package outside 0..2).
  int doWpay(int package);
  // "getWpayFlag": 0 until about a second after the start, then 1 when
  // approving or a failure when declining; always 0 when pending. 0 when
  // nothing was started.
  int getWpayFlag() const;

 private:
  PaymentMode mode_;
  std::function<double()> clock_;
  bool started_ = false;
  bool refused_ = false;
  double startedAt_ = 0;
};

}  // namespace desk
