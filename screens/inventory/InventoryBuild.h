#pragma once
// What the bag and synthesis screens share: the two rules, the row of tab
// buttons across the top, the back button at the lower right, and the list
// window between the rules.
#include <initializer_list>
#include <vector>

#include "engine/MenuItem.h"

class ListScrollView;
class ScrollViewDelegate;

namespace InventoryBuild {

inline constexpr float kTabY = 863;
inline constexpr float kTabStep = 127;
inline constexpr float kListWidth = 640;
inline constexpr float kListWindow = 780;

// Colour layers (183, 129, 51) across the screen at y 863 and 75.
void Rules(eng::Node* parent);
// A tab "bei_1.png" / "bei_2.png" (disabled marks the choice), lower-left at
// (x, 863), with its caption in the title font 40, yellow.
eng::ImageMenuItem* Tab(const char* key, int tag, float x, eng::MenuCallback callback);
// "fanhui_s1.png" / "fanhui_s3.png" with its lower-right corner at (640, 0)
// and the caption "btn_back" 3 points up.
eng::ImageMenuItem* BackButton(eng::MenuCallback callback);
// Back to the main screen (the back button); `key` for the back key, which
// does nothing while the tutorial's veil is up.
void BackToMain(bool key = false);
// A vertical list window at (0, y), 640 x 780, offset 0, touch on.
ListScrollView* ListWindow(eng::Node* parent, float y, eng::Node* list, ScrollViewDelegate* delegate);

}  // namespace InventoryBuild
