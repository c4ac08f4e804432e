/*
 * Builds one shell command line, runs it to completion with both output streams sent to files,
 * then reads those files back into the result.
 */
#include "tests/program_runner.h"

#include <cstdlib>

#include "sim/file_util.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

namespace vxtest {

ProgramResult RunSim(const std::vector<std::string>& args) {
  std::string here = sim::ProgramDirectory();
  std::string dir = here + "/test-scratch";
  sim::MakeDirectories(dir);
#if defined(_WIN32)
  std::string command = "\"" + here + "\\veltrix-sim.exe\"";
#else
  std::string command = "'" + here + "/veltrix-sim'";
#endif
  for (const std::string& arg : args) command += " \"" + arg + "\"";
  // The names are fixed, so each call overwrites the last one's output and two calls must not
  // overlap.
  std::string out = dir + "/last-out.txt", err = dir + "/last-err.txt";
  command += " >\"" + out + "\" 2>\"" + err + "\"";
#if defined(_WIN32)
  command = "\"" + command + "\"";  // cmd /c strips one pair of quotes around the whole line
#endif
  int raw = std::system(command.c_str());
  ProgramResult result;
#if defined(_WIN32)
  result.status = raw;
#else
  // On POSIX the value is a wait status: exit code 2 typically arrives as 512.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
  result.out = ReadText(out);
  result.err = ReadText(err);
  return result;
}

}  // namespace vxtest
