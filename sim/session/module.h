// Vessel modules as the host loads them: from a shared library in the modules folder, or handed over
// in-process by a program that links the module in (unit tests). Both go through the same host code.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/vessel_api.h"

namespace sim {

// The module's six exports, found by name; for a linked module, also what its entry routine would call.
struct ModuleExports {
  void (*InitModule)(HINSTANCE) = nullptr;
  void (*ExitModule)(HINSTANCE) = nullptr;
  const char* (*ModuleDate)() = nullptr;
  int (*GetModuleVersion)() = nullptr;
  VESSEL* (*ovcInit)(OBJHANDLE, int) = nullptr;
  void (*ovcExit)(VESSEL*) = nullptr;
  // A linked module has no entry routine to tell the host it is attached: whoever links it names the
  // host's attach entry here (the API layer's InitLib), and the loader calls it in the routine's place.
  void (*attach)(HINSTANCE) = nullptr;
};

class Module {
 public:
  virtual ~Module() = default;
  // The module's file name without its suffix (a linked module: the class it serves).
  const std::string& name() const { return name_; }
  const ModuleExports& exports() const { return exports_; }
  virtual HINSTANCE instance() const { return nullptr; }
  // The bytes of the copy of its file the module was loaded from; empty when it was loaded from the file
  // itself or linked in.
  virtual const std::string& image() const {
    static const std::string none;
    return none;
  }
  int vessel_count = 0;

 protected:
  Module(std::string name) : name_(std::move(name)) {}
  std::string name_;
  ModuleExports exports_;
};

// Modules by class: loaded with the first vessel of the class, unloaded after its last vessel. A class's
// module is the one its Config/Vessels/CLASS.cfg below the data folder names, as in the simulator.
class ModuleSet {
 public:
  ModuleSet(std::string modules_dir, std::string data_dir);
  ~ModuleSet();  // unloads whatever is still loaded
  ModuleSet(const ModuleSet&) = delete;
  ModuleSet& operator=(const ModuleSet&) = delete;

  // Serves class_name from exports linked into this program instead of the folder.
  void AddLinked(const std::string& class_name, const ModuleExports& exports);
  // Loads each module file from a copy of it made below dir (a folder of the session's own), so that a
  // build can replace the file while its module is loaded: a loaded DLL cannot be overwritten, and a
  // shared library overwritten in place faults the process that mapped it. Empty: the files themselves.
  void set_copies_dir(std::string dir) { copies_dir_ = std::move(dir); }
  const std::string& copies_dir() const { return copies_dir_; }

  // The module of a class, loading it (and calling InitModule) when no vessel uses it yet. Null with a
  // message when the class's file names none, or the module cannot be loaded or lacks an export.
  Module* Acquire(const std::string& class_name, std::string* error);
  // One vessel fewer; the module is unloaded after its last.
  void Release(Module* module);

  // The module file as it is now (or image, its bytes as read before, when copies are on), loaded (from a
  // fresh copy when copies are on) and its exports found, but not started: no InitModule. Null with
  // "FILE: why" (FILE the module's file name) when the file does not load or lacks an export; a linked
  // module cannot be opened again.
  std::unique_ptr<Module> Open(const std::string& module, std::string* error, const std::string* image = nullptr);
  // The next Acquire that needs the module named module->name() starts this one rather than opening its
  // file: a reload opens and checks the new module before it lets the old one go.
  void Stage(std::unique_ptr<Module> module);
  // The staged module of that name no Acquire took; null when there is none.
  std::unique_ptr<Module> Unstage(const std::string& module);

  // The module by its name; null when not loaded.
  Module* Loaded(const std::string& module) const;
  // By module name (a linked module: by its class).
  bool IsLoaded(const std::string& module) const { return loaded_.count(module) != 0; }
  std::string PathFor(const std::string& module) const;
  // The file name of PathFor, without the folder ("VELTRIX.so").
  std::string FileName(const std::string& module) const;
  // Every class file read and module file loaded in this session, unloaded ones too.
  const std::vector<std::string>& files_loaded() const { return files_loaded_; }

 private:
  // The module's file loaded and its exports found; null with the message Acquire gives (*mapped: the
  // file was loaded, an export is missing).
  std::unique_ptr<Module> OpenFile(const std::string& name, const std::string* image, bool* mapped, std::string* error);
  // The module name of a class, from its file once and then remembered.
  bool ModuleOf(const std::string& class_name, std::string* module, std::string* error);

  std::string modules_dir_;
  std::string data_dir_;
  std::map<std::string, ModuleExports> linked_;
  std::map<std::string, std::string> module_of_class_;
  std::map<std::string, std::unique_ptr<Module>> loaded_;  // by module name
  std::map<std::string, std::unique_ptr<Module>> staged_;  // opened, waiting for their first vessel
  std::string copies_dir_;
  int copies_made_ = 0;
  std::vector<std::string> files_loaded_;
};

}  // namespace sim
