// A flight's own process: this program started again with a command line, in a folder of its own, its
// standard output and error going to files. Waited for without blocking, so one thread keeps many
// running; ended when it runs too long.
#pragma once

#include <string>
#include <vector>

namespace sim {

// The running program's own file, to start it again.
std::string OwnProgramPath();

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();  // a process still running is killed and waited for
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // args[0] is the program; false with the system's reason.
  bool Start(const std::vector<std::string>& args, const std::string& folder, const std::string& out_file,
             const std::string& err_file, std::string* error);
  // True once it has ended, with its exit status (128 + the signal that ended it).
  bool Ended(int* status);
  // Asks it to stop as a user's Ctrl+C would (SIGTERM); Kill ends it at once.
  void Terminate();
  void Kill();
  bool running() const { return running_; }

 private:
  bool running_ = false;
#if defined(_WIN32)
  void* process_ = nullptr;
#else
  int pid_ = -1;
#endif
};

// Before starting children: their ends are held back for WaitForAChild (children get them back).
void HoldChildSignals();
// Returns when a child may have ended, or after a short while (20 ms) at the latest.
void WaitForAChild();

}  // namespace sim
