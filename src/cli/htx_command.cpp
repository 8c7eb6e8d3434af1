/*
 * Runs the two actions on picture books: listing a book's pages and packing pictures into a new
 * book. RunHtx sends "album" to RunAlbum with the whole argument list and handles "pages" itself.
 * Both parse their arguments fully before reading a password, and both take that password from the
 * given stream, so a caller can supply another one than standard input. Packing collects parallel
 * lists of paths, names, order and titles, builds the book under a temporary name and renames it
 * as the last step.
 */
#include "cli/htx_command.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "cli/password_input.h"
#include "htx/book_pages.h"
#include "htx/picture_book.h"
#include "platform/dialogs.h"

namespace mimkelv::cli {
namespace {

std::vector<std::string> Usage() {
  return {"htx pages [--password-stdin] BOOK",
          "htx album [--password-stdin] [--titles FILE] -o OUT PICTURE..."};
}

int BadUsage(CommandIo& io, const std::string& why) {
  io.err << "mimkelv-cli htx: " << why << "\n";
  for (const std::string& line : Usage()) io.err << "  mimkelv-cli " << line << "\n";
  return kExitError;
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
int RunAlbum(const std::vector<std::string>& args, CommandIo& io, std::istream& in, bool terminal) {
  bool password_stdin = false, options_done = false;
  std::string out, titles_file;
  std::vector<std::string> pictures;
  // Starts at 1 because args[0] is the action name.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!options_done && a == "--") {
      options_done = true;
    } else if (!options_done && a == "--password-stdin") {
      password_stdin = true;
    } else if (!options_done && (a == "-o" || a == "--titles")) {
      if (i + 1 >= args.size()) return BadUsage(io, a + " needs a value");
      (a == "-o" ? out : titles_file) = args[++i];
    } else if (!options_done && a.size() > 1 && a[0] == '-') {
      return BadUsage(io, "unknown option " + a);
    } else {
      pictures.push_back(a);
    }
  }
  if (out.empty()) return BadUsage(io, "-o OUT is needed");
  if (pictures.empty()) return BadUsage(io, "no PICTURE given");
  // Checked early to spare the packing work. The rename at the end still has to guard OUT, which
  // may have been created in between.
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
    // The count is tested before the read, so with 3 pictures and 5 lines reading stops after the
    // third. With fewer lines than pictures, the remaining titles come from the file names.
    while (titles.size() < pictures.size() && std::getline(file, line)) {
      // The file is opened in binary mode, so lines ending in CR LF still carry the CR here.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      titles.push_back(line);
    }
  }
  // Read only after the paths have been checked, so that a wrong path fails before anyone types a
  // password.
  const std::string password = ReadPassword(password_stdin, in, terminal, io);

  PictureBookInput book;
  // Entry i of each list belongs to picture i, so all four must grow together; NewOrder keeps the
  // order of the command line.
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const std::string name = SplitPath(pictures[i]).name;
    book.PicturePaths.push_back(pictures[i]);
    book.PictureNames.push_back(name);
    book.NewOrder.push_back(static_cast<int>(i));
    std::string title = i < titles.size() ? titles[i] : std::string();
    // An empty title line also falls back to the file name without its last extension:
    // "trip.1.jpg" gives "trip.1". A name whose only dot comes first, such as ".jpg", is kept
    // whole.
    if (title.empty()) {
      const std::size_t dot = name.rfind('.');
      title = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    }
    // The stored title starts with "1", so "cat.jpg" without a title of its own becomes "1cat".
    book.PageTitles.push_back("1" + title);
  }
  const SplitResult where = SplitPath(out);
  // A bare file name has no folder part, so the current folder is used.
  book.output_dir = where.dir.empty() ? std::string(".") : where.dir;
  // A sibling of OUT is in the same folder, so the final step is a rename and not a copy between
  // file systems.
  const std::string hidden = TempSiblingPath(out);
  book.book_name = SplitPath(hidden).name;
  book.password = password;
  // No display is opened: the size of a screen of 1920 x 1080 pixels, in twips.
  book.screen_width = 1920 * 15;
  // At 15 twips to the pixel the two values are 28800 and 16200.
  book.screen_height = 1080 * 15;
  AppState state;
  state.TempDir = TempRoot();
  ErrorDialogs dialogs(io.err);
  // On failure the hidden file is removed, so that no partial book stays beside OUT.
  if (!MakePictureBook(state, book, dialogs)) {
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

// Only here are the real standard input and its terminal state bound; RunHtx receives both as
// arguments.
int Run(const std::vector<std::string>& args, CommandIo& io) {
  return RunHtx(args, io, std::cin, ::isatty(STDIN_FILENO) == 1);
}

}  // namespace

Command HtxCommand() { return {"htx", &Usage, &Run}; }

int RunHtx(const std::vector<std::string>& args, CommandIo& io, std::istream& in, bool terminal) {
  if (args.empty()) return BadUsage(io, "missing action");
  if (args[0] == "album") return RunAlbum(args, io, in, terminal);
  if (args[0] != "pages") return BadUsage(io, "unknown action " + args[0]);
  bool password_stdin = false, options_done = false;
  std::vector<std::string> operands;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!options_done && a == "--") {
      options_done = true;
    } else if (!options_done && a == "--password-stdin") {
      password_stdin = true;
    } else if (!options_done && a.size() > 1 && a[0] == '-') {
      return BadUsage(io, "unknown option " + a);
    } else {
      operands.push_back(a);
    }
  }
  if (operands.size() != 1) return BadUsage(io, "one BOOK is needed");
  const std::string password = ReadPassword(password_stdin, in, terminal, io);
  const BookPagesResult r = ReadBookPages(operands[0], password, TempRoot());
  if (!r.ok) {
    io.err << operands[0] << ": " << r.reason << "\n";
    return kExitNothing;
  }
  // One line per page with a tab between file name and title, which scripts can split.
  for (const BookPageEntry& p : r.pages) io.out << p.file_name << "\t" << p.title << "\n";
  return kExitOk;
}

}  // namespace mimkelv::cli
