/*
 * Packs pictures into a PICS file, lists one or unpacks one, and turns the outcome into lines and
 * an exit code. RunPics parses by the table, copies the arguments into PicsArgs and hands them to
 * Pack, List or Unpack. The last two first read the index of the file, let CheckPics stop them
 * when it is no usable PICS file, and have ReportLeftOut name what the reading skipped. The
 * picture loader comes in as a function, so that it is asked for just when thumbnails are wanted.
 * Paths and rows go to io.out, complaints to io.err.
 */
#include "cli/pics_command.h"

#include <algorithm>
#include <optional>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/regular_file.h"
#include "base/text.h"
#include "cli/command_run.h"
#include "cli/pics_progress.h"
#include "pictures/pics_extract.h"
#include "pictures/pics_format.h"
#include "pictures/pics_job.h"
#include "pictures/thumbnail.h"
#include "platform/console_job_runner.h"

namespace mimkelv::cli {
namespace {

CommandTable PicsTable() {
  return {
      .name = "pics",
      .summary = "make, list and unpack PICS multi-picture files",
      .description = "PICS multi-picture files without the viewer.",
      .actions =
          {{.name = "pack",
            .summary = "pack pictures into a new PICS file",
            .description = "Packs the PICTUREs into OUT, which is never replaced. Prints its "
                           "path.",
            .options = {{.name = "--thumbnails",
                         .help = "the kind with thumbnails (made from the pictures)"},
                        {.name = "-o",
                         .value = "OUT",
                         .help = "the PICS file to make",
                         .complete = Complete::kFile,
                         .required = true}},
            .operands = {{.name = "PICTURE", .max = kMany, .help = "a picture file"}}},
           {.name = "list",
            .summary = "list the pictures of a PICS file",
            .description = "Prints one line per picture (its size, a tab, its name), then \"N "
                           "pictures\" (\", with thumbnails\" for the kind with thumbnails).",
            .operands = {{.name = "FILE", .help = "the PICS file"}}},
           {.name = "unpack",
            .summary = "write the pictures of a PICS file as files",
            .description = "Writes each picture under its safe name, a free one when the name is "
                           "taken. Prints one path a line.",
            .options = {{.name = "-d",
                         .value = "DIR",
                         .help = "write into DIR (default: FILE's own folder)",
                         .complete = Complete::kDirectory}},
            .operands = {{.name = "FILE", .help = "the PICS file"}}}},
  };
}

// The arguments of all three actions in one value: thumbnails and out serve pack, dir serves
// unpack, and operands holds the pictures for pack but the single PICS file for the other two.
struct PicsArgs {
  std::string action;
  bool thumbnails = false;
  std::optional<std::string> out, dir;
  std::vector<std::string> operands;
};

PicsArgs ArgsOf(const ParsedArgs& a) {
  return {a.action(), a.Has("--thumbnails"), a.Value("-o"), a.Value("-d"), a.operands()};
}

// One line on standard error for a file that is not a PICS file; true when it is one.
bool CheckPics(const PicsIndex& index, const std::string& file, CommandIo& io) {
  // Without a default label, a compiler that warns about unhandled enumerators can point here when
  // a status is added.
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
  // Reached just for a value outside the enumerators; it counts as not readable.
  return false;
}

// What the reading left out of the file as a whole; true when anything was.
bool ReportLeftOut(const PicsIndex& index, const std::string& file, CommandIo& io) {
  if (index.records_left_out > 0)
    io.err << file << ": " << index.records_left_out << " more pictures left out: a PICS file holds at most "
           << kMaxPicsPictures << "\n";
  if (index.records_cut_short)
    io.err << file << ": cut short in its last record; the pictures are read from the records before it\n";
  // The callers lower their exit code to kExitNothing on true but still handle the pictures that
  // were read.
  return index.records_left_out > 0 || index.records_cut_short;
}

int Pack(const PicsArgs& p, CommandIo& io, ConsoleProgress& shown, PictureLoaderSource load) {
  PicsProgress progress(shown, *p.out);
  // Comes before the loader and the inputs, so a taken name is refused without loading the picture
  // module or looking at a picture.
  if (FileExists(*p.out) || IsDirectory(*p.out)) {
    io.err << *p.out << ": exists already; it is not replaced\n";
    return kExitNothing;
  }
  // load() runs just for --thumbnails; without it a null loader is normal and goes on to the job
  // as such.
  PictureLoader* const loader = p.thumbnails ? load() : nullptr;
  if (p.thumbnails && !loader) {
    io.err << *p.out << ": thumbnails need the picture loader, which this build lacks\n";
    return kExitError;
  }
  std::vector<PicsWriteInput> inputs;
  // One unusable picture ends the command here, before the job starts, so no PICS file is made
  // from just a part of the list.
  for (const std::string& path : p.operands) {
    if (IsSpecialFile(path)) {
      io.err << path << ": " << kNotARegularFile << "\n";
      return kExitError;
    }
    if (!FileExists(path) || IsDirectory(path)) {
      io.err << path << ": cannot be read\n";
      return kExitError;
    }
    // The name handed over is the last part of the path: "a/x.jpg" and "b/x.jpg" both go in as
    // "x.jpg".
    inputs.push_back({path, SplitPath(path).name});
  }
  // The viewer's job, run here on this thread.
  NoPicsProgress quiet;
  // progress.observer() is null when the line is not shown, but the job takes a reference; quiet
  // fills in and must outlive the job.
  PicsWriteObserver& observer = progress.observer() ? *progress.observer() : quiet;
  PicsWriteResult r;
  // r and the captured references are used on the assumption that Start returns after the job has
  // ended. With a runner that returned earlier, r would be read too soon.
  ConsoleJobRunner().Start([&](JobContext& context) {
    r = RunPicsWriteJob(context, observer, inputs, *p.out, loader, [&io](const std::string& path) {
      io.err << path << ": not a picture that can be read; no thumbnail\n";
    });
  });
  if (!r.ok) {
    io.err << r.error << "\n";
    // There was no file at OUT when the command began. If there is one now, the code is the same
    // as for a name already taken; otherwise it is a plain failure.
    return FileExists(*p.out) ? kExitNothing : kExitError;
  }
  io.out << *p.out << "\n";
  return kExitOk;
}

int List(const std::string& file, CommandIo& io) {
  const PicsIndex index = ReadPicsIndex(file);
  if (!CheckPics(index, file, io)) return kExitNothing;
  // In the kind with thumbnails the recorded names are turned back into picture names below, so
  // that the list shows pictures.
  const bool abc = index.kind == PicsKind::kWithThumbnails;
  int code = ReportLeftOut(index, file, io) ? kExitNothing : kExitOk;
  for (const PicsEntry& e : index.entries) {
    const std::string name = abc ? PictureNameOfThumbnail(e.recorded_name) : e.recorded_name;
    // A row shows the declared size even for a picture cut short: with 600 of 1000 bytes present
    // the row says 1000, and the line on io.err gives both numbers.
    io.out << e.declared_size << "\t" << Printable(name) << "\n";
    if (e.cut_short()) {
      io.err << file << ": " << Printable(name) << " is cut short (" << e.data_length << " of "
             << e.declared_size << " bytes)\n";
      code = kExitNothing;
    }
  }
  // Counts the entries that were read; the ones left out are not in it.
  io.out << index.entries.size() << " pictures" << (abc ? ", with thumbnails" : "") << "\n";
  return code;
}

int Unpack(const PicsArgs& p, CommandIo& io, ConsoleProgress& progress) {
  const std::string& file = p.operands[0];
  // SplitPath gives an empty folder for a bare file name, which stands for the current folder.
  const std::string dir = p.dir.value_or(SplitPath(file).dir.empty() ? "." : SplitPath(file).dir);
  // Read here for its status and for what was left out; ExtractPics is given the path, not this
  // index.
  const PicsIndex index = ReadPicsIndex(file);
  if (!CheckPics(index, file, io)) return kExitNothing;
  if (!IsDirectory(dir)) {
    io.err << dir << ": not a directory\n";
    return kExitError;
  }
  // With kFreeName a taken name is not overwritten, so the names in the result, not the recorded
  // ones, are used for the paths printed below.
  const PicsExtraction x =
      ExtractPics(file, dir, false, ExistingFiles::kFreeName, UnpackProgress(progress, file));
  int code = ReportLeftOut(index, file, io) ? kExitNothing : kExitOk;
  for (const std::string& name : x.pictures) {
    // A name in x.pictures may also be in x.failed; its path must not be printed as written.
    const bool failed = std::find(x.failed.begin(), x.failed.end(), name) != x.failed.end();
    if (!failed) io.out << JoinPath(dir, name) << "\n";
  }
  for (const std::string& name : x.cut_short) {
    io.err << file << ": " << Printable(name) << " is cut short\n";
    code = kExitNothing;
  }
  // Comes after the loop over x.cut_short so that kExitError wins when pictures were both cut
  // short and not written.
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
  return RunByTable("pics", PicsTable(), args, io,
                    [&](const ParsedArgs& a, CommandIo& io, ConsoleProgress& progress) {
                      const PicsArgs p = ArgsOf(a);
                      // Tested before the index is read, since reading a FIFO could wait without
                      // end. For pack, operands[0] is a picture, and Pack tests each of its
                      // pictures itself.
                      if (p.action != "pack" && IsSpecialFile(p.operands[0])) {
                        io.err << p.operands[0] << ": " << kNotARegularFile << "\n";
                        return kExitError;
                      }
                      if (p.action == "pack") return Pack(p, io, progress, load);
                      if (p.action == "list") return List(p.operands[0], io);
                      return Unpack(p, io, progress);
                    });
}

Command PicsCommand() { return {"pics", PicsTable, Run}; }

}  // namespace mimkelv::cli
