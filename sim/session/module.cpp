#include "sim/session/module.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "sim/files/class_config.h"
#include "sim/files/file_util.h"
#include "sim/files/names.h"
#include "sim/io/input_file.h"
#include "sim/session/module_image.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace sim {
namespace {

// Exit of a linked module, done by the host since no entry routine runs for it.
class LinkedModule : public Module {
 public:
  LinkedModule(const std::string& class_name, const ModuleExports& exports) : Module(class_name) { exports_ = exports; }
  ~LinkedModule() override {
    // Null is also what instance() gives for a linked module, so start and exit receive the same
    // handle.
    if (exports_.ExitModule) exports_.ExitModule(nullptr);
  }
};

class LibraryModule : public Module {
 public:
  // copy: the file the library was loaded from when it is a copy of the session's own, removed with it
  // (empty when removed already); image: the copy's bytes.
  LibraryModule(const std::string& name, void* library, std::string copy, std::string image)
      : Module(name), library_(library), copy_(std::move(copy)), image_(std::move(image)) {}
  HINSTANCE instance() const override { return static_cast<HINSTANCE>(library_); }
  const std::string& image() const override { return image_; }
  // Unloading runs the module's entry routine, which calls its exit function.
  ~LibraryModule() override {
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(library_));
#else
    dlclose(library_);
#endif
    if (!copy_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(std::filesystem::path(copy_).parent_path(), ignored);
    }
  }

  template <typename F>
  bool Find(const char* name, F* out) {
#if defined(_WIN32)
    void* symbol = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library_), name));
#else
    void* symbol = dlsym(library_, name);
#endif
    *out = reinterpret_cast<F>(symbol);
    // The output is written even on a miss, and is then null.
    return symbol != nullptr;
  }

  // All six are looked up even after a miss, and the last one missing is reported: without
  // InitModule and ovcExit the message names ovcExit.
  bool FindExports(std::string* missing) {
    const char* absent = nullptr;
    if (!Find("InitModule", &exports_.InitModule)) absent = "InitModule";
    if (!Find("ExitModule", &exports_.ExitModule)) absent = "ExitModule";
    if (!Find("ModuleDate", &exports_.ModuleDate)) absent = "ModuleDate";
    if (!Find("GetModuleVersion", &exports_.GetModuleVersion)) absent = "GetModuleVersion";
    if (!Find("ovcInit", &exports_.ovcInit)) absent = "ovcInit";
    if (!Find("ovcExit", &exports_.ovcExit)) absent = "ovcExit";
    if (absent) *missing = absent;
    return absent == nullptr;
  }

 private:
  void* library_;
  std::string copy_;
  std::string image_;
};

#if !defined(_WIN32)
// Every occurrence of from in text replaced by to.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  if (from.empty() || from == to) return text;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}
#endif

// The library at load (path itself, or a copy of it already checked); null with "cannot load module
// PATH...", where the system's reason names path in place of the copy.
void* OpenLibrary(const std::string& path, const std::string& load, bool checked, std::string* error) {
  std::string why;
  if (!checked && !CheckModuleImage(path, &why)) {
    *error = "cannot load module " + path + ": " + why;
    return nullptr;
  }
#if defined(_WIN32)
  HMODULE library = LoadLibraryA(load.c_str());
  if (!library) *error = "cannot load module " + path + " (error " + std::to_string(GetLastError()) + ")";
  return library;
#else
  void* library = dlopen(load.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = dlerror();
    *error = "cannot load module " + path + ": " + Replaced(reason ? reason : "unknown error", load, path);
  }
  return library;
#endif
}

// The module file's bytes (or image, bytes of it read before), checked, written under the file's own name
// into a new folder dir: what is loaded is what was checked, whatever the build writes to the file
// meanwhile.
bool CopyModuleFile(const std::string& path, const std::string* image, const std::string& dir, std::string* copy,
                    std::string* copied, std::string* error) {
  std::string read, why;
  if (!image && !ReadInputFile(path, &read, &why)) {
    const std::string prefix = path + ": ";  // the reason alone: the message names the path itself
    *error = "cannot load module " + path + ": " +
             (why.compare(0, prefix.size(), prefix) == 0 ? why.substr(prefix.size()) : why);
    return false;
  }
  const std::string& bytes = image ? *image : read;
  if (!CheckModuleImageBytes(bytes, &why)) {
    *error = "cannot load module " + path + ": " + why;
    return false;
  }
  if (!MakeDirectories(dir, error)) return false;
  *copy = dir + "/" + std::filesystem::path(path).filename().string();
  // A copy of the session's own, in a folder it has just made: nothing to keep whole across a crash, so
  // not synced (a sync is most of a reload's time).
  std::ofstream out(*copy, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    *error = "cannot write " + *copy + ": " + std::strerror(errno);
    return false;
  }
  *copied = bytes;
  return true;
}

// Where this platform's module is missing but the other platform's is there (a Linux run pointed at the
// Windows add-on's Modules/), "No such file" alone would hide why: the other one is named.
std::string OtherPlatformModule(const std::string& path) {
#if defined(_WIN32)
  const std::string here = ".dll", there = ".so", what = "a Linux module; the Windows veltrix-sim loads ";
#else
  const std::string here = ".so", there = ".dll", what = "a Windows module; the Linux veltrix-sim loads ";
#endif
  std::error_code ec;
  // A file that is there failed for some other reason, so no hint is added. The error code
  // overloads keep a file system error from throwing.
  if (std::filesystem::exists(path, ec)) return "";
  // Relies on the path ending in this platform's suffix, as PathFor builds it: on Linux
  // Modules/A.so becomes Modules/A.dll.
  const std::string other = path.substr(0, path.size() - here.size()) + there;
  if (!std::filesystem::is_regular_file(other, ec)) return "";
  const std::string name = std::filesystem::path(path).filename().string();
  return " (" + std::filesystem::path(other).filename().string() + " there is " + what + name +
         ", as built in Modules/ beside it)";
}

}  // namespace

ModuleSet::ModuleSet(std::string modules_dir, std::string data_dir)
    : modules_dir_(std::move(modules_dir)), data_dir_(std::move(data_dir)) {}

ModuleSet::~ModuleSet() {
  loaded_.clear();
  staged_.clear();
}

void ModuleSet::AddLinked(const std::string& class_name, const ModuleExports& exports) {
  linked_[class_name] = exports;
}

std::string ModuleSet::PathFor(const std::string& module) const {
#if defined(_WIN32)
  const char* suffix = ".dll";
#else
  const char* suffix = ".so";
#endif
  return modules_dir_ + "/" + module + suffix;
}

std::string ModuleSet::FileName(const std::string& module) const {
  return std::filesystem::path(PathFor(module)).filename().string();
}

bool ModuleSet::ModuleOf(const std::string& class_name, std::string* module, std::string* error) {
  // Only successes are remembered: a class whose file could not be read is tried again at its next
  // vessel.
  auto known = module_of_class_.find(class_name);
  if (known != module_of_class_.end()) {
    *module = known->second;
    return true;
  }
  if (!ReadClassModule(data_dir_, class_name, module, error)) return false;
  files_loaded_.push_back(ClassConfigPath(data_dir_, class_name));
  module_of_class_[class_name] = *module;
  return true;
}

Module* ModuleSet::Acquire(const std::string& class_name, std::string* error) {
  if (!IsValidClassName(class_name)) {
    *error = "invalid class name '" + class_name + "' (letters, digits, '_' and '-' only)";
    return nullptr;
  }
  // A linked module is handed over for its class; a class's file names a module in the folder.
  auto linked = linked_.find(class_name);
  std::string name = class_name;
  if (linked == linked_.end() && !ModuleOf(class_name, &name, error)) return nullptr;
  auto found = loaded_.find(name);
  if (found != loaded_.end()) {
    ++found->second->vessel_count;
    return found->second.get();
  }
  std::unique_ptr<Module> module;
  auto staged = staged_.find(name);
  if (staged != staged_.end()) {
    module = std::move(staged->second);
    staged_.erase(staged);
  } else if (linked != linked_.end()) {
    if (linked->second.attach) linked->second.attach(nullptr);  // what a loaded module's entry routine does
    module = std::make_unique<LinkedModule>(class_name, linked->second);
  } else {
    bool mapped = false;
    module = OpenFile(name, nullptr, &mapped, error);
    if (!module) {
      if (!mapped) *error += OtherPlatformModule(PathFor(name));
      return nullptr;
    }
  }
  module->exports().InitModule(module->instance());
  module->vessel_count = 1;
  Module* result = module.get();
  loaded_[name] = std::move(module);
  return result;
}

std::unique_ptr<Module> ModuleSet::OpenFile(const std::string& name, const std::string* image, bool* mapped,
                                            std::string* error) {
  const std::string path = PathFor(name);
  std::string copy, copied;
  if (!copies_dir_.empty() &&
      !CopyModuleFile(path, image, copies_dir_ + "/" + std::to_string(++copies_made_), &copy, &copied, error)) {
    return nullptr;
  }
  void* library = OpenLibrary(path, copy.empty() ? path : copy, !copy.empty(), error);
  // A loaded shared library needs its file no more (its entry routine ran in the load): the copy goes
  // at once, so that a program ended by a signal leaves none behind. A loaded DLL cannot be removed.
#if !defined(_WIN32)
  const bool remove_now = true;
#else
  const bool remove_now = !library;
#endif
  if (!copy.empty() && remove_now) {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(copy).parent_path(), ignored);
    copy.clear();
  }
  if (!library) return nullptr;
  *mapped = true;
  files_loaded_.push_back(path);
  auto lib = std::make_unique<LibraryModule>(name, library, copy, std::move(copied));
  std::string missing;
  if (!lib->FindExports(&missing)) {
    *error = "module " + path + " does not export " + missing;
    return nullptr;
  }
  return lib;
}

std::unique_ptr<Module> ModuleSet::Open(const std::string& module, std::string* error, const std::string* image) {
  const std::string path = PathFor(module);
  const std::string file = std::filesystem::path(path).filename().string();
  if (linked_.count(module)) {
    *error = file + ": the module is linked into the program, not loaded from a file";
    return nullptr;
  }
  bool mapped = false;
  if (image && copies_dir_.empty()) {
    *error = file + ": a module's bytes are loaded only from a copy";
    return nullptr;
  }
  std::unique_ptr<Module> opened = OpenFile(module, image, &mapped, error);
  if (opened) return opened;
  // The file's name and the reason alone: the messages above name the whole path, the system's twice.
  for (const std::string& prefix :
       {"cannot load module " + path + ": " + path + ": ", "cannot load module " + path + ": ",
        "cannot load module " + path + " ", "module " + path + " "}) {
    if (error->compare(0, prefix.size(), prefix) == 0) {
      *error = file + ": " + error->substr(prefix.size());
      break;
    }
  }
  return nullptr;
}

void ModuleSet::Stage(std::unique_ptr<Module> module) {
  std::string name = module->name();
  staged_[name] = std::move(module);
}

std::unique_ptr<Module> ModuleSet::Unstage(const std::string& module) {
  auto found = staged_.find(module);
  if (found == staged_.end()) return nullptr;
  std::unique_ptr<Module> staged = std::move(found->second);
  staged_.erase(found);
  return staged;
}

Module* ModuleSet::Loaded(const std::string& module) const {
  auto found = loaded_.find(module);
  return found == loaded_.end() ? nullptr : found->second.get();
}

void ModuleSet::Release(Module* module) {
  // With two vessels the first call leaves the count at 1 and returns; the second reaches 0 and
  // goes on to unload. The caller's pointer is dead after that.
  if (!module || --module->vessel_count > 0) return;
  loaded_.erase(module->name());
}

}  // namespace sim
