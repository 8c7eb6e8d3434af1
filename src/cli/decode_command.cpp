#include "cli/decode_command.h"

#include <filesystem>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/regular_file.h"
#include "cli/command_run.h"
#include "decode/cli_decode.h"
#include "decode/part_collector.h"

namespace mimkelv::cli {
namespace {

// What decoding one FILE came to, for the exit status.
enum class FileOutcome {
  kGood,     // every attachment decoded
  kFailed,   // nothing found, or some attachment failed, was damaged or was not looked at
  kIoError,  // FILE, or a decoded file, could not be read or written
};

// may_be_empty: a stretch of a FILE whose other stretches held parts; nothing in it is well.
FileOutcome Report(const CliDecodeResult& r, CommandIo& io, const std::string& label,
                   bool may_be_empty = false);

// Decodes one FILE with the decode run's repairs and decoders (yEnc included), FILE itself
// never changed: a mailbox message by message, a folder of messages file by file. Each failed
// or damaged attachment is named on standard error, after label.
FileOutcome DecodeOne(const std::string& file, const std::string& out_dir,
                      const CliMailboxOptions& mailbox, CommandIo& io, const std::string& label) {
  const std::string dir = out_dir.empty() ? out_dir : AbsolutePath(out_dir);
  const CliDecodeResult r = IsDirectory(file) ? DecodeFolderForCli(file, dir, mailbox)
                                              : DecodeFileForCli(file, dir, {}, mailbox);
  return Report(r, io, label);
}

// The same for bytes [begin, end) of file: a message of a mailbox, or a stretch of a file that
// held parts.
FileOutcome DecodeRange(const PostingOutcome& posting, const std::string& out_dir, CommandIo& io) {
  const std::string& file = posting.inputs.front();
  const CliDecodeResult r =
      DecodeMessageForCli(file, posting.begin, posting.end,
                          out_dir.empty() ? out_dir : AbsolutePath(out_dir), posting.quoted);
  const std::string label = file + (posting.quoted ? " (the message at byte " : " (at byte ") +
                            std::to_string(posting.begin) + ")";
  return Report(r, io, label, posting.rest);
}

FileOutcome Report(const CliDecodeResult& r, CommandIo& io, const std::string& label,
                   bool may_be_empty) {
  if (r.unreadable) {
    io.err << label << ": cannot read the file\n";
    return FileOutcome::kIoError;
  }
  if (!r.unwritable_dir.empty()) {
    io.err << label << ": cannot write into the folder " << r.unwritable_dir << "\n";
    return FileOutcome::kIoError;
  }
  for (const std::string& w : r.warnings) io.err << label << ": " << w << "\n";
  for (const std::string& p : r.written) io.out << p << "\n";
  for (const std::string& f : r.failures) io.err << label << ": " << f << "\n";
  // A FILE whose messages were parts of split postings is answered for by the postings.
  const bool nothing = r.written.empty() && r.failures.empty() && r.parts_held == 0;
  if (nothing && may_be_empty && !r.rest_undecoded) return FileOutcome::kGood;
  if (nothing && !r.rest_undecoded) io.err << label << ": no encoded file found\n";
  if (r.io_error) return FileOutcome::kIoError;
  if (nothing || !r.failures.empty() || r.rest_undecoded) return FileOutcome::kFailed;
  return FileOutcome::kGood;
}

CommandTable DecodeTable() {
  return {
      .name = "decode",
      .summary = "decode the attachments of mail and news files",
      .description =
          "Finds every attachment in each FILE (MIME Base64 and quoted-printable and named "
          "7bit/8bit/binary parts, UUE, XXE, BinHex 4.0, yEnc), with the repairs of the "
          "program's decode run made on a private copy (FILE itself is never changed), joins "
          "the parts of split postings in any order, and writes each decoded file under its "
          "declared name made safe. An existing file is never replaced: a free name is taken. "
          "Prints the full path of each file written; a damaged or incomplete file is kept as "
          "NAME.damaged and named on standard error.",
      .options = {{.name = "-d",
                   .value = "DIR",
                   .help = "write the decoded files into DIR (default: each FILE's own folder)",
                   .complete = Complete::kDirectory},
                  {.name = "--by-message",
                   .help = "put each message's files in a folder named from its date and "
                           "subject"},
                  {.name = "--keep-partial",
                   .help = "keep what there is of a split posting with parts missing as "
                           "NAME.damaged, the missing parts filled with zeros"}},
      .operands = {{.name = "FILE",
                    .max = kMany,
                    .help = "a mail or news file, a mailbox (mbox), or a folder of messages "
                            "(a Maildir, or every non-hidden file of it)"}},
  };
}

// The progress of the run as the line shows it: the FILE and how far it is.
std::function<void(const DecodeProgress&)> ProgressOf(ConsoleProgress& progress,
                                                      const std::string& file, std::size_t k,
                                                      std::size_t n) {
  if (!progress.shown()) return {};
  const std::string head =
      "decoding " + ShortName(file) +
      (n > 1 ? " (" + std::to_string(k + 1) + " of " + std::to_string(n) + ")" : "") + ": ";
  return [&progress, head](const DecodeProgress& p) {
    if (p.stage == DecodeStage::kMailbox) {
      progress.Show(head + PercentText(p.done, p.total) + " of " + std::to_string(p.total) +
                    " messages");
    } else {
      progress.Show(head + (p.stage == DecodeStage::kRepair ? "repairing " : "") +
                    PercentText(p.done, p.total));
    }
  };
}

int Decode(const ParsedArgs& args, CommandIo& io, ConsoleProgress& progress) {
  const std::string dir = args.Value("-d").value_or("");
  CliMailboxOptions mailbox;
  mailbox.by_message = args.Has("--by-message");
  const std::vector<std::string>& files = args.operands();
  if (!dir.empty() && !IsDirectory(dir)) {
    io.err << dir << ": not a directory\n";
    return kExitError;
  }
  bool error = false;
  bool failed = false;
  // The parts of split postings are gathered over all FILEs and joined at the end.
  PartCollector parts(dir.empty() ? dir : AbsolutePath(dir));
  parts.SetKeepPartial(args.Has("--keep-partial"));
  for (std::size_t k = 0; k < files.size(); ++k) {
    const std::string& file = files[k];
    if (IsSpecialFile(file)) {
      io.err << file << ": " << kNotARegularFile << "\n";
      error = true;
      continue;
    }
    // A mailbox's messages are parts one by one, never the mailbox as a whole.
    const bool messages = IsDirectory(file) || IsMailboxFile(file);
    if (!messages && parts.Add(file)) continue;
    CliMailboxOptions with_parts = mailbox;
    with_parts.parts = &parts;
    with_parts.progress = ProgressOf(progress, file, k, files.size());
    const FileOutcome outcome = DecodeOne(file, dir, with_parts, io, file);
    if (outcome == FileOutcome::kIoError) error = true;
    if (outcome == FileOutcome::kFailed) failed = true;
  }
  JoinProgress join_progress;
  if (progress.shown()) {
    join_progress = [&progress](std::uint64_t done, std::uint64_t total) {
      progress.Show("joining split postings: " + PercentText(done, total));
    };
  }
  for (const PostingOutcome& posting : parts.Finish(nullptr, join_progress)) {
    if (posting.not_split) {
      const std::string& input = posting.inputs.front();
      const FileOutcome outcome = posting.end == PartCollector::kToEnd
                                      ? DecodeOne(input, dir, mailbox, io, input)
                                      : DecodeRange(posting, dir, io);
      if (outcome == FileOutcome::kIoError) error = true;
      if (outcome == FileOutcome::kFailed) failed = true;
      continue;
    }
    for (std::size_t i = 0; i < posting.problems.size(); ++i) {
      io.err << posting.problems[i];
      if (i + 1 == posting.problems.size() && !posting.damaged.empty())
        io.err << ", kept as " << posting.damaged;
      io.err << "\n";
    }
    if (!posting.problems.empty() || posting.path.empty()) {
      failed = true;
      continue;
    }
    if (posting.kind != SplitKind::kMimePartial) {
      io.out << posting.path << "\n";
      continue;
    }
    // The rebuilt message is decoded as any message, into its first part's directory.
    const std::string out_dir =
        dir.empty() ? std::filesystem::path(AbsolutePath(posting.inputs.front())).parent_path().string()
                    : dir;
    const FileOutcome outcome = DecodeOne(posting.path, out_dir, mailbox, io, posting.name);
    if (outcome == FileOutcome::kIoError) error = true;
    if (outcome == FileOutcome::kFailed) failed = true;
  }
  if (error) return kExitError;
  return failed ? kExitNothing : kExitOk;
}

int RunDecode(const std::vector<std::string>& args, CommandIo& io) {
  return RunByTable("decode", DecodeTable(), args, io, Decode);
}

}  // namespace

Command DecodeCommand() { return {"decode", DecodeTable, RunDecode}; }

}  // namespace mimkelv::cli
