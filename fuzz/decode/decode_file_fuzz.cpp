// Runs the whole command-line decode (inspection, repairs, library decoders and yEnc) on the
// input as a file, writing into a private folder; the input file must stay as it was.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "decode/cli_decode.h"
#include "support/scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mimkelv::fuzz::ScratchDir dir;
  if (!dir.ok()) return 0;
  const std::string path = dir.Write("posting.txt", data, size);
  mimkelv::DecodeFileForCli(path, dir.path());
  std::ifstream in(path, std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (after != std::string(reinterpret_cast<const char*>(data), size)) __builtin_trap();
  return 0;
}
