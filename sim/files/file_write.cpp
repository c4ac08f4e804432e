#include "sim/files/file_write.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace sim {
namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
using SizeWritten = int;
int OpenForWriting(const char* path) { return _open(path, _O_WRONLY | _O_BINARY); }
int CreateExclusive(const char* path) {
  return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
SizeWritten WriteSome(int fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size > 1u << 30 ? 1u << 30 : size));
}
int SyncFile(int fd) { return _commit(fd); }
int CloseFile(int fd) { return _close(fd); }
int ProcessId() { return _getpid(); }
#else
using SizeWritten = ssize_t;
int OpenForWriting(const char* path) { return open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC); }
int CreateExclusive(const char* path) { return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666); }
SizeWritten WriteSome(int fd, const char* data, std::size_t size) { return write(fd, data, size); }
int SyncFile(int fd) { return fsync(fd); }
int CloseFile(int fd) { return close(fd); }
int ProcessId() { return static_cast<int>(getpid()); }
#endif

bool Fail(const std::string& path, const std::string& why, std::string* error) {
  *error = "cannot write " + path + ": " + why;
  return false;
}

std::string Reason(int err) { return std::generic_category().message(err); }

bool WriteAll(int fd, const std::string& text, int* err) {
  std::size_t done = 0;
  while (done < text.size()) {
    SizeWritten n = WriteSome(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A device or a FIFO: written where it is; syncing means nothing there.
bool WriteDirectly(const std::string& path, const std::string& text, std::string* error) {
  int fd = OpenForWriting(path.c_str());
  if (fd < 0) return Fail(path, Reason(errno), error);
  int err = 0;
  bool ok = WriteAll(fd, text, &err);
  if (CloseFile(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  return ok || Fail(path, Reason(err), error);
}

bool RenameOver(const fs::path& from, const fs::path& to, std::string* why) {
#if defined(_WIN32)
  // While another save of the same path is being renamed into place, Windows refuses the rename for a
  // moment (access denied, sharing violation): wait and try again rather than lose this save.
  DWORD last = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (MoveFileExA(from.string().c_str(), to.string().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    last = GetLastError();
    if (last != ERROR_ACCESS_DENIED && last != ERROR_SHARING_VIOLATION) break;
    Sleep(10);
  }
  *why = std::system_category().message(static_cast<int>(last));
  return false;
#else
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  *why = Reason(errno);
  return false;
#endif
}

// The rename is only durable once the folder's entry is on disk. Windows has no such call: the rename
// above asks for write-through instead.
bool SyncFolder(const fs::path& folder, std::string* why) {
#if defined(_WIN32)
  (void)folder;
  (void)why;
  return true;
#else
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *why = Reason(errno);
    return false;
  }
  // Some file systems cannot sync a folder at all (EINVAL); there is nothing more to do on them.
  bool ok = fsync(fd) == 0 || errno == EINVAL;
  if (!ok) *why = Reason(errno);
  close(fd);
  return ok;
#endif
}

// Opens a new temporary file beside target under a name no other file has: O_EXCL, and a name made
// of this process's id and a counter, so concurrent saves of one path never share a temporary file.
int CreateTemporary(const fs::path& target, fs::path* temp, int* err) {
  static std::atomic<unsigned> counter{0};
  std::string base = target.filename().string().substr(0, 64);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    *temp = target.parent_path() /
            ("." + base + "." + std::to_string(ProcessId()) + "-" + std::to_string(counter++) + ".tmp");
    int fd = CreateExclusive(temp->string().c_str());
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  *err = errno;
  return -1;
}

bool ReplaceRegular(const std::string& path, const fs::path& target, const std::string& text, std::string* error) {
  fs::path temp;
  int err = 0;
  int fd = CreateTemporary(target, &temp, &err);
  if (fd < 0) return Fail(path, Reason(err), error);
#if !defined(_WIN32)
  // A replaced file keeps its permissions.
  struct stat existing;
  if (stat(target.c_str(), &existing) == 0) fchmod(fd, existing.st_mode & 07777);
#endif
  bool ok = WriteAll(fd, text, &err);
  if (ok && SyncFile(fd) != 0) {
    ok = false;
    err = errno;
  }
  if (CloseFile(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  std::string why = ok ? "" : Reason(err);
  if (ok && !RenameOver(temp, target, &why)) ok = false;
  if (!ok) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return Fail(path, why, error);
  }
  fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  if (!SyncFolder(folder, &why)) return Fail(path, "cannot sync its folder: " + why, error);
  return true;
}

}  // namespace

fs::path WriteTarget(const std::string& path, std::string* why) {
  fs::path current = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(current, ec))) return current;
    fs::path link = fs::read_symlink(current, ec);
    if (ec) {
      *why = ec.message();
      return fs::path();
    }
    current = link.is_absolute() ? link : current.parent_path() / link;
  }
  *why = "too many levels of symbolic links";
  return fs::path();
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
  // What the path names now, links followed by the system: also the links of /proc (/dev/stdout to a
  // pipe) whose text is no path.
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (fs::is_directory(status)) return Fail(path, "it is a folder", error);
  if (fs::exists(status) && !fs::is_regular_file(status)) return WriteDirectly(path, text, error);
  std::string why;
  fs::path target = WriteTarget(path, &why);
  if (target.empty()) return Fail(path, why, error);
  return ReplaceRegular(path, target, text, error);
}

}  // namespace sim
