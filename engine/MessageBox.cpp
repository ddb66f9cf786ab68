/*
 * Turns a box into one Log() call, passing explicit lengths because a string_view may lack a
 * terminator.
 */
#include "engine/MessageBox.h"

#include "engine/Log.h"

namespace eng {

void LogMessageBox::show(std::string_view text, std::string_view title) {
  Log("[message box] %.*s: %.*s", static_cast<int>(title.size()), title.data(), static_cast<int>(text.size()),
      text.data());
}

}  // namespace eng
