// The mailbox run below the command line: folder names for --by-message, and a cancel that
// leaves nothing half-made.
#include "decode/mailbox_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using mimkelv::testing::DirNames;
using mimkelv::testing::TempDir;
using mimkelv::testing::WriteFile;

// Checks how a message's folder name is made from date, subject and index, then stops a whole run
// midway. In the second test one atomic flag is shared by the observer and DecodeMboxFile, so the
// first file reported raises the cancel from inside the run. What is left in the output directory
// then shows whether half-made work was cleared away.
TEST(MailboxRun, MessageFolderNames) {
  struct Case {
    std::string date;
    std::string subject;
    std::uint64_t index;
    std::string name;
  };
  // A readable date leads as year-month-day. A day of 32 spoils the whole date, so the subject
  // stands alone; with no usable date and a subject of ".." the index names the folder.
  const std::vector<Case> cases = {
      {"Fri, 21 Dec 2026 08:00:00 +0000", "Holiday pictures", 1, "2026-12-21 Holiday pictures"},
      {"Sat Jan  3 01:05:34 1996", "x", 2, "1996-01-03 x"},
      {"21 dec 2026 08:00", "", 3, "2026-12-21"},
      {"", "Re: a/b\\c", 4, "Re: a-b-c"},
      {"not a date", "..", 5, "message 5"},
      {"Fri, 32 Dec 2026", "  .hidden  ", 6, "hidden"},
      {"", "tab\there\x01", 7, "tabhere"},  // control characters go
      {"", std::string(150, 'a'), 8, std::string(100, 'a')},
      // Cut on a character boundary: 99 bytes and no half of the two-byte letter.
      {"", std::string(99, 'a') + "\xC3\xA9", 9, std::string(99, 'a')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageFolderName(c.date, c.subject, c.index), c.name)
        << c.date << " | " << c.subject;
  }
}

class CancelAfterFirstFile : public DecodeObserver {
 public:
  explicit CancelAfterFirstFile(std::atomic<bool>& cancel) : cancel_(cancel) {}
  DecodeAnswer Ask(const DecodeQuestion&) override { return {}; }
  void OnFileDecoded(const std::string&) override {
    ++files;
    cancel_.store(true);
  }
  // A plain int, so the count relies on OnFileDecoded calls not overlapping, even with four
  // workers.
  int files = 0;

 private:
  std::atomic<bool>& cancel_;
};

TEST(MailboxRun, ACancelEndsTheRunAndLeavesNoWorkFiles) {
  TempDir dir;
  std::string mbox;
  for (int i = 0; i < 200; ++i) {
    mbox += "From a@b Thu Dec 20 11:00:00 2026\nContent-Type: text/plain; name=f" +
            std::to_string(i) + ".txt\n\n" + std::string(5000, 'x') + "\n\n";
  }
  WriteFile(dir.File("box"), mbox);
  std::filesystem::create_directory(dir.File("out"));
  std::atomic<bool> cancel{false};
  CancelAfterFirstFile observer(cancel);
  MailboxRequest request;
  request.output_dir = dir.File("out");
  request.workers = 4;
  EXPECT_EQ(DecodeMboxFile(dir.File("box"), request, observer, &cancel), DecodeEnd::kCancelled);
  EXPECT_GE(observer.files, 1);
  const auto names = DirNames(dir.File("out"));
  // How many files finish before the workers notice the flag depends on timing, hence a range and
  // no exact count.
  EXPECT_LT(names.size(), 200u);
  for (const std::string& name : names) EXPECT_NE(name[0], '.') << name;
}

}  // namespace
}  // namespace mimkelv
