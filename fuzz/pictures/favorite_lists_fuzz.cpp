// Reads the input as a favorite picture list, as a hand-edited or copied-in list may be: the
// lines stay bounded, a removal keeps every other line in order, an addition keeps the list and
// appends one line, and a copy plan writes nowhere but the target folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/path_rules.h"
#include "base/text.h"
#include "pictures/favorite_lists.h"
#include "platform/dialogs.h"
#include "support/scratch_dir.h"

namespace {

class SilentDialogs : public mimkelv::Dialogs {
 public:
  void Message(const std::string&, const std::string&) override { ++messages; }
  mimkelv::Answer Ask(const std::string&, const std::string&, mimkelv::Buttons, mimkelv::Icon,
                      mimkelv::Answer d) override {
    return d;
  }
  std::optional<std::string> Input(const std::string&, const std::string&, const std::string&,
                                   bool) override {
    return std::nullopt;
  }
  std::optional<mimkelv::Rgb> ChooseColor(mimkelv::Rgb) override { return std::nullopt; }
  int messages = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mimkelv;
  fuzz::ScratchDir dir;
  if (!dir.ok()) return 0;
  const std::string list = dir.Write("input.fpl", data, size);
  const std::vector<std::string> before = ReadFavoritesList(list);
  std::size_t non_empty = 0;
  for (const std::string& line : before) {
    if (line.size() > kMaxEntryLength) __builtin_trap();
    if (!line.empty()) ++non_empty;
  }
  if (before.size() > kMaxListEntries) __builtin_trap();
  if (before.size() < kMaxListEntries && CountFavorites(list) != non_empty) __builtin_trap();

  // A copy plan: every target is a plain name in the target folder.
  const std::string out = dir.path() + "/out";
  std::filesystem::create_directory(out);
  const FavoritesCopyPlan plan =
      PlanFavoritesCopy(list, out, [](const std::string&) { return ReplaceAnswer::kYes; });
  for (const FavoritesCopyStep& step : plan.steps) {
    const SplitResult parts = SplitPath(step.target);
    if (parts.dir != out || parts.name.empty() || parts.name == "." || parts.name == "..")
      __builtin_trap();
  }

  // Removing a line: all lines equal to it go, the others stay in their order.
  if (!before.empty() && before.front().size() < kMaxEntryLength) {
    const std::string path = before.front();
    if (!RemoveFromFavoritesList(list, path)) __builtin_trap();
    std::vector<std::string> want;
    for (const std::string& line : before) {
      if (line.size() == kMaxEntryLength || !EqualsNoCase(line, path)) want.push_back(line);
    }
    const std::vector<std::string> after = ReadFavoritesList(list);
    if (before.size() < kMaxListEntries && after != want) __builtin_trap();
  }

  // Adding: the list so far stays, one line more unless it was there already.
  const std::vector<std::string> now = ReadFavoritesList(list);
  SilentDialogs dialogs;
  const bool added = AddToFavoritesList(list, "/pictures", "added.jpg", dialogs);
  const std::vector<std::string> later = ReadFavoritesList(list);
  if (now.size() < kMaxListEntries - 1) {
    if (added != (dialogs.messages == 0)) __builtin_trap();
    if (later.size() != now.size() + (added ? 1 : 0)) __builtin_trap();
    if (!std::equal(now.begin(), now.end(), later.begin())) __builtin_trap();
    if (added && later.back() != "/pictures/added.jpg") __builtin_trap();
  }
  return 0;
}
