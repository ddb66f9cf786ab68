#pragma once
// The shop's list: one row per offer of a page, or per gold package, each
// with its buy button, and the poll of the host's payment state.
#include <array>
#include <memory>

#include "data/ShopDataLib.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "widgets/MyMenu.h"
#include "widgets/RowPool.h"

class ShopList;

// One row: an offer of the shop table, or a gold package.
struct SShop {
  SShop() { Clear(); }
  void Clear();
  // An offer of the shop table; hidden when the table does not know its item.
  void Init(ShopList& list, int x, int y, const SShopLib& row, const char* saleText, const char* goldText);
  // Gold package `index`.
  void Init(ShopList& list, int x, int y, const char* name, const char* desc, int price, int index);
  void SetShow();
  void SetHide();
  void onBuy(eng::Ref* sender);

  eng::Sprite* m_pBK;
  eng::Label* m_pName;
  eng::Label* m_pDesc;
  eng::Label* m_pPrice;
  eng::MenuItem* m_pBuy;
  eng::Sprite* m_pGoldIcon;
  const SShopLib* m_pShop;  // null for a gold package
  int m_nPackage;           // -1 for a table offer
  bool m_bShow;

 private:
  // The background and the buy button, on the first use of the holder.
  void Create(ShopList& list, int x, int y, float buyFontSize);
  void PlaceLabels(float x);
};

class ShopList : public eng::Layer {
 public:
  static constexpr int kMaxRows = 60;
  static constexpr int kFirstRowY = 464;
  static constexpr int kRowStep = 262;
  static constexpr float kPollSeconds = 0.5f;

  static ShopList* create();
  ShopList() { Clear(); }
  void Clear();
  bool init() override;
  void onExit() override;

  // The gold page: the package table is built and listed.
  void LoadShop();
  // Lists page 0 (items), 1 (boxes) or 2 (gold packages).
  void ShowShop(int page);
  // Every half second: the host's payment state, and the server told once
  // a payment is through.
  void CheckBuyShop(float dt);

  MyMenu* m_pMenu;
  int m_nHeight;
  RowPool<SShop> m_Shop{kMaxRows};

 private:
  SShop& Row(int position);
};
