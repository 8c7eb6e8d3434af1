#include "cli/merge_command.h"

#include "base/file_ops.h"
#include "cli/command_run.h"
#include "encode/merge.h"

namespace mimkelv::cli {
namespace {

CommandTable MergeTable() {
  return {
      .name = "merge",
      .summary = "join the part files of a split posting",
      .description =
          "Joins the PARTs into OUT: UUE and MIME parts in the order given, yEnc "
          "parts by their part numbers. OUT is never replaced. Prints its path.",
      .options = {{.name = "--yenc", .help = "the parts are yEnc parts"},
                  {.name = "-o",
                   .value = "OUT",
                   .help = "the joined file",
                   .complete = Complete::kFile,
                   .required = true}},
      .operands = {{.name = "PART", .min = 2, .max = kMany, .help = "a part file"}},
  };
}

int Merge(const ParsedArgs& args, CommandIo& io, ConsoleProgress& progress) {
  const bool yenc = args.Has("--yenc");
  const std::string out = *args.Value("-o");
  const std::vector<std::string>& parts = args.operands();
  for (const auto& p : parts) {
    if (FileSize(p) < 0) {
      io.err << p << ": cannot be read\n";
      return kExitError;
    }
  }
  if (FileExists(out)) {
    io.err << out << ": exists and is not replaced\n";
    return kExitError;
  }
  MergeProgress shown;
  if (progress.shown()) {
    shown = [&progress](std::size_t i, std::size_t n) {
      progress.Show("merging part " + std::to_string(i + 1) + " of " + std::to_string(n));
    };
  }
  const MergeResult r =
      yenc ? MergeYencFiles(parts, out, false, shown) : MergeUueMimeFiles(parts, out, false, shown);
  switch (r.status) {
    case MergeStatus::kMerged:
      io.out << out << "\n";
      return kExitOk;
    case MergeStatus::kNotMultipart:
      io.err << r.file << ": is not a multipart yEnc encoded file\n";
      return kExitNothing;
    case MergeStatus::kNoPartKept:
      io.err << "merge: no part is numbered 1 to " << parts.size() << "\n";
      return kExitNothing;
    default:
      io.err << out << ": could not be written\n";
      return kExitError;
  }
}

int Run(const std::vector<std::string>& args, CommandIo& io) {
  return RunByTable("merge", MergeTable(), args, io, Merge);
}

}  // namespace

Command MergeCommand() { return {"merge", MergeTable, Run}; }

}  // namespace mimkelv::cli
