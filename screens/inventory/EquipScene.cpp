/*
 * Shows the five worn slots, nine combat values and the role panel, and redraws them from
 * g_PlayerInfo when events arrive. Handlers are subscribed in init, before onEntranceFinished
 * builds the widgets, so the redraw methods check for missing labels and panels. A slot button
 * carries its slot as its tag; onEquip passes that to a shared EquipListLayer and disables the
 * menus beneath it. SetHideEquipList undoes this, on the back button or when an EquipChanged event
 * reports a used piece.
 */
#include "screens/inventory/EquipScene.h"

#include <string>

#include "data/LibMngData.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "events/Events.h"
#include "model/PlayerInfo.h"
#include "screens/game/RoleInfoLayer.h"
#include "screens/inventory/EquipListLayer.h"
#include "screens/inventory/InventoryBuild.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "services/AssertBox.h"
#include "widgets/UiBuild.h"

namespace {

constexpr const char* kUnit = "screens/inventory/EquipScene";
constexpr float kWidth = 640;
constexpr float kPanelY = 435;
// Slots are laid out downwards from here: with a step of 70 their y positions are 357, 287, 217,
// 147 and 77.
constexpr float kSlotTop = 357;
constexpr float kSlotStep = 70;
// After the first update the values sit this much lower.
constexpr float kValueDrop = 8;

AppServices& Mng() { return Services(); }

struct SCaption {
  const char* m_szKey;
  float m_fX, m_fY;
};
// Caption i belongs to value i in kValuePlaces. Most values stand to the right of their caption;
// the fifth stands below it, at y 120 under 168.
constexpr std::array<SCaption, 9> kCaptions{{{"attrib_hit", 72, 168},
                                            {"attrib_miss", 72, 120},
                                            {"attrib_attack_add", 338, 168},
                                            {"attrib_attack_del", 338, 120},
                                            {"attrib_attack_back", 584, 168},
                                            {"text_weapon_dun", 72, 65},
                                            {"text_weapon_dao", 72, 16},
                                            {"text_weapon_she", 390, 65},
                                            {"text_weapon_tou", 390, 16}}};
// The nine values: hit, dodge, damage bonus, damage reduction, counter, then
// the four weapon proficiencies.
constexpr std::array<eng::Vec2, EquipScene::kValues> kValuePlaces{
    {{205, 168}, {205, 120}, {472, 168}, {472, 120}, {585, 120}, {232, 65}, {232, 16}, {555, 65}, {555, 16}}};

// The order must match kValuePlaces, since SetAttackInfo pairs text and place by index.
// Proficiency w goes to entry 5 + w, so the four fill 5 to 8. Level 3 with 120 experience reads as
// 3, the level text, then (120).
std::array<std::string, EquipScene::kValues> ValueTexts() {
  const SDBCommunityAttr& a = g_PlayerInfo.m_Attr;
  const SAttackInfo& k = a.m_AttackInfo;
  std::array<std::string, EquipScene::kValues> out{
      UiBuild::FormatFit(16, "%d", k.m_nHit),           UiBuild::FormatFit(16, "%d", k.m_nMiss),
      UiBuild::FormatFit(16, "%d%%", k.m_nAttackAdd),   UiBuild::FormatFit(16, "%d%%", k.m_nAttackDel),
      UiBuild::FormatFit(16, "%d%%", k.m_nAttackBack)};
  for (size_t w = 0; w < 4; ++w) {
    const SWeaponProficiency& p = a.m_WeaponProficiency[w];
    out[5 + w] = UiBuild::FormatFit(16, "%d%s(%u)", p.m_nLV, UiBuild::Text("text_lv"), p.m_nExp);
  }
  return out;
}

}  // namespace

eng::Scene* EquipScene::scene() { return Screens().CreateScene<EquipScene>(); }

EquipScene::~EquipScene() { Screens().Unregister(this); }

void EquipScene::Clear() {
  m_pRoleInfoLayer = nullptr;
  m_pPanel = nullptr;
  m_pMenu = nullptr;
  m_pSlotBtn.fill(nullptr);
  m_pSlotLabel.fill(nullptr);
  m_pValueLabel.fill(nullptr);
  m_pEquipListLayer = nullptr;
}

bool EquipScene::init() {
  if (!eng::Layer::init()) return false;
  // The attack figures redraw only while the screen runs (not while a
  // change to it waits for the next frame).
  m_Subscriptions.on<events::AttackInfoChanged>([this] {
    // The parent is compared with the running scene, so the screen has to be a direct child of its
    // scene for this redraw to happen.
    if (getParent() && getParent() == eng::Director::instance()->getRunningScene()) SetAttackInfo();
  });
  // The panel shows the weapon levels too.
  m_Subscriptions.on<events::WeaponLevelChanged>([this] { SetAttackInfo(); });
  // The main screen's count comes first when both are registered.
  m_Subscriptions.on<events::KillsChanged>([this] {
    if (!Mng().m_pMainScene) SetKillNub();
  });
  m_Subscriptions.on<events::EquipChanged>([this](const events::EquipChanged& e) {
    // Only a used piece closes the list and shows the tip. The slots and figures are redrawn for
    // both kinds of event, after the tip has been requested.
    if (e.used) {
      SetHideEquipList();
      const std::string text =
          UiBuild::FormatFit(64, "%s %s", UiBuild::OrEmpty(Services().LibData().m_ItemDataLib.GetItemName(e.item)),
                             UiBuild::Text(BagList::UseTipKey(e.equip)));
      Mng().onShowTipWnd(text.c_str(), 0);
    }
    SetEquip();
  });
  setTag(kTag);
  UiBuild::Background(this, "denglu_beijing.png");
  setKeypadEnabled(true);
  return true;
}

void EquipScene::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  // The menu doubles as the built mark, so a repeated entrance does not add the widgets twice.
  if (m_pMenu) return;
  m_pRoleInfoLayer = RoleInfoLayer::create();
  m_pRoleInfoLayer->setPosition(0, 0);
  addChild(m_pRoleInfoLayer);
  m_pPanel = UiBuild::SpriteAt(this, "zhujiemian_1.png", 0, kPanelY);
  for (const SCaption& c : kCaptions)
    UiBuild::LabelCentredX(m_pPanel, UiBuild::Text(c.m_szKey), kFontTitle, 32, c.m_fX, c.m_fY);

  std::vector<eng::MenuItem*> items;
  for (int i = 0; i < kSlots; ++i) {
    const float y = kSlotTop - kSlotStep * static_cast<float>(i);
    eng::Sprite* plate = UiBuild::SpriteAt(this, "zb_ming.png", 0, y);
    UiBuild::Caption(plate, UiBuild::OrEmpty(Mng().GetEquipPos(i)), SUiText{kFontHelvetica, 36});
    // Created with an empty caption so that CaptionOf has a label to return; SetSlot later fills
    // that label.
    eng::ImageMenuItem* btn = UiBuild::CaptionButton("shuxing_1.png", "shuxing_2.png", "",
                                                      eng::bindMenu(this, &EquipScene::onEquip), "",
                                                      SUiText{kFontHelvetica, 34});
    btn->setAnchorPoint(eng::Vec2(1, 0));
    btn->setPosition(kWidth, y);
    btn->setTag(i);
    // The keyboard focus starts on the first slot, the weapon.
    btn->setMainAction(i == 0);
    m_pSlotBtn[static_cast<size_t>(i)] = btn;
    m_pSlotLabel[static_cast<size_t>(i)] = UiBuild::CaptionOf(btn);
    items.push_back(btn);
  }
  // Back goes in front, so slot i sits at i + 1 in the menu. The tag and m_pSlotBtn keep the plain
  // slot number, and lookups should use those.
  items.insert(items.begin(), InventoryBuild::BackButton(eng::bindMenu(this, &EquipScene::onBack)));
  m_pMenu = eng::Menu::createWithArray(items);
  m_pMenu->setPosition(0, 0);
  addChild(m_pMenu);
  SetSlots();
  SetAttackInfo();
  // Called last, once the widgets are in place. Its result is not needed here, whereas the bag
  // screen hides its list by it.
  Mng().IsShowHelp();
}

void EquipScene::onExit() {
  eng::Layer::onExit();
  m_Subscriptions.clear();
  Mng().m_pHelpFlagLayer = nullptr;
  // Unregistered here and again in the destructor, which also covers a screen destroyed without
  // having been entered.
  Screens().Unregister(this);
  Clear();
}

void EquipScene::keyBackClicked() { InventoryBuild::BackToMain(true); }
void EquipScene::onBack(eng::Ref*) { InventoryBuild::BackToMain(); }

// Follows the worn piece through three lookups: equip id to bag item, item id to its table data,
// and equip id to its durability. If one fails, the assertion box appears and the label keeps its
// former text. For SetWeapons, which passes 251, the reported lines are 251, 256 and 261.
void EquipScene::SetSlot(int slot, const char* function, int line) {
  eng::Label* label = m_pSlotLabel[static_cast<size_t>(slot)];
  // No label means the screen is not built yet or has been cleared; the entrance calls SetSlots
  // itself.
  if (!label) return;
  PlayerBagInfo& bag = g_PlayerInfo.m_BagInfo;
  const int id = bag.GetEquipIndex(slot);
  if (id < 0) {
    label->setString(UiBuild::Text("text_full"));
    // Needed because the label is reused: a piece taken off would otherwise leave its colour on
    // the empty slot's text.
    label->setColor(eng::kWhite);
    return;
  }
  const SBagItem* item = bag.GetBagItemByEquipID(id);
  if (!item) return ShowAssertBox(kUnit, function, line);
  const SItemData* data = Services().LibData().m_ItemDataLib.GetItemData(item->m_nItemID);
  if (!data) return ShowAssertBox(kUnit, function, line + 5);
  const SPlayerEquipData* equip = bag.GetBagEquip(id);
  if (!equip) return ShowAssertBox(kUnit, function, line + 10);
  const char* nai = UiBuild::Text("text_nai");
  // Slot 0, the weapon, also names its equipment type in brackets; the other slots show just name
  // and durability.
  label->setString(slot == 0 ? UiBuild::FormatFit(64, "%s(%s), %s %d", data->m_szName,
                                                  UiBuild::OrEmpty(Mng().GetEquipType(data->m_nEquipType)), nai,
                                                  equip->m_nDurability)
                             : UiBuild::FormatFit(64, "%s, %s %d", data->m_szName, nai, equip->m_nDurability));
  // m_nPrice picks the colour here, in the argument where the synthesis list passes a tier.
  Mng().SetTTFColor(label, equip->m_nPrice);
}

void EquipScene::SetAttackInfo() {
  if (!m_pPanel) return;
  const auto texts = ValueTexts();
  for (size_t i = 0; i < kValues; ++i) {
    // A reference to the array entry, so that the label made below is stored for the next call.
    eng::Label*& label = m_pValueLabel[i];
    const eng::Vec2 at = kValuePlaces[i];
    if (!label) {
      label = UiBuild::LabelCentredX(m_pPanel, texts[i], kFontHelvetica, 32, at.x, at.y);
    } else {
      label->setString(texts[i]);
      // Worked out from the table each time, so the drop does not add up: the first value is made
      // at y 168 and then stays at 160 however often it is redrawn.
      label->setPosition(at.x, at.y - kValueDrop);
    }
  }
}

void EquipScene::SetSlots() {
  SetWeapons();
  SetHat();
  SetClothes();
  SetFoot();
  SetJewelry();
}

// Worn pieces affect more than their slot texts, so the combat values and the role panel's attack,
// m_pRoleInfoLayer's SetFanYu figure and hit points are redrawn as well.
void EquipScene::SetEquip() {
  SetSlots();
  SetAttackInfo();
  if (m_pRoleInfoLayer) {
    m_pRoleInfoLayer->SetAttack();
    m_pRoleInfoLayer->SetFanYu();
    m_pRoleInfoLayer->SetHP();
  }
}

void EquipScene::SetKillNub() {
  if (m_pRoleInfoLayer) m_pRoleInfoLayer->SetSkillNub();
}

void EquipScene::onEquip(eng::Ref*) {
  const eng::MenuItem* item = m_pMenu ? m_pMenu->getSelItem() : nullptr;
  if (!item) return;
  // The list layer is made on the first tap and only hidden afterwards, so later taps reuse it.
  // Build is called at once because InitEquipType needs the list and scroll view to exist.
  if (!m_pEquipListLayer) {
    m_pEquipListLayer = EquipListLayer::create();
    m_pEquipListLayer->setPosition(0, 0);
    addChild(m_pEquipListLayer, 10);
    m_pEquipListLayer->Build();
  }
  m_pEquipListLayer->InitEquipType(item->getTag());
  // Both this menu and the role panel's are disabled so that taps on the list do not reach buttons
  // under it. Each must be enabled again in SetHideEquipList.
  m_pMenu->setEnabled(false);
  if (m_pRoleInfoLayer && m_pRoleInfoLayer->m_pMenu) m_pRoleInfoLayer->m_pMenu->setEnabled(false);
  m_pEquipListLayer->setVisible(true);
}

// Can run with no list open, since a used piece arrives here through EquipChanged too; hence the
// checks on all three pointers.
void EquipScene::SetHideEquipList() {
  if (m_pEquipListLayer) m_pEquipListLayer->setVisible(false);
  if (m_pMenu) m_pMenu->setEnabled(true);
  if (m_pRoleInfoLayer && m_pRoleInfoLayer->m_pMenu) m_pRoleInfoLayer->m_pMenu->setEnabled(true);
}
