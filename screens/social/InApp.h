#pragma once
// The gold packages sold for money through the host's payment service, and
// the two steps of a purchase: asking the host to charge a package, and
// telling the server once the host reports it paid.
#include <array>
#include <cstdint>
#include <cstring>

struct SInAppShop {
  SInAppShop() { Clear(); }
  void Clear() {
    std::memset(m_szName, 0, sizeof m_szName);
    std::memset(m_szDesc, 0, sizeof m_szDesc);
    m_nPrice = 0;
    m_nIndex = -1;
  }

  char m_szName[32];
  char m_szDesc[128];
  int32_t m_nPrice;  // in "rmb"
  int32_t m_nIndex;  // package 0..2
};

class InApp {
 public:
  static constexpr int kMaxShop = 20;
  static constexpr int kPackages = 3;
  // m_nPayFlag while no payment is under way.
  static constexpr int kNoPayment = -99;
  static constexpr int kPaid = 1;

  InApp() { Clear(); }
  void Clear();

  bool IsCanMakePayments() const { return true; }
  // Builds the package table, then shows it on the shop's gold page.
  void LoadShop();
  void LoadShopEnd();
  void InShopData();
  // Starts paying for a package, unless a payment is still under way.
  void SetBuyShop(int index);
  // Tells the server a paid package's product; false when nothing was sent.
  bool SetBuyGoldSuc(const char* id);
  // The product the server credits for a package; null outside 0..2.
  static const char* ProductKey(int index);

  // Held by value: the table is built again on every visit to the gold page.
  std::array<SInAppShop, kMaxShop> m_Shop;
  int32_t m_nShopCount;
};

extern InApp g_InApp;
