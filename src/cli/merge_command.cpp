/*
 * Joins the parts of a split posting into one output file. Run checks the arguments, the parts and
 * the output path before any merging starts, then calls the yEnc or the UUE/MIME merger and turns
 * its status into a message and an exit code.
 */
#include "cli/merge_command.h"

#include "base/file_ops.h"
#include "encode/merge.h"

namespace mimkelv::cli {
namespace {

std::vector<std::string> Usage() { return {"merge [--yenc] -o OUT PART..."}; }

int Run(const std::vector<std::string>& args, CommandIo& io) {
  bool yenc = false;
  std::string out;
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--yenc") {
      // Chooses the merger for the whole run, so parts of both kinds cannot be mixed.
      yenc = true;
    } else if (args[i] == "-o" && i + 1 < args.size()) {
      out = args[++i];
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      io.err << "mimkelv-cli merge: unknown option " << args[i] << "\n";
      return kExitError;
    } else {
      parts.push_back(args[i]);
    }
  }
  if (out.empty() || parts.size() < 2) {
    io.err << "usage: mimkelv-cli " << Usage()[0] << " (at least two parts)\n";
    return kExitError;
  }
  for (const auto& p : parts) {
    // A negative size marks a part that cannot be used; an empty part has size 0 and passes.
    if (FileSize(p) < 0) {
      io.err << p << ": cannot be read\n";
      return kExitError;
    }
  }
  if (FileExists(out)) {
    io.err << out << ": exists and is not replaced\n";
    return kExitError;
  }
  const MergeResult r =
      yenc ? MergeYencFiles(parts, out, false) : MergeUueMimeFiles(parts, out, false);
  switch (r.status) {
    case MergeStatus::kMerged:
      io.out << out << "\n";
      return kExitOk;
    case MergeStatus::kNotMultipart:
      io.err << r.file << ": is not a multipart yEnc encoded file\n";
      return kExitNothing;
    // With three parts given, this means none of them carries a number from 1 to 3.
    case MergeStatus::kNoPartKept:
      io.err << "merge: no part is numbered 1 to " << parts.size() << "\n";
      return kExitNothing;
    default:
      io.err << out << ": could not be written\n";
      return kExitError;
  }
}

}  // namespace

Command MergeCommand() { return {"merge", &Usage, &Run}; }

}  // namespace mimkelv::cli
