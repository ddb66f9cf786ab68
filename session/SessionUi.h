#pragma once
// What the session's handlers do to the screens, in one place: texts, tips,
// the loading layer and the debug assertion box.
#include <cstdio>
#include <functional>
#include <utility>

#include "engine/Services.h"
#include "model/ServerText.h"
#include "services/AppServices.h"
#include "services/AssertBox.h"
#include "services/TipType.h"

namespace session_ui {

inline AppServices& Mng() { return Services(); }
inline const char* Text(const char* key) { return Mng().GetText(key); }
inline void HideLoading() { Mng().onHideLoading(); }
// A tip window with the text of a key; `type` and the actions as in
// AppServices::onShowTipWnd.
inline void Tip(const char* key, int type = ETipType::TIP_NOTICE, std::function<void()> onOk = {},
                std::function<void()> onCancel = {}) {
  Mng().onShowTipWnd(Text(key), type, std::move(onOk), std::move(onCancel));
}
inline void TipText(const char* text) { Mng().onShowTipWnd(text, ETipType::TIP_NOTICE); }
// A tip of a key's text followed by a code.
inline void TipWithCode(const char* key, int code) {
  char text[128];
  FormatLine(text, "%s%d", Text(key), code);
  TipText(text);
}

// The debug assertion box of the session's handlers.
inline void AssertBox(const char* function, int line, const char* unit = "session/GameTrans") {
  ShowAssertBox(unit, function, line);
}

}  // namespace session_ui
