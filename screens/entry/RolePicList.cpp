/*
 * Lays the portrait buttons out in a grid that grows downward and passes the pressed one's number
 * to the role-creation screen, which then closes the picker.
 */
#include "screens/entry/RolePicList.h"

#include <cstdio>
#include <cstdlib>

#include "screens/entry/RegRoleScene.h"
#include "services/AppServices.h"
#include "widgets/UiBuild.h"

void RolePicList::Clear() {
  m_pMenu = nullptr;
  m_fHeight = 0;
}

bool RolePicList::init() {
  if (!eng::Layer::init()) return false;
  InitPic();
  return true;
}

void RolePicList::onExit() {
  eng::Layer::onExit();
  Clear();
}

// Rounds up: 68 portraits in threes are 22 full rows and one of two, so 23 rows, and the layer is
// 23 * 160 = 3680 high.
int RolePicList::RowCount(int count) { return count / kColumns + (count % kColumns != 0 ? 1 : 0); }

// Portrait 4 is in column 1 of row 1: x = 36 + 180 = 216, y = 712 - 2 * 160 = 392. Later rows fall
// below zero.
eng::Vec2 RolePicList::PicPosition(int i) {
  return {kLeft + kColumnStep * static_cast<float>(i % kColumns),
          kTop - kRowStep * static_cast<float>(i / kColumns + 1)};
}

void RolePicList::InitPic() {
  if (m_pMenu) return;
  m_pMenu = MyMenu::create();  // a press that turns into a drag picks nothing
  m_pMenu->setPosition(0, 0);
  for (int i = 0; i < RegRoleScene::kPortraitCount; ++i) {
    char frame[32];
    std::snprintf(frame, sizeof frame, "r_%d.PNG", i + 1);
    eng::ImageMenuItem* item = UiBuild::Button(frame, frame, nullptr, eng::bindMenu(this, &RolePicList::onPic));
    if (!item) continue;
    // Tag and frame number agree, both counted from 1, so onPic can hand the tag to SetPic
    // unchanged.
    item->setTag(i + 1);
    // Sets the base scale (which the pressed zoom multiplies) and the scale.
    item->setScale(2);
    item->setAnchorPoint(eng::Vec2(0, 0));
    item->setPosition(PicPosition(i));
    m_pMenu->addChild(item, 0, i + 1);
  }
  addChild(m_pMenu);
  m_fHeight = kRowStep * static_cast<float>(RowCount(RegRoleScene::kPortraitCount));
  setContentSize(eng::Size(kWidth, m_fHeight));
}

void RolePicList::onPic(eng::Ref*) {
  if (!m_pMenu) return;
  eng::MenuItem* item = m_pMenu->getSelItem();
  RegRoleScene* screen = Services().m_pRegRoleScene;
  if (item && screen) screen->SetPic(item->getTag());
}
