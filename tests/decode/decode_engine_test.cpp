// The decode engine seen from its observer: which questions it asks, which events it reports,
// what it leaves on disk, and how much of the file it reads.
#include "decode/decode_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>

#include "decode/decode_fakes.h"
#include "support/temp_dir.h"
#include "yenc/crc32.h"

namespace mimkelv {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Keeps every event and answers from a script.
class Recorder : public DecodeObserver {
 public:
  // The question about a name for bare data is answered with bare_name whatever stop says; for the
  // other kinds stop decides.
  DecodeAnswer Ask(const DecodeQuestion& q) override {
    questions.push_back(q);
    if (q.kind == QuestionKind::kNameBareData) return {DecodeAnswer::Choice::kGoOn, bare_name};
    return {stop ? DecodeAnswer::Choice::kStop : DecodeAnswer::Choice::kGoOn, {}};
  }
  // The hook runs before the count goes up, so it fires once, at the first report. The cancel flag
  // is set after it, and again at each later report.
  void OnProgress(const DecodeProgress&) override {
    if (progress == 0 && on_first_progress) on_first_progress();
    ++progress;
    if (cancel_on_progress) cancel_on_progress->store(true);
  }
  void OnWarning(const DecodeWarning& w) override { warnings.push_back(w); }
  void OnRepairPass(int attempt) override { passes.push_back(attempt); }
  void OnFileDecoded(const std::string& path) override { files.push_back(path); }
  void OnFailure(const std::string& name, decenc::DecodeStatus why) override {
    failures.push_back({name, why});
  }
  void OnDamagedFileKept(const std::string& path, decenc::DecodeStatus why) override {
    kept.push_back({path, why});
  }
  // Collects the ends in a list rather than keeping the last one, so a test can see an end that
  // was reported twice.
  void OnEnd(DecodeEnd e) override {
    ends.push_back(e);
  }

  bool stop = false;
  std::string bare_name = "named.bin";
  // Not owned. A test points it at the same flag it gives the engine; null means the run is not
  // cancelled.
  std::atomic<bool>* cancel_on_progress = nullptr;
  std::vector<DecodeQuestion> questions;
  std::vector<DecodeWarning> warnings;
  std::vector<int> passes;
  std::vector<std::string> files;
  std::vector<std::pair<std::string, decenc::DecodeStatus>> failures;
  std::vector<std::pair<std::string, decenc::DecodeStatus>> kept;
  // Lets a test change the input in the middle of a decode; it runs inside the engine's call to
  // OnProgress.
  std::function<void()> on_first_progress;
  std::vector<DecodeEnd> ends;
  int progress = 0;
};

// Directory order is not specified, so the names are sorted for comparison. Hidden names are
// listed too, which makes a work folder left behind show up.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// As the command line asks: the input never changed.
DecodeRequest Private(const std::string& path, const std::string& out) {
  // Output goes to a folder apart from the input, so the tests can check that the input's folder
  // was left as it was.
  DecodeRequest r(DecodePolicy::ForCommandLine(), path);
  r.output_dir = out;
  return r;
}

// Pads to eight digits, as 0x1f gives "0000001f"; the ninth byte of the buffer holds the closing
// zero.
std::string Hex(std::uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

// Follows each input through the whole run: the questions in the order asked, the files reported,
// and the end. The same long header appears twice with opposite answers, so the answer alone makes
// the difference between h.bin and no file.
TEST(DecodeEngineTest, EachKindOfInputGivesItsQuestionsAndEvents) {
  // Starting with the JPEG signature, the same 3003 bytes serve as an attachment, as bare data
  // and, unencoded, as the picture that ends in kPicture.
  const std::string data = "\xFF\xD8\xFF" + testing::Pattern(3000);
  const std::uint32_t crc = Crc32(0, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  const std::string long_header =
      "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding:" +
      std::string(50, ' ') + "base64\r\nContent-Disposition: attachment; filename=\"h.bin\"\r\n\r\n" +
      testing::Base64Lines(data, 76);
  struct Case {
    std::string label, name, input;
    bool stop;
    std::vector<QuestionKind> questions;
    std::vector<std::string> files;  // names in the output folder
    DecodeEnd end;
  } cases[] = {
      {"mime", "post.mim", testing::MimeMessage("a.bin", data), false, {}, {"a.bin"},
       DecodeEnd::kDone},
      {"long header, go on", "post.mim", long_header, false, {QuestionKind::kSuspiciousHeader},
       {"h.bin"}, DecodeEnd::kDone},
      {"long header, stop", "post.mim", long_header, true, {QuestionKind::kSuspiciousHeader}, {},
       DecodeEnd::kStopped},
      {"bare data named like its target", "pic.jpg", testing::Base64Lines(data, 76), false,
       {QuestionKind::kDecodeFromCopy}, {"pic.jpg"}, DecodeEnd::kDone},
      {"bare data without a name", "post.mim", testing::Base64Lines(data, 76), false,
       {QuestionKind::kNameBareData}, {"named.bin"}, DecodeEnd::kDone},
      {"yenc", "post.txt",
       "=ybegin line=128 size=3003 name=y.bin\r\n" + testing::YencData(data) +
           "=yend size=3003 crc32=" + Hex(crc) + "\r\n",
       false, {}, {"y.bin"}, DecodeEnd::kDone},
      {"picture", "photo", data, false, {}, {}, DecodeEnd::kPicture},
      {"nothing encoded", "note.txt", "just a letter\r\n", false, {}, {}, DecodeEnd::kNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir in, out;
    WriteFile(in.File(c.name), c.input);
    Recorder r;
    r.stop = c.stop;
    DecodeEngine engine(r);
    EXPECT_EQ(engine.Run(Private(in.File(c.name), out.path())), c.end);
    // Only the kinds are compared here; the text and the hint of a question have tests of their
    // own.
    std::vector<QuestionKind> asked;
    for (const auto& q : r.questions) asked.push_back(q.kind);
    EXPECT_EQ(asked, c.questions);
    EXPECT_EQ(Names(out.path()), c.files);
    // Stops the case on a mismatch, since the loop below indexes r.files by the length of the
    // expected list.
    ASSERT_EQ(r.files.size(), c.files.size());
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      EXPECT_EQ(r.files[i], out.File(c.files[i]));
      EXPECT_EQ(ReadFile(r.files[i]), data);
    }
    // The end is reported to the observer exactly once and agrees with what Run returned.
    EXPECT_EQ(r.ends, std::vector<DecodeEnd>{c.end});
    // The input is never changed and nothing is left beside it.
    EXPECT_EQ(ReadFile(in.File(c.name)), c.input);
    EXPECT_EQ(Names(in.path()), std::vector<std::string>{c.name});
  }
}

TEST(DecodeEngineTest, TheQuestionsCarryWhatTheWindowShows) {
  TempDir in, out;
  // "GIF89a" is the signature of a GIF, so the kind of picture can be told from the decoded start
  // although the text has no header and no name.
  WriteFile(in.File("post.mim"), testing::Base64Lines("GIF89a" + testing::Pattern(400), 60));
  Recorder r;
  DecodeEngine engine(r);
  engine.Run(Private(in.File("post.mim"), out.path()));
  ASSERT_EQ(r.questions.size(), 1u);
  EXPECT_EQ(r.questions[0].hint, PictureHint::kGif);
  // With no declared name to offer, the question carries the input's file name without its folder.
  EXPECT_EQ(r.questions[0].text, "post.mim");
}

// In the first case the data stays bad after a repair pass; in the second there is no attachment
// at all, just lines starting with a byte above 0x7F that are skipped one by one.
TEST(DecodeEngineTest, FailuresAreReportedByNameAndRepairPassesCounted) {
  struct Case {
    std::string input;
    std::vector<std::pair<std::string, decenc::DecodeStatus>> failures;
    std::vector<int> passes;
    std::vector<std::string> kept;  // what the decoder got of a damaged attachment
  } cases[] = {
      // Told once, after the repair pass failed on it too; the bytes before the damage stay.
      {"Content-Type: image/gif; name=x.gif\r\nContent-Transfer-Encoding: base64\r\n\r\n"
       "aGVs!!bG8=\r\n",
       {{"x.gif", decenc::DecodeStatus::kDamaged}},
       {1},
       {"x.gif.damaged"}},
      // Each binary line skipped is a pass of its own; the third opens the assistant.
      {"\xC8 one\r\n\xC9 two\r\n\xCA three\r\nplain text\r\n", {}, {1, 2, 3}, {}},
  };
  for (const Case& c : cases) {
    TempDir in, out;
    WriteFile(in.File("d.mim"), c.input);
    Recorder r;
    DecodeEngine engine(r);
    // The end is kNothing even where a .damaged file was kept, as that does not count as a decoded
    // file.
    EXPECT_EQ(engine.Run(Private(in.File("d.mim"), out.path())), DecodeEnd::kNothing);
    EXPECT_EQ(r.failures, c.failures);
    EXPECT_EQ(r.passes, c.passes);
    EXPECT_EQ(Names(out.path()), c.kept);
    // After the run with three passes the count reads 0 again, while after a single pass it stays
    // at 1. The number of passes therefore has to be taken from OnRepairPass and not from here.
    EXPECT_EQ(engine.RepairAttempts(), c.passes.size() == 3 ? 0 : 1);
  }
}

// The program's way: a damaged yEnc file keeps its name, and the warning says what is wrong.
TEST(DecodeEngineTest, ACrcMismatchIsAWarningAboutTheWrittenFile) {
  TempDir in, out;
  const std::string data = testing::Pattern(700);
  // Size and data agree, so the checksum is the one thing wrong. The case depends on the pattern's
  // real CRC not being zero.
  WriteFile(in.File("y.txt"), "=ybegin line=128 size=700 name=y.bin\r\n" + testing::YencData(data) +
                                  "=yend size=700 crc32=00000000\r\n");
  Recorder r;
  DecodeEngine engine(r);
  // The policy makes the difference: under the one for the command line, a file with a wrong CRC
  // is kept with .damaged added to its name.
  DecodeRequest request(DecodePolicy::ForProgram(), in.File("y.txt"));
  request.output_dir = out.path();
  engine.Run(request);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].kind, WarningKind::kYencCrcMismatch);
  EXPECT_EQ(r.warnings[0].file_name, "y.bin");
  // All the bytes are under the declared name, although the warning speaks against them.
  EXPECT_EQ(ReadFile(out.File("y.bin")), data);
}

// The two headers give different names, ct.bin and cd.bin, so the name of the written file tells
// which header was used. Two equal lines of data follow, then an empty line before the next
// boundary.
std::string PartWithDisposition(const std::string& line, const std::string& cd_name) {
  return "--XX\r\nContent-Type: application/octet-stream; name=\"ct.bin\"\r\n"
         "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" +
         cd_name + "\"\r\n\r\n" + line + "\r\n" + line + "\r\n\r\n";
}

// One part of sixty-column data keeps its Content-Disposition name; with two, both parts lose it
// and fall back to the same Content-Type name, so the second becomes ct(2).bin.
TEST(DecodeEngineTest, TheHeaderLookInTheDecodesReadStillDropsDispositionsOfSixtyColumnParts) {
  const std::string line(60, 'Q');  // 45 bytes of 0x41...
  for (int parts : {1, 2}) {
    SCOPED_TRACE(parts);
    TempDir in, out;
    std::string text = "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"XX\"\r\n\r\n";
    for (int i = 0; i < parts; ++i) text += PartWithDisposition(line, "cd.bin");
    text += "--XX--\r\n";
    WriteFile(in.File("m.mim"), text);
    Recorder r;
    DecodeEngine engine(r);
    engine.Run(Private(in.File("m.mim"), out.path()));
    // Without its Content-Disposition line a part is named by its Content-Type.
    const std::vector<std::string> want =
        parts == 1 ? std::vector<std::string>{"cd.bin"}
                   : std::vector<std::string>{"ct(2).bin", "ct.bin"};
    // "(" sorts before ".", which is why the numbered name comes first in the expected list.
    EXPECT_EQ(Names(out.path()), want);
    EXPECT_EQ(engine.SixtyCharParts(), parts);
    // Dropping the disposition lines must not reach the input file, which still holds them.
    EXPECT_EQ(ReadFile(in.File("m.mim")), text);
  }
}

TEST(DecodeEngineTest, AHeaderLineInsideCodedDataIsLookedAtWhenTheDataFails) {
  // The decode's one read passes over Base64 data; a header line there damages the data, and
  // then the line is looked at after all.
  const std::string lines = testing::Base64Lines(testing::Pattern(570), 76);
  const std::string header = "Content-Transfer-Encoding: base64; x=" + std::string(40, 'v');
  const std::string text = "Content-Type: application/octet-stream; name=\"a.bin\"\r\n"
                           "Content-Transfer-Encoding: base64\r\n\r\n" +
                           lines.substr(0, 156) + header + "\r\n" + lines.substr(156);
  for (bool stop : {false, true}) {
    TempDir in, out;
    WriteFile(in.File("m.mim"), text);
    Recorder r;
    r.stop = stop;
    DecodeEngine engine(r);
    const DecodeEnd end = engine.Run(Private(in.File("m.mim"), out.path()));
    // Checked first because questions[0] is read next.
    ASSERT_FALSE(r.questions.empty());
    EXPECT_EQ(r.questions[0].kind, QuestionKind::kSuspiciousHeader);
    EXPECT_EQ(r.questions[0].text, header);
    // Going on does not mend the data, so that run finds nothing to deliver; answering stop ends
    // it at the question.
    EXPECT_EQ(end, stop ? DecodeEnd::kStopped : DecodeEnd::kNothing);
  }
}

// The recorder raises the flag from within a progress report, so the engine meets it in the middle
// of the decode. One input is MIME and one yEnc, and both have to give up without leaving a file.
TEST(DecodeEngineTest, ACancelledRunStopsAndLeavesNothing) {
  // Large enough for progress to be reported before the data is finished. 3 << 20 is the 3145728
  // that the yEnc line declares.
  const std::string data = testing::Pattern(3 << 20);
  for (const std::string& input :
       {testing::MimeMessage("a.bin", data),
        "=ybegin line=128 size=3145728 name=y.bin\r\n" + testing::YencData(data) + "=yend\r\n"}) {
    TempDir in, out;
    WriteFile(in.File("post.txt"), input);
    std::atomic<bool> cancel{false};
    Recorder r;
    r.cancel_on_progress = &cancel;
    // The engine watches the same flag that the recorder sets.
    DecodeEngine engine(r, &cancel);
    EXPECT_EQ(engine.Run(Private(in.File("post.txt"), out.path())), DecodeEnd::kCancelled);
    EXPECT_GE(r.progress, 1);
    EXPECT_TRUE(r.files.empty());
    // Not even a partial or hidden file may stay after a cancel.
    EXPECT_TRUE(Names(out.path()).empty());
  }
}

// The input is whole when the decode starts and loses its second half on the way. Both encodings
// must report the loss as kTruncated, though they differ in the end they return.
TEST(DecodeEngineTest, AnInputThatShrinksWhileDecodedIsKeptOnlyAsDamaged) {
  const std::string data = testing::Pattern(3 << 20);
  struct Case {
    std::string label, input;
    DecodeEnd end;  // an attachment gets the repair passes' try, which find nothing good
  } cases[] = {
      {"mime", testing::MimeMessage("a.bin", data), DecodeEnd::kNothing},
      {"yenc",
       "=ybegin line=128 size=3145728 name=a.bin\r\n" + testing::YencData(data) +
           "=yend size=3145728\r\n",
       DecodeEnd::kDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir in, out;
    const std::string path = in.File("post.txt");
    WriteFile(path, c.input);
    Recorder r;
    // Another program cuts the file to half while the first block is decoded.
    r.on_first_progress = [&] { fs::resize_file(path, c.input.size() / 2); };
    DecodeEngine engine(r);
    EXPECT_EQ(engine.Run(Private(path, out.path())), c.end);
    // A file kept as damaged is reported through OnDamagedFileKept and must not also appear as
    // decoded.
    EXPECT_TRUE(r.files.empty());
    EXPECT_EQ(r.kept, (std::vector<std::pair<std::string, decenc::DecodeStatus>>{
                          {out.File("a.bin.damaged"), decenc::DecodeStatus::kTruncated}}));
    EXPECT_EQ(r.failures, (std::vector<std::pair<std::string, decenc::DecodeStatus>>{
                              {"a.bin", decenc::DecodeStatus::kTruncated}}));
    EXPECT_EQ(Names(out.path()), std::vector<std::string>{"a.bin.damaged"});
    const auto kept = fs::file_size(out.File("a.bin.damaged"));
    EXPECT_GT(kept, 0u);
    // Together with the check above: something was saved before the cut, and less than the full 3
    // MiB.
    EXPECT_LT(kept, data.size());
  }
}

// The good part comes first and succeeds, the bad one calls for a repair pass. If that pass
// decoded the good part again, good.bin would be listed twice or a good(2).bin would appear.
TEST(DecodeEngineTest, ARepairPassDecodesOnlyWhatFailedAndListsTheGoodFileOnce) {
  const std::string good = testing::Pattern(2000, 5);
  const std::string input =
      "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"XX\"\r\n\r\n--XX\r\n"
      "Content-Type: application/octet-stream; name=\"good.bin\"\r\n"
      "Content-Transfer-Encoding: base64\r\n\r\n" +
      testing::Base64Lines(good, 76) +
      "--XX\r\nContent-Type: image/gif; name=\"bad.gif\"\r\n"
      "Content-Transfer-Encoding: base64\r\n\r\naGVs!!bG8=\r\n--XX--\r\n";
  // One folder for everything: no output folder is set in the request, so the files land beside
  // the input.
  TempDir dir;
  WriteFile(dir.File("post.mim"), input);
  Recorder r;
  DecodeEngine engine(r);
  // As the program asks: repairs in place.
  EXPECT_EQ(engine.Run(DecodeRequest(DecodePolicy::ForProgram(), dir.File("post.mim"))),
            DecodeEnd::kDone);
  EXPECT_EQ(r.passes, std::vector<int>{1});
  EXPECT_EQ(r.files, std::vector<std::string>{dir.File("good.bin")});
  EXPECT_EQ(r.failures, (std::vector<std::pair<std::string, decenc::DecodeStatus>>{
                            {"bad.gif", decenc::DecodeStatus::kDamaged}}));
  // What the decoder got of the bad one is kept beside the good one, under its damaged name.
  EXPECT_EQ(Names(dir.path()),
            (std::vector<std::string>{"bad.gif.damaged", "good.bin", "post.mim"}));
}

// Counts what is read through it.
class CountingSource : public ByteSource {
 public:
  // The count belongs to the test and is shared by the sources it opens, so opening the file again
  // adds to the same sum instead of starting over.
  CountingSource(const std::string& path, std::uint64_t* count) : file_(path), count_(count) {}
  bool ok() const { return file_.ok(); }
  // Adds the bytes actually delivered, not the size asked for. A negative result has to be left
  // out, as it would turn into a huge unsigned number.
  long long ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    const long long n = file_.ReadAt(offset, buffer, size);
    if (n > 0) *count_ += static_cast<std::uint64_t>(n);
    return n;
  }
  std::uint64_t SizeHint() const override { return file_.SizeHint(); }

 private:
  FileSource file_;
  std::uint64_t* count_;
};

TEST(DecodeEngineTest, AWellFormedMessageOf100MiBIsReadOnce) {
  // 100 MiB in lines of 57 bytes: a block of distinct lines written over and over.
  constexpr std::size_t kLines = (100u << 20) / 57 + 1;
  // Building 4096 lines once and repeating them keeps memory small: 233472 bytes of data and
  // 319488 of text instead of the whole message.
  constexpr std::size_t kBlockLines = 4096;
  const std::string raw = testing::Pattern(57 * kBlockLines, 11);
  const std::string block = testing::Base64Lines(raw, 76);
  TempDir in, out;
  const std::string path = in.File("big.mim");
  {
    // The inner block closes the stream before the file's size is taken; text still in the
    // stream's buffer would be missing from it.
    std::ofstream f(path, std::ios::binary);
    f << "From: someone\r\nMIME-Version: 1.0\r\nContent-Type: application/octet-stream; "
         "name=\"big.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    for (std::size_t done = 0; done < kLines; done += kBlockLines) {
      // The last round writes what is left: 1839608 lines are 449 full blocks and 504 lines more.
      const std::size_t lines = std::min(kBlockLines, kLines - done);
      // 78 is 76 characters and the CRLF, so a shortened block still ends with a whole line.
      f.write(block.data(), static_cast<std::streamsize>(lines * 78));
    }
  }
  const auto size = static_cast<std::uint64_t>(fs::file_size(path));
  std::uint64_t read = 0;
  Recorder r;
  DecodeEngine engine(r);
  engine.SetSourceOpener([&](const std::string& p) -> std::unique_ptr<ByteSource> {
    auto s = std::make_unique<CountingSource>(p, &read);
    // A null source tells the engine that the file could not be opened.
    if (!s->ok()) return nullptr;
    return s;
  });
  EXPECT_EQ(engine.Run(Private(path, out.path())), DecodeEnd::kDone);
  ASSERT_EQ(r.files, std::vector<std::string>{out.File("big.bin")});
  // Lines of 57 bytes encode to 76 characters without padding, so repeated blocks join into one
  // unbroken stream and the size is exactly 1839608 * 57 = 104857656.
  EXPECT_EQ(fs::file_size(out.File("big.bin")), kLines * 57);
  // Every byte once, and the inspection's first lines and header look on top.
  EXPECT_GE(read, size);
  // The margin is a fixed 64 KiB and does not grow with the file, so a second pass over the data,
  // or over even a hundredth of it, would go beyond it.
  EXPECT_LE(read, size + (64 << 10)) << "read " << read << " of " << size;
}

}  // namespace
}  // namespace mimkelv
