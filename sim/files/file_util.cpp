/*
 * Reads files without reporting a reason, creates folder trees and asks the operating system where
 * the running program lies.
 */
#include "sim/files/file_util.h"

#include <filesystem>
#include <fstream>

#include "sim/io/input_file.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace sim {

bool ReadFile(const std::string& path, std::string* text) {
  std::string ignored;
  return ReadInputFile(path, text, &ignored);
}

bool MakeDirectories(const std::string& path, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  std::error_code ignored;
  // The folder's presence decides, not ec, so one that already existed counts as success.
  if (std::filesystem::is_directory(path, ignored)) return true;
  if (error) *error = "cannot write " + path + ": " + (ec ? ec.message() : "it is not a folder");
  return false;
}

std::string ProgramDirectory() {
#if defined(_WIN32)
  char buf[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
  // A full buffer means the path was cut short, so the current folder is used instead.
  if (n == 0 || n >= MAX_PATH) return ".";
  std::string path(buf, n);
#else
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  // readlink adds no closing null, so the length comes from n.
  std::string path(buf, static_cast<std::size_t>(n));
#endif
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace sim
