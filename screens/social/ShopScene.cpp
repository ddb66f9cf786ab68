/*
 * Builds the shop screen: the gold amount, three page tabs, a scrolling list and the bottom
 * buttons. A tab leads through SetBoxEnbale to the list, and FitList must follow a new listing so
 * that the scroll view learns its height. The gold page takes a detour: LoadShop prepares the
 * packages, and ShowGold lists them. Gold and the daily claim are read from g_PlayerInfo.m_Attr
 * when the screen is built and again when GoldChanged or DailyGoldTaken is raised. onExit drops
 * these subscriptions and the registration before the view pointers are cleared.
 */
#include "screens/social/ShopScene.h"

#include <cstdio>
#include <string>

#include "engine/Director.h"
#include "events/Events.h"
#include "model/PlayerInfo.h"
#include "screens/game/MainScene.h"
#include "screens/social/LiBaoScene.h"
#include "screens/social/ShopList.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SocketMng.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }

const SUiText kTabText{kFontTitle, 40};
const SUiText kBackText{kFontTitle, 42, kCaptionYellow};
constexpr eng::Color4B kRuleColor{183, 129, 51, 255};
constexpr float kGoldRight = 614;

// A bottom button: anchor (0, 0.5) at (x, its height / 2), squeezed on x,
// its caption stretched back.
eng::ImageMenuItem* BottomButton(eng::MenuCallback callback, const char* key, const char* font, float x) {
  eng::ImageMenuItem* item = UiBuild::CaptionButton("lvniu_1.png", "lvniu_3.png", "tanniu_0.png",
                                                    std::move(callback), UiBuild::Text(key), SUiText{font, 36});
  item->setAnchorPoint(eng::Vec2(0, 0.5f));
  item->setPosition(x, item->getContentSize().height / 2);
  // The caption inherits the button's scale, so the inverse cancels it: at 0.8 the caption would
  // get 1.25 and its letters keep their shape.
  item->setScaleX(ShopScene::kBottomScaleX);
  if (eng::Label* caption = UiBuild::CaptionOf(item)) caption->setScaleX(1 / ShopScene::kBottomScaleX);
  return item;
}

}  // namespace

eng::Scene* ShopScene::scene() { return Screens().CreateScene<ShopScene>(); }

void ShopScene::ShowGoldPage() {
  // The factory gives an empty scene while the shop shows, so the page is
  // set on the registered shop.
  Screens().Show<ShopScene>();
  if (ShopScene* shop = Screens().Current<ShopScene>()) shop->ShowType(2);
}

// onExit unregisters too; this covers a screen destroyed without having been entered.
ShopScene::~ShopScene() { Screens().Unregister(this); }

void ShopScene::Clear() {
  m_pShopList = nullptr;
  m_pScrollView = nullptr;
  m_pGoldLabel = nullptr;
  m_pGoldIcon = nullptr;
  m_pTab.fill(nullptr);
  m_pGetGoldItem = nullptr;
  m_pGetGoldLabel = nullptr;
  m_pMenu = nullptr;
  m_nShowType = 0;
}

bool ShopScene::init() {
  if (!eng::Layer::init()) return false;
  m_Subscriptions.on<events::GoldChanged>([this] { SetGold(); });
  m_Subscriptions.on<events::DailyGoldTaken>([this] { SetGetGoldBtn(); });
  setKeypadEnabled(true);
  return true;
}

void ShopScene::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  // A menu means the views are built; a second entrance must not add them again.
  if (m_pMenu) return;
  const eng::Size win = eng::Director::instance()->getWinSize();
  if (eng::Sprite* top = UiBuild::SpriteAt(this, "shangdian_ding.png", 0, 0))
    top->setPositionY(win.height - top->getContentSize().height);
  UiBuild::LabelAt(this, UiBuild::Text("btn_shop"), kFontTitle, 45, 10, 892);
  for (float y : {808.f, 77.f}) {
    eng::ColorLayer* rule = eng::ColorLayer::create(kRuleColor, win.width, 2);
    rule->setPosition(0, y);
    addChild(rule);
  }
  SetGold();

  m_pMenu = eng::Menu::create();
  m_pMenu->setPosition(0, 0);
  using Handler = void (ShopScene::*)(eng::Ref*);
  struct STab {
    const char* key;
    Handler handler;
    const char* normal;
    const char* disabled;
  };
  const STab tabs[] = {{"btn_item", &ShopScene::onItem, "shangdian_1.png", "shangdian_2.png"},
                       {"btn_box", &ShopScene::onBox, "shangdian_1.png", "shangdian_2.png"},
                       {"btn_gold", &ShopScene::onGold, "shangdian_mai1.png", "shangdian_mai2.png"}};
  for (size_t k = 0; k < 3; ++k) {
    eng::ImageMenuItem* tab = UiBuild::CaptionButton(tabs[k].normal, tabs[k].normal, tabs[k].disabled,
                                                     eng::bindMenu(this, tabs[k].handler),
                                                     UiBuild::Text(tabs[k].key), kTabText);
    const eng::Size s = tab->getContentSize();
    // The first two tabs run from the left, the gold tab sits at the right edge. With tabs 200
    // wide in a window of 640 the centres are 107, 307 and 534.
    const float x = k < 2 ? static_cast<float>(k) * s.width + 7 + s.width / 2 : win.width - s.width / 2 - 6;
    tab->setPosition(x, s.height / 2 + 810);
    tab->setTag(static_cast<int>(k));
    m_pTab[k] = tab;
    m_pMenu->addChild(tab);
  }
  UiBuild::SelectTab(m_pTab, 0);
  eng::ImageMenuItem* back = UiBuild::CaptionButton("fanhui_s1.png", "fanhui_s3.png", nullptr,
                                                    eng::bindMenu(this, &ShopScene::onBack),
                                                    UiBuild::Text("btn_back"), kBackText, 3);
  const eng::Size bs = back->getContentSize();
  back->setPosition(win.width - bs.width / 2, bs.height / 2);
  m_pMenu->addChild(back);
  addChild(m_pMenu);

  m_pShopList = ShopList::create();
  m_pShopList->setPosition(0, 0);
  // The list is filled before FitList below, which takes the content height from it.
  m_pShopList->ShowShop(0);
  m_pScrollView = ListScrollView::create();
  m_pScrollView->setPosition(0, kViewY);
  m_pScrollView->setViewSize(eng::Size(win.width, kViewHeight));
  m_pScrollView->setContainer(m_pShopList);
  m_pScrollView->setContentOffset(eng::Vec2(0, 0));
  m_pScrollView->setTouchEnabled(true);
  m_pScrollView->setDirection(kScrollViewDirectionVertical);
  m_pScrollView->setDelegate(this);
  addChild(m_pScrollView);
  FitList();

  // Needs m_pMenu, and would return without making the button if called before the menu exists.
  SetGetGoldBtn();
  m_pMenu->addChild(BottomButton(eng::bindMenu(this, &ShopScene::onLiBao), "btn_libao", kFontTitle, 150));
  m_pMenu->addChild(BottomButton(eng::bindMenu(this, &ShopScene::onPromote), "btn_promote_1", kFontBody, 300));

  // SetBoxEnbale does nothing until the list exists, so a page left in m_nShowType before the
  // entrance is opened here, in place of the default page 0.
  if (m_nShowType != 0) SetBoxEnbale(m_nShowType);
}

void ShopScene::onExit() {
  eng::Layer::onExit();
  m_Subscriptions.clear();
  Screens().Unregister(this);
  Clear();
}

void ShopScene::FitList() {
  if (!m_pScrollView || !m_pShopList) return;
  m_pScrollView->setContentSize(eng::Size(eng::Director::instance()->getWinSize().width,
                                          static_cast<float>(m_pShopList->m_nHeight)));
  // Going back to offset 0 keeps a short page from opening at the scroll position of a longer one.
  m_pScrollView->setContentOffset(eng::Vec2(0, 0));
}

void ShopScene::SetBoxEnbale(int page) {
  if (!m_pShopList || page < 0 || page > 2) return;
  UiBuild::SelectTab(m_pTab, page);
  // The tab is already marked, but on the gold page the rows change when ShowGold is called, so
  // this branch returns before FitList, which could still measure the former page.
  if (page == 2) {
    m_pShopList->LoadShop();  // lists the packages through ShowGold
    return;
  }
  m_pShopList->ShowShop(page);
  FitList();
}

void ShopScene::ShowGold() {
  if (!m_pShopList) return;
  m_pShopList->ShowShop(2);
  FitList();
}

void ShopScene::SetGold() {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(g_PlayerInfo.m_Attr.m_nGold));
  const bool first = !m_pGoldLabel;
  if (first) {
    m_pGoldLabel = UiBuild::LabelAt(this, text, kFontHelvetica, 40, 0, 0);
    m_pGoldIcon = UiBuild::SpriteAt(this, "shangdian_jin.png", 0, 0);
  } else {
    m_pGoldLabel->setString(text);
  }
  // The right edge stays at 614 while the number grows: 100 wide starts at 514, and an icon 40
  // wide then goes to 468.
  const float x = kGoldRight - m_pGoldLabel->getContentSize().width;
  m_pGoldLabel->setPosition(x, first ? 892 : 890);
  if (m_pGoldIcon) m_pGoldIcon->setPosition(x - m_pGoldIcon->getContentSize().width - 6, first ? 893 : 890);
}

void ShopScene::SetGetGoldBtn() {
  // A value of 1 or more gives the free caption and an enabled button, 0 the other caption and a
  // disabled one.
  const int claims = g_PlayerInfo.m_Attr.m_nGetGoldOneDay;
  const char* text = UiBuild::Text(claims >= 1 ? "btn_get_gold_free" : "btn_get_gold_already");
  if (!m_pGetGoldItem) {
    if (!m_pMenu) return;
    m_pGetGoldItem = BottomButton(eng::bindMenu(this, &ShopScene::onGetGoldOneDay), "btn_get_gold_free", kFontTitle, 0);
    m_pGetGoldLabel = UiBuild::CaptionOf(m_pGetGoldItem);
    m_pMenu->addChild(m_pGetGoldItem);
  }
  if (m_pGetGoldLabel) m_pGetGoldLabel->setString(text);
  m_pGetGoldItem->setEnabled(claims > 0);
}

void ShopScene::onItem(eng::Ref*) { SetBoxEnbale(0); }
void ShopScene::onBox(eng::Ref*) { SetBoxEnbale(1); }
void ShopScene::onGold(eng::Ref*) { SetBoxEnbale(2); }

void ShopScene::onGetGoldOneDay(eng::Ref*) {
  // The request goes out from the tip window's callback, not on the tap. The callback captures
  // nothing, so it does not depend on this screen still being there.
  Mng().onShowTipWnd(UiBuild::Text("tip_get_gold_oneday"), TipWnd::TIP_GOLD_ONEDAY, [] {
    Mng().onShowLoading();
    Services().Socket().Msg_CTOS_Get_Gold_OneDay();
  });
}

void ShopScene::onLiBao(eng::Ref*) {
  // While m_pLiBaoScene is set no second scene is made.
  if (Mng().m_pLiBaoScene) return;
  eng::Director::instance()->replaceScene(LiBaoScene::scene());
}

void ShopScene::onPromote(eng::Ref*) {}

void ShopScene::onBack(eng::Ref*) {
  if (Mng().m_pMainScene) return;
  eng::Director::instance()->replaceScene(MainScene::scene());
}

// onBack does not read its sender, so the key can pass null.
void ShopScene::keyBackClicked() { onBack(nullptr); }
