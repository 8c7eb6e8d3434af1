// Opens the input as a ZIP archive, lists every item (through the library and through the
// streamed central directory) and extracts the small ones into a private folder, one by one with
// no password and with a wrong one, and all at once.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "archive/zip_library.h"
#include "support/scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mimkelv::fuzz::ScratchDir dir;
  if (!dir.ok()) return 0;
  const std::string path = dir.Write("input.zip", data, size);
  const std::string out = dir.path() + "/out";
  std::filesystem::create_directory(out);
  mimkelv::ZipCode code{};
  if (const auto stream = mimkelv::ZipItemStream::Open(path, &code)) {
    mimkelv::ZipItemInfo info;
    for (int i = 0; i < 100000 && stream->Next(&info) == mimkelv::ZipCode::kOk; ++i) {
    }
  }
  const auto reader = mimkelv::ZipReader::Open(path, &code);
  if (!reader) return 0;
  const std::int64_t count = reader->Count();
  for (std::int64_t i = 0; i < count && i < 64; ++i) {
    mimkelv::ZipItemInfo info;
    if (reader->ItemByIndex(i, &info) != mimkelv::ZipCode::kOk) continue;
    reader->Find(info.name);
    if (info.uncompressed_size > (1u << 20)) continue;
    for (const char* password : {"", "wrong"}) reader->ExtractIndex(i, out, password);
  }
  const std::string all = dir.path() + "/out/all";
  std::filesystem::create_directory(all);
  std::vector<mimkelv::ZipReader::Job> jobs;
  for (std::int64_t i = 0; i < count && i < 64; ++i) {
    mimkelv::ZipItemInfo info;
    if (reader->ItemByIndex(i, &info) != mimkelv::ZipCode::kOk) continue;
    if (info.uncompressed_size > (1u << 20)) continue;
    jobs.push_back({i, reader->TargetIn(i, all), false});
  }
  reader->ExtractAll(jobs, {}, [](std::size_t, mimkelv::ZipCode, bool) {});
  // Nothing may land outside the output folder.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const auto name = e.path().filename().string();
    if (name != "input.zip" && name != "out") __builtin_trap();
  }
  return 0;
}
