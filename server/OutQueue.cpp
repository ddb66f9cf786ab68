#include "server/OutQueue.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace srv {
namespace {
constexpr size_t kOwnBlockBytes = 16384;  // an own block takes appends up to this size
constexpr size_t kMaxIov = 64;            // slices per write
constexpr size_t kSpareBytes = 2048;      // a written block up to this size is kept for reuse
// Broadcast lines merge into slices up to this size: an answer waits behind
// at most one slice that has begun to go out, not behind the whole backlog.
constexpr size_t kSharedSliceBytes = 4096;
}  // namespace

void OutQueue::push(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  if (!own_.empty()) {
    Slice& last = own_.back();
    if (last.own && last.off + last.len == last.block->size() && last.block->size() + bytes.size() <= kOwnBlockBytes) {
      last.block->insert(last.block->end(), bytes.begin(), bytes.end());
      last.len += bytes.size();
      size_ += bytes.size();
      return;
    }
  }
  // The block of the last answers, once written, takes the next ones: no
  // allocation per answer.
  OutBlock block = spare_ ? std::move(spare_) : std::make_shared<std::vector<uint8_t>>();
  block->reserve(std::max(bytes.size(), size_t{1024}));
  block->assign(bytes.begin(), bytes.end());
  own_.push_back({std::move(block), 0, bytes.size(), true});
  size_ += bytes.size();
}

void OutQueue::pushShared(const OutBlock& block, size_t off, size_t len) {
  if (len == 0) return;
  if (!shared_.empty()) {
    Slice& last = shared_.back();
    const bool busy = sharedStarted_ && shared_.size() == 1;  // its end is fixed once it goes out
    if (!busy && last.block == block && last.off + last.len == off && last.len + len <= kSharedSliceBytes) {
      last.len += len;
      size_ += len;
      return;
    }
  }
  shared_.push_back({block, off, len, false});
  size_ += len;
}

void OutQueue::clear() {
  own_.clear();
  shared_.clear();
  // writeTo reads shared_.front() whenever this is set, so it must not outlive the slices.
  sharedStarted_ = false;
  size_ = 0;
}

// Written in this order: a shared slice already begun, own answers, the
// other shared slices. Takes `n` written bytes off in that order.
void OutQueue::consume(size_t n) {
  size_ -= n;
  const auto take = [&](std::deque<Slice>& q) {
    Slice& s = q.front();
    const size_t k = std::min(n, s.len);
    s.off += k;
    s.len -= k;
    n -= k;
    if (s.len > 0) return false;
    if (s.own && !spare_ && s.block.use_count() == 1 && s.block->capacity() <= kSpareBytes) {
      spare_ = std::move(s.block);
      spare_->clear();
    }
    q.pop_front();
    return true;
  };
  if (sharedStarted_ && n > 0 && take(shared_)) sharedStarted_ = false;
  while (n > 0 && !own_.empty()) take(own_);
  while (n > 0 && !shared_.empty())
    if (!take(shared_)) sharedStarted_ = true;
}

bool OutQueue::writeTo(int fd, bool& blocked) {
  blocked = false;
  std::array<iovec, kMaxIov> iov{};
  while (size_ > 0) {
    size_t count = 0;
    const auto add = [&](const Slice& s) {
      if (count < kMaxIov) iov[count++] = {s.block->data() + s.off, s.len};
    };
    if (sharedStarted_) add(shared_.front());
    for (const Slice& s : own_) add(s);
    for (size_t i = sharedStarted_ ? 1 : 0; i < shared_.size(); ++i) add(shared_[i]);
    msghdr msg{};
    msg.msg_iov = iov.data();
    msg.msg_iovlen = count;
    const ssize_t n = ::sendmsg(fd, &msg, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        blocked = true;
        return true;
      }
      return false;
    }
    ++writeCalls_;
    consume(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace srv
