#pragma once
// The debug assertion box of a lookup that must succeed: titled
// "Assert error", naming the unit by its path in this source tree
// ("session/GameTrans"), the function and the line. The caller carries on
// without the failed step.
#include <cstdio>

#include "engine/Services.h"

inline void ShowAssertBox(const char* unit, const char* function, int line) {
  char text[256];
  std::snprintf(text, sizeof text, "%s function:%s line:%d", unit, function, line);
  eng::Services::messageBox().show(text, "Assert error");
}
