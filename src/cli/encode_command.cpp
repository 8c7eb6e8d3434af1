#include "cli/encode_command.h"

#include "base/path_rules.h"
#include "decenc/encoder.h"

namespace mimkelv::cli {
namespace {

template <decenc::EncodeKind kKind>
bool LibraryEncode(const std::string& input, const std::string& output, std::string* error) {
  return decenc::EncodeToFile(kKind, input, output, false, error);
}

std::vector<EncodeFormat>& Formats() {
  static std::vector<EncodeFormat> formats = {
      {"--uue", "UUE", LibraryEncode<decenc::EncodeKind::kUue>},
      {"--mime", "MME", LibraryEncode<decenc::EncodeKind::kMime>},
      {"--binhex", "HQX", LibraryEncode<decenc::EncodeKind::kBinHex>},
      {"--xxe", "XXE", LibraryEncode<decenc::EncodeKind::kXxe>},
  };
  return formats;
}

std::string UsageLine() {
  std::string options;
  for (const EncodeFormat& f : Formats()) options += (options.empty() ? "" : " | ") + f.option;
  return "encode (" + options + ") [-o OUT] FILE";
}

int RunEncode(const std::vector<std::string>& args, CommandIo& io) {
  const EncodeFormat* format = nullptr;
  std::string output;
  std::vector<std::string> files;
  auto usage = [&](const std::string& why) {
    io.err << "mimkelv-cli encode: " << why << "\nusage: mimkelv-cli " << UsageLine() << "\n";
    return kExitError;
  };
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options && a == "--") {
      options = false;
    } else if (options && a == "-o") {
      if (i + 1 >= args.size()) return usage("-o needs a file name");
      output = args[++i];
    } else if (options && a.size() > 1 && a[0] == '-') {
      const EncodeFormat* match = nullptr;
      for (const EncodeFormat& f : Formats())
        if (f.option == a) match = &f;
      if (!match) return usage("unknown option " + a);
      if (format && format != match) return usage("choose one encoding");
      format = match;
    } else {
      files.push_back(a);
    }
  }
  if (!format) return usage("choose an encoding");
  if (files.size() != 1) return usage("give one FILE");
  const std::string& input = files[0];
  if (output.empty()) {
    output = format->output_path ? format->output_path(input)
                                 : EncodedOutputPath(input, format->extension);
  }
  std::string error;
  if (!format->encode(input, output, &error)) {
    io.err << (error == "cannot read the file" ? input : output) << ": " << error << "\n";
    return kExitError;
  }
  io.out << output << "\n";
  return kExitOk;
}

}  // namespace

const std::vector<EncodeFormat>& EncodeFormats() { return Formats(); }

void AddEncodeFormat(EncodeFormat format) { Formats().push_back(std::move(format)); }

std::string EncodedOutputPath(const std::string& input, const std::string& extension) {
  const SplitResult split = SplitPath(input);
  const std::string dir = split.dir.empty() ? std::string() : DirPrefix(split.dir);
  const auto dot = split.name.empty() ? std::string::npos : split.name.find('.', 1);
  if (dot == std::string::npos) return dir + split.name + "." + extension;
  return dir + split.name.substr(0, dot + 1) + extension;
}

std::vector<std::string> EncodeUsage() { return {UsageLine()}; }

Command EncodeCommand() { return {"encode", EncodeUsage, RunEncode}; }

}  // namespace mimkelv::cli
