/*
 * Holds one linked session at a time for a test, creating vessels in it and filtering its call
 * trace.
 */
#include "tests/host_fixture.h"


namespace vxtest {

HostFixture::HostFixture() { NewSession(); }

void HostFixture::NewSession() {
  sim_.reset();  // the old session goes before the new one becomes current
  sim_ = NewLinkedSession();
}

sim::Vessel* HostFixture::CreateVessel(const std::string& name, const std::vector<std::string>& lines) {
  std::vector<sim::ScenarioLine> items;
  for (const std::string& text : lines) items.push_back(sim::ScenarioLine{0, text});
  std::string error;
  sim::Vessel* vessel = sim_->CreateVessel(name, "VELTRIX", lines.empty() ? nullptr : &items, &error);
  // A non-fatal check: after a failure the test runs on and the caller receives the null pointer.
  EXPECT_NE(vessel, nullptr) << error;
  return vessel;
}

std::vector<std::string> HostFixture::TraceStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& entry : sim_->trace().entries()) {
    // An entry shorter than prefix never matches; an empty prefix matches every entry.
    if (entry.compare(0, prefix.size(), prefix) == 0) found.push_back(entry);
  }
  return found;
}

}  // namespace vxtest
