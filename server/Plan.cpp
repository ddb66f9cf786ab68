/*
 * Turns the text of a test plan into steps, checked against a table of allowed tokens. ParsePlan
 * cuts the text at commas and hands each piece to Accept, which splits it at the first colon and
 * checks the name and argument. Parsing is all or nothing: the first bad token empties the result.
 */
#include "server/Plan.h"

#include <algorithm>
#include <charconv>

namespace srv {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The whole text must be a number, so "", "12a", "-5" and values too large for int give -1.
int NonNegative(std::string_view s) {
  int n = -1;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), n);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && n >= 0 ? n : -1;
}

// "item" and "item:10001" pass, while "item:", "nothing:1" and a bare "ambush" fail. The step is
// written only on success.
bool Accept(std::string_view token, std::span<const PlanToken> allowed, PlanStep& step) {
  const auto colon = token.find(':');
  const std::string_view name = Trim(token.substr(0, colon));
  const bool hasArg = colon != std::string_view::npos;
  const std::string_view arg = hasArg ? Trim(token.substr(colon + 1)) : std::string_view{};
  const auto it = std::find_if(allowed.begin(), allowed.end(), [&](const PlanToken& t) { return name == t.name; });
  if (it == allowed.end()) return false;
  if (!hasArg) {
    if (it->argRequired) return false;
  } else if (it->arg == PlanToken::Arg::None) {
    return false;
  } else if (it->arg == PlanToken::Arg::Number) {
    if (NonNegative(arg) < 0) return false;
  } else if (std::find(it->words.begin(), it->words.end(), arg) == it->words.end()) {
    return false;
  }
  step.name = std::string(name);
  step.arg = std::string(arg);
  step.number = NonNegative(arg);
  return true;
}

}  // namespace

bool ParsePlan(std::string_view text, std::span<const PlanToken> allowed, std::vector<PlanStep>& out,
               std::string& bad) {
  out.clear();
  // Blank text has to be caught here, because the loop would reject it as an empty token. A
  // trailing comma is rejected that way, with `bad` empty.
  if (Trim(text).empty()) return true;
  while (true) {
    const auto comma = text.find(',');
    const std::string_view token = Trim(text.substr(0, comma));
    PlanStep step;
    if (!Accept(token, allowed, step)) {
      bad = std::string(token);
      out.clear();
      return false;
    }
    out.push_back(std::move(step));
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

std::span<const PlanToken> EncounterPlanTokens() {
  using A = PlanToken::Arg;
  // Static storage keeps the returned span valid after the call.
  static const PlanToken tokens[] = {
      {"nothing"},
      {"item", A::Number},     // item id; drawn when absent
      {"trap", A::Number},     // damage; the trap item's when absent
      {"monster", A::Number},  // monster id; drawn when absent
      {"ambush", A::Word, true, {"miss", "hit", "kill", "counter_miss", "counter_hit", "counter_kill"}},
      {"player"},
  };
  return tokens;
}

std::span<const PlanToken> AttackPlanTokens() {
  static const PlanToken tokens[] = {
      {"miss_noback"}, {"hit_noback"}, {"kill"}, {"counter_fail"}, {"counter_miss"}, {"counter_hit"}, {"counter_kill"},
  };
  return tokens;
}

}  // namespace srv
