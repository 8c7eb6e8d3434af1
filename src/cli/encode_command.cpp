/*
 * Turns one input file into one encoded file through a table of formats. RunEncode parses the
 * options, finds the table entry, works out the output path and calls the entry's function, which
 * reports failure as false plus a reason. The usage text is built from the same table, so a format
 * added through AddEncodeFormat can be chosen and is listed without further changes.
 */
#include "cli/encode_command.h"

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "decenc/encoder.h"
#include "encode/encode_choices.h"
#include "yenc/yenc_encoder.h"

namespace mimkelv::cli {
namespace {

bool YencEncode(const std::string& input, const std::string& output, std::string* error) {
  // The tool never replaces an existing output; the encoder itself replaces what it is given.
  if (FileExists(output)) {
    *error = "the output file exists";
    return false;
  }
  const YencEncodeResult r = YencEncodeToFile(input, output);
  switch (r.status) {
    case YencEncodeStatus::kWritten:
      return true;
    case YencEncodeStatus::kInputUnreadable:
      RemoveFile(output);  // only header and trailer: no use to a script
      *error = "cannot read the file";
      return false;
    case YencEncodeStatus::kSameFile:
      *error = "the output would replace the input";
      return false;
    case YencEncodeStatus::kInputChanged:
      *error = "the file changed while it was read";
      return false;
    case YencEncodeStatus::kOutputFailed:
      break;
  }
  *error = "cannot be written";
  return false;
}

// Fixes the kind at compile time, so that each library format fits the plain function pointer in
// EncodeFormat, which cannot carry a value of its own.
template <decenc::EncodeKind kKind>
bool LibraryEncode(const std::string& input, const std::string& output, std::string* error) {
  return decenc::EncodeToFile(kKind, input, output, false, error);
}

// Built on first use and shared by all callers. RunEncode holds a pointer to an entry while it
// runs, so no format may be added during a run: growth can move the entries.
std::vector<EncodeFormat>& Formats() {
  static std::vector<EncodeFormat> formats = {
      {"--uue", "UUE", LibraryEncode<decenc::EncodeKind::kUue>},
      {"--mime", "MME", LibraryEncode<decenc::EncodeKind::kMime>},
      {"--binhex", "HQX", LibraryEncode<decenc::EncodeKind::kBinHex>},
      {"--xxe", "XXE", LibraryEncode<decenc::EncodeKind::kXxe>},
      {"--yenc", "ync", YencEncode, YencOutputPath},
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
    // After "--" a name such as "-x.jpg" is taken as a file; a lone "-" counts as one even before
    // it.
    if (options && a == "--") {
      options = false;
    } else if (options && a == "-o") {
      if (i + 1 >= args.size()) return usage("-o needs a file name");
      output = args[++i];
    } else if (options && a.size() > 1 && a[0] == '-') {
      // The search does not stop at a match, so of two formats with the same option the one added
      // last is used.
      const EncodeFormat* match = nullptr;
      for (const EncodeFormat& f : Formats())
        if (f.option == a) match = &f;
      if (!match) return usage("unknown option " + a);
      // Repeating one option is accepted, while "--uue --mime" is refused.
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
    // The reason decides which path is named, by its exact text: a read failure is blamed on the
    // input, anything else on the output. Keep it in step with the wording in YencEncode.
    io.err << (error == "cannot read the file" ? input : output) << ": " << error << "\n";
    return kExitError;
  }
  io.out << output << "\n";
  return kExitOk;
}

}  // namespace

void AddEncodeFormat(EncodeFormat format) { Formats().push_back(std::move(format)); }

std::string EncodedOutputPath(const std::string& input, const std::string& extension) {
  return EncodeOutputPath(input, extension);
}

std::vector<std::string> EncodeUsage() { return {UsageLine()}; }

Command EncodeCommand() { return {"encode", EncodeUsage, RunEncode}; }

}  // namespace mimkelv::cli
