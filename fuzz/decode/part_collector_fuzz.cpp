// The part collector over messages from outside: the input is cut into messages at each line
// "--next--"; each is added as a file, then the postings are finished into a private folder.
// The inputs must stay as they were.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "decode/part_collector.h"
#include "support/scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mimkelv::fuzz::ScratchDir dir;
  if (!dir.ok()) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> messages;
  for (std::size_t at = 0; at <= all.size() && messages.size() < 16;) {
    const std::size_t cut = all.find("\n--next--\n", at);
    const std::size_t end = cut == std::string_view::npos ? all.size() : cut + 1;
    messages.emplace_back(all.substr(at, end - at));
    if (cut == std::string_view::npos) break;
    at = cut + 10;
  }
  std::vector<std::string> paths;
  {
    mimkelv::PartCollector collector(dir.path());
    for (std::size_t i = 0; i < messages.size(); ++i) {
      paths.push_back(dir.Write("m" + std::to_string(i),
                                reinterpret_cast<const std::uint8_t*>(messages[i].data()),
                                messages[i].size()));
      collector.Add(paths.back());
      // The same message as a slice of a larger file, as a mailbox gives it.
      collector.Add(paths.back(), 1, messages[i].size());
    }
    collector.Finish();
  }
  for (std::size_t i = 0; i < messages.size(); ++i) {
    std::ifstream in(paths[i], std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (after != messages[i]) __builtin_trap();
  }
  return 0;
}
