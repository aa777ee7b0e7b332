// The check after a step: the stop of the program thread, the wait while
// paused, and the report of a raised error in a Yes/No box, with the rule
// that once an operation has raised an error the rest of the step does
// nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime_harness.h"

namespace platform {
namespace {

// Runs the call and reports true only when it throws ProgramThreadStop; a normal return gives
// false, and any other exception passes through and fails the test.
bool stops_the_thread(const std::function<void()>& call) {
  try {
    call();
  } catch (const ProgramThreadStop&) {
    return true;
  }
  return false;
}

// Snapshot of every cell in row-major order, with rows and columns counted from 1, so comparing
// two snapshots checks the characters and attributes of the whole page at once.
std::vector<Cell> all_cells(const TextPage& page) {
  std::vector<Cell> cells;
  for (int row = 1; row <= page_rows; ++row) {
    for (int column = 1; column <= page_columns; ++column) cells.push_back(page.cell(row, column));
  }
  return cells;
}

const BoxCall illegal_function_call_at_12{
    "Unhandled Error #5", "Line: 12 (in main module)\nIllegal function call\nContinue?"};

TEST(StatementEventCheck, StopsTheProgramThreadWhenTheProgramIsClosing) {
  RuntimeHarness h;
  // A stop request alone makes an event pending, and the check then stops the thread without
  // asking anything.
  h.signals.stop_request = true;
  EXPECT_TRUE(h.signals.event_pending());
  EXPECT_TRUE(stops_the_thread([&] { h.runtime.statement_event_check(3); }));
  EXPECT_TRUE(h.boxes.questions.empty());
}

TEST(StatementEventCheck, WithNothingPendingGoesOnAtOnce) {
  RuntimeHarness h;
  EXPECT_FALSE(stops_the_thread([&] { h.runtime.statement_event_check(3); }));
  // The step boundary with nothing pending also returns at once, without sleeping.
  EXPECT_FALSE(stops_the_thread([&] { h.runtime.step_boundary(4); }));
  EXPECT_TRUE(h.sleeps_ms.empty());
  EXPECT_TRUE(h.boxes.questions.empty());
}

TEST(StatementEventCheck, WaitsInTenMillisecondStepsWhilePaused) {
  RuntimeHarness h;
  h.signals.paused = true;
  // The hook runs after each recorded sleep, so ending the pause in the seventh call leaves
  // exactly seven waits of 10 ms each.
  h.on_sleep = [&] {
    if (h.sleeps_ms.size() == 7) h.signals.paused = false;
  };
  EXPECT_FALSE(stops_the_thread([&] { h.runtime.statement_event_check(3); }));
  EXPECT_EQ(h.sleeps_ms, std::vector<int>(7, 10));
}

TEST(StatementEventCheck, StopsWhenTheProgramClosesWhilePaused) {
  RuntimeHarness h;
  h.signals.paused = true;
  h.on_sleep = [&] {
    if (h.sleeps_ms.size() == 4) h.signals.stop_request = true;
    if (h.sleeps_ms.size() > 100) h.signals.paused = false;  // keeps a faulty wait finite
  };
  EXPECT_TRUE(stops_the_thread([&] { h.runtime.statement_event_check(3); }));
  // The stop set during the fourth sleep must be seen within one more wait at most.
  EXPECT_LE(h.sleeps_ms.size(), 5u);
}

// The user who paused the program sees no box until the pause ends.
TEST(StatementEventCheck, ReportsARaisedErrorOnlyOnceThePauseHasEnded) {
  RuntimeHarness h;
  // Foreground 99 is rejected, which raises the error before the pause begins.
  h.runtime.text_color(99, 0);
  h.signals.paused = true;
  std::size_t boxes_while_paused = 0;
  h.on_sleep = [&] {
    // Adds up the boxes asked so far after every sleep; any box during the pause would make the
    // sum nonzero.
    boxes_while_paused += h.boxes.questions.size();
    if (h.sleeps_ms.size() == 3) h.signals.paused = false;
  };
  EXPECT_FALSE(stops_the_thread([&] { h.runtime.statement_event_check(12); }));
  EXPECT_EQ(h.sleeps_ms.size(), 3u);
  EXPECT_EQ(boxes_while_paused, 0u);
  ASSERT_EQ(h.boxes.questions.size(), 1u);
  EXPECT_EQ(h.boxes.questions[0], illegal_function_call_at_12);
}

struct FailingStep {
  const char* name;
  std::function<void(Runtime&)> operation;
};

// Each operation gets an argument out of range: foreground 99 or -1, background 16, column 81 or
// 0, visibility 2, or an empty command line.
const std::vector<FailingStep> failing_steps = {
    {"text_color 99, 0", [](Runtime& r) { r.text_color(99, 0); }},
    {"text_color 0, 16", [](Runtime& r) { r.text_color(0, 16); }},
    {"text_color -1, 0", [](Runtime& r) { r.text_color(-1, 0); }},
    {"text_locate column 81", [](Runtime& r) { r.text_locate(1, 81); }},
    {"text_locate column 0", [](Runtime& r) { r.text_locate(5, 0); }},
    {"text_locate visibility 2", [](Runtime& r) { r.text_locate(std::nullopt, std::nullopt, 2); }},
    {"shell_run_hidden with an empty line", [](Runtime& r) { r.shell_run_hidden("", 2); }},
};

TEST(StepErrors, AFailingOperationRaisesErrorFiveAndTheRestOfTheStepDoesNothing) {
  for (const FailingStep& step : failing_steps) {
    SCOPED_TRACE(step.name);
    RuntimeHarness h;
    // A known page first: printing the six bytes of "before" from row 4, column 6 leaves the
    // cursor at column 12, which the checks below expect unchanged.
    h.runtime.text_color(14, 2);
    h.runtime.text_locate(4, 6);
    h.runtime.text_print("before", false);
    const std::vector<Cell> cells_before = all_cells(h.page);
    const Attribute attribute_before = h.page.current_attribute();

    step.operation(h.runtime);
    EXPECT_EQ(h.runtime.pending_error(), error_illegal_function_call);
    EXPECT_TRUE(h.signals.event_pending());

    // Every call below comes after the error in the same step and must change nothing: no output,
    // cursor move, colour, clear, command start or key read.
    h.runtime.text_print("after", true);
    h.runtime.text_locate(20, 20);
    h.runtime.text_color(15, 1);
    h.runtime.text_clear();
    h.runtime.text_print_fit(std::string(79, 'w'));
    h.runtime.shell_run_hidden("cmd /c  ver", 2);
    ASSERT_TRUE(h.keys.push({'a', 0x1E}));
    ASSERT_TRUE(h.keys.push({13, 0x1C}));
    std::string line = "unchanged";
    // The key read returns without taking either queued key and without touching the line.
    EXPECT_FALSE(stops_the_thread([&] { h.runtime.key_input(line, true); }));

    EXPECT_EQ(all_cells(h.page), cells_before);
    EXPECT_EQ(h.page.cursor().row, 4);
    EXPECT_EQ(h.page.cursor().column, 12);
    EXPECT_EQ(h.page.current_attribute(), attribute_before);
    EXPECT_EQ(h.launcher.starts(), 0);
    EXPECT_EQ(line, "unchanged");
    EXPECT_EQ(h.keys.waiting(), 2);
    EXPECT_TRUE(h.sleeps_ms.empty());
    EXPECT_TRUE(h.boxes.questions.empty()) << "only the step boundary reports";
  }
}

TEST(StepErrors, AnsweredYesTheProgramGoesOnWithTheNextStep) {
  RuntimeHarness h;
  h.boxes.answer_yes = true;
  h.runtime.text_color(99, 0);
  // Answering yes clears the pending error and the event without a close request, so the next
  // step's output reaches the page.
  EXPECT_FALSE(stops_the_thread([&] { h.runtime.step_boundary(12); }));
  ASSERT_EQ(h.boxes.questions.size(), 1u);
  EXPECT_EQ(h.boxes.questions[0], illegal_function_call_at_12);
  EXPECT_EQ(h.runtime.pending_error(), 0);
  EXPECT_FALSE(h.signals.event_pending());
  EXPECT_FALSE(h.signals.close_request);

  h.runtime.text_print("next", false);
  EXPECT_EQ(h.page.cell(1, 1).ch, 'n');
  EXPECT_FALSE(stops_the_thread([&] { h.runtime.step_boundary(13); }));
  EXPECT_EQ(h.boxes.questions.size(), 1u) << "a reported error is not reported again";
}

TEST(StepErrors, AnsweredNoTheProgramEndsAsQuitDoes) {
  RuntimeHarness h;
  h.boxes.answer_yes = false;
  h.runtime.text_locate(1, 81);
  // Answering no raises the close request and stops the thread, as program_end does.
  EXPECT_TRUE(stops_the_thread([&] { h.runtime.statement_event_check(12); }));
  ASSERT_EQ(h.boxes.questions.size(), 1u);
  EXPECT_EQ(h.boxes.questions[0], illegal_function_call_at_12);
  EXPECT_TRUE(h.signals.close_request);
}

TEST(StepErrors, TheFirstErrorOfAStepWins) {
  RuntimeHarness h;
  h.runtime.text_locate(1, 81);
  // The error already pending from the rejected column is kept; these later raises leave it as it
  // is.
  h.runtime.raise_error(error_division_by_zero);
  h.runtime.raise_error(error_out_of_memory);
  EXPECT_EQ(h.runtime.pending_error(), error_illegal_function_call);
  EXPECT_FALSE(stops_the_thread([&] { h.runtime.statement_event_check(12); }));
  ASSERT_EQ(h.boxes.questions.size(), 1u);
  EXPECT_EQ(h.boxes.questions[0], illegal_function_call_at_12);
}

TEST(StepErrors, TheReportNamesTheLineOfTheStep) {
  RuntimeHarness h;
  h.runtime.text_color(0, 99);
  // The largest 32-bit line number appears in full in the report text.
  EXPECT_FALSE(stops_the_thread([&] { h.runtime.statement_event_check(4294967295u); }));
  ASSERT_EQ(h.boxes.questions.size(), 1u);
  EXPECT_EQ(h.boxes.questions[0].text,
            "Line: 4294967295 (in main module)\nIllegal function call\nContinue?");
}

TEST(ProgramEnd, RaisesTheCloseRequestAndStopsTheProgramThread) {
  RuntimeHarness h;
  EXPECT_TRUE(stops_the_thread([&] { h.runtime.program_end(); }));
  EXPECT_TRUE(h.signals.close_request);
  EXPECT_TRUE(h.boxes.questions.empty());
}

}  // namespace
}  // namespace platform
