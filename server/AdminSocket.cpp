/*
 * Carries operator commands over a Unix socket, with both the server's end and the client's end
 * here. The server side binds the socket file, admits peers of its own user, splits each finished
 * request at its NUL bytes and passes the words to the handler; answers go back through
 * RequestPeers by request id. The client side, AdminRequest, writes the same format, shuts down
 * its sending side and reads until the connection closes. Both ends use SocketAddress to reach
 * long paths. A handler has to be set before the first request arrives, as an empty std::function
 * throws when called.
 */
#include "server/AdminSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Log.h"

namespace srv {
namespace {

// A socket's address. A path longer than a socket address holds is reached
// through its folder, opened here and named as /proc/self/fd/N/NAME while the
// address is in use.
class SocketAddress {
 public:
  SocketAddress() = default;
  ~SocketAddress() {
    if (dirFd_ >= 0) ::close(dirFd_);
  }
  // Not copyable, because two objects would close the same folder descriptor.
  SocketAddress(const SocketAddress&) = delete;
  SocketAddress& operator=(const SocketAddress&) = delete;

  // Fills the address for `path`, or returns false with a message. The object must outlive the
  // bind or connect that uses it, since a long path is resolved through the descriptor it holds.
  bool make(const std::string& path, std::string& error) {
    addr_ = {};
    addr_.sun_family = AF_UNIX;
    std::string name = path;
    // The comparison is >= because the ending NUL needs a byte as well: with the 108 bytes Linux
    // has, a path of 107 still fits directly.
    if (name.size() >= sizeof addr_.sun_path) {
      const auto slash = path.rfind('/');
      const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
      dirFd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      // "/data/db.admin" with descriptor 7 becomes "/proc/self/fd/7/db.admin". Without a slash,
      // npos + 1 wraps to 0, so the whole path is the name and the folder is ".".
      name = "/proc/self/fd/" + std::to_string(dirFd_) + "/" + path.substr(slash + 1);
      // A file name that is too long by itself cannot be shortened this way and is refused.
      if (dirFd_ < 0 || name.size() >= sizeof addr_.sun_path) {
        error = "admin socket path cannot be reached: " + path;
        return false;
      }
    }
    std::memcpy(addr_.sun_path, name.c_str(), name.size() + 1);
    return true;
  }
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&addr_); }
  socklen_t size() const { return sizeof addr_; }

 private:
  sockaddr_un addr_{};
  int dirFd_ = -1;
};

// True when a server answers on the socket at `addr`.
bool Answers(const SocketAddress& addr) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A socket file whose server has ended refuses the connection, which tells a leftover from one
  // in use.
  const bool ok = connect(fd, addr.get(), addr.size()) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

AdminSocket::~AdminSocket() {
  // path_ is set only once open() has succeeded, so a failed open never removes the socket of
  // another server here.
  if (!path_.empty()) unlink(path_.c_str());
}

bool AdminSocket::open(const std::string& path, std::string& error) {
  SocketAddress addr;
  if (!addr.make(path, error)) return false;
  struct stat st {};
  // lstat does not follow links, so a symbolic link at the path counts as "not a socket" and is
  // left alone.
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      error = "admin socket path exists and is not a socket: " + path;
      return false;
    }
    if (Answers(addr)) {
      error = "another server answers on the admin socket " + path + " (same database?)";
      return false;
    }
    unlink(path.c_str());  // left by a server that crashed
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("admin socket: ") + std::strerror(errno);
    return false;
  }
  // Created without group or other rights, so no other user can connect.
  const mode_t old = umask(0177);
  const bool bound = bind(fd, addr.get(), addr.size()) == 0;
  // The umask belongs to the whole process, so it is put back right after the bind, whether that
  // worked or not.
  umask(old);
  if (!bound || chmod(path.c_str(), 0600) != 0 || ::listen(fd, 16) != 0) {
    error = "cannot open admin socket " + path + ": " + std::strerror(errno);
    // Removes the file only if this call created it.
    if (bound) unlink(path.c_str());
    ::close(fd);
    return false;
  }
  path_ = path;
  // The file mode keeps others out; the peer's user is checked as well.
  const auto admit = [](int peer) {
    ucred cred{};
    socklen_t len = sizeof cred;
    // Compares the user the kernel recorded for the peer with the server's effective user; a
    // failed lookup also refuses.
    if (getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid()) return true;
    eng::Log("admin: connection of uid %u refused", static_cast<unsigned>(cred.uid));
    return false;
  };
  // A request ends when the peer shuts its side down.
  const auto complete = [](const std::string&, bool closed) { return closed; };
  peers_.serve(fd, admit, complete, [this](uint64_t id, const std::string& in, bool tooLong) { request(id, in, tooLong); });
  return true;
}

void AdminSocket::request(uint64_t id, const std::string& in, bool tooLong) {
  // Tested first, so a request over the limit is never split or run.
  if (tooLong) return answer(id, false, "request longer than " + std::to_string(kMaxRequestBytes) + " bytes");
  if (in.empty()) return answer(id, false, "empty request");
  // With a NUL at the very end, the find in the loop below always succeeds and at least one word
  // results. "kick\0" followed by "12\0" gives the two words kick and 12; two NULs in a row give
  // an empty word.
  if (in.back() != '\0') return answer(id, false, "request not ended by a NUL byte");
  std::vector<std::string> args;
  for (size_t start = 0; start < in.size();) {
    const size_t end = in.find('\0', start);
    args.push_back(in.substr(start, end - start));
    start = end + 1;
  }
  handler_(id, args);
}

void AdminSocket::answer(uint64_t request, bool ok, const std::string& text) {
  // The prefixes are what AdminRequest tells success from failure by, so both sides must change
  // together.
  peers_.answer(request, ok ? "ok\n" + text : "error: " + text + "\n", true);
}

// Blocks until the server closes the connection. `text` receives the answer or the reason for the
// failure.
bool AdminRequest(const std::string& path, const std::vector<std::string>& args, std::string& text) {
  SocketAddress addr;
  if (!addr.make(path, text)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || connect(fd, addr.get(), addr.size()) != 0) {
    // The message is built before the close, which could change errno.
    text = "cannot reach the server at " + path + ": " + std::strerror(errno) + " (is it running on this database?)";
    if (fd >= 0) ::close(fd);
    return false;
  }
  std::string request;
  for (const std::string& a : args) request += a + '\0';
  size_t sent = 0;
  while (sent < request.size()) {
    // With MSG_NOSIGNAL a server that has gone gives an error here instead of a SIGPIPE that would
    // end the client. The loop then stops sending, and any answer already on its way is still
    // read.
    const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0 && errno != EINTR) break;
    if (n > 0) sent += static_cast<size_t>(n);
  }
  // Marks the end of the request. The server waits for this before it handles the command.
  shutdown(fd, SHUT_WR);
  std::string answer;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) answer.append(buf, static_cast<size_t>(n));
    else if (n < 0 && errno == EINTR) continue;
    else break;
  }
  ::close(fd);
  if (answer.rfind("ok\n", 0) == 0) {
    text = answer.substr(3);
    return true;
  }
  if (answer.rfind("error: ", 0) == 0) {
    text = answer.substr(7);
    // Takes off the newline the server adds to errors, so the text matches the message as it was
    // given.
    if (!text.empty() && text.back() == '\n') text.pop_back();
  } else {
    text = "the server closed the admin connection without an answer";
  }
  return false;
}

}  // namespace srv
