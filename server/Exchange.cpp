/*
 * Resolves one exchange of blows into plain numbers and packs them for the client. Strike first
 * looks the plan name up in a table of fixed outcomes; a match decides everything without touching
 * the generator, otherwise hit, damage and the strike back are drawn in turn. Both ways share one
 * damage formula and return early when the target dies, so a dead target never strikes back. The
 * fighters are only read: the caller applies the damage to the hit points.
 */
#include "server/Exchange.h"

#include <algorithm>

#include "net/MsgCodec.h"

namespace srv {

namespace {

constexpr int kAttackBackPercent = 70;
constexpr int kAmbushCounterMin = 20;

int HitChance(const AttackInfo& a, const AttackInfo& t) { return std::clamp(a.hit - t.miss, 10, 95); }
int BaseDamage(const AttackInfo& a, const AttackInfo& t) { return std::max(1, a.attack - t.defence / 2); }

// A planned blow: 0 a miss, 1 one that leaves the target alive (when it
// can), 2 a killing one.
int PlannedBlow(int kind, const AttackInfo& a, const AttackInfo& t, int hp) {
  const int base = BaseDamage(a, t);
  if (kind == 0) return 0;
  if (kind == 2) return std::max(base, hp);
  // Capping at hp - 1 keeps the target alive: attack 50 against defence 20 gives 40, but a target
  // with 30 hit points takes 29. With 1 left no such blow exists, so the base damage stands and
  // kills.
  return hp > 1 ? std::min(base, hp - 1) : base;
}

struct Planned {
  std::string_view name;
  int blow;         // 0 miss, 1 hit, 2 kill
  bool back = false;
  bool carried = true;
  int backBlow = 0;
};

constexpr Planned kPlans[] = {
    {"miss", 0},           {"miss_noback", 0},
    {"hit", 1},            {"hit_noback", 1},
    {"kill", 2},           {"counter_fail", 1, true, false},
    {"counter_miss", 1, true, true, 0}, {"counter_hit", 1, true, true, 1}, {"counter_kill", 1, true, true, 2},
};

}  // namespace

Exchange Strike(const Fighter& first, const Fighter& target, Counter counter, std::string_view plan, Rng& rng) {
  Exchange x;
  const auto* planned = std::find_if(std::begin(kPlans), std::end(kPlans),
                                     [&](const Planned& p) { return !plan.empty() && p.name == plan; });
  // A name that is not in the table falls through to the drawn path, just like an empty plan.
  if (planned != std::end(kPlans)) {
    x.damage = PlannedBlow(planned->blow, first.a, target.a, target.hp);
    x.dead = x.damage > 0 && x.damage >= target.hp;
    if (x.dead || !planned->back) return x;
    x.back = 1;
    x.backSuc = planned->carried ? 1 : 0;
    if (x.backSuc) x.backDamage = PlannedBlow(planned->backBlow, target.a, first.a, first.hp);
    x.backDead = x.backDamage > 0 && x.backDamage >= first.hp;
    return x;
  }

  if (Draw(rng, 100) < HitChance(first.a, target.a))
    x.damage = BaseDamage(first.a, target.a) + Draw(rng, first.a.attack / 4 + 1);
  x.dead = x.damage > 0 && x.damage >= target.hp;
  if (x.dead) return x;
  const int backChance = counter == Counter::Attack ? kAttackBackPercent : std::max(target.a.attackBack, kAmbushCounterMin);
  x.back = Draw(rng, 100) < backChance;
  if (!x.back) return x;
  x.backSuc = counter == Counter::Ambush || Draw(rng, 100) < HitChance(target.a, first.a);
  if (x.backSuc) x.backDamage = BaseDamage(target.a, first.a) + Draw(rng, target.a.attack / 4 + 1);
  x.backDead = x.backDamage > 0 && x.backDamage >= first.hp;
  return x;
}

BodyWriter ExchangeBody(const Exchange& x) {
  return body::Encode<MSG_STOC_Touch_Attack>(
      {-1, x.damage, x.dead, x.back, x.backSuc, x.backDamage, x.backDead, x.exp});
}

}  // namespace srv
