// A desktop of its own for one test: user and system XDG folders below a temporary folder, a
// small system MIME database, and a program to bind.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "system/xdg_dirs.h"

namespace mimkelv::testing {

class XdgDesk {
 public:
  XdgDesk() {
    dirs.data_home = tmp.File("data");
    dirs.config_home = tmp.File("config");
    dirs.data_dirs = {tmp.File("sys")};
    dirs.config_dirs = {tmp.File("etc")};
    Write("sys/mime/globs2",
          "# generated\n50:text/plain:*.txt\n50:application/zip:*.zip\n"
          "40:text/x-other:*.txt\n60:text/x-c++src:*.C:cs\n");
    program = Program("tools/view.exe");
  }

  std::string Write(const std::string& rel, const std::string& content) {
    const std::string path = tmp.File(rel);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, content);
    return path;
  }
  std::string Program(const std::string& rel) {
    const std::string path = Write(rel, "#!/bin/sh\nexit 0\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }
  std::string Read(const std::string& rel) const { return ReadFile(tmp.File(rel)); }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(tmp.File(rel)); }

  TempDir tmp;
  XdgDirs dirs;
  std::string program;
};

}  // namespace mimkelv::testing
