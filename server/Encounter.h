#pragma once
// What a search or an arrival meets, and what stays open until the role acts
// on it. The kinds carry their 920126 values.
#include <string>
#include <vector>

#include "server/Config.h"
#include "server/Plan.h"
#include "server/RoleRng.h"
#include "server/Outgoing.h"

struct SItemData;

namespace srv {

class StaticData;

enum class Meet : int { Item = 1, Trap = 2, Nothing = 3, Monster = 4, Player = 5 };

struct Encounter {
  Meet kind = Meet::Nothing;
  bool ambush = false;  // a monster that strikes first
  int number = -1;      // from a plan: item id, trap damage or monster id; -1 to draw
  std::string outcome;  // from a plan: an ambush's outcome (miss, hit, kill, counter_*); "" to draw
  bool planned = false;
};

// The next encounter: the plan's next step when one is left (nothing is
// drawn then); otherwise one draw over the sum of the weights enc_nothing,
// enc_item, enc_trap, enc_monster, enc_player (in that order), and for a
// monster a second draw of 100 against ambush_percent.
Encounter DrawEncounter(const ServerConfig& cfg, Plan& plan, Rng& rng);

// 920126 {kind, arrival}: which encounter screen opens.
BodyWriter TouchType(Meet kind, bool arrival);

// An item for a role of level `lv` (weighted by the table's weight, up to
// two levels above it); null when nothing can be found. One draw.
const SItemData* DrawFind(const StaticData& data, int lv, Rng& rng);

// One item a won fight left, as the spoils screen lists it.
struct Spoil {
  int itemId = -1;
  int count = 1;
  int grade = 0;       // quality colour; equipment is made at it
  int durability = 0;  // shown for equipment
  bool taken = false;
};

// What a role faces until it acts: an item it may pick up, or an opponent
// to attack once and the spoils of beating it. Per connection, never
// stored: a new search, a move or a logout abandons it.
struct OpenEncounter {
  Meet kind = Meet::Nothing;  // Nothing: none open
  int itemId = -1;
  int count = 0;
  int grade = 0;   // quality colour
  int value = 0;   // main attribute of equipment
  bool tour = false;  // the tutorial's own encounter
  int monsterId = -1;          // the monster met
  int64_t opponentRoleId = -1; // or the other role
  int hp = 0;                  // the monster's hit points left
  bool attacked = false;       // the one exchange is over: no attack any more
  std::vector<Spoil> spoils;   // a won fight's, until the encounter is abandoned

  void Close() { *this = OpenEncounter{}; }
};

}  // namespace srv
