#pragma once
// What the host calls, in order: once its drawing surface exists,
// applicationDidFinishLaunching; then the background / foreground pair
// whenever the app leaves and comes back. The host drives the frame loop
// and asks IsFrameLoopRunning whether to keep stepping the director.
#include "engine/Geometry.h"

// One resource set: a design size and its folder name. Only the size is used.
struct tagResource {
  eng::Size size;
  char directory[100];
};

class AppDelegate {
 public:
  static constexpr tagResource kResource{{640, 960}, "comm"};

  // `framePixels`: the host surface's size. Sets the design resolution
  // (640 x 960, show-all), the content scale, builds g_MainApp once and runs
  // the intro. True on success.
  bool applicationDidFinishLaunching(eng::Size framePixels = {640, 960});
  // Stops the frame loop, pauses the director and the music.
  void applicationDidEnterBackground();
  // Restarts the loop and the director; the music only when the setting
  // "music" (1 when never written) is above 0.
  void applicationWillEnterForeground();
  // Nothing to do for these notices.
  void applicationWillResignActive() {}
  void applicationDidBecomeActive() {}
  void applicationWillTerminate() {}

  bool IsFrameLoopRunning() const { return m_bFrameLoop; }
  float GetContentScale() const { return m_fContentScale; }

 private:
  bool m_bFrameLoop = false;
  float m_fContentScale = 1;
};
