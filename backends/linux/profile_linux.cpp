// The profile functions on Linux: our own INI engine over files in code page 932, converted with
// iconv. A write replaces the file atomically: the new content goes to a temporary file in the
// same folder, is flushed to disk and renamed over the old file, so that a crash or a full disk
// leaves the old file or the new one, never a torn one.
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "backends/linux/places.h"
#include "backends/shared/ini_text.h"
#include "platform/profile.h"

namespace {

// Converts between UTF-8 and code page 932. A character the target cannot hold becomes "?", as
// the Windows conversion's default character; an incomplete character at the end is dropped.
std::string Convert(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
  std::string out;
  char buf[1024];
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  while (in_left > 0) {
    char* o = buf;
    std::size_t o_left = sizeof buf;
    const std::size_t r = iconv(cd, &in, &in_left, &o, &o_left);
    out.append(buf, static_cast<std::size_t>(o - buf));
    if (r != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    if (errno == EINVAL) break;  // an incomplete character ends the text
    // EILSEQ: skip one character of the source and mark it.
    out += '?';
    std::size_t skip = 1;
    if (std::string(from) == "UTF-8") {
      const unsigned char c = static_cast<unsigned char>(*in);
      skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      // Never skip into what is not a continuation of this character.
      for (std::size_t k = 1; k < skip; ++k)
        if (k >= in_left || (static_cast<unsigned char>(in[k]) & 0xC0) != 0x80) {
          skip = k;
          break;
        }
    } else if (plat::ini::IsLeadByte(static_cast<unsigned char>(*in)) && in_left >= 2) {
      skip = 2;
    }
    in += skip;
    in_left -= skip;
  }
  iconv_close(cd);
  return out;
}

std::string ToCp932(const std::string& utf8) { return Convert(utf8.substr(0, utf8.find('\0')), "CP932", "UTF-8"); }
std::string FromCp932(const std::string& bytes) { return Convert(bytes, "UTF-8", "CP932"); }

std::string CPath(const std::string& path) { return path.substr(0, path.find('\0')); }

// The bytes of a regular file; none when it cannot be read (missing, a folder, no permission) or
// is too large to be a settings file (error EFBIG, nothing read). Opened without blocking so that
// a named pipe in its place cannot hang the program.
std::optional<std::string> ReadRegularFile(const std::string& path, int* error) {
  *error = 0;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = errno;
    return std::nullopt;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    close(fd);
    return std::nullopt;
  }
  if (static_cast<std::uint64_t>(st.st_size) > plat::kMaxIniFileBytes) {
    *error = EFBIG;
    close(fd);
    return std::nullopt;
  }
  std::string bytes;
  char buf[65536];
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  // Read no further than the limit, should the file grow while it is read.
  while (bytes.size() <= plat::kMaxIniFileBytes) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = errno;
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  if (bytes.size() > plat::kMaxIniFileBytes) {
    *error = EFBIG;
    return std::nullopt;
  }
  return bytes;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The cause of a failed write, from the error of the call that failed.
plat::IniWrite Cause(int error) {
  switch (error) {
    case EROFS: return plat::IniWrite::kReadOnly;
    case ENOSPC:
    case EDQUOT: return plat::IniWrite::kDiskFull;
    case EISDIR: return plat::IniWrite::kFolderInTheWay;
    case EACCES:
    case EPERM: return plat::IniWrite::kNoPermission;
    default: return plat::IniWrite::kFailed;
  }
}

// Replaces the file at path with bytes: temporary file beside it, flush, rename. 0, or the error
// of the call that failed.
int ReplaceFile(const std::string& path, const std::string& bytes) {
  // Through a symbolic link the file it names is replaced, and the link stays.
  std::string target = path;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) target = resolved;

  struct stat old {};
  const bool existed = stat(target.c_str(), &old) == 0;
  // A file marked read-only stays as it is: the rename would replace it, even for root.
  if (existed && (old.st_mode & 0222) == 0) return EROFS;
  // A new file gets the usual mode less the umask, as open applies it; a rewritten one keeps its own.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = target + ".new" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  int error = 0;
  const auto step = [&error](bool ok) {
    if (!ok && error == 0) error = errno != 0 ? errno : EIO;
    return ok;
  };
  errno = 0;
  bool ok = step(!existed || fchmod(fd, old.st_mode & 07777) == 0) && step(WriteAll(fd, bytes)) && step(fsync(fd) == 0);
  ok = step(close(fd) == 0) && ok;
  if (ok) ok = step(rename(temp.c_str(), target.c_str()) == 0);
  if (!ok) {
    unlink(temp.c_str());
    return error;
  }
  // Make the rename itself durable.
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return 0;
}

const plat::ini::Codec kCodec{ToCp932, FromCp932};

}  // namespace

namespace plat {

IniSnapshot ReadIniFile(const std::string& file) {
  int error = 0;
  return IniSnapshot{ReadRegularFile(CPath(file), &error)};
}

std::uint32_t ReadIniString(const IniSnapshot& ini, const std::string& section, const std::string& key,
                           const std::string& default_value, std::string& buffer, std::uint32_t size) {
  std::uint32_t copied = 0;
  const std::string utf8 = ini::ReadProfileValue(ini.bytes, section, key, default_value, size, kCodec, copied);
  buffer.assign(utf8.size() + 1, '\0');
  buffer.replace(0, utf8.size(), utf8);
  return copied;
}

std::uint32_t ReadIniString(const std::string& section, const std::string& key,
                           const std::string& default_value, std::string& buffer, std::uint32_t size,
                           const std::string& file) {
  return ReadIniString(ReadIniFile(file), section, key, default_value, buffer, size);
}

IniWrite WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                       const std::string& file) {
  const std::string path = CPath(file);
  int error = 0;
  auto text = ReadRegularFile(path, &error);
  // A file too large to be a settings file is replaced by a new one, as if there were none.
  if (!text && error == EFBIG) text = std::string();
  if (!text && error != ENOENT) return Cause(error);
  // The user's configuration folder of the program is made by the first save; any other missing
  // folder fails the write, as it does on Windows.
  const std::size_t slash = path.rfind('/');
  if (!text && slash != std::string::npos && path.substr(0, slash) == linux_places::UserSettingsFolder() &&
      !linux_places::MakeFolders(path.substr(0, slash)))
    return Cause(errno);
  const auto updated = ini::WriteProfileValue(text ? *text : std::string(), section, key, value, kCodec);
  if (!updated) return IniWrite::kRefused;
  const int failed = ReplaceFile(path, *updated);
  return failed == 0 ? IniWrite::kDone : Cause(failed);
}

bool CanOpenForReading(const std::string& path) {
  const int fd = open(CPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  const bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  close(fd);
  errno = 0;
  return ok;
}

std::optional<std::string> StorablePath(const std::string& path) {
  // Linux file systems have no second, short name for a file.
  const std::string text = CPath(path);
  if (FromCp932(ToCp932(text)) != text) return std::nullopt;
  return text;
}

char PathSeparator() { return '/'; }

}  // namespace plat
