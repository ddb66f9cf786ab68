#pragma once
// Screenshots of a flow: each `name`.png with the visible tree beside it in
// `name`.txt, in $LW_SCREENSHOT_DIR when it is set (for looking at them),
// else in a temporary folder that goes with the test.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/integration/IntegrationFixture.h"

namespace integ {

class Screenshots {
 public:
  explicit Screenshots(const std::string& scratchPrefix);
  // The picture after `settle` seconds of game time.
  ::testing::AssertionResult Shot(Player& p, const std::string& name, double settle = 0.25);
  // Every picture taken is a whole 640 × 960 PNG.
  ::testing::AssertionResult AllWhole() const;
  const std::vector<std::string>& Files() const { return m_Files; }

  // Width and height from a PNG's header; {0, 0} when it is not a PNG.
  static std::pair<uint32_t, uint32_t> PngSize(const std::string& path);

 private:
  lwtest::TempDir m_Scratch;
  std::string m_strDir;
  std::vector<std::string> m_Files;
};

}  // namespace integ
