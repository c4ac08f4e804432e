// The one way the program writes its outputs, so that the user's files are never destroyed and never
// left half-written, and every failure says the system's reason: "cannot write PATH: REASON".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sim {

// Where a write to path lands: path with its symbolic links followed, the last of which may name a
// file that is not there yet. Empty, with *why, for a loop of links or an unreadable link.
std::filesystem::path WriteTarget(const std::string& path, std::string* why);

enum class Destination {
  // A name the user gave. A symbolic link is followed and the file it names written; a device or a
  // FIFO there is written into, since replacing it would destroy the node.
  kNamed,
  // A name the run makes inside a folder of its own (pictures, pipe frames): whatever is planted
  // there (a link, a FIFO, a device) is replaced, never opened or followed.
  kRunFolder,
};

// Whether a whole output's folder is synced as soon as the output is in place (its new name durable),
// or by the caller once, after every file it writes into that folder (SyncFolder).
enum class FolderSync { kNow, kByCaller };

// An output being written. A regular file (or a new one) is written to a temporary file of a unique
// name beside its target and takes the target's place only in Commit, synced, so a crash, a full disk
// or a kill leaves the earlier file as it was. Each Write reports its failure at once.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // an output neither committed nor kept is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // streamed: the output grows as the run goes (trace, recording logs); once it holds something of
  // the flight, its temporary file stays when the program is stopped at once by a signal.
  bool Open(const std::string& path, Destination where, bool streamed, std::string* error);
  bool is_open() const { return fd_ >= 0; }
  bool Write(std::string_view data, std::string* error);
  // Syncs and closes the file and puts it in its target's place. When that fails, a streamed output's
  // temporary file is still there for Keep().
  bool Commit(std::string* error, FolderSync folder = FolderSync::kNow);
  // Closes without replacing the target: the partial output stays in its temporary file, whose path
  // is returned (empty when the target was written directly, a FIFO or a device).
  std::string Keep();
  // Closes and removes what was written, leaving the target as it was.
  void Discard() { Release(true); }
  const std::string& path() const { return path_; }

 private:
  void Release(bool remove);

  int fd_ = -1;
  std::string path_;
  std::filesystem::path target_, temp_;  // temp_ empty: written directly
  bool streamed_ = false;
  int slot_ = -1;  // its place among the temporaries removed on a signal
};

// A whole file written through OutputFile; false with "cannot write PATH: reason".
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
                         Destination where = Destination::kNamed, FolderSync folder = FolderSync::kNow);
// Makes the names of the files put into a folder durable; false with "cannot sync the folder DIR: reason".
bool SyncFolder(const std::string& folder, std::string* error);

// Removes the temporary files of whole outputs being written now, and of streamed ones too when
// asked. Async-signal-safe: for a signal handler that ends the program at once.
void RemoveUnfinishedTemporaries(bool streamed_too);

}  // namespace sim
