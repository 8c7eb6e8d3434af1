// mimkelv-cli decode and encode, run in-process: outputs, exit codes and error lines.
#include "cli/cli.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/encode_command.h"
#include "decode/decode_fakes.h"
#include "cli/cli_run.h"
#include "support/temp_dir.h"

namespace mimkelv::cli {
namespace {

using mimkelv::testing::ReadFile;
using mimkelv::testing::TempDir;
using mimkelv::testing::WriteFile;

using Result = testing::CliResult;

// Runs the program inside the test process, so the working directory, the umask and any registered
// encode format are shared with the test. Exit code, standard output and error text come back
// together as r.code, r.out and r.err.
Result Cli(const std::vector<std::string>& args) { return testing::RunCliCaptured(args); }

// One mail with two attachments in different encodings: a base64 part that decodes to "hello", and
// a uuencoded block inside a text part that decodes to "abc". In "#86)C" the "#" is 35 - 32 = 3
// bytes, and 8, 6, ) and C are the 6-bit values 24, 22, 9 and 35, which join into the bytes 61 62
// 63 in hex. The first name carries "../" so that the tests notice if a directory from the mail
// ever reaches the output path.
const char kMail[] =
    "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: image/gif; "
    "name=\"../pic.gif\"\n"
    "Content-Transfer-Encoding: base64\n\naGVsbG8=\n--b\nContent-Type: text/plain\n\nbegin 644 "
    "note.txt\n"
    "#86)C\n`\nend\n--b--\n";

TEST(CliDecode, WritesIntoDirAndPrintsFullPaths) {
  TempDir dir;
  WriteFile(dir.File("mail.mim"), kMail);
  std::filesystem::create_directory(dir.File("out"));
  // The mail names "../pic.gif", yet the file has to land in out/ itself. The comparison of r.out
  // is exact, so the paths must also come in the order of the attachments in the mail.
  const Result r = Cli({"decode", "-d", dir.File("out"), dir.File("mail.mim")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, dir.File("out/pic.gif") + "\n" + dir.File("out/note.txt") + "\n");
  EXPECT_EQ(ReadFile(dir.File("out/pic.gif")), "hello");
  EXPECT_EQ(ReadFile(dir.File("out/note.txt")), "abc");
  EXPECT_EQ(ReadFile(dir.File("mail.mim")), kMail);  // the input is never changed
}

TEST(CliDecode, DefaultsToTheFilesDirectoryAndNeverOverwrites) {
  TempDir dir;
  WriteFile(dir.File("mail.mim"), kMail);
  WriteFile(dir.File("pic.gif"), "mine");
  // Without -d the files go beside the input, where pic.gif is already taken. The existing file
  // keeps its content and the new one becomes pic(2).gif. Standard output has to name the path
  // really used, since the user can't derive it from the mail.
  const Result r = Cli({"decode", dir.File("mail.mim")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(dir.File("pic.gif")), "mine");
  EXPECT_EQ(ReadFile(dir.File("pic(2).gif")), "hello");
  EXPECT_NE(r.out.find(dir.File("pic(2).gif") + "\n"), std::string::npos);
}

// The three exit codes: 0 when everything was decoded, 1 when an input was read but held nothing
// or held damaged data, 2 for usage errors and for files or folders that can't be used.
TEST(CliDecode, ExitCodes) {
  TempDir dir;
  WriteFile(dir.File("mail.mim"), kMail);
  WriteFile(dir.File("letter.txt"), "Nothing encoded here.\n");
  WriteFile(
      dir.File("damaged.mim"),
      "Content-Type: image/gif; name=x.gif\nContent-Transfer-Encoding: base64\n\naGVs<BR>bG8=\n");
  // One good input and one without attachments: the good one doesn't hide the other, so the run
  // gives 1, and the error text holds the line for letter.txt alone.
  const Result some_none =
      Cli({"decode", "-d", dir.path(), dir.File("mail.mim"), dir.File("letter.txt")});
  EXPECT_EQ(some_none.code, 1);
  EXPECT_EQ(some_none.err, dir.File("letter.txt") + ": no encoded file found\n");
  const Result damaged = Cli({"decode", dir.File("damaged.mim")});
  EXPECT_EQ(damaged.code, 1);
  EXPECT_NE(damaged.err.find(dir.File("damaged.mim") + ": x.gif: damaged"), std::string::npos);
  // Damaged data must not appear under the attachment's plain name, where it would pass for a good
  // file.
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.gif")));
  EXPECT_EQ(Cli({"decode", dir.File("missing.mim")}).code, 2);
  EXPECT_EQ(Cli({"decode"}).code, 2);
  EXPECT_EQ(Cli({"decode", "-d"}).code, 2);
  EXPECT_EQ(Cli({"decode", "-d", dir.File("no-such-dir"), dir.File("mail.mim")}).code, 2);
  EXPECT_EQ(Cli({"decode", "-x", dir.File("mail.mim")}).code, 2);
  EXPECT_EQ(Cli({}).code, 2);
  EXPECT_EQ(Cli({"frobnicate"}).code, 2);
}

// A FIFO or a device would block the reader or never end: refused by name before it is opened.
TEST(CliInputs, FifosAndDevicesAreRefusedWithExitTwo) {
  TempDir dir;
  // Nobody writes to this FIFO, so a command that opened it for reading in the usual way would
  // hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  WriteFile(dir.File("mail.mim"), kMail);
  std::filesystem::create_directory(dir.File("out"));
  const std::string fifo = dir.File("fifo");
  // Each case holds a whole command line and the one operand that must be refused, spelled as the
  // error line has to spell it.
  struct Case {
    std::vector<std::string> args;
    std::string refused;
  };
  const Case cases[] = {
      {{"decode", "-d", dir.File("out"), fifo}, fifo},
      {{"decode", "-d", dir.File("out"), "/dev/null", dir.File("mail.mim")}, "/dev/null"},
      {{"decode", "-d", dir.File("out"), "/dev/zero"}, "/dev/zero"},
      {{"pics", "list", fifo}, fifo},
      {{"pics", "unpack", "-d", dir.File("out"), fifo}, fifo},
      {{"pics", "pack", "-o", dir.File("out/p.pics"), fifo}, fifo},
  };
  for (const Case& c : cases) {
    const Result r = Cli(c.args);
    EXPECT_EQ(r.code, 2) << c.args[0] << " " << c.args[1];
    // A search and not an exact match, because a command may print other lines around the refusal.
    EXPECT_NE(r.err.find(c.refused + ": not a regular file\n"), std::string::npos)
        << c.args[0] << " " << c.args[1] << ": " << r.err;
  }
  // The regular file beside /dev/null is still decoded.
  EXPECT_TRUE(std::filesystem::exists(dir.File("out/pic.gif")));
  // The refusal has to come before the output is created: a failed pack leaves no empty or partial
  // p.pics behind.
  EXPECT_FALSE(std::filesystem::exists(dir.File("out/p.pics")));
}

TEST(CliDecode, EveryDamagedAttachmentIsNamedAndGivesExitOneWhateverElseWasWritten) {
  const std::string good_part =
      "--b\nContent-Type: image/gif; name=\"good.gif\"\nContent-Transfer-Encoding: base64\n\n"
      "aGVsbG8=\n";
  // In each case the input is read to its end and the good attachment is still written under its
  // own name, while the damaged one is kept with ".damaged" added. Exit code 1 must win over the
  // success beside it.
  struct Case {
    std::string label, input;
    std::string out;               // the written file's name, or empty
    std::vector<std::string> err;  // each line after "FILE: "
  } cases[] = {
      {"a damaged attachment beside a good one",
       "Content-Type: multipart/mixed; boundary=b\n\n" + good_part +
           "--b\nContent-Type: image/gif; name=\"bad.gif\"\nContent-Transfer-Encoding: "
           "base64\n\naGVs!!bG8=\n--b--\n",
       "good.gif",
       {"bad.gif: damaged data (characters outside the encoding), kept as DIR/bad.gif.damaged"}},
      {"a cut-off one beside a good one",
       "Content-Type: multipart/mixed; boundary=b\n\n" + good_part +
           "--b\nContent-Type: text/plain\n\nbegin 644 cut.txt\n#86)C\n",
       "good.gif",
       {"cut.txt: the data is incomplete, kept as DIR/cut.txt.damaged"}},
      {"a yEnc checksum",
       "=ybegin line=128 size=3 name=y.bin\n" + std::string("\x8b\x8c\x8d\n") +
           "=yend size=3 crc32=00000000\n",
       "",
       {"CRC error in y.bin", "y.bin: checksum mismatch, kept as DIR/y.bin.damaged"}},
  };
  // Each case gets a folder of its own, so no name is taken by an earlier case and no "(2)" slips
  // into the expected paths.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    WriteFile(dir.File("mail.mim"), c.input);
    const Result r = Cli({"decode", dir.File("mail.mim")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, c.out.empty() ? "" : dir.File(c.out) + "\n");
    // Builds the whole expected error text, since the temporary path isn't known when the table is
    // written. For the cut-off case the line becomes "<dir>/mail.mim: cut.txt: the data is
    // incomplete, kept as <dir>/cut.txt.damaged". Lines without DIR, such as the CRC one, only get
    // the prefix. The exact comparison below then also checks the order and number of lines.
    std::string err;
    for (std::string line : c.err) {
      const auto at = line.find("DIR");
      if (at != std::string::npos) line.replace(at, 3, dir.path());
      err += dir.File("mail.mim") + ": " + line + "\n";
    }
    EXPECT_EQ(r.err, err);
  }
}

// mimkelv-cli run in a child process whose files may grow to file_limit bytes, as on a disk
// that is full: a write beyond it fails (the signal it would raise is ignored).
Result CliWithFileLimit(const std::vector<std::string>& args, rlim_t file_limit) {
  // The pipe carries the child's error text back, because the strings the child fills live in its
  // own copy of the memory. Standard output is not passed on, so the Result's out is always empty.
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {-1, "", "no pipe"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    // A process can't easily undo a lowered hard limit, which is why this happens in a child: the
    // test process keeps its own limit and can decode the same input afterwards. The limit counts
    // for regular files and not for the pipe.
    const rlimit limit{file_limit, file_limit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::ostringstream out, err;
    CommandIo io{out, err};
    const int code = RunCli(args, io);
    const std::string text = err.str();
    // 99 is none of the codes the tests expect from the program, so a broken pipe isn't mistaken
    // for a result. _exit ends the child without running the exit handlers or flushing the stdio
    // buffers it inherited from the test process.
    if (::write(pipe_fds[1], text.data(), text.size()) < 0) ::_exit(99);
    ::_exit(code);
  }
  ::close(pipe_fds[1]);
  std::string err;
  char buf[4096];
  // Reads until end of file, which comes only once every write end is closed; that is why the
  // parent closes its own copy first. Reading also has to precede waitpid: a child with more text
  // than the pipe holds would block in write and never exit.
  for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) err.append(buf, n);
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which matches no expected exit code.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", err};
}

// Lists every entry of dir, names starting with "." included, so that a forgotten temporary file
// shows up too. Sorted because the iterator's order is unspecified.
std::vector<std::string> VisibleAndHidden(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A folder nothing can be written into, for root too (immutable where the file system has
// the flag); writable again when it goes.
class UnwritableDir {
 public:
  // Mode 0555 stops ordinary users, but root passes over permission bits, hence the immutable flag
  // on top. The current flags are read first and only one bit is added, so the others survive.
  // Where the flag isn't supported or permitted, immutable_ stays false and the mode alone has to
  // do; Refuses() tells whether that was enough.
  explicit UnwritableDir(std::string path) : path_(std::move(path)) {
    std::filesystem::create_directory(path_);
    ::chmod(path_.c_str(), 0555);
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      immutable_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
  }
  // The order matters: an immutable folder refuses chmod, so the flag is cleared first and the
  // mode restored last. The flag is touched only if the constructor managed to set it, and fd_
  // stays open through the object's life for this step.
  ~UnwritableDir() {
    int flags = 0;
    if (immutable_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
    }
    if (fd_ >= 0) ::close(fd_);
    ::chmod(path_.c_str(), 0755);
  }
  // Whether the folder really refuses a new file here.
  bool Refuses() const {
    // Tries the real thing instead of judging by user id or mode. O_EXCL makes sure the probe is a
    // new file, and it is removed at once so that the folder stays empty.
    const std::string probe = path_ + "/probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool immutable_ = false;
};

// yEnc adds 42 to each byte, so 8b 8c 8d in hex (139, 140, 141) are 97, 98, 99, that is "abc".
// There is no crc32 field, so only the size can be checked.
const char kYenc[] = "=ybegin line=128 size=3 name=y.bin\n\x8b\x8c\x8d\n=yend size=3\n";

TEST(CliDecode, AFolderThatTakesNoFileIsAnInputOutputErrorNamingTheFolder) {
  TempDir dir;
  WriteFile(dir.File("mail.mim"), kMail);
  WriteFile(dir.File("y.txt"), kYenc);
  // Declared after dir, so it is destroyed first: the folder is writable again by the time dir's
  // own destructor runs.
  UnwritableDir out(dir.File("out"));
  if (!out.Refuses()) GTEST_SKIP() << "this file system lets anything be written";
  const Result mime = Cli({"decode", "-d", dir.File("out"), dir.File("mail.mim")});
  EXPECT_EQ(mime.code, 2);
  // The two messages differ: for the MIME mail the folder itself is named, for the yEnc post the
  // file that couldn't be written. Both are exit code 2, not the 1 of damaged data.
  EXPECT_EQ(mime.err,
            dir.File("mail.mim") + ": cannot write into the folder " + dir.File("out") + "\n");
  const Result yenc = Cli({"decode", "-d", dir.File("out"), dir.File("y.txt")});
  EXPECT_EQ(yenc.code, 2);
  EXPECT_EQ(yenc.err, dir.File("y.txt") + ": y.bin: cannot write the decoded file\n");
}

TEST(CliDecode, AFullDiskIsAnInputOutputErrorNamingTheFileAndLeavesNothing) {
  // Well above the 65536-byte limit used below, so the write fails after a part of the file is
  // already on disk. The yEnc header and trailer repeat the size as 300000; change all three
  // together.
  const std::string data = mimkelv::testing::Pattern(300000, 9);
  std::string uue_lines;
  for (std::size_t i = 0; i < data.size(); i += 45) {
    const std::string chunk = data.substr(i, 45);
    // A uuencoded line starts with its byte count plus 32. A full line of 45 bytes gets "M" (77);
    // 300000 = 6666 * 45 + 30, so the last line gets ">" (62).
    uue_lines += static_cast<char>(32 + chunk.size());
    for (std::size_t j = 0; j < chunk.size(); j += 3) {
      // Packs three bytes into 24 bits and cuts them into four 6-bit groups, highest first. Bytes
      // missing at the end of a chunk count as 0. For "abc" the groups are 24, 22, 9 and 35,
      // written as 8, 6, ) and C.
      unsigned v = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        v = v << 8 | (j + k < chunk.size() ? static_cast<unsigned char>(chunk[j + k]) : 0u);
      }
      for (int k = 3; k >= 0; --k) {
        const unsigned c = (v >> (6 * k)) & 63;
        // Zero is written as a backquote and not as 32 + 0, a space, which is easily lost at the
        // end of a line.
        uue_lines += static_cast<char>(c == 0 ? '`' : 32 + c);
      }
    }
    uue_lines += "\n";
  }
  struct Case {
    std::string label, input, name;
  } cases[] = {
      {"mime", mimkelv::testing::MimeMessage("big.gif", data), "big.gif"},
      {"uue", "begin 644 big.gif\n" + uue_lines + "`\nend\n", "big.gif"},
      {"yenc",
       "=ybegin line=128 size=300000 name=big.gif\r\n" + mimkelv::testing::YencData(data) +
           "=yend size=300000\r\n",
       "big.gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir in, out;
    WriteFile(in.File("post.txt"), c.input);
    const Result r = CliWithFileLimit({"decode", "-d", out.path(), in.File("post.txt")}, 65536);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, in.File("post.txt") + ": " + c.name + ": cannot write the decoded file\n");
    // Neither a partial big.gif nor a hidden temporary may stay. The next decode depends on this
    // too: with big.gif already there it would get another name.
    EXPECT_EQ(VisibleAndHidden(out.path()), std::vector<std::string>{});
    // The same input decodes where there is room: the limit was the only fault.
    EXPECT_EQ(Cli({"decode", "-d", out.path(), in.File("post.txt")}).code, 0);
    EXPECT_EQ(ReadFile(out.File(c.name)), data);
  }
}

TEST(CliDecode, PartsNestedBeyondTheBoundAreNamedAndGiveExitOne) {
  std::string mail;
  // Levels 0 to 64 open 65 nested multiparts, one more than the bound of 64, and the picture sits
  // in the innermost. No closing boundaries are needed, as the bound is reached on the way in.
  for (int level = 0; level < 65; ++level) {
    mail += "Content-Type: multipart/mixed; boundary=b" + std::to_string(level) + "\n\n--b" +
            std::to_string(level) + "\n";
  }
  mail += "Content-Type: image/gif; name=deep.gif\nContent-Transfer-Encoding: base64\n\naGVsbG8=\n";
  TempDir dir;
  WriteFile(dir.File("deep.mim"), mail);
  const Result r = Cli({"decode", dir.File("deep.mim")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, dir.File("deep.mim") +
                       ": multipart parts nested deeper than 64 levels: the inner ones were not "
                       "decoded\n");
}

TEST(CliDecode, MoreAttachmentsThanTheBoundAreNamedAndGiveExitOne) {
  // Each block is damaged, so that the test writes no file; the bound counts them all the same.
  TempDir dir;
  std::string text;
  // The loop includes 65536, so there are 65537 blocks, one over the bound. In "#abcd" the letters
  // lie above the backquote, the highest character of the encoding, which is what makes each block
  // damaged.
  for (int i = 0; i <= 65536; ++i) text += "begin 644 a\n#abcd\nend\n";
  WriteFile(dir.File("many.txt"), text);
  const Result r = Cli({"decode", dir.File("many.txt")});
  EXPECT_EQ(r.code, 1);
  const std::string bound =
      dir.File("many.txt") + ": more than 65536 attachments: the rest were not decoded\n";
  // rfind with position 0 tests only the start of the text, so the line about the bound has to
  // come first. A failure prints just 200 characters, since the full text may be very long.
  EXPECT_EQ(r.err.rfind(bound, 0), 0u) << r.err.substr(0, 200);
  EXPECT_EQ(VisibleAndHidden(dir.path()), std::vector<std::string>{"many.txt"});
}

// Runs a test body in another working directory and comes back.
class InDirectory {
 public:
  // saved_ is initialised before the body changes the directory. The working directory belongs to
  // the whole process, so objects of this class must be nested and not overlap otherwise.
  explicit InDirectory(const std::string& dir) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

TEST(CliDecode, RelativePathsAndLinksNameTheFileTheUserMeant) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("data"));
  std::filesystem::create_directories(dir.File("links/data"));
  WriteFile(dir.File("data/real.mim"), kMail);
  // Where a link resolved again from inside the output folder would land.
  WriteFile(dir.File("links/data/real.mim"),
            "Content-Type: text/plain; name=\"decoy.txt\"\n\nnot this one\n");
  // The target is relative to the link's own folder: from links/ it is data/real.mim. Taken from
  // links/data/ instead, the same text leads to links/data/real.mim, the decoy. The third case
  // uses exactly that folder as its output.
  std::filesystem::create_symlink("../data/real.mim", dir.File("links/mail.mim"));
  WriteFile(dir.File("here.mim"), kMail);
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> written;
  } cases[] = {
      {{"decode", "here.mim"}, {dir.File("pic.gif"), dir.File("note.txt")}},
      {{"decode", "links/mail.mim"}, {dir.File("links/pic.gif"), dir.File("links/note.txt")}},
      {{"decode", "-d", "links/data", "links/mail.mim"},
       {dir.File("links/data/pic.gif"), dir.File("links/data/note.txt")}},
  };
  // Entered after all files are set up, and left before dir is destroyed, because locals go in
  // reverse order.
  InDirectory in(dir.path());
  for (const Case& c : cases) {
    const Result r = Cli(c.args);
    EXPECT_EQ(r.code, 0) << r.err;
    std::string want;
    // Full paths are expected although the arguments are relative. For the link they lie beside
    // the link, in links/, and not beside its target in data/.
    for (const auto& w : c.written) want += w + "\n";
    EXPECT_EQ(r.out, want) << c.args.back();
    for (const auto& w : c.written) {
      EXPECT_EQ(ReadFile(w), w.find("pic.gif") != std::string::npos ? "hello" : "abc") << w;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("links/decoy.txt")));
  EXPECT_EQ(ReadFile(dir.File("data/real.mim")), kMail);
}

// The name is cut at the first dot of its last component: archive.tar.gz gives archive.UUE. Dots
// in folder names don't count, as /a.b/cat shows, and a leading dot isn't the start of an
// extension, so .bashrc keeps its name.
TEST(CliEncode, OutputNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"/m/cat.jpg", "/m/cat.UUE"},     {"/m/archive.tar.gz", "/m/archive.UUE"},
      {"/m/noext", "/m/noext.UUE"},     {"/a.b/cat", "/a.b/cat.UUE"},
      {"/m/.bashrc", "/m/.bashrc.UUE"}, {"cat.jpg", "cat.UUE"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(EncodedOutputPath(in, "UUE"), want) << in;
}

TEST(CliEncode, EveryFormatWritesBesideTheInputAndDecodesBack) {
  TempDir dir;
  static const char kBytes[] = "some\0binary\x90\x90\x90\x90\xff data";
  // The length is given explicitly because the data holds a zero byte at which a plain C string
  // would end; the - 1 drops the literal's own terminator.
  const std::string bytes(kBytes, sizeof(kBytes) - 1);
  WriteFile(dir.File("cat.jpg"), bytes);
  for (const char* option : {"--uue", "--mime", "--binhex", "--xxe"}) {
    const Result r = Cli({"encode", option, dir.File("cat.jpg")});
    ASSERT_EQ(r.code, 0) << option << r.err;
    // Standard output is the path and a newline; without the newline it is the next command's
    // operand. Existing outputs are refused, so this loop also needs each format to have an
    // extension of its own.
    const std::string encoded = r.out.substr(0, r.out.size() - 1);
    // A separate folder for decoding: beside the input, cat.jpg is taken and the result would get
    // another name.
    TempDir out;
    const Result d = Cli({"decode", "-d", out.path(), encoded});
    EXPECT_EQ(d.code, 0) << option << d.err;
    EXPECT_EQ(ReadFile(out.File("cat.jpg")), bytes) << option;
  }
  EXPECT_TRUE(std::filesystem::exists(dir.File("cat.MME")));
  EXPECT_TRUE(std::filesystem::exists(dir.File("cat.HQX")));
}

TEST(CliEncode, OutOptionUsageErrorsAndNoOverwrite) {
  TempDir dir;
  WriteFile(dir.File("a.txt"), "text");
  const Result r = Cli({"encode", "--mime", "-o", dir.File("x.eml"), dir.File("a.txt")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, dir.File("x.eml") + "\n");
  WriteFile(dir.File("a.UUE"), "keep");
  const Result exists = Cli({"encode", "--uue", dir.File("a.txt")});
  EXPECT_EQ(exists.code, 2);
  // The line names the output that is in the way, not the input. Unlike decode, which picks a free
  // name, encode stops.
  EXPECT_EQ(exists.err, dir.File("a.UUE") + ": the output file exists\n");
  EXPECT_EQ(ReadFile(dir.File("a.UUE")), "keep");
  EXPECT_EQ(Cli({"encode", dir.File("a.txt")}).code, 2);
  EXPECT_EQ(Cli({"encode", "--uue", "--xxe", dir.File("a.txt")}).code, 2);
  EXPECT_EQ(Cli({"encode", "--uue"}).code, 2);
  EXPECT_EQ(Cli({"encode", "--uue", dir.File("missing")}).code, 2);
  EXPECT_EQ(Cli({"encode", "--yenc", "--uue", dir.File("a.txt")}).code, 2);
}

// Stands in for an encoder: ignores its input, writes a fixed text that the test can recognise,
// and returns true for success.
bool FakeEncode(const std::string&, const std::string& output, std::string*) {
  WriteFile(output, "fake");
  return true;
}

// An output naming function for a format. The input needs at least three characters: "a.tar.txt"
// becomes "a.tar.fk2", whereas the default naming would cut at the first dot.
std::string LastThreeReplaced(const std::string& input) {
  return input.substr(0, input.size() - 3) + "fk2";
}

TEST(CliEncode, AnAddedFormatIsOfferedAndUsed) {
  // Registered before the first Cli call, as the command line and the help text are expected to
  // know the new options.
  AddEncodeFormat({"--fake", "FAK", FakeEncode});
  AddEncodeFormat({"--fake2", "", FakeEncode, LastThreeReplaced});
  TempDir dir;
  WriteFile(dir.File("a.tar.txt"), "text");
  const Result r = Cli({"encode", "--fake", dir.File("a.tar.txt")});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(ReadFile(dir.File("a.FAK")), "fake");
  // A format may name its output its own way.
  EXPECT_EQ(Cli({"encode", "--fake2", dir.File("a.tar.txt")}).out, dir.File("a.tar.fk2") + "\n");
  EXPECT_NE(Cli({"--help"}).out.find("--fake"), std::string::npos);
}

TEST(CliDecode, DecodedFilesAreTheirOwnersOnlyAndRunnableWhenTheBeginLineSaysSo) {
  // Attachments are private mail; the umask still applies on top.
  const mode_t saved = ::umask(0);
  const struct {
    const char* name;
    std::string content;
    const char* output;
    // Only the owner's execute bit is taken from the begin line: 644 gives 0600, while 755 gives
    // 0700 and not 0755.
    mode_t mode;
  } cases[] = {
      {"mail.mim", kMail, "pic.gif", 0600},
      {"plain.uue", "begin 644 note.txt\n#86)C\n`\nend\n", "note.txt", 0600},
      {"tool.uue", "begin 755 run.sh\n#86)C\n`\nend\n", "run.sh", 0700},
      {"post.ync", "=ybegin line=128 size=3 name=abc.bin\r\nkl\x8c\r\n=yend size=3\r\n", "abc.bin",
       0600},
  };
  for (const auto& c : cases) {
    TempDir t;
    WriteFile(t.File(c.name), c.content);
    ASSERT_EQ(Cli({"decode", t.File(c.name)}).code, 0) << c.name;
    std::error_code ec;
    const auto perms = std::filesystem::status(t.File(c.output), ec).permissions();
    ASSERT_FALSE(ec) << c.output;
    EXPECT_EQ(static_cast<mode_t>(perms), c.mode) << c.name;
  }
  ::umask(077);
  TempDir t;
  WriteFile(t.File("tool.uue"), "begin 777 run.sh\n#86)C\n`\nend\n");
  ASSERT_EQ(Cli({"decode", t.File("tool.uue")}).code, 0);
  EXPECT_EQ(static_cast<mode_t>(std::filesystem::status(t.File("run.sh")).permissions()), 0700u);
  ::umask(saved);
}

TEST(CliDecode, ConcurrentDecodesIntoOneFolderLoseNoFile) {
  // Eight processes, each decoding ten attachments of one name into the same folder: every
  // file arrives under a name of its own.
  TempDir t;
  std::filesystem::create_directory(t.File("out"));
  std::vector<std::string> inputs;
  for (int i = 0; i < 10; ++i) {
    inputs.push_back(t.File("part" + std::to_string(i) + ".uue"));
    WriteFile(inputs.back(), "begin 644 same.bin\n#86)C\n`\nend\n");
  }
  std::vector<pid_t> children;
  for (int p = 0; p < 8; ++p) {
    // Real processes and not threads, so that nothing in memory can coordinate the names; only the
    // file system can settle who gets which one.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::vector<std::string> args = {"decode", "-d", t.File("out")};
      args.insert(args.end(), inputs.begin(), inputs.end());
      std::ostringstream out, err;
      CommandIo io{out, err};
      ::_exit(RunCli(args, io));
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    // Every child is waited for before the folder is counted, otherwise a file still being written
    // could be missed or a live temporary taken for a leftover.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  int files = 0, hidden = 0;
  for (const auto& e : std::filesystem::directory_iterator(t.File("out"))) {
    if (e.path().filename().string()[0] == '.') {
      ++hidden;  // a work folder or temporary left behind
      continue;
    }
    ++files;
    EXPECT_EQ(ReadFile(e.path().string()), "abc") << e.path();
  }
  // 8 processes times 10 inputs. Fewer would mean that one decode replaced another's file.
  EXPECT_EQ(files, 80);
  EXPECT_EQ(hidden, 0);
}

}  // namespace
}  // namespace mimkelv::cli
