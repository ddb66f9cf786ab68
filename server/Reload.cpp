// SIGHUP: the config file read again; what can change while serving is
// taken over and each change logged, the rest waits for a restart.
#include <algorithm>

#include "engine/Log.h"
#include "server/Descriptors.h"
#include "server/GameServer.h"

namespace srv {
namespace {

// Ties a config key, used here only for the log, to the int member it stands for, so that one loop
// can compare, log and copy every such limit through the member pointer.
struct Reloadable {
  const char* key;
  int ServerConfig::*field;
};

// The limits: read where they are used (the work budget and the package
// limits are told below), so a new value holds from the next connection,
// request or log line on.
constexpr Reloadable kReloadable[] = {
    {"max_connections", &ServerConfig::maxConnections},
    {"max_output_bytes", &ServerConfig::maxOutputBytes},
    {"login_timeout_s", &ServerConfig::loginTimeoutS},
    {"login_fail_limit", &ServerConfig::loginFailLimit},
    {"max_connections_per_address", &ServerConfig::maxConnectionsPerAddress},
    {"keepalive_idle_s", &ServerConfig::keepaliveIdleS},
    {"keepalive_interval_s", &ServerConfig::keepaliveIntervalS},
    {"keepalive_count", &ServerConfig::keepaliveCount},
    {"accept_backoff_ms", &ServerConfig::acceptBackoffMs},
    {"log_lines_per_min", &ServerConfig::logLinesPerMin},
    {"anonymous_log_lines_per_min", &ServerConfig::anonymousLogLinesPerMin},
    {"unusable_requests_per_min", &ServerConfig::unusableRequestsPerMin},
    {"new_accounts_per_address_per_hour", &ServerConfig::newAccountsPerAddressPerHour},
    {"login_delay_after_fails", &ServerConfig::loginDelayAfterFails},
    {"login_delay_base_ms", &ServerConfig::loginDelayBaseMs},
    {"login_delay_max_ms", &ServerConfig::loginDelayMaxMs},
    {"login_fail_window_s", &ServerConfig::loginFailWindowS},
    {"pwhash_queue_max", &ServerConfig::pwhashQueueMax},
    {"pwhash_queue_per_address", &ServerConfig::pwhashQueuePerAddress},
    {"chat_min_interval_ms", &ServerConfig::chatMinIntervalMs},
    {"request_work_ms_per_s", &ServerConfig::requestWorkMsPerS},
    {"address_request_work_ms_per_s", &ServerConfig::addressRequestWorkMsPerS},
    {"backlog_turn_us", &ServerConfig::backlogTurnUs},
    {"backlog_commit_rest", &ServerConfig::backlogCommitRest},
    {"buy_gold_per_minute", &ServerConfig::buyGoldPerMinute},
    {"buy_gold_per_day", &ServerConfig::buyGoldPerDay},
};

}  // namespace

// Loads the file into a separate config and then copies the accepted values into the running one,
// field by field.
void GameServer::reload() {
  if (opt_.configPath.empty()) {
    eng::Log("reload: no --config file; nothing to read");
    return;
  }
  // Default-constructed, not a copy of the running config, so the values compared below do not
  // start out as those already in use.
  ServerConfig fresh;
  std::string error;
  // A failed load returns before the running config is touched, so a half-filled `fresh` is simply
  // dropped.
  if (!LoadConfigFile(opt_.configPath, fresh, error)) {
    eng::Log("reload: %s; nothing changed", error.c_str());
    return;
  }
  ServerConfig& cfg = opt_.config;
  // What stays for a restart: the file with every reloadable value of now.
  ServerConfig rest = fresh;
  int changes = 0;
  for (const Reloadable& r : kReloadable) {
    rest.*r.field = cfg.*r.field;
    int wanted = fresh.*r.field;
    // The number from the file is first passed through the descriptor limit, and the result is
    // what gets compared, logged and stored. If 900 is in use, the file says 2000 and the call
    // gives 900, nothing counts as changed.
    if (r.field == &ServerConfig::maxConnections) wanted = ConnectionsWithin(wanted, RaiseDescriptorLimit());
    if (cfg.*r.field == wanted) continue;
    // Logged before the assignment, while the old value can still be read.
    eng::Log("reload: %s %d -> %d", r.key, cfg.*r.field, wanted);
    cfg.*r.field = wanted;
    ++changes;
  }
  // These two are given their limits by a call, so it must come after the loop has put the new
  // values in cfg. It runs on every successful reload, changed or not.
  work_.setRates(cfg.requestWorkMsPerS, cfg.addressRequestWorkMsPerS);
  grantLimits_.setLimits(cfg.buyGoldPerMinute, cfg.buyGoldPerDay);
  rest.giftCodes = cfg.giftCodes;
  if (fresh.giftCodes != cfg.giftCodes) {
    // Codes are matched as whole GiftCode values, so an edited one counts on both sides: with A
    // kept, B edited and C new, 2 are added and 1 is removed.
    int added = 0, removed = 0;
    for (const GiftCode& g : fresh.giftCodes)
      added += std::count(cfg.giftCodes.begin(), cfg.giftCodes.end(), g) ? 0 : 1;
    for (const GiftCode& g : cfg.giftCodes)
      removed += std::count(fresh.giftCodes.begin(), fresh.giftCodes.end(), g) ? 0 : 1;
    eng::Log("reload: gift codes of the config: %zu (%d new or changed, %d gone or changed)", fresh.giftCodes.size(),
             added, removed);
    // Replaced only after the counts, which need the old list; the whole list is one change,
    // however many codes differ.
    cfg.giftCodes = fresh.giftCodes;
    ++changes;
  }
  rest.announcements = cfg.announcements;
  if (fresh.announcements != cfg.announcements) {
    eng::Log("reload: announcements of the config: %zu line(s), were %zu", fresh.announcements.size(),
             cfg.announcements.size());
    cfg.announcements = fresh.announcements;
    ++changes;
  }
  if (!(rest == cfg)) eng::Log("reload: other keys of the file differ; they take effect at the next start");
  eng::Log("reload: %d change(s) taken", changes);
}

}  // namespace srv
