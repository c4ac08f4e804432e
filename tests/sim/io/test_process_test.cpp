// The test processes themselves: ctest runs each case in a process of its own, and under Wine a thread
// that is still starting when its process ends takes the process down with a segfault after the test
// has passed. Reporting through the test framework must therefore start no thread.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#if defined(_WIN32)
#include "tests/fixtures/framework_thread.h"
#else
#include <filesystem>
#include <system_error>
#endif

namespace {

#if defined(_WIN32)
using vxtest::ProcessThreads;
#else
// The threads of this process now, or -1 when they cannot be listed.
int ProcessThreads() {
  std::error_code ec;
  int count = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec)) {
    ++count;
  }
  return ec ? -1 : count;
}
#endif

// A trace and a reported result are what a test does last before its process ends (a skip is reported
// the same way as the failure here); each reaches the framework's per-thread state.
TEST(TestProcess, ATraceAndAReportedResultStartNoThread) {
  const int before = ProcessThreads();
  ASSERT_GE(before, 1);
  {
    SCOPED_TRACE("a trace");
    EXPECT_NONFATAL_FAILURE(ADD_FAILURE() << "a failure, expected", "a failure, expected");
  }
  const int after = ProcessThreads();
  EXPECT_EQ(after, before);
#if defined(_WIN32)
  // The framework's watcher thread, started before main and waited for: every thread but this one is
  // past its start.
  EXPECT_EQ(after, 2);
  EXPECT_EQ(vxtest::StartedThreads(), after - 1);
#else
  EXPECT_EQ(after, 1);
#endif
}

}  // namespace
