// The tutorial. The client never sends its step: the server infers each
// milestone from the two help requests and from the tour's travel, fight and
// search, and stores the step to resume at on the next login, always one
// whose hint the main screen shows (7, 12, 17, or 0 once the tour is over).
// Each milestone is worth one level. The help requests are answered every
// time, but act only once.
#include <algorithm>

#include "net/MsgCodec.h"
#include "server/GameServer.h"
#include "server/Levels.h"
#include "server/Outgoing.h"

namespace srv {

namespace {

constexpr int kUseOpen = 3;

// Where the tour resumes after each milestone.
constexpr int kAfterItem = 7;
constexpr int kAfterEquip = 12;
constexpr int kAfterFight = 17;
constexpr int kAfterSearch = 0;
constexpr int kMedicine = 3;  // item type

int SlotOf(const Role& r, int itemId) {
  const auto it = std::find_if(r.bag.begin(), r.bag.end(), [itemId](const BagSlot& s) { return s.itemId == itemId; });
  return it == r.bag.end() ? -1 : static_cast<int>(it - r.bag.begin());
}

// The weakest monster of the area (lowest level, then lowest id), or one of
// anywhere.
const MonsterRow* WeakestMonster(const StaticData& data, int mapId) {
  const MonsterRow* best = nullptr;
  for (const MonsterRow& m : data.monsters()) {
    if (m.area != mapId && m.area != -1) continue;
    if (!best || m.level < best->level || (m.level == best->level && m.id < best->id)) best = &m;
  }
  return best;
}

const SItemData* FirstMedicine(const StaticData& data) {
  for (int i = 0; i < data.itemCount(); ++i)
    if (const SItemData* d = data.itemByIndex(i); d && d->m_nType == kMedicine) return d;
  return nullptr;
}

}  // namespace

bool GameServer::inTour(const Role& r, int before) { return r.state != 1 && r.helpStep > 0 && r.helpStep < before; }

void GameServer::levelUp(Connection& c) {
  Role& r = *c.role;
  // The top level has no row beyond it: the milestone gives no level there.
  if (r.lv >= data_.levelCount()) return store_.saveRole(r);
  AddLevelGains(r);
  store_.saveRole(r);
  std::vector<BodyWriter> bodies;
  LevelUpBodies(r, bodies);
  for (const BodyWriter& w : bodies) send(c, w);
}

void GameServer::passTourMilestone(Connection& c, int resumeAt) {
  c.role->helpStep = resumeAt;
  levelUp(c);  // saves the role with its new step
}

// Opens the tutorial item as using it from the bag would: its slot gone, its
// linked item in the bag, its gold to the role.
void GameServer::onHelpItemUse(Connection& c) {
  Role& r = *c.role;
  if (inTour(r, kAfterItem)) {
    const int slot = SlotOf(r, cfg_.tutorialItem);
    const SItemData* d = slot >= 0 ? data_.item(cfg_.tutorialItem) : nullptr;
    if (d && item::Use(*d) == kUseOpen) openBox(c, slot, *d);
    passTourMilestone(c, kAfterItem);
  }
  send(c, body::Encode<MSG_STOC_Help_Item_Use>({}));
}

// Puts on the piece in bag slot 0, the one the client shows as the tour's
// weapon; one already worn stays on.
void GameServer::onHelpEquipUse(Connection& c) {
  Role& r = *c.role;
  if (inTour(r, kAfterEquip)) {
    Bag bag(r, data_);
    if (const BagSlot* s = bag.Slot(0); s && bag.WornAt(s->equipIndex) < 0) bag.Wear(0);
    commitBag(c, bag.take());
    passTourMilestone(c, kAfterEquip);
  }
  send(c, body::Encode<MSG_STOC_Help_Equip_Use>({}));
}

std::optional<Encounter> GameServer::tourEncounter(const Role& r, bool arrival) const {
  if (r.state == 1) return std::nullopt;
  Encounter e;
  e.planned = true;
  if (arrival && r.helpStep == kAfterEquip) {
    const MonsterRow* m = WeakestMonster(data_, r.mapId);
    if (!m) return std::nullopt;
    e.kind = Meet::Monster;  // seen first: the role strikes first
    e.number = m->id;
  } else if (!arrival && r.helpStep == kAfterFight) {
    const SItemData* d = FirstMedicine(data_);
    if (!d) return std::nullopt;
    e.kind = Meet::Item;
    e.number = d->m_nID;
  } else {
    return std::nullopt;
  }
  return e;
}

void GameServer::passTourEncounter(Connection& c) {
  c.meeting.tour = false;
  const int step = c.role->helpStep;
  if (step == kAfterEquip) passTourMilestone(c, kAfterFight);
  else if (step == kAfterFight) passTourMilestone(c, kAfterSearch);
}

}  // namespace srv
