// The instance guard and the program's own windows on Linux, as locks of the user's own (see
// instances.h). A lock is an open file description's lock (F_OFD_SETLK): it goes with the last
// descriptor of it, so with the process, and never with a child that a library starts (every
// descriptor is opened close-on-exec).
#include "backends/linux/instances.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "backends/linux/qt_app.h"
#include "platform/system.h"

namespace plat::linux_qt {

namespace {

// A folder that only this user may enter (made if missing, when asked); false when it is anything
// else (a link, another user's, open to others), which must not be trusted with the locks.
bool PrivateFolder(const std::string& path, bool make) {
  if (make && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat s{};
  return lstat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode) && s.st_uid == geteuid() && (s.st_mode & 077) == 0;
}

// A part of a file name: ASCII letters, digits and ._- as they are, every other byte as %XX.
std::string NamePart(const std::string& text) {
  std::string out;
  for (const unsigned char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain || c == '.' || c == '_' || c == '-') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// The instances of one display are one set: a user may have a desktop on each of two displays.
// An X display's screen number names no other display (":0.1" is ":0").
std::string DisplayName() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland && *wayland) return NamePart(wayland);
  const char* x = std::getenv("DISPLAY");
  std::string name = x ? x : "";
  const std::size_t colon = name.rfind(':');
  const std::size_t dot = name.find('.', colon == std::string::npos ? 0 : colon);
  if (colon != std::string::npos && dot != std::string::npos) name.erase(dot);
  return NamePart(name);
}

// The path of one of the display's files, empty without the folder.
std::string InstancePath(const std::string& what) {
  const std::string folder = InstanceFolder();
  return folder.empty() ? std::string() : folder + "/" + DisplayName() + what;
}

std::string MarkPath(const std::string& title) { return InstancePath("." + NamePart(title) + ".window"); }
std::string FrontPath(const std::string& title) { return InstancePath("." + NamePart(title) + ".front"); }

// Takes the file's lock for as long as the descriptor is open: the descriptor, or -1 when another
// process holds it or the file cannot be had (busy is then true only for the first).
int TakeLock(const std::string& path, bool& busy) {
  busy = false;
  if (path.empty()) return -1;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  struct flock lock{};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return fd;
  busy = errno == EAGAIN || errno == EACCES;
  close(fd);
  return -1;
}

// True when a live process holds the file's lock; asking takes nothing.
bool LockHeld(const std::string& path) {
  if (path.empty()) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct flock lock{};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool held = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  close(fd);
  return held;
}

bool SocketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// A window's mark, and the socket on which another start asks for it to come to the front (a
// connection is the whole request).
struct Mark {
  int lock = -1;
  int listener = -1;
  std::unique_ptr<QSocketNotifier> requests;
  ~Mark() {
    requests.reset();
    if (listener >= 0) close(listener);
    if (lock >= 0) close(lock);
  }
};

std::map<std::string, std::unique_ptr<Mark>>& Marks() {
  static auto* marks = new std::map<std::string, std::unique_ptr<Mark>>;  // until the process ends
  return *marks;
}

void ListenForFront(Mark& mark, const std::string& title, std::function<void()> to_front) {
  sockaddr_un address;
  if (!to_front || !SocketAddress(FrontPath(title), address)) return;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // A socket left by an ended holder of the mark, which is ours now, is taken over.
  unlink(address.sun_path);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return;
  }
  mark.listener = fd;
  App();
  mark.requests = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(mark.requests.get(), &QSocketNotifier::activated, [fd, to_front = std::move(to_front)] {
    bool asked = false;
    for (int c; (c = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
      close(c);
      asked = true;
    }
    if (asked) to_front();
  });
}

}  // namespace

std::string InstanceFolder() {
  static const std::string folder = [] {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && PrivateFolder(runtime, false)) {
      const std::string mine = std::string(runtime) + "/brisalo";
      if (PrivateFolder(mine, true)) return mine;
    }
    const std::string shared = "/tmp/brisalo-" + std::to_string(geteuid());
    return PrivateFolder(shared, true) ? shared : std::string();
  }();
  return folder;
}

void MarkOwnWindow(const std::string& title, std::function<void()> to_front) {
  UnmarkOwnWindow(title);
  auto mark = std::make_unique<Mark>();
  bool busy = false;
  mark->lock = TakeLock(MarkPath(title), busy);
  if (mark->lock < 0) return;
  ListenForFront(*mark, title, std::move(to_front));
  Marks()[title] = std::move(mark);
}

void UnmarkOwnWindow(const std::string& title) { Marks().erase(title); }

}  // namespace plat::linux_qt

namespace plat {

bool ClaimInstanceGuard() {
  bool busy = false;
  // Kept open for the life of the process on purpose: the lock is the claim.
  const int fd = linux_qt::TakeLock(linux_qt::InstancePath(".instance"), busy);
  return fd >= 0 || !busy;
}

bool FindOwnWindow(const std::string& title) { return linux_qt::LockHeld(linux_qt::MarkPath(title)); }

void BringOwnWindowToFront(const std::string& title) {
  sockaddr_un address;
  if (!linux_qt::SocketAddress(linux_qt::FrontPath(title), address)) return;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // Never waits: a window whose process does not take the request stays where it is.
  connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  close(fd);
}

}  // namespace plat
