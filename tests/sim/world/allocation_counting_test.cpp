// The allocation counter the allocation tests rely on sees every way the process can allocate.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "tests/fixtures/alloc_tracker.h"

namespace {

// Runs small allocate-and-free cases one at a time between two readings of the allocation
// counters, and expects each to raise news and deletes by exactly one. One table holds the forms
// of operator new, the other the C library's functions. Both tables are built before the first
// reading, so their own vector and std::function storage stays out of the difference.
struct alignas(64) OverAligned {
  char bytes[64];
};

// Each case allocates once and frees what it allocated. Calls go through volatile pointers, so that
// the compiler cannot pair an allocation with its release and drop both.
struct Case {
  const char* name;
  std::function<void()> run;
};

// Reading the pointer back from a volatile hides its target from the optimizer, so the call
// through it has to be made.
template <typename F>
F* Opaque(F* f) {
  F* volatile p = f;
  return p;
}

std::vector<Case> OperatorNewCases() {
  // The unary plus turns each captureless lambda into a plain function pointer, from which Opaque
  // can deduce F.
  return {
      {"new", [] { delete Opaque(+[] { return new int(1); })(); }},
      {"new[]", [] { delete[] Opaque(+[] { return new int[3]; })(); }},
      {"nothrow new", [] { delete Opaque(+[] { return new (std::nothrow) int(1); })(); }},
      {"aligned new", [] { delete Opaque(+[] { return new OverAligned; })(); }},
      {"aligned new[]", [] { delete[] Opaque(+[] { return new OverAligned[2]; })(); }},
  };
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
std::vector<Case> CAllocationCases() {
  return {
      {"malloc", [] { Opaque (&std::free)(Opaque(&std::malloc)(24)); }},
      {"calloc", [] { Opaque (&std::free)(Opaque(&std::calloc)(3, 8)); }},
      {"realloc of null", [] { Opaque (&std::free)(Opaque(&std::realloc)(nullptr, 24)); }},
      {"memalign", [] { Opaque (&std::free)(Opaque(&memalign)(64, 24)); }},
      {"aligned_alloc", [] { Opaque (&std::free)(Opaque(&aligned_alloc)(64, 64)); }},
      {"valloc", [] { Opaque (&std::free)(Opaque(&valloc)(24)); }},
      {"posix_memalign",
       [] {
         void* p = nullptr;
         // A failed ASSERT returns from this lambda only, so free is never reached with an unset
         // p.
         ASSERT_EQ(Opaque(&posix_memalign)(&p, 64, 24), 0);
         Opaque (&std::free)(p);
       }},
      {"strdup (the C library allocating)", [] { Opaque (&std::free)(Opaque(&strdup)("counted")); }},
  };
}
#endif

void ExpectOneAllocationEach(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    vxtest::AllocCounts before = vxtest::Allocations();
    c.run();
    // Read before any EXPECT, whose failure message could itself allocate.
    vxtest::AllocCounts after = vxtest::Allocations();
    // A form counted both in itself and in one it forwards to would give 2 here.
    EXPECT_EQ(after.news - before.news, 1u) << c.name;
    EXPECT_EQ(after.deletes - before.deletes, 1u) << c.name;
  }
}

TEST(AllocationCounting, EveryOperatorNewIsCountedOnce) { ExpectOneAllocationEach(OperatorNewCases()); }

TEST(AllocationCounting, EveryCAllocationFunctionIsCountedOnce) {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  ExpectOneAllocationEach(CAllocationCases());
#else
  GTEST_SKIP() << "the C allocation functions are replaced only on glibc without a sanitizer";
#endif
}

}  // namespace
