#include "critical_errors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <new>
#include <thread>

#include "runtime.h"

namespace platform {
namespace {

// Writes what a box would show to the standard error stream, where the
// death tests read it.
class PrintedBoxes final : public MessageBoxes {
 public:
  bool ask_yes_no(const std::string& caption, const std::string& text) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return true;
  }
  void alert(const std::string& caption, const std::string& text) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
};

void divide_by_zero() {
  PrintedBoxes boxes;
  report_arithmetic_faults(boxes);
  // Both operands unknown to the compiler, so the machine divides.
  volatile int numerator = 7;
  volatile int zero = 0;
  volatile int quotient = numerator / zero;
  std::fprintf(stderr, "went on with %d\n", quotient);
}

TEST(CriticalErrors, IntegerDivisionByZeroShowsItsBoxAndEndsWithExitCodeZero) {
  EXPECT_EXIT(divide_by_zero(), testing::ExitedWithCode(0),
              "^Critical Error #11: Division by zero\n$");
}

// An allocation that cannot succeed, of a size the compiler cannot see.
void allocate_more_than_there_is() {
  volatile std::size_t size = std::numeric_limits<std::size_t>::max() / 2;
  void* memory = ::operator new(size);
  std::fprintf(stderr, "allocated %p\n", memory);
}

// The sanitizers' own allocators end the process themselves when an
// allocation fails.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SKIP_WHERE_THE_SANITIZER_ALLOCATES() GTEST_SKIP() << "the sanitizer handles failed allocations"
#else
#define SKIP_WHERE_THE_SANITIZER_ALLOCATES()
#endif

TEST(CriticalErrors, AllocationFailingOnAnyThreadShowsTheOutOfMemoryBoxAndEndsWithExitCodeZero) {
  SKIP_WHERE_THE_SANITIZER_ALLOCATES();
  EXPECT_EXIT(
      {
        PrintedBoxes boxes;
        report_out_of_memory(boxes);
        std::thread(allocate_more_than_there_is).join();
      },
      testing::ExitedWithCode(0), "^Critical Error #7: Out of memory\n$");
}

// Boxes that need more memory than there is to show anything.
class BoxesOutOfMemory final : public MessageBoxes {
 public:
  bool ask_yes_no(const std::string&, const std::string&) override { return true; }
  void alert(const std::string&, const std::string&) override { allocate_more_than_there_is(); }
};

TEST(CriticalErrors, OutOfMemoryWhileShowingTheBoxEndsWithExitCodeZero) {
  SKIP_WHERE_THE_SANITIZER_ALLOCATES();
  EXPECT_EXIT(
      {
        BoxesOutOfMemory boxes;
        report_out_of_memory(boxes);
        allocate_more_than_there_is();
      },
      testing::ExitedWithCode(0), "^$");
}

// Boxes during whose showing another thread runs out of memory too.
class BoxesWhileAnotherThreadRunsOut final : public MessageBoxes {
 public:
  bool ask_yes_no(const std::string&, const std::string&) override { return true; }
  void alert(const std::string& caption, const std::string& text) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::thread(allocate_more_than_there_is).detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
};

TEST(CriticalErrors, OutOfMemoryOnSeveralThreadsShowsOneBox) {
  SKIP_WHERE_THE_SANITIZER_ALLOCATES();
  EXPECT_EXIT(
      {
        BoxesWhileAnotherThreadRunsOut boxes;
        report_out_of_memory(boxes);
        allocate_more_than_there_is();
      },
      testing::ExitedWithCode(0), "^Critical Error #7: Out of memory\n$");
}

TEST(CriticalErrors, OutOfMemoryShowsItsBoxAndEndsWithExitCodeZero) {
  EXPECT_EXIT(
      {
        PrintedBoxes boxes;
        end_with_critical_error(boxes, error_out_of_memory);
      },
      testing::ExitedWithCode(0), "^Critical Error #7: Out of memory\n$");
}

}  // namespace
}  // namespace platform
