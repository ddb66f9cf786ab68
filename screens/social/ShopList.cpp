/*
 * Lists shop offers or gold packages as rows with a buy button, and watches for payments. ShowShop
 * fills pooled row holders from the top for one page, hides the surplus and leaves the height in
 * m_nHeight for the owner to use. A row remembers either a table entry or a package number, and
 * onBuy follows whichever is set: an offer is asked of the server, a package is handed to g_InApp.
 * CheckBuyShop, run by a timer apart from the rows, carries a finished payment on to the server.
 */
#include "screens/social/ShopList.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/LibMngData.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "model/PlayerInfo.h"
#include "screens/social/InApp.h"
#include "services/AppServices.h"
#include "session/SocketMng.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }

constexpr eng::Color3B kNameColor{255, 255, 0};
constexpr float kLabelX = 16;
constexpr float kIconGap = 20;
constexpr float kDescWidth = 600, kDescHeight = 80;

}  // namespace

// One row.

void SShop::Clear() {
  m_pBK = nullptr;
  m_pName = m_pDesc = m_pPrice = nullptr;
  m_pBuy = nullptr;
  m_pGoldIcon = nullptr;
  m_pShop = nullptr;
  m_nPackage = -1;
  m_bShow = true;
}

// The button goes into the list's menu, not onto the background, so it needs the row's y added,
// and SetShow and SetHide must switch both. Its callback keeps this, so a holder must stay at one
// address; the pool's unique_ptr sees to that.
void SShop::Create(ShopList& list, int x, int y, float buyFontSize) {
  m_pBK = UiBuild::SpriteAt(&list, "shangdian_ko.png", static_cast<float>(x), static_cast<float>(y));
  auto* buy = UiBuild::CaptionButton("jscj_suiji_1.png", "jscj_suiji_1.png", nullptr,
                                     [this](eng::Ref* sender) { onBuy(sender); }, UiBuild::Text("btn_buy"),
                                     SUiText{kFontHelvetica, buyFontSize});
  const eng::Size bs = buy->getContentSize();
  buy->setPosition(bs.width / 2 + 482, static_cast<float>(y) + 10 + bs.height / 2);
  m_pBuy = buy;
  list.m_pMenu->addChild(buy);
}

// Beside an icon 80 wide x is 116, and a boxed description shrinks from 600 to 500, so it ends at
// 616 either way.
void SShop::PlaceLabels(float x) {
  for (eng::Label* label : {m_pName, m_pDesc, m_pPrice})
    if (label) label->setPositionX(x);
  // A boxed description keeps its right edge where it was, so beside the
  // coins it still ends inside the row.
  if (m_pDesc && m_pDesc->hasBox()) m_pDesc->setBoxSize(eng::Size(kDescWidth - (x - kLabelX), kDescHeight));
}

void SShop::Init(ShopList& list, int x, int y, const SShopLib& row, const char* saleText, const char* goldText) {
  // The address is kept for onBuy, so the table must not be moved or reloaded while the row shows.
  m_pShop = &row;
  m_nPackage = -1;
  const SItemData* item = Services().LibData().m_ItemDataLib.GetItemData(row.m_nItemID);
  if (!item) {
    // Showing another offer's texts over this button would sell what is not shown.
    SetHide();
    return;
  }
  char price[128];
  std::snprintf(price, sizeof price, "%s %d %s", saleText, row.m_nPrice, goldText);
  const char* name = UiBuild::OrEmpty(Services().LibData().m_ItemDataLib.GetItemName(row.m_nItemID));
  const std::string desc(item->m_szDesc, strnlen(item->m_szDesc, sizeof item->m_szDesc));
  if (!m_pBK) {
    Create(list, x, y, 34);
    m_pName = UiBuild::LabelAt(m_pBK, name, kFontHelvetica, 36, kLabelX, 196, kNameColor);
    m_pDesc = eng::Label::create(desc, kFontHelvetica, 32, eng::Size(kDescWidth, kDescHeight), eng::TextAlign::Left);
    m_pDesc->setAnchorPoint(eng::Vec2(0, 1));
    m_pDesc->setPosition(kLabelX, 168);
    m_pBK->addChild(m_pDesc);
    m_pPrice = UiBuild::LabelAt(m_pBK, price, kFontHelvetica, 32, kLabelX, 24);
  } else {
    m_pName->setString(name);
    m_pDesc->setString(desc);
    m_pPrice->setString(price);
  }
  // The holder may have shown a package before, so its icon is hidden and the labels go back to
  // the left edge.
  if (m_pGoldIcon) m_pGoldIcon->setVisible(false);
  PlaceLabels(kLabelX);
  SetShow();
}

void SShop::Init(ShopList& list, int x, int y, const char* name, const char* desc, int price, int index) {
  m_pShop = nullptr;
  m_nPackage = index;
  char priceText[128];
  std::snprintf(priceText, sizeof priceText, "%s %d rmb", UiBuild::Text("text_sale"), price);
  if (!m_pBK) {
    Create(list, x, y, 36);
    m_pName = UiBuild::LabelAt(m_pBK, name, kFontHelvetica, 36, kLabelX, 196, kNameColor);
    m_pDesc = UiBuild::LabelAt(m_pBK, desc, kFontHelvetica, 36, kLabelX, 131, eng::kBlack);
    m_pPrice = UiBuild::LabelAt(m_pBK, priceText, kFontHelvetica, 40, kLabelX, 24, eng::kBlack);
  } else {
    m_pName->setString(name);
    m_pDesc->setString(desc);
    m_pPrice->setString(priceText);
  }
  if (!m_pGoldIcon) {
    char frame[32];
    std::snprintf(frame, sizeof frame, "jinbi_%d.png", index);
    m_pGoldIcon = UiBuild::SpriteAt(m_pBK, frame, 0, 0);
    m_pGoldIcon->setPositionY((m_pBK->getContentSize().height - m_pGoldIcon->getContentSize().height) / 2);
  }
  m_pGoldIcon->setVisible(true);
  PlaceLabels(kLabelX + m_pGoldIcon->getContentSize().width + kIconGap);
  SetShow();
}

void SShop::SetShow() {
  m_bShow = true;
  if (m_pBK) m_pBK->setVisible(true);
  if (m_pBuy) m_pBuy->setVisible(true);
}

void SShop::SetHide() {
  m_bShow = false;
  if (m_pBK) m_pBK->setVisible(false);
  if (m_pBuy) m_pBuy->setVisible(false);
}

void SShop::onBuy(eng::Ref*) {
  if (m_nPackage >= 0) {
    g_InApp.SetBuyShop(m_nPackage);
    return;
  }
  if (!m_pShop) return;
  // This test spares a request the player cannot pay for; having exactly the price is enough.
  if (g_PlayerInfo.m_Attr.m_nGold < static_cast<uint32_t>(m_pShop->m_nPrice)) {
    Mng().onShowTipWnd(UiBuild::Text("tip_shop_buy_gold_no"), TipWnd::TIP_NOTICE);
    return;
  }
  Mng().onShowLoading();
  Services().Socket().Msg_CTOS_Buy_Shop(m_pShop->m_nShopID);
}

// The list.

ShopList* ShopList::create() { return eng::createAutoreleased<ShopList>(); }

void ShopList::Clear() {
  m_pMenu = nullptr;
  m_nHeight = 0;
  m_Shop.Release();
}

bool ShopList::init() {
  if (!eng::Layer::init()) return false;
  schedule(&ShopList::CheckBuyShop, kPollSeconds);
  return true;
}

void ShopList::onExit() {
  eng::Layer::onExit();
  Clear();
}

SShop& ShopList::Row(int position) {
  return *m_Shop.Get(static_cast<size_t>(position), [] { return std::make_unique<SShop>(); });
}

void ShopList::LoadShop() { g_InApp.LoadShop(); }

void ShopList::ShowShop(int page) {
  // Made on the first call and kept, since the holders' buttons live in it and are reused from
  // page to page.
  if (!m_pMenu) {
    m_pMenu = MyMenu::create();
    m_pMenu->setAnchorPoint(eng::Vec2(0, 0));
    m_pMenu->setPosition(0, 0);
    addChild(m_pMenu, 1);
  }
  int rows = 0;
  if (page == 2) {
    for (int i = 0; i < g_InApp.m_nShopCount && rows < kMaxRows; ++i, ++rows) {
      const SInAppShop& p = g_InApp.m_Shop[static_cast<size_t>(i)];
      Row(rows).Init(*this, 0, kFirstRowY - kRowStep * rows, p.m_szName, p.m_szDesc, p.m_nPrice, p.m_nIndex);
    }
  } else {
    const ShopDataLib& table = Services().LibData().m_ShopDataLib;
    const char* sale = UiBuild::Text("text_sale");
    const char* gold = UiBuild::Text("text_gold");
    for (int i = 0; i < table.m_nShopCount && i < MAX_SHOP_NUB && rows < kMaxRows; ++i) {
      const SShopLib& row = table.m_ShopData[static_cast<size_t>(i)];
      // rows counts the offers of this page and i runs over the whole table, so skipped entries
      // leave no gap: the first three rows lie at 464, 202 and -60.
      if (row.m_nPage != page) continue;
      Row(rows).Init(*this, 0, kFirstRowY - kRowStep * rows, row, sale, gold);
      ++rows;
    }
  }
  // Rows of the last page beyond this one go; Init showed the rest.
  m_Shop.ShowRange(static_cast<size_t>(rows), [](SShop& row, bool on) {
    if (!on) row.SetHide();
  });
  // The keyboard focus starts on the first offer shown.
  bool marked = false;
  // Marks are cleared as well as set, because a reused button may hold one from the last page. A
  // row hidden for an unknown item keeps its slot, so the first shown row need not be row 0.
  for (size_t k = 0; k < static_cast<size_t>(rows); ++k) {
    SShop* row = m_Shop.At(k);
    const bool main = !marked && row->m_bShow;
    if (row->m_pBuy) row->m_pBuy->setMainAction(main);
    marked = marked || main;
  }
  m_nHeight = kRowStep * rows;
  setContentSize(eng::Size(eng::Director::instance()->getWinSize().width, static_cast<float>(m_nHeight)));
}

void ShopList::CheckBuyShop(float) {
  // A reference, so the tests below see any change GetBackFlag makes to the state.
  int& flag = Services().PayFlag();
  if (flag == InApp::kNoPayment) return;
  // A payment seen through but not yet told to the server is not asked
  // about again: it is sent once the session is up.
  if (flag != InApp::kPaid) Services().GetBackFlag();
  // Zero leaves the state alone, and the next poll asks again.
  if (flag == 0) return;
  if (flag == InApp::kPaid) {
    const char* product = InApp::ProductKey(Services().BuyShop());
    // Without a product nothing can be sent, and the flag is cleared below so the log line is not
    // repeated every half second. When offline or when sending fails, the return keeps kPaid and
    // the next poll tries again.
    if (!product) {
      eng::Log("ShopList: paid package %d has no product, nothing sent", Services().BuyShop());
    } else if (Services().Socket().IsConnectEx() != 1 || !g_InApp.SetBuyGoldSuc(product)) {
      eng::Log("ShopList: package %d paid while offline, sent after the next login", Services().BuyShop());
      return;
    }
  }
  flag = InApp::kNoPayment;
}
