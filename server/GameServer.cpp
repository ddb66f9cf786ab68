#include "server/GameServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/Log.h"
#include "server/Descriptors.h"

namespace srv {

namespace {

// Every connection costs a descriptor: max_connections is kept within the limit.
ServerOptions WithinDescriptors(ServerOptions o) {
  const int fit = ConnectionsWithin(o.config.maxConnections, RaiseDescriptorLimit());
  // Asking for 5000 with room for 4000 gives 4000; a figure that fits is left alone.
  if (fit < o.config.maxConnections) {
    eng::Log("server: max_connections lowered from %d to %d (open-file limit)", o.config.maxConnections, fit);
    o.config.maxConnections = fit;
  }
  return o;
}

}  // namespace

GameServer::GameServer(ServerOptions options)
    : opt_(WithinDescriptors(std::move(options))),
      cfg_(opt_.config),
      peers_(opt_.config),
      store_(opt_.dbPath, opt_.config.dbSynchronous),
      rngs_(opt_.seed),
      encounterPlan_(opt_.config.encounterPlan),
      attackPlan_(opt_.config.attackPlan),
      scratch_(static_cast<size_t>(opt_.config.readBudgetBytes)),
      work_(opt_.config.requestWorkMsPerS, opt_.config.addressRequestWorkMsPerS),
      grantLimits_(opt_.config.buyGoldPerMinute, opt_.config.buyGoldPerDay),
      admin_(store_.database()),
      backup_(loop_),
      pool_(HashWorkerCount(opt_.config), opt_.config.pwhashOpsLimit, opt_.config.pwhashMemLimit),
      writers_(opt_.config.writeThreads) {
  // libsodium was started by the hashing pool, before it forked its workers.
  loop_.add(pool_.readyFd(), EPOLLIN, [this](uint32_t) { onHashDone(); });
  std::string error;
  if (!data_.load(opt_.assetDir, error))
    eng::Log("server: static tables incomplete (%s); running with what was read", error.c_str());
  loadShops();
  adminAnnouncements_ = admin_.announcements();
  loop_.setTurnHooks(nullptr, [this] { endTurn(); });
  loop_.setBacklog([this] { return !backlog_.empty() && Clock::now() >= backlogRestUntil_; },
                   [this] { serveBacklog(); });
  armLifeFlush();
  armBroadcastFlush();
  armPeerSweep();
}

void GameServer::armPeerSweep() {
  // Old failures and idle addresses are forgotten, so the tables stay small.
  loop_.addTimer(std::chrono::minutes(1), [this] {
    peers_.sweep(Clock::now());
    work_.sweep(Clock::now());
    armPeerSweep();
  });
}

void GameServer::armBroadcastFlush() {
  // Lines to everybody are written in batches: one write per peer per batch
  // instead of one per line, whatever the number of speakers.
  loop_.addTimer(std::chrono::milliseconds(cfg_.broadcastFlushMs), [this] {
    batch_.reset();  // the next batch starts a block of its own
    receivers_.tick();
    flushReceivers();
    armBroadcastFlush();
  });
}

void GameServer::flushReceivers() {
  // A slice of the tick's receivers per loop turn: a thousand writes in one
  // turn would hold every request that arrives meanwhile behind them.
  for (const uint64_t id : receivers_.take(kReceiversPerTurn)) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) continue;
    Connection& c = *it->second;
    c.lazy = false;
    if (!c.dirty) {
      c.dirty = true;
      dirty_.push_back(c.id);
    }
  }
  if (receivers_.due() && !slicePending_) {
    slicePending_ = true;
    loop_.addTimer(std::chrono::milliseconds(0), [this] {
      slicePending_ = false;
      flushReceivers();
    });
  }
}

void GameServer::armLifeFlush() {
  // Survival time is also written now and then, so a crash loses little.
  loop_.addTimer(std::chrono::seconds(cfg_.lifeFlushS), [this] {
    flushLifeTimes();
    armLifeFlush();
  });
}

// Closes descriptors and saves nothing. Survival times are written by run() when the loop ends,
// through drop() and endTurn().
GameServer::~GameServer() {
  if (listenFd_ >= 0) close(listenFd_);
  for (auto& [id, c] : conns_) close(c->fd);
}

bool GameServer::listen(std::string& error) {
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  const int one = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(opt_.port);
  if (inet_pton(AF_INET, opt_.bindAddress.c_str(), &addr.sin_addr) != 1) {
    error = "bad bind address " + opt_.bindAddress;
    return false;
  }
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 1024) != 0) {
    error = "cannot listen on " + opt_.bindAddress + ":" + std::to_string(opt_.port) + ": " + std::strerror(errno);
    return false;
  }
  socklen_t len = sizeof addr;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  loop_.add(listenFd_, EPOLLIN, [this](uint32_t) { onAccept(); });
  if (!opt_.echo) {
    adminSocket_ = std::make_unique<AdminSocket>(loop_);
    if (!adminSocket_->open(AdminSocket::PathFor(opt_.dbPath), error)) return false;
    adminSocket_->setHandler([this](uint64_t request, const std::vector<std::string>& args) { onAdmin(request, args); });
  }
  if (opt_.metricsPort >= 0) {
    metrics_ = std::make_unique<MetricsListener>(loop_, [this] { return metricsPage(); });
    if (!metrics_->open(static_cast<uint16_t>(opt_.metricsPort), error)) return false;
    eng::Log("server: metrics on 127.0.0.1:%u", static_cast<unsigned>(metrics_->port()));
  }
  return true;
}

void GameServer::drainAndStop() {
  if (draining_) {
    eng::Log("server: stopping now (second signal)");
    return loop_.stop();
  }
  // No new connections and no new requests; what was read is answered.
  draining_ = true;
  eng::Log("server: stopping: answering the requests in flight");
  if (listenFd_ >= 0) {
    loop_.remove(listenFd_);
    close(listenFd_);
    listenFd_ = -1;
  }
  for (auto& [id, c] : conns_)
    if (!c->closing) updateInterest(*c);
  loop_.addTimer(std::chrono::milliseconds(kDrainMs), [this] {
    eng::Log("server: requests still in flight after %d ms; stopping", kDrainMs);
    loop_.stop();
  });
}

bool GameServer::drained() const {
  if (!pendingHashes_.empty() || lateAnswers_ > 0 || backup_.busy()) return false;
  // Answers and lines to everybody not yet written wait in the out queues.
  for (const auto& [id, c] : conns_)
    if (!c->closing && (c->loginWaitTimer || c->arrivalTimer || !c->out.empty())) return false;
  return true;
}

// Returns true if the loop ended well and no turn's commit failed.
bool GameServer::run() {
  const bool ok = loop_.run();
  // Orderly stop: every online role's survival time is written.
  for (auto& [id, c] : conns_)
    if (!c->closing) drop(*c, "server stopping");
  // The loop has ended, so its turn hook no longer runs. This call performs the closes queued
  // above and commits what they wrote.
  endTurn();
  return ok && !storeFailed_;
}

void GameServer::flushDirty() {
  std::vector<uint64_t> ids;
  ids.swap(dirty_);
  std::vector<Connection*> targets;
  targets.reserve(ids.size());
  for (uint64_t id : ids) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) continue;
    it->second->dirty = false;
    if (!it->second->closing) targets.push_back(it->second.get());
  }
  // A write's time is charged to its connection's work budget.
  if (targets.size() < kParallelWritesFrom || writers_.threads() == 0) {
    for (Connection* c : targets) {
      const auto began = Clock::now();
      writeTo(*c);
      work_.charge(c->work, c->addr, Clock::now() - began, Clock::now());
    }
    return;
  }
  // The socket writes, each connection on one thread; what follows from
  // them (a drop, the interest in EPOLLOUT) back on the loop.
  std::vector<uint8_t> written(targets.size());
  std::vector<Clock::duration> took(targets.size());
  writers_.forEach(targets.size(), [&](size_t i) {
    const auto began = Clock::now();
    written[i] = writeOut(*targets[i]);
    took[i] = Clock::now() - began;
  });
  parallelFlushes_.fetch_add(1, std::memory_order_relaxed);
  const auto now = Clock::now();
  for (size_t i = 0; i < targets.size(); ++i) {
    work_.charge(targets[i]->work, targets[i]->addr, took[i], now);
    afterWrite(*targets[i], written[i] != 0);
  }
}

// A closing connection counts as gone, so late events, timers and hashing results leave it alone
// although it is still in conns_ until the turn ends.
Connection* GameServer::find(uint64_t connId) {
  const auto it = conns_.find(connId);
  return it == conns_.end() || it->second->closing ? nullptr : it->second.get();
}

void GameServer::onAccept() {
  for (int i = 0; i < 64; ++i) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) pauseAccepting();
      if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
      return;  // EAGAIN: nothing more to accept
    }
    const uint32_t peerAddr = ntohl(addr.sin_addr.s_addr);
    const bool full = static_cast<int>(conns_.size()) >= cfg_.maxConnections;
    if (full || !peers_.openConnection(peerAddr)) {
      counters_.refuse(full ? "max_connections" : "max_connections_per_address");
      if (acceptLog_.allow(Clock::now(), cfg_.logLinesPerMin))
        eng::Log("server: connection refused (%zu open, at most %d, %d per address)", conns_.size(),
                 cfg_.maxConnections, cfg_.maxConnectionsPerAddress);
      close(fd);
      continue;
    }
    setSocketOptions(fd);
    auto c = std::make_unique<Connection>();
    c->id = nextConnId_++;
    c->fd = fd;
    c->addr = peerAddr;
    char ip[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &addr.sin_addr, ip, sizeof ip);
    c->peer = std::string(ip) + ":" + std::to_string(ntohs(addr.sin_port));
    const uint64_t id = c->id;
    c->interest = EPOLLIN | EPOLLRDHUP;
    if (!loop_.add(fd, c->interest, [this, id](uint32_t ev) { onEvent(id, ev); })) {
      peers_.closeConnection(peerAddr);
      close(fd);
      continue;
    }
    if (!opt_.echo) {
      c->loginTimer = loop_.addTimer(std::chrono::seconds(cfg_.loginTimeoutS), [this, id] {
        if (Connection* conn = find(id); conn && !conn->loggedIn()) {
          counters_.refuse("login_timeout_s");
          drop(*conn, "no login in time");
        }
      });
    }
    byFd_[fd] = id;
    conns_.emplace(id, std::move(c));
  }
}

void GameServer::setSocketOptions(int fd) const {
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Keepalive finds a peer that vanished (a phone off the network) and frees its account.
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
  // A silent peer is given up after about idle + interval * count seconds: 60, 10 and 3 would make
  // 90.
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &cfg_.keepaliveIdleS, sizeof cfg_.keepaliveIdleS);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &cfg_.keepaliveIntervalS, sizeof cfg_.keepaliveIntervalS);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &cfg_.keepaliveCount, sizeof cfg_.keepaliveCount);
}

void GameServer::pauseAccepting() {
  // The listener stays readable while accept fails: watching it now would spin.
  if (acceptPaused_) return;
  acceptPaused_ = true;
  const int err = errno;
  counters_.refuse("descriptors");
  loop_.modify(listenFd_, 0);
  if (acceptLog_.allow(Clock::now(), cfg_.logLinesPerMin))
    eng::Log("server: cannot accept (%s, %zu connections open); new connections wait %d ms", std::strerror(err),
             conns_.size(), cfg_.acceptBackoffMs);
  loop_.addTimer(std::chrono::milliseconds(cfg_.acceptBackoffMs), [this] {
    acceptPaused_ = false;
    loop_.modify(listenFd_, EPOLLIN);
  });
}

void GameServer::onEvent(uint64_t connId, uint32_t events) {
  Connection* c = find(connId);
  if (!c) return;
  if (events & (EPOLLERR | EPOLLHUP)) {
    drop(*c, "socket error");
    return;
  }
  if ((events & EPOLLOUT) && !c->dirty) {
    // Written in the flush after this turn's commit, with anything queued now.
    c->dirty = true;
    dirty_.push_back(c->id);
  }
  if (c->closing) return;
  if (c->paused()) {
    // Not reading while a job is out; a peer that hangs up is still noticed.
    // Reading is switched off only now that bytes wait: most peers send
    // nothing while their login is checked.
    if (events & EPOLLRDHUP) drop(*c, "peer closed");
    else updateInterest(*c);
    return;
  }
  if (!(events & (EPOLLIN | EPOLLRDHUP))) return;
  // A heavy connection's bytes stay in the kernel until its turn in the backlog.
  if (!(events & EPOLLRDHUP) && work_.heavy(c->work, c->addr, Clock::now())) {
    defer(*c);
    return updateInterest(*c);
  }
  readFrom(*c);
}

void GameServer::readFrom(Connection& c) {
  // One bounded read per turn: a busy peer cannot starve the others.
  const auto began = Clock::now();
  const ssize_t n = ::read(c.fd, scratch_.data(), scratch_.size());
  work_.charge(c.work, c.addr, Clock::now() - began, Clock::now());
  if (n == 0) {
    drop(c, "peer closed");
    return;
  }
  if (n < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) drop(c, "read error");
    return;
  }
  feed(c, std::span<const uint8_t>(scratch_.data(), static_cast<size_t>(n)));
}

void GameServer::feed(Connection& c, std::span<const uint8_t> bytes) {
  for (;;) {
    for (;;) {
      if (c.closing) return;
      if (c.paused()) {
        // Held (at most one read's worth) until the job's answer is done.
        c.held.insert(c.held.end(), bytes.begin(), bytes.end());
        return;
      }
      if (waitForWork(c)) continue;  // paused: the bytes are held above
      const auto r = c.cutter.Next();
      if (r.status == FrameCutter::Status::NeedMore) break;
      if (r.status == FrameCutter::Status::BadLength) {
        drop(c, "frame length out of range");
        return;
      }
      const auto began = Clock::now();
      const int64_t changesBefore = store_.changes();
      handleFrame(c, r.body);
      work_.charge(c.work, c.addr, Clock::now() - began, Clock::now());
      if (store_.changes() != changesBefore && !c.wroteThisTurn) {
        c.wroteThisTurn = true;
        turnWriters_.push_back(c.id);
      }
    }
    if (bytes.empty()) return;
    const int took = c.cutter.Append(bytes);
    if (took == 0) {  // cannot happen with frames of at most 1000 bytes; never spin
      drop(c, "receive buffer stuck");
      return;
    }
    bytes = bytes.subspan(static_cast<size_t>(took));
  }
}

bool GameServer::waitForWork(Connection& c) {
  const auto now = Clock::now();
  const auto wait = work_.wait(c.work, c.addr, now);
  if (wait <= Clock::duration::zero()) {
    if (!mustDefer(c, now)) return false;
    defer(c);
    return true;
  }
  const uint64_t id = c.id;
  c.workWaitTimer = loop_.addTimer(std::chrono::ceil<std::chrono::milliseconds>(wait), [this, id] {
    Connection* conn = find(id);
    if (!conn) return;
    conn->workWaitTimer = 0;
    if (!conn->paused()) resume(*conn);
  });
  return true;
}

bool GameServer::mustDefer(Connection& c, Clock::time_point now) {
  if (!servingBacklog_) return work_.heavy(c.work, c.addr, now);
  // In the backlog's slice each connection it visits has one request at least.
  const bool first = !visitServed_;
  visitServed_ = true;
  return !first && now >= backlogSliceEnd_;
}

void GameServer::defer(Connection& c) {
  if (c.deferred) return;
  c.deferred = true;
  backlog_.push_back(c.id);
}

void GameServer::serveBacklog() {
  // Heavy connections, first come first, until the slice is spent; one that
  // still has requests goes to the back. Its bytes are read here, not with
  // the others, so its backlog stays in the kernel and pushes back on it.
  servingBacklog_ = true;
  backlogTurn_ = true;
  backlogSliceEnd_ = Clock::now() + std::chrono::microseconds(cfg_.backlogTurnUs);
  const size_t queued = backlog_.size();
  for (size_t visit = 0; visit < queued && !backlog_.empty(); ++visit) {
    if (visit > 0 && Clock::now() >= backlogSliceEnd_) break;  // the first visit always happens
    const uint64_t id = backlog_.front();
    backlog_.pop_front();
    Connection* c = find(id);
    if (!c || !c->deferred) continue;
    c->deferred = false;
    if (c->paused()) continue;  // waits for something else; back here when that is done
    visitServed_ = false;
    resume(*c);
    // Its next bytes, unless its requests already had their time.
    if (!c->paused() && !c->closing && !draining_ && (!visitServed_ || Clock::now() < backlogSliceEnd_)) {
      readFrom(*c);
      if (!c->closing) updateInterest(*c);
    }
  }
  servingBacklog_ = false;
}

// The held bytes are swapped out first because feed() may pause again and append to c.held while
// still reading them. It is called even with nothing held, as the cutter may contain whole frames.
void GameServer::resume(Connection& c) {
  std::vector<uint8_t> held;
  held.swap(c.held);
  feed(c, held);
  if (!c.closing) updateInterest(c);
}

void GameServer::updateInterest(Connection& c) {
  // Reading pauses while a hashing job is out; hang-ups are always watched.
  // While stopping, nothing more is read.
  const uint32_t events = EPOLLRDHUP | (c.paused() || draining_ ? 0u : EPOLLIN) | (c.writeArmed ? EPOLLOUT : 0u);
  if (events == c.interest) return;
  c.interest = events;
  loop_.modify(c.fd, events);
}

bool GameServer::startHash(Connection& c, HashJob::Kind kind, std::string_view password, std::string stored,
                           PendingHash what) {
  // Only jobs still in the pool count: a busy turn reads many requests before
  // the pool's descriptor comes up, and the workers may have answered meanwhile.
  auto inPool = [this] { return static_cast<int>(pendingHashes_.size() - finishedHashes_.size()); };
  if (inPool() >= cfg_.pwhashQueueMax) takeFinishedHashes();
  if (inPool() >= cfg_.pwhashQueueMax) {
    connLog(c, "server: hashing queue full (%d jobs); request on connection %llu refused", cfg_.pwhashQueueMax,
            static_cast<unsigned long long>(c.id));
    return false;
  }
  if (!peers_.startHash(c.addr)) {
    connLog(c, "server: address of connection %llu holds its share of the hashing queue (%d); request refused",
            static_cast<unsigned long long>(c.id), cfg_.pwhashQueuePerAddress);
    return false;
  }
  HashJob job;
  job.ticket = nextTicket_++;
  job.kind = kind;
  job.password = Secret(password);
  job.text = std::move(stored);
  what.connId = c.id;
  what.addr = c.addr;
  pendingHashes_.emplace(job.ticket, std::move(what));
  c.hashTicket = job.ticket;
  pool_.submit(std::move(job));
  return true;
}

void GameServer::takeFinishedHashes() {
  for (HashJob& job : pool_.collect()) finishedHashes_.push_back(std::move(job));
}

void GameServer::onHashDone() {
  takeFinishedHashes();
  std::vector<HashJob> finished;
  finished.swap(finishedHashes_);
  for (HashJob& job : finished) {
    const auto it = pendingHashes_.find(job.ticket);
    if (it == pendingHashes_.end()) continue;
    const PendingHash what = std::move(it->second);
    pendingHashes_.erase(it);
    peers_.endHash(what.addr);
    // Looked up by id: the connection may have closed while the job ran.
    Connection* c = find(what.connId);
    if (!c || c->hashTicket != job.ticket) {
      // Its connection never logged in: the line shares their budget.
      if (anonLog_.allow(Clock::now(), cfg_.anonymousLogLinesPerMin))
        eng::Log("server: hashing result for closed connection %llu dropped",
                 static_cast<unsigned long long>(what.connId));
      continue;
    }
    c->hashTicket = 0;
    finishHash(*c, job, what);
    if (!c->paused()) unpark(c->id);
    if (!c->closing) resume(*c);
  }
}

void GameServer::unpark(uint64_t connId) {
  const auto it = parkedSince_.find(connId);
  if (it == parkedSince_.end()) return;
  turnRequests_.push_back(it->second);
  parkedSince_.erase(it);
}

void GameServer::send(Connection& c, const BodyWriter& body) {
  if (c.closing) return;
  SFrame frame;
  if (!body.ok() || !BuildFrame(body.body(), true, frame)) {
    eng::Log("server: answer too long for one frame, not sent");
    return;
  }
  sendFrame(c, frame);
}

bool GameServer::roomFor(Connection& c, size_t bytes) {
  if (c.closing) return false;
  if (c.pendingOut() + bytes > static_cast<size_t>(cfg_.maxOutputBytes)) {
    counters_.refuse("max_output_bytes");
    drop(c, "output buffer over its limit (peer not reading)");
    return false;
  }
  return true;
}

void GameServer::markDirty(Connection& c, bool urgent) {
  if (urgent && !c.dirty) {
    c.dirty = true;
    dirty_.push_back(c.id);
  } else if (!urgent && !c.dirty && !c.lazy) {
    c.lazy = true;
    receivers_.gather(c.id);
  }
}

void GameServer::sendFrame(Connection& c, const SFrame& frame, bool urgent) {
  if (!roomFor(c, static_cast<size_t>(frame.m_nSize))) return;
  c.out.push(frame.Bytes());
  markDirty(c, urgent);
}

void GameServer::broadcast(const SFrame& frame, const Connection* except) {
  // Framed once into the batch's shared block; each receiver holds a slice.
  if (!batch_ || batch_->size() + static_cast<size_t>(frame.m_nSize) > kBatchBlockBytes) {
    batch_ = std::make_shared<std::vector<uint8_t>>();
    batch_->reserve(kBatchBlockBytes);
  }
  const size_t off = batch_->size();
  const auto bytes = frame.Bytes();
  batch_->insert(batch_->end(), bytes.begin(), bytes.end());
  for (auto& [id, other] : conns_) {
    if (other.get() == except || !other->entered || other->closing || !lineRoomFor(*other, bytes.size())) continue;
    other->out.pushShared(batch_, off, bytes.size());
    markDirty(*other, false);
  }
}

bool GameServer::lineRoomFor(Connection& c, size_t bytes) {
  // Half the output limit is kept for the peer's own answers, so lines to
  // everybody never push a slow reader over it.
  if (c.pendingOut() + bytes <= static_cast<size_t>(cfg_.maxOutputBytes) / 2) return true;
  if (c.linesDropped++ == 0)
    connLog(c, "server: connection %llu reads too slowly; lines to everybody are dropped for it",
            static_cast<unsigned long long>(c.id));
  linesDropped_.fetch_add(1, std::memory_order_relaxed);
  return false;
}

bool GameServer::writeOut(Connection& c) {
  bool blocked = false;
  const uint64_t before = c.out.writeCalls();
  const bool written = c.out.writeTo(c.fd, blocked);
  socketWrites_.fetch_add(c.out.writeCalls() - before, std::memory_order_relaxed);
  return written;
}

void GameServer::writeTo(Connection& c) { afterWrite(c, writeOut(c)); }

void GameServer::afterWrite(Connection& c, bool written) {
  if (!written) {
    drop(c, "write error");
    return;
  }
  if (c.out.empty() && c.closeAfterFlush) {
    drop(c, "closed after its last answer");
    return;
  }
  const bool wantOut = !c.out.empty();
  if (wantOut != c.writeArmed) {
    c.writeArmed = wantOut;
    updateInterest(c);
  }
}

void GameServer::drop(Connection& c, const char* reason) {
  if (c.closing) return;
  c.closing = true;
  closing_.push_back(c.id);
  const unsigned long long held = c.log.takeSuppressed();
  if (!anonymousLogAllowed(c)) return;
  std::string counts;
  if (held > 0) counts += " (" + std::to_string(held) + " log lines about it suppressed)";
  if (c.linesDropped > 0) counts += " (" + std::to_string(c.linesDropped) + " lines to everybody dropped for it)";
  eng::Log("server: connection %llu (%s) closed: %s%s", static_cast<unsigned long long>(c.id), c.peer.c_str(), reason,
           counts.c_str());
}

// Connections not logged in share one log budget, so opening many of them does not multiply the
// log lines. Logged-in ones pass freely here.
bool GameServer::anonymousLogAllowed(const Connection& c) {
  if (c.loggedIn()) return true;
  if (!anonLog_.allow(Clock::now(), cfg_.anonymousLogLinesPerMin)) return false;
  if (const unsigned long long held = anonLog_.takeSuppressed(); held > 0)
    eng::Log("server: %llu log lines about connections not logged in suppressed", held);
  return true;
}

void GameServer::connLog(Connection& c, const char* format, ...) {
  // The connection's own budget is asked first, so one that has spent it does not use up the
  // shared one as well.
  if (!c.log.allow(Clock::now(), cfg_.logLinesPerMin) || !anonymousLogAllowed(c)) return;
  if (const unsigned long long held = c.log.takeSuppressed(); held > 0)
    eng::Log("server: connection %llu: %llu log lines suppressed", static_cast<unsigned long long>(c.id), held);
  std::array<char, 1024> line{};
  va_list args;
  va_start(args, format);
  std::vsnprintf(line.data(), line.size(), format, args);
  va_end(args);
  // Passed as an argument, not as the format, so a percent sign in the text is printed as it is.
  // Lines are cut at 1023 characters.
  eng::Log("%s", line.data());
}

void GameServer::noteUnusable(Connection& c) {
  if (c.unusable.over(Clock::now(), cfg_.unusableRequestsPerMin)) {
    counters_.refuse("unusable_requests_per_min");
    drop(c, "too many requests it cannot use");
  }
}

void GameServer::finalizeClose(Connection& c) {
  if (c.loginTimer) loop_.cancelTimer(c.loginTimer);
  if (c.loginWaitTimer) loop_.cancelTimer(c.loginWaitTimer);
  if (c.workWaitTimer) loop_.cancelTimer(c.workWaitTimer);
  peers_.closeConnection(c.addr);
  if (c.sleepTimer) loop_.cancelTimer(c.sleepTimer);
  if (c.arrivalTimer) loop_.cancelTimer(c.arrivalTimer);
  if (c.role && c.entered) {
    if (!c.poisoned) {
      try {
        store_.beginRequest();
        settleLifeTime(c);
        store_.endRequest(true);
      } catch (const SqlError& e) {
        eng::Log("server: could not save role on close: %s", e.what());
      }
    }
    if (c.role->mapId >= 0 && c.role->mapId < kMapAreas) --mapCounts_[c.role->mapId];
  }
  if (c.loggedIn()) {
    const auto it = onlineAccounts_.find(c.accountId);
    if (it != onlineAccounts_.end() && it->second == c.id) onlineAccounts_.erase(it);
  }
  parkedSince_.erase(c.id);
  loop_.remove(c.fd);
  byFd_.erase(c.fd);
  ::close(c.fd);
}

void GameServer::chargeCommit(Clock::duration took) {
  // The commit is shared work: the connections whose requests wrote this
  // turn pay for it in equal parts.
  std::vector<uint64_t> writers;
  writers.swap(turnWriters_);
  if (writers.empty()) return;
  if (backlogTurn_) restBacklog(took);
  const auto share = took / static_cast<long>(writers.size());
  const auto now = Clock::now();
  for (uint64_t id : writers) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) continue;
    it->second->wroteThisTurn = false;
    work_.charge(it->second->work, it->second->addr, share, now);
  }
}

void GameServer::restBacklog(Clock::duration commit) {
  // A commit that writes waits for the disk, and nothing else runs meanwhile:
  // the backlog's commits may take a small share of the loop at most, so
  // they are not what the others' answers wait behind.
  const auto rest = std::min<Clock::duration>(commit * cfg_.backlogCommitRest, std::chrono::seconds(1));
  backlogRestUntil_ = Clock::now() + rest;
  loop_.addTimer(std::chrono::ceil<std::chrono::milliseconds>(rest), [] {});  // the loop wakes when it is over
}

void GameServer::endTurn() {
  // Results are also taken every turn while jobs are out, so none waits on
  // the pool's descriptor being reported (a busy turn may not report it).
  if (pool_.busy() || !finishedHashes_.empty()) onHashDone();
  // Closing writes too (survival time), so it comes before the commit.
  auto closeAll = [this] {
    while (!closing_.empty()) {
      const uint64_t id = closing_.back();
      closing_.pop_back();
      const auto it = conns_.find(id);
      if (it == conns_.end()) continue;
      finalizeClose(*it->second);
      conns_.erase(it);
    }
  };
  closeAll();
  try {
    if (store_.inTurn()) commits_.fetch_add(1, std::memory_order_relaxed);
    const auto began = Clock::now();
    store_.commitTurn();
    chargeCommit(Clock::now() - began);
    backlogTurn_ = false;
  } catch (const SqlError& e) {
    // The answers of this turn report changes that are not stored: none may go out.
    // Memory is ahead of the store now: no role is saved from it on the way out.
    eng::Log("server: commit failed (%s); stopping", e.what());
    for (auto& [id, c] : conns_) c->out.clear(), c->poisoned = true;
    if (adminSocket_) adminSocket_->failPending("the change could not be committed; the server stops"), adminSocket_->flush();
    storeFailed_ = true;
    loop_.stop();
    return;
  }
  if (adminSocket_) adminSocket_->flush();
  flushDirty();
  const auto written = Clock::now();
  for (const auto read : turnRequests_)
    counters_.latency.observe(std::chrono::duration<double>(written - read).count());
  turnRequests_.clear();
  if (!closing_.empty()) {
    closeAll();
    try {
      store_.commitTurn();
    } catch (const SqlError& e) {
      eng::Log("server: commit failed (%s)", e.what());
    }
  }
  if (draining_ && drained()) loop_.stop();
}

}  // namespace srv
