#include "cli/decode_command.h"

#include <filesystem>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "decode/cli_decode.h"
#include "decode/part_collector.h"

namespace mimkelv::cli {
namespace {

constexpr char kUsage[] = "decode [-d DIR] [--by-message] FILE...";

// What decoding one FILE came to, for the exit status.
enum class FileOutcome {
  kGood,     // every attachment decoded
  kFailed,   // nothing found, or some attachment failed, was damaged or was not looked at
  kIoError,  // FILE, or a decoded file, could not be read or written
};

FileOutcome Report(const CliDecodeResult& r, CommandIo& io, const std::string& label);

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

// The same for the message in bytes [begin, end) of the mailbox at file.
FileOutcome DecodeRange(const std::string& file, std::uint64_t begin, std::uint64_t end,
                        const std::string& out_dir, CommandIo& io) {
  const CliDecodeResult r =
      DecodeMessageForCli(file, begin, end, out_dir.empty() ? out_dir : AbsolutePath(out_dir));
  return Report(r, io, file + " (the message at byte " + std::to_string(begin) + ")");
}
FileOutcome Report(const CliDecodeResult& r, CommandIo& io, const std::string& label) {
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
  if (nothing && !r.rest_undecoded) io.err << label << ": no encoded file found\n";
  if (r.io_error) return FileOutcome::kIoError;
  if (nothing || !r.failures.empty() || r.rest_undecoded) return FileOutcome::kFailed;
  return FileOutcome::kGood;
}

int RunDecode(const std::vector<std::string>& args, CommandIo& io) {
  std::string dir;
  CliMailboxOptions mailbox;
  std::vector<std::string> files;
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (options && args[i] == "--") {
      options = false;
    } else if (options && args[i] == "-d") {
      if (i + 1 >= args.size()) {
        io.err << "mimkelv-cli decode: -d needs a directory\nusage: mimkelv-cli " << kUsage << "\n";
        return kExitError;
      }
      dir = args[++i];
    } else if (options && args[i] == "--by-message") {
      mailbox.by_message = true;
    } else if (options && args[i].size() > 1 && args[i][0] == '-') {
      io.err << "mimkelv-cli decode: unknown option " << args[i] << "\nusage: mimkelv-cli "
             << kUsage << "\n";
      return kExitError;
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.empty()) {
    io.err << "usage: mimkelv-cli " << kUsage << "\n";
    return kExitError;
  }
  if (!dir.empty() && !IsDirectory(dir)) {
    io.err << dir << ": not a directory\n";
    return kExitError;
  }
  bool error = false;
  bool failed = false;
  // The parts of split postings are gathered over all FILEs and joined at the end.
  PartCollector parts(dir.empty() ? dir : AbsolutePath(dir));
  for (const std::string& file : files) {
    // A mailbox's messages are parts one by one, never the mailbox as a whole.
    const bool messages = IsDirectory(file) || IsMailboxFile(file);
    if (!messages && parts.Add(file)) continue;
    CliMailboxOptions with_parts = mailbox;
    with_parts.parts = &parts;
    const FileOutcome outcome = DecodeOne(file, dir, with_parts, io, file);
    if (outcome == FileOutcome::kIoError) error = true;
    if (outcome == FileOutcome::kFailed) failed = true;
  }
  for (const PostingOutcome& posting : parts.Finish()) {
    if (posting.not_split) {
      const std::string& input = posting.inputs.front();
      const FileOutcome outcome =
          posting.end == PartCollector::kToEnd
              ? DecodeOne(input, dir, mailbox, io, input)
              : DecodeRange(input, posting.begin, posting.end, dir, io);
      if (outcome == FileOutcome::kIoError) error = true;
      if (outcome == FileOutcome::kFailed) failed = true;
      continue;
    }
    for (const std::string& problem : posting.problems) io.err << problem << "\n";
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

}  // namespace

std::vector<std::string> DecodeUsage() { return {kUsage}; }

Command DecodeCommand() { return {"decode", DecodeUsage, RunDecode}; }

}  // namespace mimkelv::cli
