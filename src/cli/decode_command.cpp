#include "cli/decode_command.h"

#include <filesystem>

#include "base/file_ops.h"
#include "decode/cli_decode.h"

namespace mimkelv::cli {
namespace {

constexpr char kUsage[] = "decode [-d DIR] [--by-message] FILE...";

std::string Absolute(const std::string& dir) {
  std::error_code ec;
  const auto abs = std::filesystem::absolute(dir.empty() ? "." : dir, ec);
  return ec ? dir : abs.lexically_normal().string();
}

// Decodes one FILE (a mailbox message by message, a folder file by file); returns the number
// of files written, or -1 when FILE cannot be read. *damaged is set when a message of a mailbox
// was damaged. The decode run's repairs and decoders (yEnc included) on a private copy.
int DecodeOne(const std::string& file, const std::string& out_dir, const CliMailboxOptions& mailbox,
              CommandIo& io, bool* damaged) {
  const std::string dir = out_dir.empty() ? out_dir : Absolute(out_dir);
  const CliDecodeResult r = IsDirectory(file) ? DecodeFolderForCli(file, dir, mailbox)
                                              : DecodeFileForCli(file, dir, {}, mailbox);
  if (r.unreadable) {
    io.err << file << ": cannot read the file\n";
    return -1;
  }
  for (const std::string& w : r.warnings) io.err << file << ": " << w << "\n";
  for (const std::string& p : r.written) io.out << p << "\n";
  for (const std::string& f : r.failures) io.err << file << ": " << f << "\n";
  for (const std::string& d : r.damaged) io.err << file << ": " << d << "\n";
  if (!r.damaged.empty()) *damaged = true;
  if (r.written.empty() && r.failures.empty()) io.err << file << ": no encoded file found\n";
  return static_cast<int>(r.written.size());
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
  bool nothing = false;
  for (const std::string& file : files) {
    bool damaged = false;
    const int n = DecodeOne(file, dir, mailbox, io, &damaged);
    if (n < 0) error = true;
    if (n == 0 || damaged) nothing = true;
  }
  if (error) return kExitError;
  return nothing ? kExitNothing : kExitOk;
}

}  // namespace

std::vector<std::string> DecodeUsage() { return {kUsage}; }

Command DecodeCommand() { return {"decode", DecodeUsage, RunDecode}; }

}  // namespace mimkelv::cli
