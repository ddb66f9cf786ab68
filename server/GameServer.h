#pragma once
// The reference game server: one event loop owns every connection and all
// game state; requests are checked against the account and role that the
// connection logged in as; state changes are committed before any answer of
// the same loop turn is written.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"
#include "server/AdminSocket.h"
#include "server/AdminStore.h"
#include "server/Backup.h"
#include "server/Bag.h"
#include "server/BatchReceivers.h"
#include "server/Config.h"
#include "server/Connection.h"
#include "server/Crypto.h"
#include "server/Encounter.h"
#include "server/EventLoop.h"
#include "data/ShopDataLib.h"
#include "server/GrantLimits.h"
#include "server/HashPool.h"
#include "server/LineBudget.h"
#include "server/LogLimiter.h"
#include "server/Metrics.h"
#include "server/PeerLimits.h"
#include "server/Plan.h"
#include "server/RoleRng.h"
#include "server/StaticData.h"
#include "server/Storage.h"
#include "server/Outgoing.h"
#include "server/WorkBudget.h"
#include "server/WritePool.h"

namespace srv {

struct ServerOptions {
  uint16_t port = 0;
  std::string bindAddress = "127.0.0.1";
  std::string dbPath;
  std::string assetDir;
  uint64_t seed = 1;
  bool echo = false;  // answer every frame with its own body (load baseline)
  // With echo: also the game's mandatory work, one committed write per loop
  // turn (same synchronous setting) and a chat line's fan-out to everyone
  // who sent the enter request.
  bool echoDurable = false;
  std::string configPath;  // read again on reload()
  int metricsPort = -1;    // -1: no metrics listener
  ServerConfig config;
};

class GameServer {
 public:
  // Opens the store and the tables; throws std::runtime_error when it cannot.
  explicit GameServer(ServerOptions options);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Binds and listens (game port, admin socket, metrics); false with a message.
  bool listen(std::string& error);
  uint16_t port() const { return port_; }
  uint16_t metricsPort() const { return metrics_ ? metrics_->port() : 0; }
  EventLoop& loop() { return loop_; }
  Storage& storage() { return store_; }
  // The hashing pool's readiness descriptor, which the loop watches (for tests).
  int hashReadyFd() const { return pool_.readyFd(); }
  // Runs until stop(); then closes every connection, saving online roles.
  // False when epoll failed or a turn's COMMIT failed (the server stopped).
  bool run();
  void stop() { loop_.stop(); }
  // Counters for the load benchmark, safe to read from any thread: socket
  // writes made, turns committed, and lines to everybody dropped for slow readers.
  uint64_t socketWrites() const { return socketWrites_.load(std::memory_order_relaxed); }
  uint64_t commits() const { return commits_.load(std::memory_order_relaxed); }
  // Turns whose writes went out on the write threads.
  uint64_t parallelFlushes() const { return parallelFlushes_.load(std::memory_order_relaxed); }
  uint64_t linesDropped() const { return linesDropped_.load(std::memory_order_relaxed); }
  // A graceful stop: no new connections or requests; the answers of requests
  // already read (a password check included) are sent, then run() returns.
  void drainAndStop();
  // Reads the config file again and takes what can change while serving
  // (limits, gift codes, announcements), logging each change (Reload.cpp).
  void reload();

 private:
  using Clock = std::chrono::steady_clock;

  // Network side (GameServer.cpp).
  void onAccept();
  void setSocketOptions(int fd) const;
  // Out of descriptors: stop watching the listener for accept_backoff_ms.
  void pauseAccepting();
  // A log line about `c`, at most log_lines_per_min a minute; the close line
  // says how many were held back.
  void connLog(Connection& c, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // False when a line about a connection that has not logged in would pass
  // anonymous_log_lines_per_min (a connect-and-close flood).
  bool anonymousLogAllowed(const Connection& c);
  // Counts a request the server cannot use; too many close the connection.
  void noteUnusable(Connection& c);
  void onEvent(uint64_t connId, uint32_t events);
  void readFrom(Connection& c);
  // Cuts and handles the frames held in `c`, then those in `bytes`; stops at a
  // request that waits for the hashing pool and keeps the rest in `c.held`.
  void feed(Connection& c, std::span<const uint8_t> bytes);
  // After a hashing job's answer: handles what the connection sent meanwhile.
  void resume(Connection& c);
  void updateInterest(Connection& c);
  void writeTo(Connection& c);
  // The socket write alone (safe on a write thread); false on a write error.
  bool writeOut(Connection& c);
  // What a write leads to, on the loop: a drop, the interest in EPOLLOUT.
  void afterWrite(Connection& c, bool written);
  // Writes every connection marked this turn; a busy turn's on the write threads.
  void flushDirty();
  void send(Connection& c, const BodyWriter& body);
  // `urgent` frames go out at the end of this turn; others with the next
  // broadcast batch (or earlier, with an urgent one).
  void sendFrame(Connection& c, const SFrame& frame, bool urgent = true);
  // To every role in the world but `except`, with the next batch: the frame
  // is copied once, into the batch's block, whatever the number of receivers.
  void broadcast(const SFrame& frame, const Connection* except);
  // False (and `c` dropped) when `bytes` more would pass its output limit.
  bool roomFor(Connection& c, size_t bytes);
  // False (the line dropped for `c`, counted, logged once) when a broadcast
  // line would fill more than half of its output limit.
  bool lineRoomFor(Connection& c, size_t bytes);
  void markDirty(Connection& c, bool urgent);
  void armBroadcastFlush();
  // Hands the next slice of this tick's broadcast receivers to the turn's flush.
  void flushReceivers();
  void armPeerSweep();
  void drop(Connection& c, const char* reason);
  void finalizeClose(Connection& c);
  void endTurn();
  Connection* find(uint64_t connId);

  // Hashing off the loop. A request that needs argon2id is parked here while
  // the pool works; its result comes back through the pool's eventfd.
  struct PendingHash {
    uint64_t connId = 0;
    uint32_t request = 0;  // MSG_CTOS_User_Register or MSG_CTOS_UserLogOn
    std::string account;   // register: the name to create
    int64_t accountId = -1;  // login: the account whose password is checked
    uint32_t addr = 0;       // the peer address whose share of the queue it holds
  };
  // False (nothing queued) when the pool's queue is full.
  bool startHash(Connection& c, HashJob::Kind kind, std::string_view password, std::string stored, PendingHash what);
  // Moves the pool's finished jobs to finishedHashes_ without acting on them
  // (safe in the middle of a request).
  void takeFinishedHashes();
  void onHashDone();
  // Pauses `c` while its or its address's work budget is spent, or queues it
  // in the backlog while it is heavy; true when it must not go on now.
  bool waitForWork(Connection& c);
  // Whether `c` (within its budget) waits for the backlog: heavy, or its slice is spent.
  bool mustDefer(Connection& c, Clock::time_point now);
  // Queues `c` to be served after everyone else.
  void defer(Connection& c);
  // One slice (backlog_turn_us) of the backlog, each connection in it once at most.
  void serveBacklog();
  void restBacklog(Clock::duration commit);
  void chargeCommit(Clock::duration took);

  // Requests (GameRules.cpp).
  void handleFrame(Connection& c, std::span<const uint8_t> body);
  void echoFrame(Connection& c, uint32_t id, std::span<const uint8_t> body);
  // Runs `fn` inside a savepoint; a store error undoes it and drops `c`.
  template <typename Fn>
  void guarded(Connection& c, Fn&& fn);
  // Serves or refuses a request through the dispatch table (GameRules.cpp).
  bool dispatch(Connection& c, uint32_t id, BodyReader& in);
  friend class RouteTable;
  // 910011 and 910006: the connection closes once its answers are out.
  void closeAfterAnswers(Connection& c);
  void onRegister(Connection& c, std::string_view account, std::string_view password);
  void onLogin(Connection& c, std::string_view account, std::string_view password);
  void onDeviceLogin(Connection& c, std::string_view deviceId);
  void bindAccount(Connection& c, int64_t accountId, uint32_t answerId);
  void finishHash(Connection& c, const HashJob& job, const PendingHash& what);
  void loginChecked(Connection& c, const PendingHash& what, bool passwordOk);
  // Starts the password check of the login parked in `c`, or waits for its slot.
  void checkWaitingLogin(Connection& c);
  // Takes one of the address's new-account tokens; false (logged) when none is left.
  bool newAccountAllowed(Connection& c);
  void onGetPass(Connection& c, std::string_view account);
  void onCreateRole(Connection& c, int pic, int sex, std::string_view name, std::string_view lastWords);
  void onEnter(Connection& c);
  void sendBag(Connection& c);
  // Writes the rows a bag operation touched, then sends its messages.
  void commitBag(Connection& c, const BagChange& change);
  void sendScenePlayerNub(Connection& c);
  void onState(Connection& c, int state);
  void sleepTick(uint64_t connId);
  void stopSleepTimer(Connection& c);
  void onDoctor(Connection& c);
  void onChat(Connection& c, std::string_view text);
  // Item rules (ItemRules.cpp).
  void onItemDel(Connection& c, int slot, int itemId);
  void onItemUse(Connection& c, int slot);
  // Opens one box of the slot: its gift and gold. The use result: 1 opened,
  // -2 no room for the gift, 0 its gold would pass the gold limit (nothing
  // changed on either refusal). Sends the changes, not the use result.
  int openBox(Connection& c, int slot, const SItemData& box);
  int boxEquipment(const SItemData& box, Rng& rng);
  void onCulture(Connection& c, int slot);
  void onSynth(Connection& c, int itemId, int tier);
  void onBagAddNub(Connection& c);
  // Tutorial (TutorialRules.cpp).
  void onHelpItemUse(Connection& c);
  void onHelpEquipUse(Connection& c);
  // Alive and in the tour at a stored step before `before`.
  static bool inTour(const Role& r, int before);
  // Stores the step to resume at and gives the milestone's level.
  void passTourMilestone(Connection& c, int resumeAt);
  // One level with its fixed gains, saved and told to the client.
  void levelUp(Connection& c);
  // What the tour's travel (arrival) or search meets instead of a draw, or
  // nothing outside those milestones.
  std::optional<Encounter> tourEncounter(const Role& r, bool arrival) const;
  // A pick-up or a won fight of the tour's own encounter.
  void passTourEncounter(Connection& c);
  // Combat, death and revival (CombatRules.cpp).
  void onRevive(Connection& c);
  void onDeadForever(Connection& c);
  // The attack log from `cursor` on, then 920175 with the next cursor.
  void onAttackList(Connection& c, int cursor);
  // A line of the attack log, as a death by a player or a monster writes it.
  void logAttack(const Role& killer, std::string_view weapon, int colour, const Role& victim);
  void logMonsterKill(std::string_view monster, std::string_view weapon, const Role& victim);
  // Fights (Fight.cpp): the one attack of an encounter, leaving it, the spoils.
  void onAttack(Connection& c);
  void onCancelAttack(Connection& c);
  void onDropPick(Connection& c, int index);
  // A monster's death blow: the items death_drops takes, the death record,
  // the attack log.
  void dieToMonster(Connection& c, const MonsterRow& monster);
  // A won fight: for a role killed, kills and streak (920181); the spoils
  // (920139, always); the monster's gold (920136).
  void sendWin(Connection& c, int gold, bool playerKilled);
  // The connection whose role this is, in the world; null when offline.
  Connection* findRole(int64_t roleId);
  // Experience (Levels.cpp): adds `exp` and as many levels as it pays for,
  // each with its gains; saves the role and returns what tells the client
  // (920137, 920138, 920108, 920135, 920142 per level; 920138 alone without).
  std::vector<BodyWriter> grantExp(Role& r, uint32_t exp);
  // Sends `bodies` `ms` milliseconds from now, if the connection is still
  // there with the same role.
  void sendLater(Connection& c, std::vector<BodyWriter> bodies, int ms);
  // How long after an ambush its level-up group waits: level_up_delay_ms after
  // a search; after a travel also until its countdown (travel_screen_ms from
  // the move) has run, and always past the arrival's 920134.
  int levelUpDelay(const Connection& c, bool arrival) const;
  void flushLifeTimes();
  void armLifeFlush();
  uint32_t lifeTime(const Connection& c) const;
  void settleLifeTime(Connection& c);
  // Rankings and commerce (SocialRules.cpp).
  void loadShops();
  void onRank(Connection& c, int list, int held);
  void onBuyShop(Connection& c, int shopId);
  void onBuyGold(Connection& c, std::string_view product);
  void onGoldOneDay(Connection& c);
  void onLibao(Connection& c, std::string_view code);
  // A new day renews the free-gold claims; true when it did.
  bool renewGoldDay(Role& r);
  // The role's 1-based place in a list.
  int rankPlace(const Connection& c, RankList list);
  std::shared_ptr<const std::vector<RankEntry>> sharedRanking(RankList list);
  // Within the role's package limits; a refusal is logged once per window.
  bool packageAllowed(Connection& c);
  // A list as it stands: stored values, online roles' own.
  std::vector<RankEntry> rankSnapshot(RankList list);
  Role newRole(int64_t accountId, int pic, int sex, std::string_view name, std::string_view lastWords) const;

  // Travel, search and what they meet (WorldRules.cpp).
  void onSearch(Connection& c);
  void onMove(Connection& c, int mapId);
  // The travel's answer: what the role meets on arrival, then 920134.
  void arrive(Connection& c);
  // A travel's pending answer is dropped (death, death for good).
  void cancelArrival(Connection& c);
  void onItemPick(Connection& c);
  // What a search or an arrival meets: the tour's encounter or a draw.
  void meetNext(Connection& c, bool arrival);
  // Tells the encounter: its record(s), then 920126(kind, arrival).
  void meet(Connection& c, const Encounter& e, bool arrival);
  void meetItem(Connection& c, const Encounter& e, bool arrival);
  void meetTrap(Connection& c, const Encounter& e, bool arrival);
  // A monster or another player (Fight.cpp): records, the exchange of an
  // ambush and its effects, then 920126.
  void meetOpponent(Connection& c, const Encounter& e, bool arrival);
  // A sleeping role that searches or travels is awake: no 920153, the
  // client sends its own 920152(0).
  void wakeSilently(Connection& c);
  // The role's own generator (RoleRng.h).
  Rng& rngOf(const Role& r) { return rngs_.of(r.id); }

  // Death of the connection's role (Death.cpp): the survival clock settled
  // and stopped, sleep ended, hit points 0, state 1, the death record
  // {kind, local yyyymmdd, local hhmmss, killer} and a reset kill streak,
  // saved; then 920159 to the client. Kinds: 0 died (trap or monster),
  // 2 died and lost items, 3 killed by a player while elsewhere (the client
  // opens the death screen at once), 1 dead without a screen change.
  void killRole(Connection& c, int kind, std::string_view killer);

  // The operator's commands (AdminCommands.cpp): each logged, answered after
  // the turn's commit; a malformed one changes nothing.
  void onAdmin(uint64_t request, const std::vector<std::string>& args);
  // The answer's text; throws AdminError for a malformed command.
  std::string runAdmin(uint64_t request, const std::vector<std::string>& args);
  std::string adminOnline();
  std::string adminKick(const std::vector<std::string>& args);
  std::string adminBan(const std::vector<std::string>& args, bool lift);
  std::string adminGrant(const std::vector<std::string>& args);
  std::string adminAnnounce(const std::vector<std::string>& args);
  std::string adminGift(const std::vector<std::string>& args);
  std::string adminStats();
  void adminBackup(uint64_t request, const std::vector<std::string>& args);
  // A role by id or name; the connection holding it, if any.
  int64_t adminRole(const std::string& text);
  Connection* connectionOfRole(int64_t roleId);
  // The ban in force on this connection's address or this account, if any.
  std::optional<BanRow> banOf(const Connection& c, int64_t accountId);
  // Announcement page 0: the config's lines, then the operator's.
  std::vector<std::string> announcementLines() const;
  // A gift code of the config or of the operator.
  std::optional<GiftCode> findGiftCode(std::string_view code);
  // Counters and gauges as the metrics page shows them.
  std::string metricsPage();
  // The drain of drainAndStop(): true once nothing is left to answer.
  bool drained() const;

  ServerOptions opt_;
  const ServerConfig& cfg_;
  PeerLimits peers_;
  LogLimiter acceptLog_;
  LogLimiter anonLog_;
  bool acceptPaused_ = false;
  bool storeFailed_ = false;
  EventLoop loop_;
  Storage store_;
  StaticData data_;
  RoleRngs rngs_;
  Plan encounterPlan_;  // encounter_plan, taken by every role's next searches and arrivals
  Plan attackPlan_;     // attack_plan, taken by every role's next attacks
  int listenFd_ = -1;
  uint16_t port_ = 0;
  uint64_t nextConnId_ = 1;
  std::unordered_map<uint64_t, std::unique_ptr<Connection>> conns_;
  std::unordered_map<int, uint64_t> byFd_;
  std::unordered_map<int64_t, uint64_t> onlineAccounts_;
  std::vector<uint64_t> dirty_;
  BatchReceivers receivers_;
  LineBudget worldChat_;  // world_chat_lines_per_s
  std::vector<uint64_t> closing_;
  OutBlock batch_;  // this batch's broadcast frames, shared by their receivers
  bool slicePending_ = false;  // a slice of receivers waits for the next turn
  static constexpr size_t kReceiversPerTurn = 128;
  static constexpr size_t kBatchBlockBytes = 65536;
  static constexpr size_t kParallelWritesFrom = 64;  // fewer connections are written by the loop alone
  static constexpr int kDrainMs = 5000;  // a graceful stop waits this long at most
  // A banned account or address is answered as a login the server cannot
  // serve now (the client's server-error tip): no code of its own that the
  // client would not show, and nothing said about the password.
  static constexpr int32_t kBannedAnswer = 0;
  RequestResult requestResult_ = RequestResult::Ok;  // of the request being handled, for the metrics
  int mapCounts_[kMapAreas] = {};
  std::vector<uint8_t> scratch_;
  std::unordered_map<uint64_t, PendingHash> pendingHashes_;  // by ticket, until its result is acted on
  std::vector<HashJob> finishedHashes_;  // results taken from the pool, not yet acted on
  uint64_t nextTicket_ = 1;
  ShopDataLib shops_;
  struct SharedRanking {
    std::shared_ptr<const std::vector<RankEntry>> entries;
    Clock::time_point builtAt{};
  };
  std::array<SharedRanking, 2> rankings_;  // by RankList
  WorkBudget work_;
  std::vector<uint64_t> turnWriters_;  // connections whose requests wrote in this turn
  std::deque<uint64_t> backlog_;       // heavy connections with requests waiting, first come first
  bool servingBacklog_ = false;
  bool visitServed_ = false;             // the backlog's connection of now has had its first request
  bool backlogTurn_ = false;             // this turn serves the backlog
  Clock::time_point backlogSliceEnd_{};
  Clock::time_point backlogRestUntil_{};  // after a backlog commit that wrote
  GrantLimits grantLimits_;
  AdminStore admin_;
  std::vector<std::string> adminAnnouncements_;
  std::unique_ptr<AdminSocket> adminSocket_;
  Backup backup_;
  ServerCounters counters_;
  std::unique_ptr<MetricsListener> metrics_;
  std::chrono::system_clock::time_point startedAt_ = std::chrono::system_clock::now();
  bool draining_ = false;
  int lateAnswers_ = 0;  // sendLater() answers still waiting for their time
  std::vector<Clock::time_point> turnRequests_;  // when this turn's requests were read
  std::unordered_map<uint64_t, Clock::time_point> parkedSince_;  // by connection: a request waiting for hashing
  // The parked request of `c` is answered this turn (or its connection gone).
  void unpark(uint64_t connId);
  std::atomic<uint64_t> socketWrites_{0};
  std::atomic<uint64_t> commits_{0};
  std::atomic<uint64_t> parallelFlushes_{0};
  std::atomic<uint64_t> linesDropped_{0};
  HashPool pool_;  // its workers are forked before the write threads start
  WritePool writers_;  // last: stopped before the rest goes
};

template <typename Fn>
inline void GameServer::guarded(Connection& c, Fn&& fn) {
  try {
    store_.beginRequest();
    fn();
    store_.endRequest(true);
  } catch (const SqlError& e) {
    connLog(c, "server: store error on connection %llu: %s", static_cast<unsigned long long>(c.id), e.what());
    requestResult_ = RequestResult::Error;
    try {
      store_.endRequest(false);
    } catch (const SqlError&) {
    }
    c.poisoned = true;  // memory may be ahead of the store: forget this session
    drop(c, "store error");
  }
}

}  // namespace srv
