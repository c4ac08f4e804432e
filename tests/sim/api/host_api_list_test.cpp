// The host API list: every entry is implemented by the host library, and any entry can be made to fail
// by name, in front of its implementation.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

#include "host/module_support.h"
#include "host/oapi.h"
#include "host/vessel_api.h"
#include "sim/api/host_calls.h"

namespace {

struct Entry {
  sim::HostCall call;
  const void* code;  // the function's code; null for a callback, whose code the vtable holds
};

template <typename Member>
const void* CodeOf(Member member) {
  // A pointer to a non-virtual member holds the function's address first (Itanium and MinGW alike).
  const void* code;
  static_assert(sizeof member >= sizeof code, "a member pointer holds an address");
  __builtin_memcpy(&code, &member, sizeof code);
  return code;
}

// A callback's address is a slot: naming it is all the check can do, the vtable's link does the rest.
template <typename Member>
const void* Slot(Member) {
  return nullptr;
}

// Taking each entry's address with the list's signature: an entry without a body fails the link.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
#define VX_HOST_FUNCTION(ID, NAME, RETURN, PARAMS, ARGS) \
  {sim::HostCall::ID, reinterpret_cast<const void*>(static_cast<RETURN(*) PARAMS>(&NAME))},
#define VX_HOST_MEMBER(CLASS, NAME, RETURN, PARAMS, ARGS) \
  {sim::HostCall::NAME, CodeOf(static_cast<RETURN(CLASS::*) PARAMS const>(&CLASS::NAME))},
#define VX_HOST_CALLBACK(CLASS, NAME, RETURN, PARAMS, ARGS) \
  {sim::HostCall::CLASS##_##NAME, Slot(static_cast<RETURN(CLASS::*) PARAMS>(&CLASS::NAME))},
#if !defined(_WIN32)
#define VX_HOST_GDI(NAME, RETURN, PARAMS, ARGS) \
  {sim::HostCall::NAME, reinterpret_cast<const void*>(static_cast<RETURN(*) PARAMS>(&NAME))},
#endif
#include "host/host_api.inl"
  };
  return entries;
}

TEST(HostApiListTest, EveryEntryHasItsOwnNameAndTheHostLibraryImplementsIt) {
#if defined(_WIN32)
  const std::size_t gdi = 7;  // real GDI there, not the host's
#else
  const std::size_t gdi = 0;
#endif
  ASSERT_EQ(Entries().size() + gdi, sim::kHostCallCount);
  std::set<std::string> names;
  for (const Entry& e : Entries()) {
    const std::string name = sim::HostCallName(e.call);
    names.insert(name);
    if (!e.code) continue;
#if !defined(_WIN32)
    Dl_info info{};
    ASSERT_NE(dladdr(e.code, &info), 0) << name;
    EXPECT_NE(std::string(info.dli_fname).find("libveltrix-host"), std::string::npos)
        << name << " in " << info.dli_fname;
#endif
  }
  // The two overloads of oapiVCRegisterArea share their name; every other entry has its own.
  EXPECT_EQ(names.size(), Entries().size() - 1);
  EXPECT_EQ(std::string(sim::HostCallName(sim::HostCall::VESSEL2_clbkSaveState)), "VESSEL2::clbkSaveState");
}

TEST(HostApiListTest, TheFaultPlanKnowsEveryNameAndNoOther) {
  sim::FaultPlan plan;
  EXPECT_FALSE(plan.Fail("oapiNoSuchCall"));
  EXPECT_FALSE(plan.any());
  EXPECT_TRUE(plan.Fail("oapiVCRegisterArea"));
  EXPECT_TRUE(plan.Fails(sim::HostCall::oapiVCRegisterArea_click));
  EXPECT_TRUE(plan.Fails(sim::HostCall::oapiVCRegisterArea_texture));
  EXPECT_FALSE(plan.Fails(sim::HostCall::oapiVCSetNeighbours));
  plan.Clear();
  EXPECT_FALSE(plan.Fails(sim::HostCall::oapiVCRegisterArea_click));
}

}  // namespace
