// Fights: meeting a monster or another role, the ambush, the player's one
// attack, the spoils and their pick-up. Answers keep the order the client's
// handlers need: the record (and an ambush's exchange) before 920126; for an
// attack the hit points, a death record and the win group before the
// exchange (920131), the level-up group after it.
//
// Draw order per role (RoleRng.h), after the encounter's own draws: which
// monster (one draw among the area's), an ambush's exchange (Exchange.h);
// for another role, which one (one draw among those in the area); an
// attack's exchange; a monster's spoils (their number when win_drops is -1,
// then one find each); a player killed: which of its unworn items it loses
// (one draw each); a death by a monster: which items it loses.
#include <algorithm>
#include <chrono>

#include "engine/Log.h"
#include "net/MsgCodec.h"
#include "server/Exchange.h"
#include "server/GameServer.h"
#include "server/Gold.h"
#include "server/Outgoing.h"

namespace srv {

namespace {

constexpr int kMaxSpoils = 5;
// Monsters suit the role: up to this many levels above it.
constexpr int kMonsterLevelsAbove = 2;
// A beaten role is worth this much experience per level.
constexpr int kExpPerRoleLevel = 10;

Fighter MonsterFighter(const MonsterRow& m, int hp) {
  return Fighter{AttackInfo{m.hp, m.attack, m.defence, m.hit, m.dodge, 0, 0, 0}, hp};
}

Fighter RoleFighter(const Role& r) { return Fighter{EffectiveAttack(r), r.hp}; }

struct WornWeapon {
  std::string name;  // "" without one
  int grade = 0;
};

WornWeapon WeaponOf(const Role& r, const StaticData& data) {
  const EquipRecord* e = r.worn[0] >= 0 ? FindRecord(r, r.worn[0]) : nullptr;
  if (!e) return {};
  const SItemData* d = data.item(e->itemId);
  return {d ? d->m_szName : "", e->grade};
}

// The area's monsters that suit the role, or the area's weakest; a planned
// monster when one is named.
const MonsterRow* PickMonster(const StaticData& data, int mapId, int lv, int planned, Rng& rng) {
  if (planned >= 0) return data.monster(planned);
  std::vector<const MonsterRow*> fit, area;
  for (const MonsterRow& m : data.monsters()) {
    if (m.area != mapId && m.area != -1) continue;
    area.push_back(&m);
    if (m.level <= lv + kMonsterLevelsAbove) fit.push_back(&m);
  }
  if (!fit.empty()) return fit[static_cast<size_t>(Draw(rng, static_cast<int>(fit.size())))];
  auto weakest = std::min_element(area.begin(), area.end(), [](auto* a, auto* b) { return a->level < b->level; });
  return weakest == area.end() ? nullptr : *weakest;
}

// What a beaten monster leaves: `count` finds of its level (-1: 0..2 drawn).
std::vector<Spoil> DrawSpoils(const StaticData& data, const MonsterRow& mon, int count, Rng& rng) {
  const int n = std::min(count >= 0 ? count : Draw(rng, 3), kMaxSpoils);
  std::vector<Spoil> out;
  for (int i = 0; i < n; ++i) {
    const SItemData* d = DrawFind(data, mon.level, rng);
    if (!d) break;
    out.push_back(Spoil{d->m_nID, 1, item::Quality(*d), item::IsEquipment(*d) ? item::Durability(*d) : 0});
  }
  return out;
}

BodyWriter SpoilsBody(const std::vector<Spoil>& spoils) {
  body::DropItems b;
  for (const Spoil& s : spoils)
    b.items.push_back({s.itemId, s.count, s.grade, s.durability, 0, 0, {}});
  return body::Encode<MSG_STOC_Drop_Item>(b);
}

BodyWriter AttackedBy(int damage, int hp, std::string_view attacker) {
  return body::Encode<MSG_STOC_Attack_By_Player>({damage, hp, std::string(attacker)});
}

// Up to `n` of the role's unworn bag slots, drawn one by one.
std::vector<int> DrawUnworn(const Role& r, int n, Rng& rng) {
  std::vector<int> pool;
  for (const BagSlot& s : r.bag) {
    const bool worn = s.equipIndex >= 0 && std::find(r.worn.begin(), r.worn.end(), s.equipIndex) != r.worn.end();
    if (!worn) pool.push_back(s.slot);
  }
  std::vector<int> out;
  while (n-- > 0 && !pool.empty()) {
    const auto at = static_cast<size_t>(Draw(rng, static_cast<int>(pool.size())));
    out.push_back(pool[at]);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return out;
}

}  // namespace

Connection* GameServer::findRole(int64_t roleId) {
  for (auto& [id, other] : conns_)
    if (other->role && other->role->id == roleId && other->entered && !other->closing) return other.get();
  return nullptr;
}

void GameServer::meetOpponent(Connection& c, const Encounter& e, bool arrival) {
  Role& r = *c.role;
  Rng& rng = rngOf(r);
  OpenEncounter& m = c.meeting;
  if (e.kind == Meet::Player) {
    // Another living role in this area; without one, a monster.
    std::vector<Connection*> near;
    for (auto& [id, other] : conns_) {
      const Role* o = other->role.get();
      if (other.get() != &c && o && other->entered && !other->closing && o->state != 1 && o->mapId == r.mapId)
        near.push_back(other.get());
    }
    std::sort(near.begin(), near.end(), [](auto* a, auto* b) { return a->role->id < b->role->id; });
    if (!near.empty()) {
      const Role& o = *near[static_cast<size_t>(Draw(rng, static_cast<int>(near.size())))]->role;
      const WornWeapon weapon = WeaponOf(o, data_);
      m.kind = Meet::Player;
      m.opponentRoleId = o.id;
      send(c, body::Encode<MSG_STOC_Touch_Monster>({arrival ? 1 : 0, 1, 0, o.pic, o.name,
                                                    std::string(weapon.name), weapon.grade, o.hp,
                                                    EffectiveAttack(o).maxHp, o.lv}));
      return send(c, TouchType(Meet::Player, arrival));
    }
  }
  const MonsterRow* mon = PickMonster(data_, r.mapId, r.lv, e.kind == Meet::Monster ? e.number : -1, rng);
  if (!mon) return send(c, TouchType(Meet::Nothing, arrival));
  m.kind = Meet::Monster;
  m.monsterId = mon->id;
  m.hp = mon->hp;
  auto record = [&] {
    return body::Encode<MSG_STOC_Touch_Monster>({arrival ? 1 : 0, 0, e.ambush ? 1 : 0, mon->pic,
                                                 std::string(mon->name), std::string(mon->weapon),
                                                 0, m.hp, mon->hp, mon->level});
  };
  if (!e.ambush) {
    send(c, record());
    return send(c, TouchType(Meet::Monster, arrival));
  }

  // The monster strikes first; the player may strike back. No attack after.
  m.attacked = true;
  Exchange x = Strike(MonsterFighter(*mon, m.hp), RoleFighter(r), Counter::Ambush, e.outcome, rng);
  r.hp = std::max(0, r.hp - x.damage);
  m.hp = std::max(0, m.hp - x.backDamage);
  if (x.backDead) {
    x.exp = mon->exp;
    m.spoils = DrawSpoils(data_, *mon, cfg_.winDrops, rng);
  }
  store_.saveRole(r);
  send(c, record());  // the monster's hit points after the exchange
  send(c, ExchangeBody(x));
  send(c, out::Result(MSG_STOC_Player_HP, r.hp));
  if (x.dead) dieToMonster(c, *mon);
  if (x.backDead) sendWin(c, mon->gold, false);
  send(c, TouchType(Meet::Monster, arrival));
  if (x.exp > 0) sendLater(c, grantExp(r, static_cast<uint32_t>(x.exp)), levelUpDelay(c, arrival));
}

int GameServer::levelUpDelay(const Connection& c, bool arrival) const {
  // A level-up notice must not share the pump that opens the combat screen.
  if (!arrival) return cfg_.levelUpDelayMs;
  // A travel's screen opens when the client's countdown ends, after 920134
  // (sent later this turn): the notice waits for both.
  const auto countdown = c.movedAt + std::chrono::milliseconds(cfg_.travelScreenMs) - Clock::now();
  const auto left = std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(countdown).count());
  return static_cast<int>(std::max<int64_t>(1, left + cfg_.levelUpDelayMs));
}

void GameServer::onAttack(Connection& c) {
  Role& r = *c.role;
  OpenEncounter& m = c.meeting;
  // An opponent gone (-2 offline, -3 elsewhere, -4 dead) ends the encounter;
  // -5 (nothing to attack any more) keeps it, with spoils not yet picked.
  auto refuse = [&](int code) {
    if (code != -5) m.Close();
    send(c, out::Result(MSG_STOC_Attack_Player_Error, code));
  };
  if ((m.kind != Meet::Monster && m.kind != Meet::Player) || m.attacked || r.state == 1) return refuse(-5);
  Connection* foe = nullptr;
  const MonsterRow* mon = nullptr;
  if (m.kind == Meet::Player) {
    foe = findRole(m.opponentRoleId);
    if (!foe) return refuse(-2);
    if (foe->role->mapId != r.mapId) return refuse(-3);
    if (foe->role->state == 1) return refuse(-4);
  } else if (!(mon = data_.monster(m.monsterId))) {
    return refuse(-5);
  }
  m.attacked = true;
  Rng& rng = rngOf(r);
  const Fighter target = foe ? RoleFighter(*foe->role) : MonsterFighter(*mon, m.hp);
  // The tour's fight is won at one blow, nothing struck back.
  const auto plan = m.tour ? std::optional<PlanStep>(PlanStep{"kill", "", -1}) : attackPlan_.take();
  Exchange x = Strike(RoleFighter(r), target, Counter::Attack, plan ? plan->name : "", rng);
  r.hp = std::max(0, r.hp - x.backDamage);
  const int targetHp = std::max(0, target.hp - x.damage);
  if (x.dead) x.exp = foe ? kExpPerRoleLevel * foe->role->lv : mon->exp;
  store_.saveRole(r);

  int gold = 0;
  if (foe) {
    Role& o = *foe->role;
    o.hp = targetHp;
    store_.saveRole(o);
    send(*foe, AttackedBy(x.damage, o.hp, r.name));
    if (x.dead) {
      // Its unworn items (up to pvp_loot) become the killer's spoils.
      Bag loser(o, data_);
      const std::vector<int> lost = DrawUnworn(o, cfg_.pvpLoot, rng);
      for (int slot : lost) {
        const BagSlot& s = o.bag[static_cast<size_t>(slot)];
        Spoil spoil{s.itemId, s.count, 0, 0};
        if (const EquipRecord* rec = loser.Record(s.equipIndex)) spoil.grade = rec->grade, spoil.durability = rec->durability;
        else if (const SItemData* d = data_.item(s.itemId)) spoil.grade = item::Quality(*d);
        m.spoils.push_back(spoil);
      }
      loser.Remove(lost);
      commitBag(*foe, loser.take());
      killRole(*foe, 3, r.name);
    }
  } else {
    m.hp = targetHp;
    if (x.dead) {
      gold = mon->gold;
      m.spoils = DrawSpoils(data_, *mon, cfg_.winDrops, rng);
    }
  }

  send(c, out::Result(MSG_STOC_Player_HP, r.hp));
  if (x.backDead) {
    if (mon) {
      dieToMonster(c, *mon);
    } else {
      // Killed by the one it attacked: that role wins the fight.
      Role& o = *foe->role;
      ++o.kills;
      ++o.killStreak;
      store_.saveRole(o);
      send(*foe, out::Result(MSG_STOC_Kill_Nub, static_cast<int32_t>(o.kills)));
      const WornWeapon weapon = WeaponOf(o, data_);
      logAttack(o, weapon.name, weapon.grade, r);
      killRole(c, 0, o.name);  // it loses nothing: kind 0
    }
  }
  if (x.dead) {
    sendWin(c, gold, foe != nullptr);
    if (foe) {
      const WornWeapon weapon = WeaponOf(r, data_);
      logAttack(r, weapon.name, weapon.grade, *foe->role);  // with the streak this kill made
    }
  }
  send(c, ExchangeBody(x));
  if (x.exp > 0)
    for (BodyWriter& w : grantExp(r, static_cast<uint32_t>(x.exp))) send(c, w);
  if (m.tour && x.dead) passTourEncounter(c);
}

void GameServer::dieToMonster(Connection& c, const MonsterRow& monster) {
  Role& r = *c.role;
  if (cfg_.deathDrops > 0) {
    Bag bag(r, data_);
    bag.Remove(DrawUnworn(r, cfg_.deathDrops, rngOf(r)));
    commitBag(c, bag.take());
  }
  logMonsterKill(monster.name, monster.weapon, r);
  killRole(c, cfg_.deathDrops > 0 ? 2 : 0, monster.name);
}

void GameServer::sendWin(Connection& c, int gold, bool playerKilled) {
  Role& r = *c.role;
  // Kills and streaks count people: a monster gives experience and spoils only.
  if (playerKilled) {
    ++r.kills;
    ++r.killStreak;
  }
  // Gold that cannot be credited whole is not given; the rest of the win stands.
  const bool paid = gold > 0 && CreditGold(r, static_cast<uint32_t>(gold));
  store_.saveRole(r);
  if (playerKilled) send(c, out::Result(MSG_STOC_Kill_Nub, static_cast<int32_t>(r.kills)));
  send(c, SpoilsBody(c.meeting.spoils));
  if (paid) send(c, out::Gold(r));
}

void GameServer::onCancelAttack(Connection& c) { c.meeting.Close(); }

void GameServer::onDropPick(Connection& c, int index) {
  std::vector<Spoil>& spoils = c.meeting.spoils;
  const bool open = index >= 0 && index < static_cast<int>(spoils.size()) && !spoils[static_cast<size_t>(index)].taken;
  if (c.role->state == 1 || !open)
    return send(c, out::Result(MSG_STOC_Drop_Item_Pick_Result, 0));
  Spoil& s = spoils[static_cast<size_t>(index)];
  Role& r = *c.role;
  Bag bag(r, data_);
  if (!bag.Add(ItemGrant{s.itemId, s.count, s.grade}, rngOf(r)))
    return send(c, out::Result(MSG_STOC_Drop_Item_Pick_Result, -1));
  commitBag(c, bag.take());
  s.taken = true;
  send(c, out::Result(MSG_STOC_Drop_Item_Pick_Result, 1));
}

void GameServer::sendLater(Connection& c, std::vector<BodyWriter> bodies, int ms) {
  if (bodies.empty()) return;
  if (ms <= 0) {
    for (BodyWriter& w : bodies) send(c, w);
    return;
  }
  const uint64_t id = c.id;
  const int64_t roleId = c.role ? c.role->id : -1;
  ++lateAnswers_;
  loop_.addTimer(std::chrono::milliseconds(ms), [this, id, roleId, bodies = std::move(bodies)] {
    --lateAnswers_;
    Connection* late = find(id);
    if (!late || late->closing || !late->role || late->role->id != roleId) return;
    for (const BodyWriter& w : bodies) send(*late, w);
  });
}

}  // namespace srv
