/*
 * Checks the working-folder helpers on Windows: folder_of_module_path against a table of module
 * paths, executable_folder against the folder of the running test executable, and
 * make_current_folder by moving the process into the system folder, rejecting a missing or empty
 * path, then moving back.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "module_path.h"
#include "working_folder.h"

namespace platform {
namespace {

// A module path and the folder expected from it.
struct FolderCase {
  const char* path;
  const char* folder;
};

class FolderOfModulePath : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderOfModulePath, KeepsTheSeparatorOnlyForADrivesRoot) {
  EXPECT_EQ(folder_of_module_path(GetParam().path), GetParam().folder);
}

// Only a drive's root keeps its separator: "C:\\vestramok.exe" gives "C:\\", while
// "D:\\tools\\vestramok.exe" gives "D:\\tools"; a forward slash splits too, and a bare name gives
// an empty folder.
INSTANTIATE_TEST_SUITE_P(
    Paths, FolderOfModulePath,
    testing::Values(FolderCase{"C:\\vestramok.exe", "C:\\"},
                    FolderCase{"D:\\tools\\vestramok.exe", "D:\\tools"},
                    FolderCase{"C:\\a\\b\\vestramok.exe", "C:\\a\\b"},
                    FolderCase{"\\\\server\\share\\vestramok.exe", "\\\\server\\share"},
                    FolderCase{"Z:/unix/style/vestramok.exe", "Z:/unix/style"},
                    FolderCase{"vestramok.exe", ""}));

TEST(ExecutableFolder, HoldsTheRunningExecutable) {
  const std::string folder = executable_folder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '\\');
  const std::string exe = folder + "\\win32_tests.exe";
  EXPECT_NE(GetFileAttributesA(exe.c_str()), INVALID_FILE_ATTRIBUTES) << exe;
}

TEST(MakeCurrentFolder, ChangesTheProcesssFolder) {
  char before[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, before);
  char system_folder[MAX_PATH] = {};
  GetSystemDirectoryA(system_folder, MAX_PATH);

  ASSERT_TRUE(make_current_folder(system_folder));
  char now[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, now);
  EXPECT_EQ(lstrcmpiA(now, system_folder), 0) << now;

  EXPECT_FALSE(make_current_folder(std::string(system_folder) + "\\no such folder"));
  EXPECT_FALSE(make_current_folder(""));
  // Returns the process to its starting folder for the tests that run after this one.
  make_current_folder(before);
}

}  // namespace
}  // namespace platform
