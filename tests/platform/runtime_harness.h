// A runtime on the real page, keyboard ring, signals and shell, with the
// parts that would reach outside the process (boxes, processes, sleeping)
// replaced by ones that record what they were asked.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime.h"

namespace platform {

struct BoxCall {
  std::string caption;
  std::string text;
  bool operator==(const BoxCall&) const = default;
};

class RecordingBoxes : public MessageBoxes {
 public:
  bool ask_yes_no(const std::string& caption, const std::string& text) override {
    questions.push_back({caption, text});
    if (on_question) on_question();
    return answer_yes;
  }
  void alert(const std::string& caption, const std::string& text) override {
    alerts.push_back({caption, text});
  }

  bool answer_yes = true;
  std::vector<BoxCall> questions;
  // Called while each question is open, after it is recorded.
  std::function<void()> on_question;
  std::vector<BoxCall> alerts;
};

class RecordingLauncher : public ProcessLauncher {
 public:
  bool probe_interpreter() override {
    ++probes;
    note_start();
    return interpreter_present;
  }
  void run_hidden(const std::string& program, const std::string& parameters) override {
    hidden_runs.push_back({program, parameters});
    note_start();
  }
  void run_in_console(const std::string& command_line) override {
    console_runs.push_back(command_line);
    note_start();
  }
  int starts() const { return probes + int(hidden_runs.size() + console_runs.size()); }

  bool interpreter_present = true;
  int probes = 0;
  std::vector<SplitCommand> hidden_runs;
  std::vector<std::string> console_runs;
  // Called while each process "runs", to look at the runtime from inside.
  std::function<void()> while_running;

 private:
  void note_start() {
    if (while_running) while_running();
  }
};

struct RuntimeHarness {
  TextPage page;
  KeyboardRing keys;
  RuntimeSignals signals;
  TitleBox title;
  RecordingLauncher launcher;
  Shell shell{launcher, signals};
  RecordingBoxes boxes;
  // Every sleep of the program thread, in milliseconds; on_sleep runs inside
  // each, which is where a test plays the other threads' part.
  std::vector<int> sleeps_ms;
  std::function<void()> on_sleep;
  Runtime runtime{RuntimeParts{page, keys, signals, title, shell, boxes, [this](int ms) {
                                 sleeps_ms.push_back(ms);
                                 if (on_sleep) on_sleep();
                               }}};

  int slept_ms() const {
    int total = 0;
    for (int ms : sleeps_ms) total += ms;
    return total;
  }
};

}  // namespace platform
