#include "sim/files/file_write.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#if defined(_WIN32)
#include <windows.h>
#include <io.h>
#include <process.h>
#else
#include <pthread.h>
#include <time.h>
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
int RemoveFile(const char* path) { return _unlink(path); }
int ProcessId() { return _getpid(); }
#else
using SizeWritten = ssize_t;
// A FIFO is opened as it is: the open waits for a reader, and a signal ends the program meanwhile.
int OpenForWriting(const char* path) { return open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC); }
// O_EXCL never follows a link planted at the name.
int CreateExclusive(const char* path) { return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666); }
SizeWritten WriteSome(int fd, const char* data, std::size_t size) { return write(fd, data, size); }
int SyncFile(int fd) { return fsync(fd); }
int CloseFile(int fd) { return close(fd); }
int RemoveFile(const char* path) { return unlink(path); }
int ProcessId() { return static_cast<int>(getpid()); }
#endif

std::string Reason(int err) { return std::generic_category().message(err); }

bool Fail(const std::string& path, const std::string& why, std::string* error) {
  if (error) *error = "cannot write " + path + ": " + why;
  return false;
}

// The temporaries being written, for a signal handler to remove: fixed slots, since the handler may
// neither allocate nor lock. A slot is 0 free, 1 being filled, 2 a whole file's, 3 a streamed one's.
constexpr int kSlots = 32;
constexpr std::size_t kSlotPath = 4096;
char g_slot_paths[kSlots][kSlotPath];
std::atomic<int> g_slot_state[kSlots];

int TakeSlot(const std::string& temp, bool streamed) {
  if (temp.size() >= kSlotPath) return -1;  // not removed on a signal; left as any interrupted save
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (!g_slot_state[i].compare_exchange_strong(expected, 1)) continue;
    std::memcpy(g_slot_paths[i], temp.c_str(), temp.size() + 1);
    g_slot_state[i].store(streamed ? 3 : 2);
    return i;
  }
  return -1;
}

void FreeSlot(int slot) {
  if (slot >= 0) g_slot_state[slot].store(0);
}

// Pictures are written by several threads. A signal's removal first closes the door to new temporaries,
// then waits (briefly) for those being created on other threads to take their slots, so none is made
// after the removal looked.
std::atomic<bool> g_removing{false};
std::atomic<int> g_creating{0};

void PauseBriefly() {
#if defined(_WIN32)
  Sleep(1);
#else
  const timespec pause{0, 100 * 1000};  // nanosleep is safe in a signal handler
  nanosleep(&pause, nullptr);
#endif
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
bool SyncFolderEntries(const fs::path& folder, std::string* why) {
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

OutputFile::~OutputFile() { Release(true); }

bool OutputFile::Open(const std::string& path, Destination where, bool streamed, std::string* error) {
  Release(true);
  path_ = path;
  streamed_ = streamed;
  std::error_code ec;
  if (where == Destination::kNamed) {
    // What the path names now, links followed by the system: also the links of /proc (/dev/stdout to
    // a pipe) whose text is no path.
    fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) return Fail(path, "it is a folder", error);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
      fd_ = OpenForWriting(path.c_str());
      return fd_ >= 0 || Fail(path, Reason(errno), error);
    }
    std::string why;
    target_ = WriteTarget(path, &why);
    if (target_.empty()) return Fail(path, why, error);
  } else {
    if (fs::is_directory(fs::symlink_status(path, ec))) return Fail(path, "it is a folder", error);
    target_ = path;
  }
  int err = 0;
#if !defined(_WIN32)
  // A stop signal waits until the temporary is in its slot: a handler on this thread could not wait
  // for it (on Windows the handler runs on a thread of its own and waits below).
  sigset_t stops, old;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stops, &old);
#endif
  g_creating.fetch_add(1);
  if (g_removing.load()) {
    fd_ = -1;
    err = EINTR;
  } else {
    fd_ = CreateTemporary(target_, &temp_, &err);
    if (fd_ >= 0) slot_ = TakeSlot(temp_.string(), streamed);
  }
  g_creating.fetch_sub(1);
#if !defined(_WIN32)
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
#endif
  if (fd_ < 0) {
    temp_.clear();
    return Fail(path, err == EINTR && g_removing.load() ? std::string("the program is stopping") : Reason(err), error);
  }
#if !defined(_WIN32)
  // A replaced file keeps its permissions; what was planted in a run's folder passes on nothing.
  struct stat existing;
  if (lstat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) fchmod(fd_, existing.st_mode & 07777);
#endif
  return true;
}

bool OutputFile::Write(std::string_view data, std::string* error) {
  if (fd_ < 0) return Fail(path_, "it is not open", error);
  std::size_t done = 0;
  while (done < data.size()) {
    SizeWritten n = WriteSome(fd_, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(path_, Reason(errno), error);
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool OutputFile::Commit(std::string* error, FolderSync folder_sync) {
  if (fd_ < 0) return Fail(path_, "it is not open", error);
  const int fd = fd_;
  fd_ = -1;
  if (temp_.empty()) {
    // A device or a FIFO: syncing means nothing there; the close may still report a lost write.
    return CloseFile(fd) == 0 || Fail(path_, Reason(errno), error);
  }
  std::string why;
  bool ok = SyncFile(fd) == 0;
  if (!ok) why = Reason(errno);
  if (CloseFile(fd) != 0 && ok) {
    ok = false;
    why = Reason(errno);
  }
  if (ok && !RenameOver(temp_, target_, &why)) ok = false;
  if (!ok) {
    if (!streamed_) Release(true);  // a streamed output's partial file stays for Keep()
    return Fail(path_, why, error);
  }
  temp_.clear();
  FreeSlot(slot_);
  slot_ = -1;
  if (folder_sync == FolderSync::kByCaller) return true;
  fs::path folder = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
  if (!SyncFolderEntries(folder, &why)) return Fail(path_, "cannot sync its folder: " + why, error);
  return true;
}

std::string OutputFile::Keep() {
  std::string kept = temp_.string();
  temp_.clear();
  Release(false);
  return kept;
}

void OutputFile::Release(bool remove) {
  if (fd_ >= 0) CloseFile(fd_);
  fd_ = -1;
  if (remove && !temp_.empty()) RemoveFile(temp_.string().c_str());
  temp_.clear();
  FreeSlot(slot_);
  slot_ = -1;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error, Destination where,
                         FolderSync folder) {
  OutputFile file;
  return file.Open(path, where, false, error) && file.Write(bytes, error) && file.Commit(error, folder);
}

bool SyncFolder(const std::string& folder, std::string* error) {
  std::string why;
  if (SyncFolderEntries(fs::path(folder.empty() ? "." : folder), &why)) return true;
  *error = "cannot sync the folder " + folder + ": " + why;
  return false;
}

void RemoveUnfinishedTemporaries(bool streamed_too) {
  g_removing.store(true);
  // Bounded: the handler may have interrupted this very thread inside a creation.
  for (int i = 0; i < 2000 && g_creating.load() != 0; ++i) PauseBriefly();
  for (int i = 0; i < kSlots; ++i) {
    const int state = g_slot_state[i].load();
    if (state == 2 || (state == 3 && streamed_too)) RemoveFile(g_slot_paths[i]);
  }
}

}  // namespace sim
