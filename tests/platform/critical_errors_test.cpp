#include "critical_errors.h"

#include <gtest/gtest.h>

#include <cstdio>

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
