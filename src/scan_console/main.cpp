// VESTRAMOK: collects what the computer knows about itself into plain-text
// reports, from a menu on a text screen of its own.
#include "main_routine.h"
#include "runtime_start.h"

int main(int argc, char** argv) {
  return platform::run_text_screen_program(argc, argv, scan_console::main_routine);
}
