// The encounter draw: the plan first and without a draw, then the weights
// in their order, the ambush share, and generators that depend only on the
// seed and the role.
#include <gtest/gtest.h>

#include <map>

#include "server/Encounter.h"
#include "server/RoleRng.h"

namespace srv {
namespace {

// Sets all five weights, so no default weight can affect a draw. With a single weight above zero
// the kind drawn is certain.
ServerConfig Weights(int nothing, int item, int trap, int monster, int player, int ambush = 0) {
  ServerConfig c;
  c.encNothing = nothing, c.encItem = item, c.encTrap = trap, c.encMonster = monster, c.encPlayer = player;
  c.ambushPercent = ambush;
  return c;
}

TEST(EncounterDraw, ThePlanComesFirstAndDrawsNothing) {
  // All the weight is on Nothing, so any other kind must have come from the plan.
  ServerConfig cfg = Weights(1, 0, 0, 0, 0);
  std::vector<PlanStep> steps;
  std::string bad;
  ASSERT_TRUE(ParsePlan("item:10001, trap, ambush:kill, player", EncounterPlanTokens(), steps, bad));
  Plan plan(steps);
  // Both generators start from one seed and only rng is passed to the draws. Their next outputs
  // match later only if the four planned steps took nothing from rng.
  Rng rng(5), untouched(5);
  const Encounter a = DrawEncounter(cfg, plan, rng);
  EXPECT_EQ(a.kind, Meet::Item);
  EXPECT_EQ(a.number, 10001);
  EXPECT_TRUE(a.planned);
  EXPECT_EQ(DrawEncounter(cfg, plan, rng).number, -1) << "a trap of its item's own damage";
  const Encounter c = DrawEncounter(cfg, plan, rng);
  EXPECT_EQ(c.kind, Meet::Monster);
  EXPECT_TRUE(c.ambush);
  EXPECT_EQ(c.outcome, "kill");
  EXPECT_EQ(DrawEncounter(cfg, plan, rng).kind, Meet::Player);
  EXPECT_EQ(rng(), untouched()) << "no draw while the plan lasts";
  EXPECT_EQ(DrawEncounter(cfg, plan, rng).kind, Meet::Nothing) << "then the weights";
}

TEST(EncounterDraw, WeightsInOrderAndTheAmbushShare) {
  const struct {
    ServerConfig cfg;
    Meet kind;
    bool ambush;
  } cases[] = {
      {Weights(1, 0, 0, 0, 0), Meet::Nothing, false}, {Weights(0, 1, 0, 0, 0), Meet::Item, false},
      {Weights(0, 0, 1, 0, 0), Meet::Trap, false},    {Weights(0, 0, 0, 1, 0, 0), Meet::Monster, false},
      {Weights(0, 0, 0, 1, 0, 100), Meet::Monster, true}, {Weights(0, 0, 0, 0, 1, 100), Meet::Player, false},
  };
  for (const auto& k : cases) {
    Plan none;
    Rng rng(11);
    for (int i = 0; i < 20; ++i) {
      const Encounter e = DrawEncounter(k.cfg, none, rng);
      EXPECT_EQ(e.kind, k.kind);
      EXPECT_EQ(e.ambush, k.ambush);
      EXPECT_FALSE(e.planned);
    }
  }
  // Equal weights: every kind turns up, each near its share.
  ServerConfig even = Weights(1, 1, 1, 1, 1, 50);
  // The expected count is 5000 / 5 = 1000 a kind, with a standard deviation near 28, so 150 is a
  // wide margin. The fixed seed makes each run repeat the same draws.
  Plan none;
  Rng rng(3);
  std::map<Meet, int> seen;
  int ambushes = 0;
  for (int i = 0; i < 5000; ++i) {
    const Encounter e = DrawEncounter(even, none, rng);
    ++seen[e.kind];
    ambushes += e.ambush;
  }
  for (const auto& [kind, n] : seen) EXPECT_NEAR(n, 1000, 150) << static_cast<int>(kind);
  // The loop above visits only kinds that turned up, so a missing one is caught here.
  EXPECT_EQ(seen.size(), 5u);
  // Half of the monsters actually drawn, not of all encounters, should be ambushes.
  EXPECT_NEAR(ambushes, seen[Meet::Monster] / 2, 120);
}

TEST(RoleRngs, OneGeneratorPerRoleFromTheSeed) {
  RoleRngs a(42), b(42), other(43);
  const uint64_t first = a.of(7)();
  b.of(8)(), b.of(8)();  // another role's draws change nothing
  EXPECT_EQ(b.of(7)(), first);
  EXPECT_NE(other.of(7)(), first);
  // The seed is the same and only the role differs, so the role must enter the seeding too.
  EXPECT_NE(RoleRngs(42).of(9)(), first);
  // A zero or negative bound yields 0, and a positive one is exclusive: 6 gives at most 5.
  EXPECT_EQ(Draw(a.of(7), 0), 0);
  EXPECT_EQ(Draw(a.of(7), -3), 0);
  for (int i = 0; i < 100; ++i) EXPECT_LT(Draw(a.of(7), 6), 6);
}

}  // namespace
}  // namespace srv
