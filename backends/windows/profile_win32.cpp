// The profile functions on Windows: the shared INI engine over the file's bytes in code page 932,
// whatever the system's code page, so that the file is the same on every system language and on
// Linux. Files are named by their wide paths, so a folder of any name works. A write replaces the
// file atomically: the new content goes to a temporary file in the same folder, is flushed to disk
// and then takes the old file's place, so that a crash or a full disk leaves the old file or the
// new one, never a torn one.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "backends/shared/ini_text.h"
#include "backends/windows/places_win32.h"
#include "backends/windows/text.h"
#include "platform/profile.h"

namespace {

const plat::ini::Codec kCodec{winplat::Utf8ToCp932, winplat::Cp932ToUtf8};

std::wstring WidePath(const std::string& utf8) { return winplat::Utf8ToWide(utf8.substr(0, utf8.find('\0'))); }

// What became of reading a file.
enum class ReadResult { kRead, kMissing, kTooLarge, kFailed };

// The bytes of a plain file. A folder does not open without FILE_FLAG_BACKUP_SEMANTICS, and a
// device or pipe in the file's place is no settings file; nor is a file too large for one, which
// is not read at all.
ReadResult ReadWholeFile(const std::wstring& path, std::string& bytes) {
  bytes.clear();
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? ReadResult::kMissing : ReadResult::kFailed;
  }
  bool ok = GetFileType(h) == FILE_TYPE_DISK;
  LARGE_INTEGER size{};
  if (ok && GetFileSizeEx(h, &size) && static_cast<std::uint64_t>(size.QuadPart) > plat::kMaxIniFileBytes) {
    CloseHandle(h);
    return ReadResult::kTooLarge;
  }
  char buf[65536];
  while (ok && bytes.size() <= plat::kMaxIniFileBytes) {
    DWORD n = 0;
    if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) ok = false;
    else if (n == 0) break;
    else bytes.append(buf, n);
  }
  CloseHandle(h);
  if (ok && bytes.size() > plat::kMaxIniFileBytes) return ReadResult::kTooLarge;
  return ok ? ReadResult::kRead : ReadResult::kFailed;
}

// The cause of a failed write, from the system's error of the call that failed.
plat::IniWrite Cause(DWORD error, const std::wstring& path) {
  switch (error) {
    case ERROR_WRITE_PROTECT: return plat::IniWrite::kReadOnly;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return plat::IniWrite::kDiskFull;
    case ERROR_ACCESS_DENIED: {
      // The same error for a file marked read-only, a folder of that name and a missing right.
      const DWORD attributes = GetFileAttributesW(path.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return plat::IniWrite::kFolderInTheWay;
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return plat::IniWrite::kReadOnly;
      return plat::IniWrite::kNoPermission;
    }
    default: return plat::IniWrite::kFailed;
  }
}

bool WriteAll(HANDLE h, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    if (!WriteFile(h, bytes.data() + done, chunk, &n, nullptr) || n == 0) return false;
    done += n;
  }
  return true;
}

// Replaces the file at path with bytes: temporary file beside it, flush, then ReplaceFileW over an
// existing file (it keeps the old file's attributes and security) or MoveFileExW written through.
// ERROR_SUCCESS, or the error of the call that failed.
DWORD ReplaceWholeFile(const std::wstring& path, const std::string& bytes, bool existed) {
  // A file marked read-only stays as it is.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (existed && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    return ERROR_ACCESS_DENIED;
  std::wstring temp;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
    temp = path + L".new" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
    h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
      return GetLastError();
  }
  if (h == INVALID_HANDLE_VALUE) return ERROR_FILE_EXISTS;
  DWORD error = ERROR_SUCCESS;
  const auto step = [&error](bool ok) {
    if (!ok && error == ERROR_SUCCESS) error = GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_WRITE_FAULT;
    return ok;
  };
  bool ok = step(WriteAll(h, bytes)) && step(FlushFileBuffers(h) != FALSE);
  ok = step(CloseHandle(h) != FALSE) && ok;
  if (ok) {
    constexpr DWORD kMove = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    ok = (existed && ReplaceFileW(path.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                                  nullptr)) ||
         step(MoveFileExW(temp.c_str(), path.c_str(), kMove) != FALSE);
  }
  if (!ok) DeleteFileW(temp.c_str());
  return ok ? ERROR_SUCCESS : error;
}

}  // namespace

namespace plat {

IniSnapshot ReadIniFile(const std::string& file) {
  std::string bytes;
  IniSnapshot ini;
  if (ReadWholeFile(WidePath(file), bytes) == ReadResult::kRead) ini.bytes = std::move(bytes);
  SetLastError(ERROR_SUCCESS);
  return ini;
}

std::uint32_t ReadIniString(const std::string& section, const std::string& key,
                           const std::string& default_value, std::string& buffer, std::uint32_t size,
                           const std::string& file) {
  return ReadIniString(ReadIniFile(file), section, key, default_value, buffer, size);
}

std::uint32_t ReadIniString(const IniSnapshot& ini, const std::string& section, const std::string& key,
                           const std::string& default_value, std::string& buffer, std::uint32_t size) {
  std::uint32_t copied = 0;
  const std::string utf8 = ini::ReadProfileValue(ini.bytes, section, key, default_value, size, kCodec, copied);
  buffer.assign(utf8.size() + 1, '\0');
  buffer.replace(0, utf8.size(), utf8);
  SetLastError(ERROR_SUCCESS);
  return copied;
}

IniWrite WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                       const std::string& file) {
  const std::wstring path = WidePath(file);
  std::string text;
  const ReadResult read = ReadWholeFile(path, text);
  if (read == ReadResult::kFailed) return Cause(GetLastError(), path);
  // A file too large to be a settings file is replaced by a new one, as if there were none.
  if (read == ReadResult::kTooLarge) text.clear();
  // The user's folder of the program is made by the first save; any other missing folder fails
  // the write, as it does with the system's own profile functions.
  if (read == ReadResult::kMissing) {
    const std::string utf8 = file.substr(0, file.find('\0'));
    const std::size_t slash = utf8.rfind('\\');
    const std::string user = winplat::places::UserSettingsFolder();
    if (slash != std::string::npos && !user.empty() && utf8.substr(0, slash) == user &&
        !winplat::places::MakeUserSettingsFolder(user))
      return Cause(GetLastError(), path);
  }
  const auto updated = ini::WriteProfileValue(text, section, key, value, kCodec);
  if (!updated) return IniWrite::kRefused;
  const DWORD failed = ReplaceWholeFile(path, *updated, read != ReadResult::kMissing);
  return failed == ERROR_SUCCESS ? IniWrite::kDone : Cause(failed, path);
}

bool CanOpenForReading(const std::string& path) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open: it is no usable file.
  const HANDLE h = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool ok = h != INVALID_HANDLE_VALUE;
  if (ok) CloseHandle(h);
  SetLastError(ERROR_SUCCESS);
  return ok;
}

std::optional<std::string> StorablePath(const std::string& path) {
  if (winplat::FitsCp932(path)) return path;
  // The short name exists only for a file that exists, on a volume that keeps short names.
  const std::wstring wide = WidePath(path);
  const DWORD n = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (n == 0) return std::nullopt;
  std::wstring short_path(n, L'\0');
  const DWORD got = GetShortPathNameW(wide.c_str(), short_path.data(), n);
  if (got == 0 || got >= n) return std::nullopt;
  short_path.resize(got);
  const std::string utf8 = winplat::WideToUtf8(short_path);
  if (!winplat::FitsCp932(utf8)) return std::nullopt;
  return utf8;
}

char PathSeparator() { return '\\'; }

}  // namespace plat
