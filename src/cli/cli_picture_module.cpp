// This build reads pictures through QImage, in a module of the program's own
// (lib/mimkelv/mimkelv-cli-pictures.so beside bin/), loaded the first time a command needs it. Linked into the program,
// QtGui and the libraries it pulls in cost every run some 14 ms of start-up, more than a decode
// of 100 MiB spends on anything else but its reading and writing.
#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "cli/pics_command.h"
#include "cli/picture_module.h"

namespace mimkelv::cli {

namespace {

// The folder of the running program, from the kernel rather than from argv[0] or the
// environment, so that nothing outside chooses which code is loaded.
std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

PictureLoader* LoadModule() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return nullptr;
  void* module = ::dlopen((folder + "/" + kPictureModulePath).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return nullptr;
  const auto entry = reinterpret_cast<PictureModuleEntry>(::dlsym(module, kPictureModuleEntry));
  return entry ? entry() : nullptr;  // the module stays loaded for the rest of the run
}

}  // namespace

PictureLoader* CliPictureLoader() {
  static PictureLoader* const loader = LoadModule();
  return loader;
}

}  // namespace mimkelv::cli
