/*
 * Starts a program as a separate process with its output going to files, then lets the caller poll
 * it, stop it and collect its exit status, with one implementation for Windows and one for POSIX
 * systems. Start stores the handle or pid and sets running_. Ended and the destructor are where
 * the process is given back to the system, and the stop calls do nothing once running_ is false.
 * HoldChildSignals has to run before the first Start, because WaitForAChild can wake early only
 * for a SIGCHLD that is blocked. A wake-up does not say which child ended, so Ended still has to
 * be asked.
 */
#include "sim/suite/child_process.h"

#include <chrono>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#endif

namespace sim {

#if defined(_WIN32)

namespace {

std::wstring Wide(const std::string& text) {
  // MultiByteToWideChar rejects a length of zero, so empty text returns here. Otherwise the first
  // call measures and the second fills.
  if (text.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

// One argument as the C runtime splits a command line back into argv: quoted, with the backslashes
// before a quote doubled.
std::wstring Quote(const std::wstring& arg) {
  // An empty argument must still be quoted, or it would vanish from the command line and shift the
  // ones after it.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  for (std::size_t i = 0;; ++i) {
    std::size_t backslashes = 0;
    while (i < arg.size() && arg[i] == L'\\') ++i, ++backslashes;
    if (i == arg.size()) {
      quoted.append(backslashes * 2, L'\\');
      break;
    }
    // A quote inside the argument needs one backslash more than the doubled run: \" in the
    // argument is written as three backslashes and the quote.
    if (arg[i] == L'"') {
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    quoted += arg[i];
  }
  return quoted + L"\"";
}

HANDLE OpenForChild(const std::string& path) {
  // TRUE makes the handle inheritable; without it the child could not write to the file.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string LastError() {
  char text[256] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, text,
                 sizeof text, nullptr);
  std::string message(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message;
}

}  // namespace

std::string OwnProgramPath() {
  wchar_t buffer[32768];
  // A path that does not fit returns the buffer's size rather than 0, so both results fall back to
  // the bare name.
  const DWORD n = GetModuleFileNameW(nullptr, buffer, 32768);
  if (n == 0 || n >= 32768) return "veltrix-sim.exe";
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  std::string path(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(n), path.data(), bytes, nullptr, nullptr);
  return path;
}

bool ChildProcess::Start(const std::vector<std::string>& args, const std::string& folder, const std::string& out_file,
                         const std::string& err_file, std::string* error) {
  std::wstring command;
  for (const std::string& arg : args) command += (command.empty() ? L"" : L" ") + Quote(Wide(arg));
  HANDLE out = OpenForChild(out_file), err = OpenForChild(err_file);
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION info{};
  const std::wstring where = Wide(folder);
  // CreateProcessW may write into the command line, so it gets the string's own buffer. Handle
  // inheritance must be on for the three standard handles to reach the child.
  const bool started = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                       CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, where.c_str(),
                                      &startup, &info);
  // The reason is read before the handles are closed, since a later system call may replace the
  // last error.
  if (!started) *error = "cannot start " + args[0] + ": " + LastError();
  // The child has its own inherited copies, so this process's are closed whether or not the start
  // worked.
  for (HANDLE h : {out, err, in}) {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  if (!started) return false;
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  running_ = true;
  return true;
}

bool ChildProcess::Ended(int* status) {
  if (!running_) return false;
  // A timeout of zero makes this a poll. The status is handed out once: after that running_ is
  // false and further calls return false.
  if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) return false;
  DWORD code = 1;
  GetExitCodeProcess(process_, &code);
  CloseHandle(process_);
  process_ = nullptr;
  running_ = false;
  *status = static_cast<int>(code);
  return true;
}

void ChildProcess::Terminate() { Kill(); }

void ChildProcess::Kill() {
  // 143 is 128 + 15, the status the POSIX branch reports for an end by SIGTERM. running_ stays
  // true until Ended collects the process.
  if (running_) TerminateProcess(process_, 143);
}

ChildProcess::~ChildProcess() {
  if (!running_) return;
  TerminateProcess(process_, 143);
  WaitForSingleObject(process_, INFINITE);
  CloseHandle(process_);
}

#else

std::string OwnProgramPath() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "veltrix-sim";
}

bool ChildProcess::Start(const std::vector<std::string>& args, const std::string& folder, const std::string& out_file,
                         const std::string& err_file, std::string* error) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // Built before the fork, because the child may not allocate memory.
  const std::string said = "veltrix-sim: cannot start " + args[0] + "\n";
  // fork, not posix_spawn: its vfork holds this process until the child's exec is done, which makes
  // starting many flights one exec after another; a fork of this small process returns at once. A
  // child that cannot exec says so on its standard error and ends with 127, as a shell's would.
  const pid_t pid = fork();
  if (pid == 0) {
    // The child: only async-signal-safe calls until exec. It gets the signals its parent holds back.
    sigset_t none;
    // A blocked signal stays blocked across exec, so without this the new program would inherit
    // the hold on SIGCHLD.
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int in = open("/dev/null", O_RDONLY);
    // The files are opened before chdir, so relative names refer to the parent's folder, while a
    // relative argv[0] is looked up from the new one.
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in >= 0 && out >= 0 && err >= 0 && dup2(in, 0) >= 0 && dup2(out, 1) >= 0 && dup2(err, 2) >= 0 &&
        chdir(folder.c_str()) == 0) {
      execv(argv[0], argv.data());
    }
    ssize_t ignored = write(err >= 0 ? 2 : -1, said.data(), said.size());
    (void)ignored;
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    _exit(127);
  }
  if (pid < 0) {
    *error = "cannot start " + args[0] + ": " + std::strerror(errno);
    return false;
  }
  // Success here means only that the fork worked; a failed exec shows up later as status 127 from
  // Ended.
  pid_ = pid;
  running_ = true;
  return true;
}

bool ChildProcess::Ended(int* status) {
  if (!running_) return false;
  int raw = 0;
  const pid_t done = waitpid(pid_, &raw, WNOHANG);
  if (done == 0 || (done < 0 && errno == EINTR)) return false;
  running_ = false;
  // With no child left to wait for, the status is 1. Otherwise an exit code passes through, and an
  // end by SIGKILL (9) gives 137.
  if (done < 0) {
    *status = 1;
  } else {
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : 1;
  }
  return true;
}

void ChildProcess::Terminate() {
  // Until Ended reaps the child its pid stays reserved; afterwards the system may give it to
  // another process, hence the check.
  if (running_) kill(pid_, SIGTERM);
}

void ChildProcess::Kill() {
  if (running_) kill(pid_, SIGKILL);
}

ChildProcess::~ChildProcess() {
  if (!running_) return;
  kill(pid_, SIGKILL);
  int raw = 0;
  // Repeated when a signal interrupts it, so that the killed child does not stay behind as a
  // zombie.
  while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
  }
}

#endif

#if defined(_WIN32)
void HoldChildSignals() {}
void WaitForAChild() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
#else
namespace {
sigset_t ChildSignal() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGCHLD);
  return set;
}
}  // namespace

void HoldChildSignals() {
  // While blocked, a SIGCHLD stays pending, so a child that ends before WaitForAChild is called
  // still wakes it. Several ends may merge into one signal.
  const sigset_t set = ChildSignal();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

void WaitForAChild() {
  // A child's end raises SIGCHLD, held back for this wait; the timeout keeps timeouts and stop
  // requests seen.
  const sigset_t set = ChildSignal();
  const timespec timeout{0, 20 * 1000 * 1000};
  sigtimedwait(&set, nullptr, &timeout);
}
#endif

}  // namespace sim
