#include "cli/decode_command.h"

#include <filesystem>

#include "base/file_ops.h"
#include "decode/cli_decode.h"
#include "decode/part_collector.h"

namespace mimkelv::cli {
namespace {

constexpr char kUsage[] = "decode [-d DIR] FILE...";

std::string Absolute(const std::string& dir) {
  std::error_code ec;
  const auto abs = std::filesystem::absolute(dir.empty() ? "." : dir, ec);
  return ec ? dir : abs.lexically_normal().string();
}

// Decodes one FILE; returns the number of files written, or -1 when FILE cannot be read.
// The decode run's repairs and decoders (yEnc included) on a private copy of the file.
int DecodeOne(const std::string& file, const std::string& out_dir, CommandIo& io) {
  const CliDecodeResult r = DecodeFileForCli(file, out_dir.empty() ? out_dir : Absolute(out_dir));
  if (r.unreadable) {
    io.err << file << ": cannot read the file\n";
    return -1;
  }
  for (const std::string& w : r.warnings) io.err << file << ": " << w << "\n";
  for (const std::string& p : r.written) io.out << p << "\n";
  for (const std::string& f : r.failures) io.err << file << ": " << f << "\n";
  if (r.written.empty() && r.failures.empty()) io.err << file << ": no encoded file found\n";
  return static_cast<int>(r.written.size());
}

int RunDecode(const std::vector<std::string>& args, CommandIo& io) {
  std::string dir;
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
  bool nothing = false;
  // The parts of split postings are gathered over all FILEs and joined at the end.
  PartCollector parts(dir.empty() ? dir : Absolute(dir));
  for (const std::string& file : files) {
    if (parts.Add(file)) continue;
    const int n = DecodeOne(file, dir, io);
    if (n < 0) error = true;
    if (n == 0) nothing = true;
  }
  for (const PostingOutcome& posting : parts.Finish()) {
    for (const std::string& problem : posting.problems) io.err << problem << "\n";
    if (!posting.problems.empty() || posting.path.empty()) {
      nothing = true;
      continue;
    }
    if (posting.kind != SplitKind::kMimePartial) {
      io.out << posting.path << "\n";
      continue;
    }
    // The rebuilt message is decoded as any message, into the first part's place.
    const std::string out_dir =
        dir.empty() ? std::filesystem::path(Absolute(posting.inputs.front())).parent_path().string()
                    : Absolute(dir);
    const CliDecodeResult r = DecodeFileForCli(posting.path, out_dir);
    for (const std::string& w : r.warnings) io.err << posting.name << ": " << w << "\n";
    for (const std::string& p : r.written) io.out << p << "\n";
    for (const std::string& f : r.failures) io.err << posting.name << ": " << f << "\n";
    if (r.written.empty()) nothing = true;
  }
  if (error) return kExitError;
  return nothing ? kExitNothing : kExitOk;
}

}  // namespace

std::vector<std::string> DecodeUsage() { return {kUsage}; }

Command DecodeCommand() { return {"decode", DecodeUsage, RunDecode}; }

}  // namespace mimkelv::cli
