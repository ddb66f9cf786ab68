#pragma once
// Bytes waiting to be written to one peer, as slices of blocks. A connection's
// own answers go into blocks of its own; a broadcast is framed once into a
// shared block and every receiver holds a slice of it, so a line sent to a
// thousand peers is written from one copy. Consecutive lines of one shared
// block merge into one slice (of a few KB), and a write sends many slices in
// one call.
//
// Own answers go out before broadcast lines still waiting (a peer's answer
// never queues behind a backlog of other players' chat); a broadcast slice
// that has begun to go out is finished first, so frames are never cut, and
// an answer waits behind at most that one slice.
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

namespace srv {

using OutBlock = std::shared_ptr<std::vector<uint8_t>>;

class OutQueue {
 public:
  // Copies `bytes` to the end of the queue.
  void push(std::span<const uint8_t> bytes);
  // Queues `block[off, off + len)` without copying. The block may grow
  // afterwards (slices keep offsets), but bytes already queued never change.
  void pushShared(const OutBlock& block, size_t off, size_t len);

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear();

  // Writes what the socket takes without blocking. Returns false on a write
  // error (the peer is gone); `blocked` tells that the socket is full.
  bool writeTo(int fd, bool& blocked);
  // Write calls that sent something, since the queue was made.
  uint64_t writeCalls() const { return writeCalls_; }

 private:
  struct Slice {
    OutBlock block;
    size_t off = 0;
    size_t len = 0;
    bool own = false;  // a block of this queue alone: may be appended to
  };
  void consume(size_t n);

  std::deque<Slice> own_;
  std::deque<Slice> shared_;
  bool sharedStarted_ = false;  // the first shared slice is partly written
  size_t size_ = 0;
  uint64_t writeCalls_ = 0;
  OutBlock spare_;  // an own block written out, kept for the next answers
};

}  // namespace srv
