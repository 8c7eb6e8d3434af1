// This build reads pictures through QImage, in a module of the program's own
// (lib/mimkelv/mimkelv-cli-pictures.so beside bin/), loaded the first time a command needs it. Linked into the program,
// QtGui and the libraries it pulls in cost every run some 14 ms of start-up, more than a decode
// of 100 MiB spends on anything else but its reading and writing.
#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <utility>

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

// Set once the module's loader is in use.
PictureModuleEnd module_end = nullptr;

PictureLoader* LoadModule() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return nullptr;
  // Never unloaded, not even by mistake: QtGui and QtCore came with it, and their exit handlers
  // and the image plugins they loaded run until the process is gone.
  void* module =
      ::dlopen((folder + "/" + kPictureModulePath).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!module) return nullptr;
  const auto entry = reinterpret_cast<PictureModuleEntry>(::dlsym(module, kPictureModuleEntry));
  const auto end = reinterpret_cast<PictureModuleEnd>(::dlsym(module, kPictureModuleEnd));
  if (!entry || !end) return nullptr;
  PictureLoader* const loader = entry();
  if (loader) module_end = end;
  return loader;
}

}  // namespace

PictureLoader* CliPictureLoader() {
  static PictureLoader* const loader = LoadModule();
  return loader;
}

void EndCliPictureLoader() {
  if (const PictureModuleEnd end = std::exchange(module_end, nullptr)) end();
}

}  // namespace mimkelv::cli
