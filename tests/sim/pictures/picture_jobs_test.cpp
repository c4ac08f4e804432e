// Pictures encoded and written by the pool: the same files whatever the number of threads, and a failure
// reported as the first one in the order the pictures were handed over.
#include "sim/pictures/picture_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "sim/pictures/png_writer.h"
#include "tests/fixtures/test_files.h"

namespace sim {
namespace {

std::vector<std::unique_ptr<Surface>> Pictures() {
  std::vector<std::unique_ptr<Surface>> pictures;
  for (int k = 0; k < 24; ++k) {
    auto s = std::make_unique<Surface>(97 + k * 13, 31 + k * 7);
    for (int y = 0; y < s->height(); ++y) {
      for (int x = 0; x < s->width(); ++x) {
        std::uint8_t* p = s->pixels() + (static_cast<std::size_t>(y) * s->width() + x) * 4;
        p[0] = static_cast<std::uint8_t>(x * k + y);
        p[1] = static_cast<std::uint8_t>((x / 8) ^ (y / 4) ^ k);
        p[2] = static_cast<std::uint8_t>(x < 40 ? 200 : y * 3);
      }
    }
    pictures.push_back(std::move(s));
  }
  return pictures;
}

TEST(PictureJobs, WriteTheSameFilesWhateverTheThreadCount) {
  const auto pictures = Pictures();
  std::vector<std::string> written[3];
  const unsigned counts[3] = {1, 3, 16};
  for (int run = 0; run < 3; ++run) {
    const std::string dir = vxtest::ScratchDir("threads-" + std::to_string(counts[run]));
    PictureJobs jobs(counts[run]);
    EXPECT_EQ(jobs.threads(), counts[run]);
    for (std::size_t k = 0; k < pictures.size(); ++k) {
      const std::string path = dir + "/" + std::to_string(k) + ".png";
      const Surface* picture = pictures[k].get();
      jobs.Submit([path, picture](std::string* error) { return WritePng(path, *picture, error); });
    }
    std::string error;
    ASSERT_TRUE(jobs.Wait(&error)) << error;
    for (std::size_t k = 0; k < pictures.size(); ++k) {
      written[run].push_back(vxtest::ReadText(dir + "/" + std::to_string(k) + ".png"));
      ASSERT_GT(written[run].back().size(), 57u);
    }
  }
  EXPECT_EQ(written[0], written[1]);
  EXPECT_EQ(written[0], written[2]);
}

TEST(PictureJobs, ReportTheFirstFailureInSubmissionOrderAndRunEveryJob) {
  for (unsigned threads : {1u, 4u}) {
    PictureJobs jobs(threads);
    std::atomic<int> ran{0};
    for (int k = 0; k < 40; ++k) {
      jobs.Submit([k, &ran](std::string* error) {
        ++ran;
        if (k % 10 != 7) return true;
        *error = "job " + std::to_string(k);
        return false;
      });
    }
    std::string error;
    EXPECT_FALSE(jobs.Wait(&error));
    EXPECT_EQ(error, "job 7") << threads;
    EXPECT_EQ(ran.load(), 40) << threads;
    // The failure is handed over once by Wait; later work starts clean.
    jobs.Submit([](std::string*) { return true; });
    EXPECT_TRUE(jobs.Wait(&error));
    EXPECT_FALSE(jobs.Failed(&error));
  }
}

TEST(PictureJobs, AFailureIsSeenWithoutWaiting) {
  PictureJobs jobs(1);  // the job runs in Submit: done when Failed asks
  std::string error;
  jobs.Submit([](std::string*) { return true; });
  EXPECT_FALSE(jobs.Failed(&error));
  jobs.Submit([](std::string* why) {
    *why = "disk full";
    return false;
  });
  EXPECT_TRUE(jobs.Failed(&error));
  EXPECT_EQ(error, "disk full");
}

TEST(PictureJobs, AJobThatThrowsFailsAlone) {
#if defined(_WIN32)
  // Each Windows binary links its own C++ runtime: an exception thrown here does not unwind into the
  // host library's worker. The host's own jobs throw inside the host.
  GTEST_SKIP() << "an exception cannot cross from the test program into the host library";
#endif
  PictureJobs jobs(2);
  jobs.Submit([](std::string*) -> bool { throw std::bad_alloc(); });
  jobs.Submit([](std::string*) { return true; });
  std::string error;
  EXPECT_FALSE(jobs.Wait(&error));
  EXPECT_NE(error.find("cannot make a picture"), std::string::npos) << error;
}

}  // namespace
}  // namespace sim
