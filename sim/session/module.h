// Vessel modules as the host loads them: from a shared library in the modules folder, or handed over
// in-process by a program that links the module in (unit tests). Both go through the same host code.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/vessel_api.h"

namespace sim {

// The module's six exports, found by name.
struct ModuleExports {
  void (*InitModule)(HINSTANCE) = nullptr;
  void (*ExitModule)(HINSTANCE) = nullptr;
  const char* (*ModuleDate)() = nullptr;
  int (*GetModuleVersion)() = nullptr;
  VESSEL* (*ovcInit)(OBJHANDLE, int) = nullptr;
  void (*ovcExit)(VESSEL*) = nullptr;
};

class Module {
 public:
  virtual ~Module() = default;
  const std::string& class_name() const { return class_name_; }
  const ModuleExports& exports() const { return exports_; }
  virtual HINSTANCE instance() const { return nullptr; }
  int vessel_count = 0;

 protected:
  Module(std::string class_name) : class_name_(std::move(class_name)) {}
  std::string class_name_;
  ModuleExports exports_;
};


// Modules by class: loaded with the first vessel of the class, unloaded after its last.
class ModuleSet {
 public:
  explicit ModuleSet(std::string modules_dir);
  ~ModuleSet();  // unloads whatever is still loaded
  ModuleSet(const ModuleSet&) = delete;
  ModuleSet& operator=(const ModuleSet&) = delete;

  // Serves class_name from exports linked into this program instead of the folder.
  void AddLinked(const std::string& class_name, const ModuleExports& exports);

  // The module of a class, loading it (and calling InitModule) when no vessel uses it yet.
  // Null with a message when it cannot be loaded or lacks an export.
  Module* Acquire(const std::string& class_name, std::string* error);
  // One vessel fewer; the module is unloaded after its last.
  void Release(Module* module);

  bool IsLoaded(const std::string& class_name) const { return loaded_.count(class_name) != 0; }
  std::string PathFor(const std::string& class_name) const;
  // Every module file loaded in this session, unloaded ones too.
  const std::vector<std::string>& files_loaded() const { return files_loaded_; }

 private:
  std::string modules_dir_;
  std::map<std::string, ModuleExports> linked_;
  std::map<std::string, std::unique_ptr<Module>> loaded_;
  std::vector<std::string> files_loaded_;
};

}  // namespace sim
