/*
 * Fills the gold shop from a fixed package table and carries a purchase through its two steps.
 * LoadShop copies the table into m_Shop and has the shop screen draw it. SetBuyShop records the
 * package and starts the bill, and SetBuyGoldSuc later sends the product to the server. The pay
 * flag and the package being paid live in the app services, not here.
 */
#include "screens/social/InApp.h"


#include "engine/Log.h"
#include "engine/Utf8.h"
#include "screens/social/ShopScene.h"
#include "services/AppServices.h"
#include "session/SocketMng.h"
#include "widgets/UiBuild.h"

InApp g_InApp;

namespace {

struct SPackage {
  const char* m_szName;
  const char* m_szDesc;
  int m_nPrice;
  const char* m_szProduct;
};

constexpr std::array<SPackage, InApp::kPackages> kPackageTable = {{
    {"android_shop_01", "android_shopdesc_01", 30, "wpay.gold1030"},
    {"android_shop_02", "android_shopdesc_02", 20, "wpay.gold520"},
    {"android_shop_03", "android_shopdesc_03", 10, "wpay.gold120"},
}};

// Cut at a character boundary: a long name never ends in half a character.
template <std::size_t N>
void CopyField(char (&dst)[N], const char* text) {
  eng::utf8CopyFit(dst, text ? text : "");
}

}  // namespace

void InApp::Clear() {
  for (SInAppShop& s : m_Shop) s.Clear();
  m_nShopCount = 0;
}

const char* InApp::ProductKey(int index) {
  if (index < 0 || index >= kPackages) return nullptr;
  return kPackageTable[static_cast<size_t>(index)].m_szProduct;
}

void InApp::InShopData() {
  // Resets m_nShopCount to 0, from which the loop counts up; without it a second visit would
  // append the packages again.
  Clear();
  for (int i = 0; i < kPackages; ++i) {
    SInAppShop& s = m_Shop[static_cast<size_t>(m_nShopCount++)];
    const SPackage& p = kPackageTable[static_cast<size_t>(i)];
    CopyField(s.m_szName, UiBuild::Text(p.m_szName));
    CopyField(s.m_szDesc, UiBuild::Text(p.m_szDesc));
    s.m_nPrice = p.m_nPrice;
    s.m_nIndex = i;
  }
}

void InApp::LoadShop() {
  if (!IsCanMakePayments()) return;
  InShopData();
  LoadShopEnd();
}

void InApp::LoadShopEnd() {
  Services().onHideLoading();
  // The shop may have been left by now, so it is looked up here and skipped when gone.
  if (ShopScene* shop = Services().m_pShopScene) shop->ShowGold();
}

void InApp::SetBuyShop(int index) {
  // One payment at a time: a second tap would overwrite the package being
  // paid, and the first payment's answer would credit the wrong one.
  if (Services().PayFlag() != kNoPayment) {
    eng::Log("InApp: payment for package %d still under way, package %d not started", Services().BuyShop(), index);
    Services().onShowTipLayer(UiBuild::Text("tip_iap_busy"));
    return;
  }
  // Recorded before doBill, so that an answer arriving at once already finds its package.
  Services().BuyShop() = index;
  Services().doBill(index);
}

bool InApp::SetBuyGoldSuc(const char* id) {
  Services().onShowLoading();
  // id must not be null, since strlen reads it; ProductKey gives null for an index outside the
  // table. Only a result of 1 counts as sent and leaves the loading layer up.
  if (Services().Socket().Msg_CTOS_Buy_Gold(static_cast<int>(std::strlen(id)), id) == 1) return true;
  Services().onHideLoading();
  return false;
}
