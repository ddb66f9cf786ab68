/*
 * Lists the areas as buttons in a scroll view and starts a journey to the one chosen. MapScene
 * creates the list and the view, then lets MapList::InitMap fill the rows and scroll back through
 * the owner. Touches arrive at MapScene, which passes them to m_TapOrDrag along with the list's
 * menu. A chosen button puts its tag in g_PlayerInfo.m_nMoveMapID, and the confirmed tip hands
 * over to MoveScene::Depart, which reads it from there.
 */
#include "screens/game/MapScene.h"

#include <algorithm>
#include <cstdio>

#include "data/LibMngData.h"
#include "engine/Director.h"
#include "model/PlayerInfo.h"
#include "screens/game/MainScene.h"
#include "screens/game/MoveScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SocketMng.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }
SDBCommunityAttr& Attr() { return g_PlayerInfo.m_Attr; }

// Travel needs 10 stamina; the server charges it.
constexpr int kMoveTiLi = 10;

// The upper bound is the size of m_MapBtn: with 35 areas in the data only the first 30 get a row,
// and a negative count gives none.
int AreaCount() {
  return std::clamp(Services().LibData().m_MapDataLib.m_nMapCount, 0, MapList::kMaxBtn);
}

}  // namespace

// One area's button.

void SMapBtn::Init(int x, int y, int tag, const char* text) {
  if (m_pItem) return;
  // The callback keeps the address of this struct, so it must not move while the item lives. The
  // fixed array in MapList ensures that; a growing vector would not.
  m_pItem = UiBuild::CaptionButton("denglu_hao.png", "denglu_hao.png", "shijie_zai.png",
                                   [this](eng::Ref* sender) { onMap(sender); }, text, {kFontHelvetica, 38});
  m_pItem->setAnchorPoint(eng::Vec2(0, 0));
  m_pItem->setPosition(static_cast<float>(x), static_cast<float>(y));
  m_pItem->setTag(tag);
  m_pLabel = UiBuild::CaptionOf(m_pItem);
}

void SMapBtn::onMap(eng::Ref* sender) {
  auto* item = static_cast<eng::Node*>(sender);
  if (Attr().m_nTiLi >= kMoveTiLi) {
    g_PlayerInfo.m_nMoveMapID = item ? item->getTag() : -1;
    // The callback captures nothing and reads the model when it runs, so it does not depend on
    // this button still being there.
    Mng().onShowTipWnd(UiBuild::Text("tip_move_ok"), TipWnd::TIP_MOVE, [] {
      // A sleeping role wakes up before it travels.
      if (Attr().m_nState == 2) {
        // Has to come before Depart, so that the wake-up message is sent ahead of the move
        // request.
        Attr().m_nState = 0;
        Services().Socket().Msg_CTOS_State(0);
      }
      MoveScene::Depart();
    });
  } else {
    // Passed twice, so both ways of answering the tip lead to the main screen.
    const auto toMain = [] { Screens().Show<MainScene>(); };
    Mng().onShowTipWnd(UiBuild::Text("tip_tili_no"), TipWnd::TIP_NO_TILI, toMain, toMain);
  }
}

// The list.

void MapList::Clear() {
  m_pMenu = nullptr;
  m_nHeight = 0;
  for (auto& b : m_MapBtn) b.Clear();
}

void MapList::onExit() {
  eng::Layer::onExit();
  Clear();
}

// Needs the owner's m_pMapList and m_pScrollView to be set already, because the scroll at the end
// goes through both.
void MapList::InitMap(MapScene* owner) {
  m_pMenu = MyMenu::create();
  m_pMenu->setPosition(0, 0);
  addChild(m_pMenu);
  const int n = AreaCount();
  for (int i = 0; i < n; ++i) {
    char text[96];
    std::snprintf(text, sizeof text, "%s (%d%s)", UiBuild::AreaName(i), g_PlayerInfo.ScenePlayerNubAt(i),
                  UiBuild::Text("text_ren"));
    SMapBtn& b = m_MapBtn[static_cast<size_t>(i)];
    // Rows run downwards from 652: area 1 lies at 544, area 2 at 436, and from area 7 on y is
    // negative (-104).
    b.Init(8, RowY(i), i, text);
    m_pMenu->addChild(b.m_pItem);
    if (i == Attr().m_nMapID) b.m_pItem->setEnabled(false);
  }
  // Set before the scroll below, which reads m_nHeight for the content size. Ten areas give 1080.
  m_nHeight = n * kRowHeight;
  const float width = eng::Director::instance()->getWinSize().width;
  setContentSize({width, static_cast<float>(m_nHeight)});
  // The current area near the top of the window; none known: the top.
  const int current = Attr().m_nMapID;
  // Offset plus row y makes 395: area 3 lies at 328 and asks for 67, area 0 at 652 asks for -257.
  // ClampOffset may then move the result to stay within bounds.
  if (owner) owner->SetScrollContentOffset({0, current >= 0 && current < n ? kCurrentRowY - RowY(current) : 0.0f});
}

// The screen.

eng::Scene* MapScene::scene() { return Screens().CreateScene<MapScene>(); }

MapScene::~MapScene() { Screens().Unregister(this); }

void MapScene::Clear() {
  m_pMapList = nullptr;
  m_pScrollView = nullptr;
  m_pMenu = nullptr;
  m_TapOrDrag.Clear();
}

bool MapScene::init() {
  if (!eng::ColorLayer::initWithColor(eng::Color4B{0, 0, 0, 0})) return false;
  UiBuild::Background(this, "paihang_di.png");
  UiBuild::Veil(this, 125);
  return true;
}

void MapScene::onEnter() {
  // The list's presses come through this layer (tap or drag).
  setTouchPriority(ListScrollView::kTouchPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  eng::ColorLayer::onEnter();
}

void MapScene::onEntranceFinished() {
  eng::ColorLayer::onEntranceFinished();
  if (m_pMapList) return;
  const eng::Size win = eng::Director::instance()->getWinSize();
  const float middle = win.width / 2;
  eng::Sprite* title = eng::Sprite::createFromFrameName("shijie_up.png");
  title->setPosition(middle, 885);
  addChild(title);
  UiBuild::LabelCentredX(this, UiBuild::Text("text_move"), kFontTitle, 44, middle, 890);

  eng::ImageMenuItem* back = UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr,
                                                    eng::bindMenu(this, &MapScene::onBack), UiBuild::Text("btn_back"),
                                                    {kFontTitle, 40, kCaptionYellow}, 3);
  back->setAnchorPoint(eng::Vec2(1, 0));
  back->setPosition(win.width, 10);
  m_pMenu = eng::Menu::create({back});
  m_pMenu->setPosition(0, 0);
  addChild(m_pMenu);

  m_pMapList = MapList::create();
  m_pMapList->setAnchorPoint(eng::Vec2(0, 0));
  m_pScrollView = ListScrollView::create();
  m_pScrollView->setAnchorPoint(eng::Vec2(0, 0));
  m_pScrollView->setPosition(0, kViewBottom);
  m_pScrollView->setViewSize({win.width, kViewHeight});
  m_pScrollView->setDirection(kScrollViewDirectionVertical);
  m_pScrollView->setTouchEnabled(true);
  m_pScrollView->setContainer(m_pMapList);
  m_pScrollView->setContentSize({win.width, static_cast<float>(AreaCount() * MapList::kRowHeight)});
  m_pScrollView->setDelegate(this);
  addChild(m_pScrollView);
  // Comes last, once the list is in the view and both pointers are set.
  m_pMapList->InitMap(this);

  // During the tutorial the area buttons are off, and this offset replaces the one InitMap has
  // just chosen.
  if (Mng().IsShowHelp() > 0) {
    m_pMapList->m_pMenu->setEnabled(false);
    SetScrollContentOffset({0, 0});
  }
  setKeypadEnabled(true);
}

void MapScene::onExit() {
  setTouchEnabled(false);
  eng::ColorLayer::onExit();
  Screens().Unregister(this);
  Mng().m_pHelpFlagLayer = nullptr;
  // Also resets m_TapOrDrag, so a press cut short by leaving is not carried on.
  Clear();
}

void MapScene::SetScrollContentOffset(eng::Vec2 offset) {
  if (!m_pScrollView) return;
  m_pScrollView->setContentOffset(m_pScrollView->ClampOffset(offset));
  const float height = m_pMapList ? static_cast<float>(m_pMapList->m_nHeight) : 0;
  m_pScrollView->setContentSize({eng::Director::instance()->getWinSize().width, height});
}

void MapScene::onBack(eng::Ref*) { Screens().Show<MainScene>(); }

void MapScene::keyBackClicked() {
  // While a modal layer is up the key does nothing here. onBack ignores its sender, so null will
  // do.
  if (!Mng().IsModalShown()) onBack(nullptr);
}

// Claims the touch even when there is no list yet; m_TapOrDrag then gets a null menu.
bool MapScene::onTouchBegan(eng::Touch* touch) {
  m_TapOrDrag.Began(m_pMapList ? m_pMapList->m_pMenu : nullptr, touch);
  return true;
}
void MapScene::onTouchMoved(eng::Touch* touch) { m_TapOrDrag.Moved(touch); }
void MapScene::onTouchEnded(eng::Touch* touch) { m_TapOrDrag.Ended(touch); }
void MapScene::onTouchCancelled(eng::Touch*) { m_TapOrDrag.Cancelled(); }
