#pragma once
// One client connection: its socket buffers and the account and role it
// logged in as. Owned by the GameServer, touched only by the event loop.
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/FrameCodec.h"
#include "server/Encounter.h"
#include "server/EventLoop.h"
#include "server/HashPool.h"
#include "server/LogLimiter.h"
#include "server/OutQueue.h"
#include "server/Ranking.h"
#include "server/RoleRecord.h"
#include "server/WorkBudget.h"

namespace srv {

struct Connection {
  using Clock = std::chrono::steady_clock;

  uint64_t id = 0;
  int fd = -1;
  std::string peer;
  uint32_t addr = 0;            // peer IPv4 address, host order (per-address limits)
  LogLimiter log;               // lines about this connection
  RateCounter unusable;         // requests the server cannot use
  FrameCutter cutter{true};
  OutQueue out;                 // framed answers not yet written
  bool writeArmed = false;      // wants EPOLLOUT
  uint32_t interest = 0;        // the events registered with the loop
  bool dirty = false;           // in the flush list of this turn
  bool lazy = false;            // holds broadcast lines for the next batch
  uint64_t linesDropped = 0;    // broadcast lines not queued: it read too slowly
  bool closing = false;         // will be closed at the end of this turn
  bool closeAfterFlush = false; // close once everything queued is written
  bool poisoned = false;        // in-memory state may differ from the store: never save it

  // A register or login waiting for the hashing pool: later frames wait (in
  // the cutter and `held`) so answers keep the order of the requests.
  uint64_t hashTicket = 0;
  std::vector<uint8_t> held;    // bytes read but not yet cut while a job is out
  // A login slowed down after wrong passwords: its password waits here for
  // the timer, and the connection reads nothing meanwhile.
  EventLoop::TimerId loginWaitTimer = 0;
  Secret waitingPassword;
  int64_t waitingAccount = -1;
  std::string waitingHash;
  // Requests wait while this connection's or its address's work budget refills.
  WorkBudget::Bucket work;
  EventLoop::TimerId workWaitTimer = 0;
  bool deferred = false;       // heavy, in the backlog: served after everyone else
  bool wroteThisTurn = false;  // in the turn's list of writers, who share its commit

  int64_t accountId = -1;
  std::unique_ptr<Role> role;  // the account's role once known
  bool entered = false;        // in the world (after 920106)
  Clock::time_point enteredAt{};
  int loginFails = 0;
  Clock::time_point lastChat{};
  bool chatted = false;
  EventLoop::TimerId loginTimer = 0;
  EventLoop::TimerId sleepTimer = 0;
  EventLoop::TimerId arrivalTimer = 0;  // a travel's answer waiting for move_answer_delay_ms
  Clock::time_point movedAt{};          // when the last travel started (its countdown on the client)
  OpenEncounter meeting;                 // what the role faces until it acts
  // The kill and survival lists as they stood when this client started them
  // (shared with every client that started them meanwhile); dropped once its
  // last page is sent.
  std::array<std::shared_ptr<const std::vector<RankEntry>>, 2> rankSnapshot;

  size_t pendingOut() const { return out.size(); }
  bool loggedIn() const { return accountId > 0; }
  // Reading pauses while a request of this connection waits (hashing, a login
  // delay, its work budget, or its place in the backlog).
  bool paused() const { return hashTicket != 0 || loginWaitTimer != 0 || workWaitTimer != 0 || deferred; }
};

}  // namespace srv
