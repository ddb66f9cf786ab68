/*
 * Decides what a role meets, from a planned step or by weighted chance, and encodes the message
 * that opens its screen.
 */
#include "server/Encounter.h"

#include "net/MsgCodec.h"

namespace srv {
namespace {

// A name that matches no branch keeps the default kind Nothing, still marked as planned.
Encounter FromPlan(const PlanStep& step) {
  Encounter e;
  e.planned = true;
  e.number = step.number;
  if (step.name == "item") e.kind = Meet::Item;
  else if (step.name == "trap") e.kind = Meet::Trap;
  else if (step.name == "monster") e.kind = Meet::Monster;
  else if (step.name == "player") e.kind = Meet::Player;
  else if (step.name == "ambush") {
    e.kind = Meet::Monster;
    e.ambush = true;
    e.outcome = step.arg;
  }
  return e;
}

}  // namespace

Encounter DrawEncounter(const ServerConfig& cfg, Plan& plan, Rng& rng) {
  if (auto step = plan.take()) return FromPlan(*step);
  const struct {
    Meet kind;
    int weight;
  } table[] = {{Meet::Nothing, cfg.encNothing},
               {Meet::Item, cfg.encItem},
               {Meet::Trap, cfg.encTrap},
               {Meet::Monster, cfg.encMonster},
               {Meet::Player, cfg.encPlayer}};
  int total = 0;
  for (const auto& row : table) total += row.weight;
  int roll = Draw(rng, total);
  Encounter e;
  for (const auto& row : table) {
    // With the default weights 15, 35, 10, 35, 5 a roll of 55 falls to 40, then to 5, which is
    // below 10: a trap.
    if (roll < row.weight) {
      e.kind = row.kind;
      break;
    }
    // Makes the roll relative to the next row.
    roll -= row.weight;
  }
  if (e.kind == Meet::Monster) e.ambush = Draw(rng, 100) < cfg.ambushPercent;
  return e;
}

BodyWriter TouchType(Meet kind, bool arrival) {
  return body::Encode<MSG_STOC_Touch_Type>({static_cast<int32_t>(kind), arrival ? 1 : 0});
}

}  // namespace srv
