// Takes the input as an existing archive and adds a file to it, then deletes it again: the
// writer copies whatever items the input holds. Nothing but the archive and the added file may
// remain in the folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "archive/zip_library.h"
#include "support/scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mimkelv::fuzz::ScratchDir dir;
  if (!dir.ok()) return 0;
  const std::string archive = dir.Write("input.zip", data, size);
  const std::string file = dir.Write("added.txt", data, size < 300 ? size : 300);
  const mimkelv::ZipCode code = mimkelv::ZipAdd(archive, {file}, {});
  if (code == mimkelv::ZipCode::kOk) {
    // What was written must read back, with the file in it.
    mimkelv::ZipCode open_code{};
    auto reader = mimkelv::ZipReader::Open(archive, &open_code);
    if (!reader || reader->Find("added.txt") < 0) __builtin_trap();
    reader.reset();
    mimkelv::ZipDelete(archive, {"added.txt"});
  }
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const auto name = e.path().filename().string();
    if (name != "input.zip" && name != "added.txt") __builtin_trap();
  }
  return 0;
}
