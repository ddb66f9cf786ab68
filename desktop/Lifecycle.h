#pragma once
// Minimise and restore of the window, as background and foreground for the
// application delegate. A second minimise (or restore) in a row changes
// nothing: windows report "hidden" and "minimised" for one gesture.
class AppDelegate;

namespace desk {

class Lifecycle {
 public:
  explicit Lifecycle(AppDelegate& app) : app_(app) {}

  // Frame loop and director paused, music paused.
  void enterBackground();
  // Loop and director resumed; music only when the setting "music" is above 0.
  void enterForeground();
  bool inBackground() const { return background_; }

 private:
  AppDelegate& app_;
  bool background_ = false;
};

}  // namespace desk
