/*
 * Passes on only real changes of state, setting the flag before the call so a repeat made during
 * it returns at once.
 */
#include "desktop/Lifecycle.h"

#include "app/AppDelegate.h"

namespace desk {

void Lifecycle::enterBackground() {
  if (background_) return;
  background_ = true;
  app_.applicationDidEnterBackground();
}

void Lifecycle::enterForeground() {
  if (!background_) return;
  background_ = false;
  app_.applicationWillEnterForeground();
}

}  // namespace desk
