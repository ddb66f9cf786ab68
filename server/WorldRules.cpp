// Travel, search and the item and trap encounters. Answers go out in the
// order the client's handlers need: stamina first, then the encounter's
// record(s), then 920126; for travel the arrival's 920126 comes before
// 920134, which completes the journey on the client.
//
// Draw order per role (RoleRng.h): a search or an arrival draws its
// encounter (Encounter.h); an item then draws which item (one draw over the
// finds' weights) and, for a stackable one, its count (one draw of
// min(3, stack)); picking up a piece of equipment draws its added
// attributes (Bag.h). Traps draw nothing.
#include <algorithm>
#include <chrono>

#include "net/MsgCodec.h"
#include "server/GameServer.h"
#include "server/Outgoing.h"

namespace srv {

namespace {

using item::Level;
using item::Quality;
using item::Stack;
using item::Weight;
constexpr int kUseTrap = 4;
// Finds suit the role: items up to this many levels above it.
constexpr int kFindLevelsAbove = 2;

const SItemData* FirstTrapItem(const StaticData& data) {
  for (int i = 0; i < data.itemCount(); ++i)
    if (const SItemData* d = data.itemByIndex(i); d && item::Use(*d) == kUseTrap) return d;
  return nullptr;
}

}  // namespace

const SItemData* DrawFind(const StaticData& data, int lv, Rng& rng) {
  int total = 0;
  for (int i = 0; i < data.itemCount(); ++i)
    if (const SItemData* d = data.itemByIndex(i); d && Weight(*d) > 0 && Level(*d) <= lv + kFindLevelsAbove)
      total += Weight(*d);
  if (total <= 0) return nullptr;
  int roll = Draw(rng, total);
  for (int i = 0; i < data.itemCount(); ++i) {
    const SItemData* d = data.itemByIndex(i);
    if (!d || Weight(*d) <= 0 || Level(*d) > lv + kFindLevelsAbove) continue;
    if (roll < Weight(*d)) return d;
    roll -= Weight(*d);
  }
  return nullptr;
}

void GameServer::wakeSilently(Connection& c) {
  if (c.role->state != 2) return;
  c.role->state = 0;
  stopSleepTimer(c);
}

void GameServer::onSearch(Connection& c) {
  Role& r = *c.role;
  if (r.state == 1) return send(c, out::Result(MSG_STOC_Map_Search_Error, -2));
  if (r.tili < cfg_.searchTiLiCost) return send(c, out::Result(MSG_STOC_Map_Search_Error, -1));
  wakeSilently(c);
  c.meeting.Close();
  r.tili -= cfg_.searchTiLiCost;
  store_.saveRole(r);
  send(c, out::TiLi(r));
  meetNext(c, false);
}

void GameServer::onMove(Connection& c, int mapId) {
  Role& r = *c.role;
  const int areas = std::min(data_.mapCount() > 0 ? data_.mapCount() : kMapAreas, kMapAreas);
  if (mapId < 0 || mapId >= areas || r.state == 1 || r.tili < cfg_.moveTiLiCost || c.arrivalTimer) {
    return send(c, body::Encode<MSG_STOC_Player_Move>({-1, r.mapId}));
  }
  wakeSilently(c);
  c.meeting.Close();
  c.movedAt = Clock::now();
  r.tili -= cfg_.moveTiLiCost;
  if (r.mapId >= 0 && r.mapId < kMapAreas) --mapCounts_[r.mapId];
  r.mapId = mapId;
  ++mapCounts_[mapId];
  store_.saveRole(r);
  send(c, out::TiLi(r));
  sendScenePlayerNub(c);
  if (cfg_.moveAnswerDelayMs <= 0) return arrive(c);
  const uint64_t id = c.id;
  const int64_t roleId = r.id;
  c.arrivalTimer = loop_.addTimer(std::chrono::milliseconds(cfg_.moveAnswerDelayMs), [this, id, roleId] {
    Connection* late = find(id);
    if (!late) return;
    late->arrivalTimer = 0;
    // Death cancels the arrival; this guards a role that is not the traveller.
    if (late->closing || !late->role || late->role->id != roleId || late->role->state == 1) return;
    guarded(*late, [&] { arrive(*late); });
  });
}

void GameServer::cancelArrival(Connection& c) {
  if (c.arrivalTimer) loop_.cancelTimer(c.arrivalTimer);
  c.arrivalTimer = 0;
}

void GameServer::arrive(Connection& c) {
  Role& r = *c.role;
  c.meeting.Close();  // what a search on the way opened ends here
  meetNext(c, true);
  send(c, body::Encode<MSG_STOC_Player_Move>({1, r.mapId}));
}

void GameServer::meetNext(Connection& c, bool arrival) {
  if (auto tour = tourEncounter(*c.role, arrival)) {
    meet(c, *tour, arrival);
    c.meeting.tour = c.meeting.kind != Meet::Nothing;
    return;
  }
  meet(c, DrawEncounter(cfg_, encounterPlan_, rngOf(*c.role)), arrival);
}

void GameServer::meet(Connection& c, const Encounter& e, bool arrival) {
  switch (e.kind) {
    case Meet::Item:
      return meetItem(c, e, arrival);
    case Meet::Trap:
      return meetTrap(c, e, arrival);
    case Meet::Monster:
    case Meet::Player:
      return meetOpponent(c, e, arrival);
    case Meet::Nothing:
      break;
  }
  send(c, TouchType(Meet::Nothing, arrival));
}

void GameServer::meetItem(Connection& c, const Encounter& e, bool arrival) {
  Role& r = *c.role;
  Rng& rng = rngOf(r);
  const SItemData* d = e.number >= 0 ? data_.item(e.number) : DrawFind(data_, r.lv, rng);
  if (!d) return send(c, TouchType(Meet::Nothing, arrival));
  OpenEncounter& m = c.meeting;
  m.kind = Meet::Item;
  m.itemId = d->m_nID;
  m.count = Stack(*d) > 1 && !e.planned ? 1 + Draw(rng, std::min(3, Stack(*d))) : 1;
  m.grade = Quality(*d);
  m.value = d->m_nType == 1 ? d->m_nAttribValue : 0;
  send(c, body::Encode<MSG_STOC_Touch_Item>(
              {arrival ? 1 : 0, m.itemId, m.count, 0, m.grade, -1, m.value}));
  send(c, TouchType(Meet::Item, arrival));
}

void GameServer::meetTrap(Connection& c, const Encounter& e, bool arrival) {
  Role& r = *c.role;
  TrapRow trap;
  if (auto lying = store_.oldestTrap(r.mapId, r.id)) {
    trap = *lying;
    store_.deleteTrap(trap.id);  // a trap catches one role
  } else if (const SItemData* d = e.planned ? FirstTrapItem(data_) : nullptr) {
    trap.itemId = d->m_nID;
    trap.damage = item::UseValue(*d);
    trap.setterName = cfg_.trapSetterName;
  } else {
    // Nobody set a trap here: nothing to walk into.
    return send(c, TouchType(Meet::Nothing, arrival));
  }
  if (e.planned && e.number >= 0) trap.damage = e.number;
  r.hp = std::max(0, r.hp - std::max(0, trap.damage));
  store_.saveRole(r);
  send(c, body::Encode<MSG_STOC_Touch_Trap>(
              {arrival ? 1 : 0, trap.itemId, trap.setterName, trap.damage}));
  send(c, out::Result(MSG_STOC_Player_HP, r.hp));
  // The death record must reach the client before the trap screen builds.
  if (r.hp == 0) killRole(c, 0, trap.setterName);
  send(c, TouchType(Meet::Trap, arrival));
}

void GameServer::onItemPick(Connection& c) {
  OpenEncounter& m = c.meeting;
  if (m.kind != Meet::Item || c.role->state == 1) return send(c, out::Result(MSG_STOC_Touch_Item_Pick_Result, 0));
  if (m.tour) passTourEncounter(c);  // whatever the pick-up's outcome, the tour goes on
  Role& r = *c.role;
  Bag bag(r, data_);
  // The piece is made at the grade the item screen showed.
  if (!bag.Add(ItemGrant{m.itemId, m.count, m.grade}, rngOf(r)))
    return send(c, out::Result(MSG_STOC_Touch_Item_Pick_Result, -1));  // the item stays there
  commitBag(c, bag.take());
  send(c, body::Encode<MSG_STOC_Chat>(
              {2, 7, m.itemId, m.count, {}, {}}));  // "you got [name]" in the log
  m.Close();
  send(c, out::Result(MSG_STOC_Touch_Item_Pick_Result, 1));
}

}  // namespace srv
