// Reads the input as a PICS file and unpacks it into a private folder, with and without the
// thumbnails; nothing may land outside the folder nor exceed what the input holds.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "pictures/pics_extract.h"
#include "support/scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mimkelv::fuzz::ScratchDir dir;
  if (!dir.ok()) return 0;
  const std::string path = dir.Write("input.pics", data, size);
  const std::string out = dir.path() + "/out";
  std::filesystem::create_directory(out);
  const auto index = mimkelv::ReadPicsIndex(path);
  for (const auto& e : index.entries) {
    if (e.data_offset + e.data_length > size) __builtin_trap();
    if (e.thumbnail_offset + e.thumbnail_length > size && e.thumbnail_length) __builtin_trap();
  }
  for (bool thumbnails : {false, true}) {
    const auto x = mimkelv::ExtractPics(
        path, out, thumbnails,
        thumbnails ? mimkelv::ExistingFiles::kReplace : mimkelv::ExistingFiles::kFreeName);
    if (x.pictures.size() != index.entries.size()) __builtin_trap();
  }
  std::uintmax_t written = 0;
  for (const auto& e : std::filesystem::directory_iterator(out)) {
    if (!e.is_regular_file()) __builtin_trap();
    written += e.file_size();
  }
  // Each pass writes at most the input's bytes (and thumbnails in their fields).
  if (written > 2 * static_cast<std::uintmax_t>(size)) __builtin_trap();
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const auto name = e.path().filename().string();
    if (name != "input.pics" && name != "out") __builtin_trap();
  }
  return 0;
}
