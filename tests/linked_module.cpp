/*
 * Builds simulation sessions whose VELTRIX module is a table of pointers to functions linked into
 * the program.
 */
#include "tests/linked_module.h"

#include "module/exports.h"
#include "tests/session_options.h"

namespace vxtest {

sim::ModuleExports LinkedModuleExports() {
  sim::ModuleExports e;
  e.InitModule = &InitModule;
  e.ExitModule = &ExitModule;
  e.ModuleDate = &ModuleDate;
  e.GetModuleVersion = &GetModuleVersion;
  e.ovcInit = &ovcInit;
  e.ovcExit = &ovcExit;
  return e;
}

std::unique_ptr<sim::Simulation> NewLinkedSession() {
  auto sim = std::make_unique<sim::Simulation>(TestOptions());
  // Registered before the caller takes ownership, so vessels can name the class at once.
  sim->modules().AddLinked("VELTRIX", LinkedModuleExports());
  return sim;
}

}  // namespace vxtest
