#include "cli/htx_command.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "cli/command_run.h"
#include "cli/password_input.h"
#include "htx/book_pages.h"
#include "htx/picture_book.h"
#include "htx/picture_book_job.h"
#include "platform/console_job_runner.h"
#include "platform/dialogs.h"

namespace mimkelv::cli {
namespace {

CommandTable HtxTable() {
  const Option password{.name = "--password-stdin",
                        .help = "read the book's password from standard input (one line)"};
  return {
      .name = "htx",
      .summary = "read and make HTX books",
      .description = "HTX books (ZIP archives of HTML pages) without the viewer and the wizard.",
      .actions =
          {{.name = "pages",
            .summary = "list the pages of a book",
            .description = "Prints one line per page in book order: its file name, a tab, and "
                           "the title as the contents listing reads it.",
            .options = {password},
            .operands = {{.name = "BOOK", .help = "the HTX book"}}},
           {.name = "album",
            .summary = "make a picture book",
            .description = "Makes a picture book of the PICTUREs, one page each, with the "
                           "wizard's defaults. Each page's title is the line of FILE for it, "
                           "else the picture's name without its extension. OUT is never "
                           "replaced. Prints its path.",
            .options = {password,
                        {.name = "--titles",
                         .value = "FILE",
                         .help = "the pages' titles, one a line",
                         .complete = Complete::kFile},
                        {.name = "-o",
                         .value = "OUT",
                         .help = "the book to make",
                         .complete = Complete::kFile,
                         .required = true}},
            .operands = {{.name = "PICTURE", .max = kMany, .help = "a picture, one per page"}}}},
  };
}

// Messages of the packing go to standard error; nothing is asked.
class ErrorDialogs : public Dialogs {
 public:
  explicit ErrorDialogs(std::ostream& err) : err_(err) {}
  void Message(const std::string& text, const std::string&) override { err_ << text << "\n"; }
  // A question is answered with the default its caller passed in, so packing cannot stop to wait
  // for a user. The input and colour prompts below return an empty optional, meaning that nothing
  // was chosen.
  Answer Ask(const std::string&, const std::string&, Buttons, Icon, Answer d) override { return d; }
  std::optional<std::string> Input(const std::string&, const std::string&, const std::string&,
                                   bool) override {
    return std::nullopt;
  }
  std::optional<Rgb> ChooseColor(Rgb) override { return std::nullopt; }

 private:
  std::ostream& err_;
};

// A TMPDIR that is set but empty counts as unset.
std::string TempRoot() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

// Without the option the password is empty and the stream is left untouched.
std::string ReadPassword(bool password_stdin, std::istream& in, bool terminal, CommandIo& io) {
  return password_stdin ? ReadPasswordLine(in, terminal, io.err) : std::string();
}

// One page per picture with the wizard's defaults: caption above, no caption, 12 points, no
// colours. The book is made under a hidden name beside OUT and takes OUT only if it is free.
int Album(const ParsedArgs& args, CommandIo& io, ConsoleProgress& progress, std::istream& in,
          bool terminal) {
  const bool password_stdin = args.Has("--password-stdin");
  const std::string out = *args.Value("-o");
  const std::string titles_file = args.Value("--titles").value_or("");
  const std::vector<std::string>& pictures = args.operands();
  if (FileExists(out)) {
    io.err << out << ": already exists\n";
    return kExitNothing;
  }
  for (const std::string& p : pictures) {
    if (!FileExists(p) || IsDirectory(p)) {
      io.err << p << ": no such picture file\n";
      return kExitError;
    }
  }
  std::vector<std::string> titles;
  if (!titles_file.empty()) {
    if (!FileExists(titles_file)) {
      io.err << titles_file << ": cannot be read\n";
      return kExitError;
    }
    // One title per picture; lines past the last picture are not read.
    std::ifstream file(titles_file, std::ios::binary);
    std::string line;
    while (titles.size() < pictures.size() && std::getline(file, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      titles.push_back(line);
    }
  }
  const std::string password = ReadPassword(password_stdin, in, terminal, io);

  PictureBookInput book;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const std::string name = SplitPath(pictures[i]).name;
    book.PicturePaths.push_back(pictures[i]);
    book.PictureNames.push_back(name);
    book.NewOrder.push_back(static_cast<int>(i));
    std::string title = i < titles.size() ? titles[i] : std::string();
    if (title.empty()) {
      const std::size_t dot = name.rfind('.');
      title = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    }
    book.PageTitles.push_back("1" + title);
  }
  const SplitResult where = SplitPath(out);
  book.output_dir = where.dir.empty() ? std::string(".") : where.dir;
  const std::string hidden = TempSiblingPath(out);
  book.book_name = SplitPath(hidden).name;
  book.password = password;
  // No display is opened: the size of a screen of 1920 x 1080 pixels, in twips.
  book.screen_width = 1920 * 15;
  book.screen_height = 1080 * 15;
  if (progress.shown()) {
    const std::string head = "making " + ShortName(out) + ": ";
    book.progress = [&progress, head](std::uint64_t written) {
      progress.Show(head + SizeText(written) + " written");
    };
  }
  AppState state;
  state.TempDir = TempRoot();
  ErrorDialogs dialogs(io.err);
  // The wizard's job, run here on this thread.
  bool made = false;
  ConsoleJobRunner().Start(
      [&](JobContext& context) { made = RunPictureBookJob(context, state, book, dialogs); });
  if (!made) {
    RemoveFile(hidden);
    io.err << out << ": the book could not be made\n";
    return kExitError;
  }
  if (!RenameNoReplace(hidden, out)) {
    RemoveFile(hidden);
    io.err << out << ": already exists\n";
    return kExitNothing;
  }
  io.out << out << "\n";
  return kExitOk;
}

int Pages(const ParsedArgs& args, CommandIo& io, std::istream& in, bool terminal) {
  const std::string& book = args.operands()[0];
  const std::string password = ReadPassword(args.Has("--password-stdin"), in, terminal, io);
  const BookPagesResult r = ReadBookPages(book, password, TempRoot());
  if (!r.ok) {
    io.err << book << ": " << r.reason << "\n";
    return kExitNothing;
  }
  for (const BookPageEntry& p : r.pages)
    io.out << Printable(p.file_name) << "\t" << Printable(p.title) << "\n";
  for (const SkippedPage& p : r.skipped)
    io.err << book << ": " << Printable(p.name) << ": left out (" << p.reason << ")\n";
  return r.skipped.empty() ? kExitOk : kExitNothing;
}

// Only here are the real standard input and its terminal state bound; RunHtx receives both as
// arguments.
int Run(const std::vector<std::string>& args, CommandIo& io) {
  return RunHtx(args, io, std::cin, ::isatty(STDIN_FILENO) == 1);
}

}  // namespace

Command HtxCommand() { return {"htx", HtxTable, Run}; }

int RunHtx(const std::vector<std::string>& args, CommandIo& io, std::istream& in, bool terminal) {
  return RunByTable("htx", HtxTable(), args, io,
                    [&](const ParsedArgs& a, CommandIo& io, ConsoleProgress& progress) {
                      if (a.action() == "album") return Album(a, io, progress, in, terminal);
                      return Pages(a, io, in, terminal);
                    });
}

}  // namespace mimkelv::cli
