#pragma once
// Steps of the world flows on the real client: the map's areas as packaged,
// and a travel from the main screen up to the travel screen.
#include <string>

#include "data/MapDataLib.h"
#include "tests/integration/IntegrationFixture.h"

namespace integ {

inline const MapDataLib& Areas() {
  static const MapDataLib areas = [] {
    MapDataLib m;
    m.LoadMapLibDataBin(LW_TEST_ASSET_DIR "/MapData.dat");
    return m;
  }();
  return areas;
}
inline std::string AreaName(int area) { return Areas().GetMapNameByID(area) ? Areas().GetMapNameByID(area) : ""; }

// The shown label that starts with `prefix` (an area button's caption: its
// count is the client's own guess); "" when none.
inline std::string ShownStartingWith(Player& p, const std::string& prefix) {
  for (const std::string& line : p.C().Texts())
    if (line.rfind(prefix, 0) == 0) return line;
  return "";
}

// From the main screen to the map.
inline ::testing::AssertionResult OpenMap(Player& p) {
  if (auto r = p.Do("tap-text " + T("btn_move")); !r) return r;
  return p.Expect(T("text_move"));
}

// On the map: the button of `area`.
inline ::testing::AssertionResult TapArea(Player& p, int area) {
  const std::string row = ShownStartingWith(p, AreaName(area) + " (");
  if (row.empty()) return ::testing::AssertionFailure() << "no button for area " << area;
  return p.Do("tap-text " + row);
}

// The same, up to the travel question.
inline ::testing::AssertionResult ChooseArea(Player& p, int area) {
  if (auto r = TapArea(p, area); !r) return r;
  return p.Expect(T("tip_move_ok"));
}

// From the main screen to the travel screen towards `area`.
inline ::testing::AssertionResult TravelTo(Player& p, int area) {
  if (auto r = OpenMap(p); !r) return r;
  if (auto r = ChooseArea(p, area); !r) return r;
  if (auto r = p.Do("wait 0.35"); !r) return r;  // the tip grows in 0.3 s
  if (auto r = p.Do("tap-text " + T("btn_ok")); !r) return r;
  return p.Expect(T("text_move_now"));
}

}  // namespace integ
