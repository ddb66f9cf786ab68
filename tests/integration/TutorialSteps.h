#pragma once
// The tutorial's steps on the real client, for every flow that follows it:
// from the welcome window to the travel copy (bag and equipment), and from
// the travel copy to the closing window (travel, fight, search, pick-up).
// Each hint is photographed as `prefix`-NN-name.
#include <string>

#include "tests/integration/IntegrationFixture.h"
#include "tests/integration/Screenshots.h"

namespace integ {

// A new device's role on a server with the tour on, up to its first main
// screen (no announcements under the tour).
::testing::AssertionResult NewTourRole(Player& p, const std::string& assetsDir, std::string_view name);
// The copy under the veil with this caption, tapped (its label is the
// topmost one showing the text).
::testing::AssertionResult TapCopy(Player& p, const std::string& caption);
// From the welcome window (shown) to the travel copy on the main screen.
::testing::AssertionResult TourToTravelCopy(Player& p, Screenshots& shots, const std::string& prefix);
// From the travel copy (shown) to the end of the tour, its closing window closed.
::testing::AssertionResult TourFromTravelCopy(Player& p, Screenshots& shots, const std::string& prefix);

}  // namespace integ
