#include "app/AppDelegate.h"

#include <algorithm>

#include "app/CMainApp.h"
#include "engine/Director.h"
#include "engine/Services.h"
#include "screens/entry/AnimScene.h"

bool AppDelegate::applicationDidFinishLaunching(eng::Size framePixels) {
  eng::Director* director = eng::Director::instance();
  // The design area is fixed at 640 x 960; the frame size places it whole
  // in the surface at one uniform scale.
  director->setFrameSize(framePixels);
  const eng::Size design = director->getWinSize();
  m_fContentScale = std::min(kResource.size.height / design.height,
                             kResource.size.width / design.width);
  // Sheet textures are plain PNGs here, drawn as stored, so there is no
  // premultiplied-alpha switch to set.
  if (!g_MainApp.IsBuild()) g_MainApp.Build();
  director->runWithScene(AnimScene::scene());
  m_bFrameLoop = true;
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  m_bFrameLoop = false;
  eng::Director::instance()->pause();
  eng::Services::music().pause();
}

void AppDelegate::applicationWillEnterForeground() {
  m_bFrameLoop = true;
  eng::Director::instance()->resume();
  if (eng::Services::settings().getInt("music", 1) > 0) eng::Services::music().resume();
}
