#pragma once
// Test plans: a comma list of outcomes from the config ("item:10001,
// trap:500,nothing") that the next requests of any role take in turn, before
// anything is drawn. Tests and scripted clients reach every client path on
// purpose with them; an empty plan leaves everything to the generator.
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace srv {

struct PlanStep {
  std::string name;  // the token before ':'
  std::string arg;   // after it; "" when none
  int number = -1;   // arg as a non-negative number, else -1
  bool operator==(const PlanStep&) const = default;
};

// What a plan may hold: a token name and what may follow its ':'.
struct PlanToken {
  enum class Arg { None, Number, Word };
  const char* name;
  Arg arg = Arg::None;
  bool argRequired = false;
  std::vector<std::string_view> words{};  // for Arg::Word
};

// Parses `text` into steps; false with the offending token in `bad` when a
// step is not one of `allowed`. Spaces around tokens are ignored; "" is an
// empty plan.
bool ParsePlan(std::string_view text, std::span<const PlanToken> allowed, std::vector<PlanStep>& out,
               std::string& bad);

// The tokens of encounter_plan and attack_plan.
std::span<const PlanToken> EncounterPlanTokens();
std::span<const PlanToken> AttackPlanTokens();

// The steps not yet taken.
class Plan {
 public:
  Plan() = default;
  explicit Plan(const std::vector<PlanStep>& steps) : steps_(steps.begin(), steps.end()) {}
  bool empty() const { return steps_.empty(); }
  std::optional<PlanStep> take() {
    if (steps_.empty()) return std::nullopt;
    PlanStep s = std::move(steps_.front());
    steps_.pop_front();
    return s;
  }

 private:
  std::deque<PlanStep> steps_;
};

}  // namespace srv
