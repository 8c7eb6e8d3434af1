/*
 * Packs, lists and unpacks PICS files from the command line. RunPics turns the arguments into a
 * PicsArgs, prints the usage when that fails, and otherwise calls one function per action. What
 * Parse has checked is not tested again: Pack dereferences out, and List and Unpack take the first
 * operand. Results go to io.out and complaints to io.err, and the return value is the exit code.
 */
#include "cli/pics_command.h"

#include <algorithm>
#include <optional>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "pictures/pics_extract.h"
#include "pictures/pics_format.h"
#include "pictures/thumbnail.h"

namespace mimkelv::cli {
namespace {

std::vector<std::string> Usage() {
  return {"pics pack [--thumbnails] -o OUT PICTURE...", "pics list FILE",
          "pics unpack [-d DIR] FILE"};
}

int BadUsage(CommandIo& io, const std::string& why) {
  io.err << "mimkelv-cli pics: " << why << "\n";
  for (const std::string& line : Usage()) io.err << "  mimkelv-cli " << line << "\n";
  return kExitError;
}

// Names from a file go to a terminal: control characters are shown as "?".
std::string Printable(std::string s) {
  for (char& c : s) {
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would
    // otherwise be negative, count as below 0x20 and be replaced.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return s;
}

struct PicsArgs {
  std::string action;
  bool thumbnails = false;
  std::optional<std::string> out, dir;
  std::vector<std::string> operands;
};

// An option counts only for its own action, so "list -o x" fails as an unknown option. On failure
// the result is empty and *why holds the reason.
std::optional<PicsArgs> Parse(const std::vector<std::string>& args, std::string* why) {
  if (args.empty()) {
    *why = "missing action";
    return std::nullopt;
  }
  PicsArgs p;
  p.action = args[0];
  if (p.action != "pack" && p.action != "list" && p.action != "unpack") {
    *why = "unknown action " + p.action;
    return std::nullopt;
  }
  bool options_done = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!options_done && a == "--") {
      options_done = true;
    } else if (!options_done && a == "--thumbnails" && p.action == "pack") {
      p.thumbnails = true;
    } else if (!options_done && (a == "-o" && p.action == "pack")) {
      // The next argument is taken whatever it looks like, so "-o --thumbnails" names a file. A
      // second -o replaces the first.
      if (++i == args.size()) {
        *why = "-o needs a file";
        return std::nullopt;
      }
      p.out = args[i];
    } else if (!options_done && (a == "-d" && p.action == "unpack")) {
      if (++i == args.size()) {
        *why = "-d needs a directory";
        return std::nullopt;
      }
      p.dir = args[i];
    } else if (!options_done && a.size() > 1 && a[0] == '-') {
      *why = "unknown option " + a;
      return std::nullopt;
    } else {
      // A lone "-" is an operand too, because the option test wants more than one character.
      p.operands.push_back(a);
    }
  }
  if (p.action == "pack" && (!p.out || p.operands.empty())) {
    *why = p.out ? "no pictures given" : "missing -o OUT";
    return std::nullopt;
  }
  if (p.action != "pack" && p.operands.size() != 1) {
    *why = "wrong number of arguments";
    return std::nullopt;
  }
  return p;
}

// One line on standard error for a file that is not a PICS file; true when it is one.
bool CheckPics(const PicsIndex& index, const std::string& file, CommandIo& io) {
  switch (index.status) {
    case PicsReadStatus::kOk:
      return true;
    case PicsReadStatus::kCannotRead:
      io.err << file << ": cannot be read\n";
      return false;
    case PicsReadStatus::kNotPics:
      io.err << file << ": not a PICS file\n";
      return false;
    case PicsReadStatus::kUnknownKind:
      io.err << file << ": a PICS file of an unknown kind\n";
      return false;
  }
  return false;
}

int Pack(const PicsArgs& p, CommandIo& io, PictureLoaderSource load) {
  // Tested before the loader is asked for or any picture is looked at, so a refusal costs nothing.
  if (FileExists(*p.out) || IsDirectory(*p.out)) {
    io.err << *p.out << ": exists already; it is not replaced\n";
    return kExitNothing;
  }
  // load is called only for --thumbnails; a plain pack works without a picture loader.
  PictureLoader* const loader = p.thumbnails ? load() : nullptr;
  if (p.thumbnails && !loader) {
    io.err << *p.out << ": thumbnails need the picture loader, which this build lacks\n";
    return kExitError;
  }
  std::vector<PicsWriteInput> inputs;
  for (const std::string& path : p.operands) {
    if (!FileExists(path) || IsDirectory(path)) {
      io.err << path << ": cannot be read\n";
      return kExitError;
    }
    // The path goes along with its last part as the name: "a/b.jpg" is paired with "b.jpg".
    inputs.push_back({path, SplitPath(path).name});
  }
  ThumbnailFields fields;
  if (p.thumbnails) {
    // The lambda holds loader and io by reference, which is enough because both outlive the
    // WritePicsFile call below.
    fields = [&](const std::vector<std::string>& paths) {
      auto made = MakeThumbnailFields(*loader, paths, nullptr);
      for (std::size_t j = 0; j < made.size(); ++j) {
        // made[j] belongs to paths[j]. An empty slot is only reported; the whole list still goes
        // back to the caller.
        if (!made[j]) io.err << paths[j] << ": not a picture that can be read; no thumbnail\n";
      }
      return made;
    };
  }
  const PicsWriteResult r = WritePicsFile(inputs, *p.out, fields, nullptr);
  if (!r.ok) {
    io.err << r.error << "\n";
    return FileExists(*p.out) ? kExitNothing : kExitError;
  }
  io.out << *p.out << "\n";
  return kExitOk;
}

int List(const std::string& file, CommandIo& io) {
  const PicsIndex index = ReadPicsIndex(file);
  if (!CheckPics(index, file, io)) return kExitNothing;
  const bool abc = index.kind == PicsKind::kWithThumbnails;
  int code = kExitOk;
  for (const PicsEntry& e : index.entries) {
    // With thumbnails, the recorded name is the thumbnail's and has to be turned back into the
    // picture's.
    const std::string name = abc ? PictureNameOfThumbnail(e.recorded_name) : e.recorded_name;
    io.out << e.declared_size << "\t" << Printable(name) << "\n";
    // A cut-short entry is still listed and counted with its declared size; the loop goes on and
    // only the exit code changes.
    if (e.cut_short()) {
      io.err << file << ": " << Printable(name) << " is cut short (" << e.data_length << " of "
             << e.declared_size << " bytes)\n";
      code = kExitNothing;
    }
  }
  io.out << index.entries.size() << " pictures" << (abc ? ", with thumbnails" : "") << "\n";
  return code;
}

int Unpack(const PicsArgs& p, CommandIo& io) {
  const std::string& file = p.operands[0];
  // Without -d the pictures go beside the file. A bare file name has no directory part, so "."
  // stands in for it.
  const std::string dir = p.dir.value_or(SplitPath(file).dir.empty() ? "." : SplitPath(file).dir);
  // This index serves only the check and its message; ExtractPics is given the path, not the
  // index.
  const PicsIndex index = ReadPicsIndex(file);
  if (!CheckPics(index, file, io)) return kExitNothing;
  if (!IsDirectory(dir)) {
    io.err << dir << ": not a directory\n";
    return kExitError;
  }
  const PicsExtraction x = ExtractPics(file, dir, false, ExistingFiles::kFreeName);
  int code = kExitOk;
  for (const std::string& name : x.pictures) {
    // A name can be in both pictures and failed, so only those without a failure are printed as
    // written.
    const bool failed = std::find(x.failed.begin(), x.failed.end(), name) != x.failed.end();
    if (!failed) io.out << JoinPath(dir, name) << "\n";
  }
  for (const std::string& name : x.cut_short) {
    io.err << file << ": " << Printable(name) << " is cut short\n";
    code = kExitNothing;
  }
  // This loop comes last so that a failed write's kExitError overrides the kExitNothing of a
  // cut-short picture.
  for (const std::string& name : x.failed) {
    io.err << JoinPath(dir, name) << ": cannot be written\n";
    code = kExitError;
  }
  return code;
}

int Run(const std::vector<std::string>& args, CommandIo& io) {
  return RunPics(args, io, CliPictureLoader);
}

}  // namespace

int RunPics(const std::vector<std::string>& args, CommandIo& io, PictureLoaderSource load) {
  std::string why;
  const auto p = Parse(args, &why);
  if (!p) return BadUsage(io, why);
  if (p->action == "pack") return Pack(*p, io, load);
  if (p->action == "list") return List(p->operands[0], io);
  return Unpack(*p, io);
}

Command PicsCommand() { return {"pics", Usage, Run}; }

}  // namespace mimkelv::cli
