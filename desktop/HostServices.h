#pragma once
// Fills the host bridge with the desktop's services: the simulated payment
// and the device identifier, under the class path and signatures the game
// looks up.
#include <memory>
#include <string>

#include "desktop/PaymentSimulator.h"

namespace desk {

// The registrations hold `payment` (shared) and a copy of `deviceId`.
void registerHostServices(std::shared_ptr<PaymentSimulator> payment, std::string deviceId);
void unregisterHostServices();

}  // namespace desk
