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
}  // namespace

void OutQueue::push(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  if (!slices_.empty()) {
    Slice& last = slices_.back();
    if (last.own && last.off + last.len == last.block->size() && last.block->size() + bytes.size() <= kOwnBlockBytes) {
      last.block->insert(last.block->end(), bytes.begin(), bytes.end());
      last.len += bytes.size();
      size_ += bytes.size();
      return;
    }
  }
  auto block = std::make_shared<std::vector<uint8_t>>();
  block->reserve(std::max(bytes.size(), size_t{1024}));
  block->assign(bytes.begin(), bytes.end());
  slices_.push_back({std::move(block), 0, bytes.size(), true});
  size_ += bytes.size();
}

void OutQueue::pushShared(const OutBlock& block, size_t off, size_t len) {
  if (len == 0) return;
  if (!slices_.empty()) {
    Slice& last = slices_.back();
    if (!last.own && last.block == block && last.off + last.len == off) {
      last.len += len;
      size_ += len;
      return;
    }
  }
  slices_.push_back({block, off, len, false});
  size_ += len;
}

void OutQueue::clear() {
  slices_.clear();
  size_ = 0;
}

void OutQueue::popFront(size_t n) {
  size_ -= n;
  while (n > 0) {
    Slice& s = slices_.front();
    if (n < s.len) {
      s.off += n;
      s.len -= n;
      return;
    }
    n -= s.len;
    slices_.pop_front();
  }
}

bool OutQueue::writeTo(int fd, bool& blocked) {
  blocked = false;
  std::array<iovec, kMaxIov> iov{};
  while (size_ > 0) {
    size_t count = 0;
    for (const Slice& s : slices_) {
      if (count == kMaxIov) break;
      iov[count++] = {s.block->data() + s.off, s.len};
    }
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
    popFront(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace srv
