/*
 * Lists the kernel modules, with the loaded ones from <proc>/modules sorted by name, followed by
 * the names under <sys>/module that are not loaded, taken as built in. Paths come from modules.dep
 * of the running release. Descriptions come from a module's uncompressed .ko file, or for built-in
 * ones from modules.builtin.modinfo. Whatever source is missing leaves a note or a Fact::missing
 * reason.
 */
#include "kernel_modules.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <set>
#include <unordered_map>

#include "text_file.h"

namespace cmd_standin {

// Each line reads "name size users deps state …". For example, "virtio_net 57344 0 - Live 0x0"
// gives no used_by. Lines with fewer than five words are dropped. Numbers that do not parse become
// 0.
std::vector<KernelModule> parse_proc_modules(std::string_view text) {
  std::vector<KernelModule> modules;
  for (std::string_view line : split_lines(text)) {
    auto words = split_blanks(line);
    if (words.size() < 5) continue;
    KernelModule module;
    module.name = std::string(words[0]);
    module.size = std::strtoull(std::string(words[1]).c_str(), nullptr, 10);
    module.users = std::atoi(std::string(words[2]).c_str());
    std::string_view deps = words[3];
    // The list "a,b," yields "a" and "b". The trailing comma leaves deps empty and ends the loop,
    // a leading comma is skipped because comma == 0, and "-" means none.
    while (!deps.empty() && deps != "-") {
      auto comma = deps.find(',');
      if (comma != 0) module.used_by.emplace_back(deps.substr(0, comma));
      if (comma == std::string_view::npos) break;
      deps.remove_prefix(comma + 1);
    }
    module.state = std::string(words[4]);
    modules.push_back(std::move(module));
  }
  return modules;
}

// The modinfo data holds NUL-separated "key=value" strings. A match counts only at the start,
// after a NUL or after a '.', so "description" does not match inside "xdescription=". A value with
// no NUL after it runs to the end. When the key is absent, the result is "", which is the same as
// an empty value.
std::string find_modinfo_value(std::string_view data, std::string_view key) {
  std::string needle = std::string(key) + "=";
  std::size_t at = 0;
  while ((at = data.find(needle, at)) != std::string_view::npos) {
    if (at == 0 || data[at - 1] == '\0' || data[at - 1] == '.') {
      std::size_t start = at + needle.size();
      std::size_t end = data.find('\0', start);
      return std::string(data.substr(start, end == std::string_view::npos ? data.size() - start : end - start));
    }
    at += needle.size();
  }
  return {};
}

namespace {

// "kernel/drivers/net/virtio_net.ko: dep1.ko dep2.ko" -> name -> path.
std::unordered_map<std::string, std::string> read_modules_dep(std::string_view text) {
  // From "kernel/net/foo-bar.ko.zst: …" the key is "foo_bar". The key is the text after the last
  // '/', cut at ".ko", with '-' turned into '_' so it can be compared with the names in
  // <proc>/modules. A path with no '/' is taken whole, and for a repeated name the first path is
  // kept.
  std::unordered_map<std::string, std::string> paths;
  for (std::string_view line : split_lines(text)) {
    auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string path(line.substr(0, colon));
    std::string base = path.substr(path.rfind('/') + 1);
    base = base.substr(0, base.find(".ko"));
    std::replace(base.begin(), base.end(), '-', '_');
    paths.emplace(base, path);
  }
  return paths;
}

// Description lines of modules.builtin.modinfo: "name.description=text".
std::unordered_map<std::string, std::string> builtin_descriptions(std::string_view data) {
  std::unordered_map<std::string, std::string> descriptions;
  std::size_t start = 0;
  // The entries are NUL-separated, and 13 is the length of ".description=". For a repeated name,
  // the first description is kept.
  while (start < data.size()) {
    std::size_t end = data.find('\0', start);
    if (end == std::string_view::npos) end = data.size();
    std::string_view entry = data.substr(start, end - start);
    auto dot = entry.find(".description=");
    if (dot != std::string_view::npos)
      descriptions.emplace(std::string(entry.substr(0, dot)), std::string(entry.substr(dot + 13)));
    start = end + 1;
  }
  return descriptions;
}

bool ends_with(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

ModuleList read_kernel_modules(const SystemRoots& roots) {
  ModuleList list;
  // <proc>/modules is read up to 16 MiB.
  TextFile proc_modules = read_text_file(roots.proc + "/modules", 16 << 20);
  if (proc_modules.ok) {
    list.modules = parse_proc_modules(proc_modules.text);
  } else {
    // Only a missing file is explained as a kernel without module support. Any other failure gives
    // its reason.
    list.notes.push_back(proc_modules.error == ENOENT
                             ? roots.proc + "/modules is absent: this kernel has no loadable module support; "
                                            "the modules built into it are listed from " + roots.sys + "/module."
                             : roots.proc + "/modules: " + reason_for_error(proc_modules.error));
  }
  std::sort(list.modules.begin(), list.modules.end(),
            [](const KernelModule& a, const KernelModule& b) { return a.name < b.name; });

  // Names under <sys>/module that are also loaded are skipped, so each loaded module shows up only
  // once.
  std::set<std::string> loaded;
  for (const KernelModule& module : list.modules) loaded.insert(module.name);
  std::vector<std::string> built_in_names;
  if (DIR* dir = ::opendir((roots.sys + "/module").c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name == "." || name == ".." || loaded.count(name) != 0) continue;
      built_in_names.push_back(name);
    }
    ::closedir(dir);
  } else {
    // This is the errno of the failed opendir.
    list.notes.push_back(roots.sys + "/module: " + reason_for_error(errno));
  }
  std::sort(built_in_names.begin(), built_in_names.end());

  // If osrelease cannot be read, release is "". The module folder then does not exist, and both
  // reads below fail.
  std::string release(trim(read_text_file(roots.proc + "/sys/kernel/osrelease", 4096).text));
  std::string module_dir = roots.lib_modules + "/" + release;
  TextFile dep = read_text_file(module_dir + "/modules.dep", 64 << 20);
  TextFile builtin_info = read_text_file(module_dir + "/modules.builtin.modinfo", 64 << 20);
  std::string missing_dir = "no " + module_dir + " on this machine";
  // Only when both files are unreadable is one note added. The reason given for each module then
  // points to that note instead of repeating the path.
  if (!dep.ok && !builtin_info.ok) {
    list.notes.push_back("Descriptions and paths: " + missing_dir + ".");
    missing_dir = "no module information: see below";
  }
  auto paths = read_modules_dep(dep.text);
  auto builtins = builtin_descriptions(builtin_info.text);

  for (KernelModule& module : list.modules) {
    auto path = paths.find(module.name);
    if (path == paths.end()) {
      std::string why = dep.ok ? "not in modules.dep" : missing_dir;
      module.path = Fact::missing(why);
      module.description = Fact::missing(why);
      continue;
    }
    std::string file = module_dir + "/" + path->second;
    module.path = Fact::known(file);
    // Only a plain .ko file is read, up to 64 MiB, to look for its description. Paths such as
    // ".ko.zst" are only marked as compressed.
    if (ends_with(file, ".ko")) {
      TextFile data = read_text_file(file, 64 << 20);
      std::string text = data.ok ? find_modinfo_value(data.text, "description") : std::string();
      module.description = !text.empty() ? Fact::known(text)
                           : data.ok     ? Fact::missing("the module gives no description")
                                         : Fact::missing(reason_for_error(data.error));
    } else {
      module.description = Fact::missing("compressed module file, not unpacked");
    }
  }
  // The built-in entries are appended after the sorted loaded ones and are sorted among
  // themselves, so the list is two sorted runs rather than one.
  for (const std::string& name : built_in_names) {
    KernelModule module;
    module.name = name;
    module.built_in = true;
    // The state "Live" is fixed for every built-in entry.
    module.state = "Live";
    auto description = builtins.find(name);
    module.description = description != builtins.end() ? Fact::known(description->second)
                         : builtin_info.ok             ? Fact::missing("the module gives no description")
                                                       : Fact::missing(missing_dir);
    module.path = Fact::missing("built into the kernel");
    list.modules.push_back(std::move(module));
  }
  return list;
}

}  // namespace cmd_standin
