#pragma once
// One exchange of blows, as the client's 920131 tells it: the first striker
// hits (or misses), and a target that survives may strike back.
#include <cstdint>
#include <string_view>

#include "server/RoleRecord.h"
#include "server/RoleRng.h"
#include "server/Outgoing.h"

namespace srv {

struct Fighter {
  AttackInfo a;
  int hp = 0;
};

struct Exchange {
  int damage = 0, dead = 0, back = 0, backSuc = 0, backDamage = 0, backDead = 0, exp = 0;
};

// How the target's strike back is decided.
enum class Counter {
  Attack,  // after the player's attack: 70 %, then carried out with the target's hit chance
  Ambush,  // after a monster's ambush: the player's counter chance (at least 20 %), always carried out
};

// Hit chance clamp(hit - dodge, 10, 95) %; damage max(1, attack - defence / 2)
// plus 0 .. attack / 4; a blow kills when it is at least the hit points left.
// Draws, in this order: hit (of 100), damage when hit; then only for a
// survivor: strike back (of 100), for Counter::Attack carried out (of 100),
// and the strike back's damage when carried out.
// A plan outcome (attack_plan / ambush tokens) decides instead, drawing
// nothing; "" draws. Hit points are not changed here.
Exchange Strike(const Fighter& first, const Fighter& target, Counter counter, std::string_view plan, Rng& rng);

// 920131 {-1, damage, dead, back, backSuc, backDamage, backDead, exp}.
BodyWriter ExchangeBody(const Exchange& x);

}  // namespace srv
