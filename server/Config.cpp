/*
 * Turns key = value text into a ServerConfig and reports the first problem with its line number
 * where one line is to blame. LoadConfigFile reads the file and hands it to ParseConfigText, which
 * treats the two repeatable keys itself and looks the others up in a table of setters, each of
 * which checks a value and stores it in its field. Limits that involve several keys are checked
 * after the last line. On failure the config may already hold values from earlier lines, so it is
 * fit for use only when the result is true. HashWorkerCount then works from the filled config.
 */
#include "server/Config.h"

#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

namespace srv {
namespace {

// The client's revival screen offers a revival to a role that has had fewer
// than this many; a lower server limit would refuse what it offers.
constexpr int kClientRevivals = 20;

// Carriage returns are cut too, so a file with CRLF line ends reads the same.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  // Blank text has no first character to keep; returning here keeps npos out of the arithmetic
  // below.
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  // For "  ab " b is 2 and e is 3, so the length is 3 - 2 + 1 = 2.
  return s.substr(b, e - b + 1);
}

// Accepts a decimal number that fills the whole text and lies in lo..hi, both ends included. With
// 1..600, "600" passes while "601", "10s", "+5" and empty text fail. On failure `out` keeps its
// value. The number is parsed as long long and checked before the cast, so lo and hi must fit T
// for the cast to keep the value.
template <typename T>
bool ParseNumber(const std::string& v, T& out, long long lo, long long hi) {
  long long n = 0;
  const auto* end = v.data() + v.size();
  const auto r = std::from_chars(v.data(), end, n);
  if (r.ec != std::errc() || r.ptr != end || n < lo || n > hi) return false;
  out = static_cast<T>(n);
  return true;
}

}  // namespace

// "CODE GOLD [ITEM:COUNT ...] [per_role|per_account]": a code of 1 to 32
// printable bytes, gold of 0 or more, up to five items with a positive count,
// and whether it is redeemed once per role or once per account (the default).
bool ParseGiftCode(const std::string& value, GiftCode& gift) {
  // Fills `gift` as it goes and adds to its items without clearing them, so pass a fresh GiftCode
  // and drop it when the result is false.
  std::istringstream in(value);
  std::string gold, item;
  if (!(in >> gift.code >> gold) || gift.code.size() > GiftCode::kMaxBytes) return false;
  // The unsigned type matters: as signed chars, the bytes of a UTF-8 code from 0x80 up would be
  // negative and fail the test against the space. Here they pass, and control characters and DEL
  // are refused.
  for (unsigned char ch : gift.code)
    if (ch <= ' ' || ch == 0x7f) return false;
  if (!ParseNumber(gold, gift.gold, 0, 1000000000)) return false;
  bool once = false;  // the once-per option is the last word, given at most once
  while (in >> item) {
    // Refuses whatever follows the option: "X 10 per_role 7:3" fails at "7:3", and a second option
    // fails the same way.
    if (once) return false;
    if (item == "per_role" || item == "per_account") {
      gift.perRole = item == "per_role";
      once = true;
      continue;
    }
    // "7:3" becomes id 7, count 3. Each half must be a complete number, so "7:", ":3" and "7:3:1"
    // all fail. An id of 0 is allowed, a count of 0 is not.
    const auto colon = item.find(':');
    int id = 0, count = 0;
    if (colon == std::string::npos || !ParseNumber(item.substr(0, colon), id, 0, 1 << 30) ||
        !ParseNumber(item.substr(colon + 1), count, 1, 1000000) || gift.items.size() >= GiftCode::kMaxItems)
      return false;
    // The size was checked before adding, so the list stops at kMaxItems. An id given twice stays
    // as two entries.
    gift.items.emplace_back(id, count);
  }
  return true;
}

namespace {

using Setter = std::function<bool(ServerConfig&, const std::string&)>;

// Builds the setter for one numeric field. T comes from the member itself, so the value is cast to
// the field's own type, and the bounds given in the table must fit that type.
template <typename T>
Setter Int(T ServerConfig::*field, long long lo, long long hi) {
  // Captures by value, because the setter lives on in the table after this call has returned.
  return [=](ServerConfig& c, const std::string& v) { return ParseNumber(v, c.*field, lo, hi); };
}

// Builds the setter for a plan field. `tokens` is a function that is called when a value is
// parsed, not while the table is being built.
Setter PlanKey(std::vector<PlanStep> ServerConfig::*field, std::span<const PlanToken> (*tokens)()) {
  return [=](ServerConfig& c, const std::string& v) {
    // Receives ParsePlan's detail but isn't passed on; the user sees the general bad value message
    // with the key's name.
    std::string bad;
    return ParsePlan(v, tokens(), c.*field, bad);
  };
}

// The table of plain keys, built on the first call and shared from then on. A new numeric setting
// needs one row with its inclusive range. If a key were listed twice, std::map would keep the
// first row and silently ignore the second.
const std::map<std::string, Setter>& Keys() {
  static const std::map<std::string, Setter> keys = {
      {"max_connections", Int(&ServerConfig::maxConnections, 1, 100000)},
      {"read_budget_bytes", Int(&ServerConfig::readBudgetBytes, 1000, 1 << 20)},
      {"max_output_bytes", Int(&ServerConfig::maxOutputBytes, 4096, 64 << 20)},
      {"login_timeout_s", Int(&ServerConfig::loginTimeoutS, 1, 86400)},
      {"login_fail_limit", Int(&ServerConfig::loginFailLimit, 1, 1000)},
      {"max_connections_per_address", Int(&ServerConfig::maxConnectionsPerAddress, 1, 100000)},
      {"keepalive_idle_s", Int(&ServerConfig::keepaliveIdleS, 1, 7200)},
      {"keepalive_interval_s", Int(&ServerConfig::keepaliveIntervalS, 1, 600)},
      {"keepalive_count", Int(&ServerConfig::keepaliveCount, 1, 30)},
      {"accept_backoff_ms", Int(&ServerConfig::acceptBackoffMs, 10, 10000)},
      {"log_lines_per_min", Int(&ServerConfig::logLinesPerMin, 1, 1000000)},
      {"anonymous_log_lines_per_min", Int(&ServerConfig::anonymousLogLinesPerMin, 1, 1000000)},
      {"unusable_requests_per_min", Int(&ServerConfig::unusableRequestsPerMin, 1, 1000000)},
      {"new_accounts_per_address_per_hour", Int(&ServerConfig::newAccountsPerAddressPerHour, 1, 1000000)},
      {"login_delay_after_fails", Int(&ServerConfig::loginDelayAfterFails, 1, 1000000)},
      {"login_delay_base_ms", Int(&ServerConfig::loginDelayBaseMs, 0, 60000)},
      {"login_delay_max_ms", Int(&ServerConfig::loginDelayMaxMs, 0, 600000)},
      {"login_fail_window_s", Int(&ServerConfig::loginFailWindowS, 1, 86400)},
      {"pwhash_queue_per_address", Int(&ServerConfig::pwhashQueuePerAddress, 1, 100000)},
      {"pwhash_opslimit", Int(&ServerConfig::pwhashOpsLimit, crypto_pwhash_OPSLIMIT_MIN, 16)},
      {"pwhash_memlimit", Int(&ServerConfig::pwhashMemLimit, crypto_pwhash_MEMLIMIT_MIN, 1LL << 30)},
      {"pwhash_threads", Int(&ServerConfig::pwhashThreads, 1, 64)},
      {"pwhash_queue_max", Int(&ServerConfig::pwhashQueueMax, 1, 100000)},
      {"account_max_bytes", Int(&ServerConfig::accountMaxBytes, 1, 64)},
      {"password_min_bytes", Int(&ServerConfig::passwordMinBytes, 1, 64)},
      {"password_max_bytes", Int(&ServerConfig::passwordMaxBytes, 1, 512)},
      {"device_id_max_bytes", Int(&ServerConfig::deviceIdMaxBytes, 1, 512)},
      {"role_name_max_bytes", Int(&ServerConfig::roleNameMaxBytes, 1, 31)},
      {"last_words_max_bytes", Int(&ServerConfig::lastWordsMaxBytes, 0, 63)},
      {"start_map", Int(&ServerConfig::startMap, 0, 19)},
      {"start_tili", Int(&ServerConfig::startTiLi, 0, 1000000)},
      {"start_tili_max", Int(&ServerConfig::startTiLiMax, 1, 1000000)},
      {"start_gold", Int(&ServerConfig::startGold, 0, 1000000000)},
      {"start_hp", Int(&ServerConfig::startHp, 1, 1000000)},
      {"start_attack", Int(&ServerConfig::startAttack, 0, 1000000)},
      {"start_defence", Int(&ServerConfig::startDefence, 0, 1000000)},
      {"start_hit", Int(&ServerConfig::startHit, 0, 1000000)},
      {"start_miss", Int(&ServerConfig::startMiss, 0, 1000000)},
      {"start_help_step", Int(&ServerConfig::startHelpStep, 0, 21)},
      {"start_weapon_item", Int(&ServerConfig::startWeaponItem, -1, 1 << 30)},
      {"start_weapon_durability", Int(&ServerConfig::startWeaponDurability, 1, 1000000)},
      {"tutorial_item", Int(&ServerConfig::tutorialItem, -1, 1 << 30)},
      {"sleep_tick_ms", Int(&ServerConfig::sleepTickMs, 10, 86400000)},
      {"sleep_tili_gain", Int(&ServerConfig::sleepTiLiGain, 1, 1000000)},
      {"doctor_cooldown_s", Int(&ServerConfig::doctorCooldownS, 0, 86400)},
      {"doctor_hp_gain", Int(&ServerConfig::doctorHpGain, 0, 1000000)},
      {"chat_gold_cost", Int(&ServerConfig::chatGoldCost, 0, 1000000)},
      {"bag_add_cost", Int(&ServerConfig::bagAddCost, 0, 1000000)},
      {"bag_add_max", Int(&ServerConfig::bagAddMax, 0, 10)},
      {"syn_broadcast", Int(&ServerConfig::synBroadcast, 0, 1)},
      {"revive_limit", Int(&ServerConfig::reviveLimit, 0, 1000000)},
      {"win_drops", Int(&ServerConfig::winDrops, -1, 5)},
      {"death_drops", Int(&ServerConfig::deathDrops, 0, 150)},
      {"pvp_loot", Int(&ServerConfig::pvpLoot, 0, 5)},
      {"level_up_delay_ms", Int(&ServerConfig::levelUpDelayMs, 0, 60000)},
      {"travel_screen_ms", Int(&ServerConfig::travelScreenMs, 0, 60000)},
      {"chat_min_interval_ms", Int(&ServerConfig::chatMinIntervalMs, 0, 86400000)},
      {"chat_max_bytes", Int(&ServerConfig::chatMaxBytes, 1, 63)},
      {"life_flush_s", Int(&ServerConfig::lifeFlushS, 1, 86400)},
      {"broadcast_flush_ms", Int(&ServerConfig::broadcastFlushMs, 1, 10000)},
      {"world_chat_lines_per_s", Int(&ServerConfig::worldChatLinesPerS, 1, 1000000)},
      {"write_threads", Int(&ServerConfig::writeThreads, 0, 64)},
      {"move_tili_cost", Int(&ServerConfig::moveTiLiCost, 0, 1000000)},
      {"search_tili_cost", Int(&ServerConfig::searchTiLiCost, 0, 1000000)},
      {"move_answer_delay_ms", Int(&ServerConfig::moveAnswerDelayMs, 0, 600000)},
      {"enc_nothing", Int(&ServerConfig::encNothing, 0, 1000000)},
      {"enc_item", Int(&ServerConfig::encItem, 0, 1000000)},
      {"enc_trap", Int(&ServerConfig::encTrap, 0, 1000000)},
      {"enc_monster", Int(&ServerConfig::encMonster, 0, 1000000)},
      {"enc_player", Int(&ServerConfig::encPlayer, 0, 1000000)},
      {"ambush_percent", Int(&ServerConfig::ambushPercent, 0, 100)},
      {"trap_setter_name",
       [](ServerConfig& c, const std::string& v) {
         // The limit counts bytes, not characters: eleven characters of three bytes each make 33
         // and are refused.
         if (v.empty() || v.size() > 31) return false;
         c.trapSetterName = v;
         return true;
       }},
      {"encounter_plan", PlanKey(&ServerConfig::encounterPlan, EncounterPlanTokens)},
      {"attack_plan", PlanKey(&ServerConfig::attackPlan, AttackPlanTokens)},
      {"rank_page", Int(&ServerConfig::rankPage, 1, 23)},
      {"rank_max", Int(&ServerConfig::rankMax, 1, 1000)},
      {"rank_snapshot_ms", Int(&ServerConfig::rankSnapshotMs, 0, 600000)},
      {"gold_oneday_claims", Int(&ServerConfig::goldOneDayClaims, 0, 1000)},
      {"gold_oneday_amount", Int(&ServerConfig::goldOneDayAmount, 0, 1000000)},
      {"buy_gold", Int(&ServerConfig::buyGold, 0, 1)},
      {"request_work_ms_per_s", Int(&ServerConfig::requestWorkMsPerS, 1, 1000000)},
      {"address_request_work_ms_per_s", Int(&ServerConfig::addressRequestWorkMsPerS, 1, 1000000)},
      {"backlog_turn_us", Int(&ServerConfig::backlogTurnUs, 1, 1000000)},
      {"backlog_commit_rest", Int(&ServerConfig::backlogCommitRest, 0, 1000000)},
      {"buy_gold_per_minute", Int(&ServerConfig::buyGoldPerMinute, 1, 1000000)},
      {"buy_gold_per_day", Int(&ServerConfig::buyGoldPerDay, 1, 1000000)},
      {"db_synchronous",
       [](ServerConfig& c, const std::string& v) {
         // The comparison is exact, so "Full" is refused.
         if (v != "full" && v != "normal") return false;
         c.dbSynchronous = v;
         return true;
       }},
  };
  return keys;
}

}  // namespace

// Changes `config` in place: keys the text leaves out keep the values they came with, and a plain
// key given twice ends with its last value.
bool ParseConfigText(const std::string& text, ServerConfig& config, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool announcementsSeen = false;
  while (std::getline(in, line)) {
    ++number;
    const std::string t = Trim(line);
    // A # starts a comment only at the beginning of a line. In "start_gold = 5 # note" it belongs
    // to the value, which then fails as a number.
    if (t.empty() || t[0] == '#') continue;
    // Splits at the first equals sign, so a value may contain more of them: "announcement = a=b"
    // gives "a=b".
    const auto eq = t.find('=');
    if (eq == std::string::npos) {
      error = "line " + std::to_string(number) + ": expected key = value";
      return false;
    }
    const std::string key = Trim(t.substr(0, eq));
    const std::string value = Trim(t.substr(eq + 1));
    if (key == "announcement") {
      // Repeated keys build page 0 in order; the first one replaces the default.
      if (!announcementsSeen) config.announcements.clear();
      announcementsSeen = true;
      // Checked before adding, so the eleventh line is the one refused. The defaults are gone by
      // then and don't use up places. An empty value is accepted and adds an empty announcement.
      if (config.announcements.size() >= 10 || value.size() > 255) {
        error = "line " + std::to_string(number) + ": at most 10 announcements of 255 bytes";
        return false;
      }
      config.announcements.push_back(value);
      continue;
    }
    if (key == "gift_code") {
      // A new object for each line, since ParseGiftCode adds to the items it is given.
      GiftCode gift;
      if (!ParseGiftCode(value, gift)) {
        error = "line " + std::to_string(number) +
                ": gift_code is CODE GOLD [ITEM:COUNT ...] [per_role|per_account], at most 5 items";
        return false;
      }
      // Also compares with codes that were in `config` before this call. The match is byte for
      // byte, so codes that differ in case are two codes.
      for (const GiftCode& other : config.giftCodes) {
        if (other.code == gift.code) {
          error = "line " + std::to_string(number) + ": gift code '" + gift.code + "' given twice";
          return false;
        }
      }
      config.giftCodes.push_back(std::move(gift));
      continue;
    }
    // Both calls to Keys return the same static map, which is what makes comparing `it` with its
    // end valid.
    const auto it = Keys().find(key);
    if (it == Keys().end()) {
      error = "line " + std::to_string(number) + ": unknown key '" + key + "'";
      return false;
    }
    if (!it->second(config, value)) {
      error = "line " + std::to_string(number) + ": bad value for '" + key + "'";
      return false;
    }
  }
  // Checked here because either key of a pair may come first in the text. Equal values pass. This
  // and the checks below also apply to values the text didn't set, so even empty text can fail.
  if (config.passwordMinBytes > config.passwordMaxBytes || config.startTiLi > config.startTiLiMax) {
    error = "inconsistent limits (password_min_bytes > password_max_bytes or start_tili > start_tili_max)";
    return false;
  }
  // 20 passes, 19 doesn't.
  if (config.reviveLimit < kClientRevivals) {
    error = "revive_limit " + std::to_string(config.reviveLimit) + " is below " + std::to_string(kClientRevivals) +
            ", the revivals the client offers (it would show revival and get a silent refusal)";
    return false;
  }
  // One positive weight is enough; a kind with weight 0 is fine as long as the sum isn't 0.
  // Weights set through the table are at most 1000000 each, so five of them sum to 5000000 at
  // most.
  if (config.encNothing + config.encItem + config.encTrap + config.encMonster + config.encPlayer <= 0) {
    error = "the encounter weights (enc_*) add up to nothing";
    return false;
  }
  return true;
}

// A positive pwhashThreads is taken as it is. Otherwise the count is the smallest of the processor
// cores, the number of hashes that fit into 1 GiB together, and 16, but at least 1. The key itself
// accepts 1 to 64, so the automatic choice applies when the field already held 0 or less and the
// text doesn't set it.
int HashWorkerCount(const ServerConfig& config) {
  if (config.pwhashThreads > 0) return config.pwhashThreads;
  constexpr std::size_t kMemoryForHashing = std::size_t{1} << 30;
  // With a limit of 256 MiB per hash this gives 4, so a machine with eight cores gets 4 threads.
  // The inner max prevents a division by zero.
  const auto byMemory = static_cast<long long>(kMemoryForHashing / std::max<std::size_t>(config.pwhashMemLimit, 1));
  // hardware_concurrency may return 0 when the number is unknown; that counts as one core.
  const long long cores = std::max(1u, std::thread::hardware_concurrency());
  // A limit above 1 GiB makes byMemory 0, and the clamp raises the result to 1 so that there is
  // still a worker.
  return static_cast<int>(std::clamp(std::min({cores, byMemory, 16LL}), 1LL, 16LL));
}

// When the file can't be opened, `config` stays untouched; after that, success and error text are
// those of ParseConfigText.
bool LoadConfigFile(const std::string& path, ServerConfig& config, std::string& error) {
  std::ifstream f(path);
  if (!f) {
    error = "cannot read config file " + path;
    return false;
  }
  std::stringstream ss;
  // An empty file sets the stream's fail bit, which doesn't matter because only its text is read:
  // it parses as no lines and goes straight to the final checks.
  ss << f.rdbuf();
  return ParseConfigText(ss.str(), config, error);
}

}  // namespace srv
