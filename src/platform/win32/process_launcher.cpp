// Starting the command interpreter on Windows.
//
// The interpreter is always started by its full path in the system folder.
// The working folder is the executable's own folder, where anyone who can
// write could plant a "cmd.exe"; a bare "cmd" handed to the shell would be
// looked up there first.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "process_launcher.h"

namespace platform {

namespace {

bool names_interpreter(const std::string& program) {
  return lstrcmpiA(program.c_str(), "cmd") == 0 || lstrcmpiA(program.c_str(), "cmd.exe") == 0;
}

std::string system_folder_file(const char* file_name) {
  char folder[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryA(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return std::string(folder, n) + "\\" + file_name;
}

void wait_and_close(HANDLE process) {
  WaitForSingleObject(process, INFINITE);
  CloseHandle(process);
}

// Starts `application` with `command_line` and the creation flags given,
// and waits for it. False when it could not be started.
bool create_process_and_wait(const std::string& application, std::string command_line,
                             DWORD creation_flags) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(application.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                      creation_flags, nullptr, nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  wait_and_close(process.hProcess);
  return true;
}

// The shell may hand the start to COM objects; it wants the calling thread
// in a single-threaded apartment. Entered once per thread, kept for the
// thread's life.
struct ShellApartment {
  ShellApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE); }
};

void enter_shell_apartment() { thread_local ShellApartment apartment; }

class Win32Launcher final : public ProcessLauncher {
 public:
  Win32Launcher()
      : interpreter_path_(system_folder_file("cmd.exe")),
        fallback_path_(system_folder_file("command.com")) {}

  bool probe_interpreter() override {
    return !interpreter_path_.empty() &&
           create_process_and_wait(interpreter_path_, "cmd.exe /c ver", CREATE_NO_WINDOW);
  }

  void run_hidden(const std::string& program, const std::string& parameters) override {
    // Only the interpreter is started, so no program name is ever looked up
    // through the working folder.
    if (!names_interpreter(program) || interpreter_path_.empty()) return;
    enter_shell_apartment();
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    // Keep the process handle to wait on, show no error dialog of the
    // shell's own, and finish the start before returning.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpFile = interpreter_path_.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_HIDE;
    if (!ShellExecuteExA(&info) || info.hProcess == nullptr) return;
    wait_and_close(info.hProcess);
  }

  void run_in_console(const std::string& command_line) override {
    if (fallback_path_.empty()) return;
    create_process_and_wait(fallback_path_, command_line, CREATE_NEW_CONSOLE);
  }

 private:
  std::string interpreter_path_;
  std::string fallback_path_;
};

}  // namespace

// The interpreter lives in the system folder, not beside the executable.
std::unique_ptr<ProcessLauncher> make_process_launcher(const std::string&) {
  return std::make_unique<Win32Launcher>();
}

}  // namespace platform
