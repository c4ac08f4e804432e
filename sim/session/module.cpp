#include "sim/session/module.h"

#include <filesystem>

#include "sim/files/class_config.h"
#include "sim/files/names.h"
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
    if (exports_.ExitModule) exports_.ExitModule(nullptr);
  }
};

class LibraryModule : public Module {
 public:
  LibraryModule(const std::string& name, void* library) : Module(name), library_(library) {}
  HINSTANCE instance() const override { return static_cast<HINSTANCE>(library_); }
  // Unloading runs the module's entry routine, which calls its exit function.
  ~LibraryModule() override {
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(library_));
#else
    dlclose(library_);
#endif
  }

  template <typename F>
  bool Find(const char* name, F* out) {
#if defined(_WIN32)
    void* symbol = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library_), name));
#else
    void* symbol = dlsym(library_, name);
#endif
    *out = reinterpret_cast<F>(symbol);
    return symbol != nullptr;
  }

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
};

void* OpenLibrary(const std::string& path, std::string* error) {
  std::string why;
  if (!CheckModuleImage(path, &why)) {
    *error = "cannot load module " + path + ": " + why;
    return nullptr;
  }
#if defined(_WIN32)
  HMODULE library = LoadLibraryA(path.c_str());
  if (!library) *error = "cannot load module " + path + " (error " + std::to_string(GetLastError()) + ")";
  return library;
#else
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    *error = "cannot load module " + path + ": " + (why ? why : "unknown error");
  }
  return library;
#endif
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
  if (std::filesystem::exists(path, ec)) return "";
  const std::string other = path.substr(0, path.size() - here.size()) + there;
  if (!std::filesystem::is_regular_file(other, ec)) return "";
  const std::string name = std::filesystem::path(path).filename().string();
  return " (" + std::filesystem::path(other).filename().string() + " there is " + what + name +
         ", as built in Modules/ beside it)";
}

}  // namespace

ModuleSet::ModuleSet(std::string modules_dir, std::string data_dir)
    : modules_dir_(std::move(modules_dir)), data_dir_(std::move(data_dir)) {}

ModuleSet::~ModuleSet() { loaded_.clear(); }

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

bool ModuleSet::ModuleOf(const std::string& class_name, std::string* module, std::string* error) {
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
  if (linked != linked_.end()) {
    if (linked->second.attach) linked->second.attach(nullptr);  // what a loaded module's entry routine does
    module = std::make_unique<LinkedModule>(class_name, linked->second);
  } else {
    void* library = OpenLibrary(PathFor(name), error);
    if (!library) {
      *error += OtherPlatformModule(PathFor(name));
      return nullptr;
    }
    files_loaded_.push_back(PathFor(name));
    auto lib = std::make_unique<LibraryModule>(name, library);
    std::string missing;
    if (!lib->FindExports(&missing)) {
      *error = "module " + PathFor(name) + " does not export " + missing;
      return nullptr;
    }
    module = std::move(lib);
  }
  module->exports().InitModule(module->instance());
  module->vessel_count = 1;
  Module* result = module.get();
  loaded_[name] = std::move(module);
  return result;
}

void ModuleSet::Release(Module* module) {
  if (!module || --module->vessel_count > 0) return;
  loaded_.erase(module->name());
}

}  // namespace sim
