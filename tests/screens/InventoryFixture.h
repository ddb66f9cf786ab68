#pragma once
// Screen tests of the bag, equipment and synthesis screens: a bag written
// straight into the model, the screen shown, and helpers to press what shows.
#include <string>
#include <vector>

#include "tests/screens/MainScreenFixture.h"

#include "engine/Director.h"
#include "screens/inventory/BagList.h"
#include "widgets/TipWnd.h"

namespace screentest {

// Packaged items the cases use.
inline constexpr int kStick = 10001;    // weapon, kind 0 (blunt)
inline constexpr int kRollingPin = 10002;
inline constexpr int kStrawHat = 10101;  // head
inline constexpr int kBandage = 10302;   // medicine (type 3)
inline constexpr int kSnare = 10371;     // tool (type 2)
inline constexpr int kPack = 10260;      // box (type 4)

struct SSlot {
  int item;
  int count = 1;
  int record = -1;
};

class InventoryTest : public GameScreenTest {
 protected:
  // Slots 0.. as given, the rest empty, nothing worn; records are kept.
  static void SetBag(const std::vector<SSlot>& slots) {
    PlayerBagInfo& bag = g_PlayerInfo.m_BagInfo;
    for (auto& s : bag.m_BagItem) s.Clear();
    bag.m_nEquip.fill(-1);
    for (size_t i = 0; i < slots.size(); ++i) {
      bag.m_BagItem[i].m_nItemID = slots[i].item;
      bag.m_BagItem[i].m_nCount = slots[i].count;
      bag.m_BagItem[i].m_nEquipID = slots[i].record;
    }
  }
  static SPlayerEquipData& Record(int index, int price, int durability = 40, int kind = 1, int value = 8) {
    SPlayerEquipData& e = g_PlayerInfo.m_BagInfo.m_EquipData[static_cast<size_t>(index)];
    e.Clear();
    e.m_nEquipID = index;
    e.m_nPrice = price;
    e.m_nDurability = durability;
    e.m_nAttribType = kind;
    e.m_nAttribValue = value;
    return e;
  }

  template <class Screen>
  Screen* Show(const ScreenRef<Screen>& registered) {
    Director()->replaceScene(Screen::scene());
    Step();
    return registered;
  }

  // The shown menu item whose caption reads `text`; the topmost when several.
  eng::ImageMenuItem* ItemWithText(const std::string& text) {
    eng::ImageMenuItem* found = nullptr;
    for (auto* item : FindAll<eng::ImageMenuItem>())
      if (eng::Label* c = UiBuild::CaptionOf(item); c && c->getString() == text && Shown(item)) found = item;
    return found;
  }
  eng::ImageMenuItem* ItemWithKey(const char* key) { return ItemWithText(Text(key)); }
  void Press(const eng::Node* node) {
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(Shown(node));
    m_Engine.tapNode(node);
    Step();
  }
  void PressKey(const char* key) { Press(ItemWithKey(key)); }

  // The captions of the shown rows of a bag list, in row order.
  static std::vector<std::string> Rows(const BagList* list) {
    std::vector<std::string> out;
    for (int k = 0; k < list->RowCount(); ++k) out.push_back(list->Row(k)->m_pLabel->getString());
    return out;
  }
  TipWnd* Tip() { return Mng().m_pTipWnd; }
  std::string TipTextShown() { return Tip() ? Tip()->m_pTextLabel->getString() : "<none>"; }
  void CloseTip() {
    if (TipWnd* tip = Tip()) tip->onCancal(nullptr);
    Step();
  }
};

}  // namespace screentest
