#pragma once
// What a search or an arrival meets, and what stays open until the role acts
// on it. The kinds carry their 920126 values.
#include <string>

#include "server/Config.h"
#include "server/Plan.h"
#include "server/RoleRng.h"

namespace srv {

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

// What a role faces until it acts: an item it may pick up (the combat
// rules keep their opponent here too). Per connection, never stored: a
// new search, a move or a logout abandons it.
struct OpenEncounter {
  Meet kind = Meet::Nothing;  // Nothing: none open
  int itemId = -1;
  int count = 0;
  int grade = 0;   // quality colour
  int value = 0;   // main attribute of equipment
  bool tour = false;  // the tutorial's own encounter

  void Close() { *this = OpenEncounter{}; }
};

}  // namespace srv
