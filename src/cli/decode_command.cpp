#include "cli/decode_command.h"

#include <filesystem>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "decenc/decoder.h"
#include "decenc/scanner.h"

namespace mimkelv::cli {
namespace {

constexpr char kUsage[] = "decode [-d DIR] FILE...";

std::string Absolute(const std::string& dir) {
  std::error_code ec;
  const auto abs = std::filesystem::absolute(dir.empty() ? "." : dir, ec);
  return ec ? dir : abs.lexically_normal().string();
}

// Decodes one FILE; returns the number of files written, or -1 when FILE cannot be read.
int DecodeOne(const std::string& file, const std::string& out_dir, CommandIo& io,
              bool* write_error) {
  decenc::FileSource source(file);
  if (!source.ok()) {
    io.err << file << ": cannot read the file\n";
    return -1;
  }
  const auto found = decenc::Scan(source);
  if (!found) {
    io.err << file << ": cannot read the file\n";
    return -1;
  }
  std::string dir = out_dir;
  if (dir.empty()) dir = SplitPath(file).dir;
  dir = Absolute(dir);
  int written = 0;
  for (const decenc::Attachment& a : *found) {
    const decenc::DecodedFile result = decenc::DecodeAttachmentToFile(source, a, dir, a.name);
    if (result.status == decenc::DecodeStatus::kOk) {
      io.out << result.path << "\n";
      ++written;
    } else {
      io.err << file << ": " << a.name << ": " << decenc::DescribeStatus(result.status) << "\n";
      if (result.status == decenc::DecodeStatus::kWriteError ||
          result.status == decenc::DecodeStatus::kReadError)
        *write_error = true;
    }
  }
  if (found->empty()) io.err << file << ": no encoded file found\n";
  return written;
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
  for (const std::string& file : files) {
    const int n = DecodeOne(file, dir, io, &error);
    if (n < 0) error = true;
    if (n == 0) nothing = true;
  }
  if (error) return kExitError;
  return nothing ? kExitNothing : kExitOk;
}

}  // namespace

std::vector<std::string> DecodeUsage() { return {kUsage}; }

Command DecodeCommand() { return {"decode", DecodeUsage, RunDecode}; }

}  // namespace mimkelv::cli
