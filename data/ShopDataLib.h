#pragma once
// The shop's offers; the shop screen scans the rows of a page itself.
#include <array>
#include <cstdint>

constexpr int MAX_SHOP_NUB = 60;
constexpr int SHOP_ROW_SIZE = 16;  // bytes per row in ShopData.dat

struct SShopLib {
  SShopLib() { Clear(); }
  void Clear() {
    m_nShopID = -1;
    m_nPage = -1;
    m_nItemID = -1;
    m_nPrice = 0;
  }

  int32_t m_nShopID;
  int32_t m_nPage;
  int32_t m_nItemID;
  int32_t m_nPrice;
};

class ShopDataLib {
 public:
  ShopDataLib() { Clear(); }

  int Build();
  int IsBuild() const { return m_bBuild; }
  void Release();
  void Clear();
  bool LoadShopLibDataBin(const char* path);

  int m_bBuild;
  int m_nShopCount;
  std::array<SShopLib, MAX_SHOP_NUB> m_ShopData;
};
