#include "cli/encode_command.h"

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "cli/command_run.h"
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

std::vector<EncodeFormat>& Formats() {
  static std::vector<EncodeFormat> formats = {
      {"--uue", "UUE", LibraryEncode<decenc::EncodeKind::kUue>, nullptr, "UUE"},
      {"--mime", "MME", LibraryEncode<decenc::EncodeKind::kMime>, nullptr, "MIME Base64"},
      {"--binhex", "HQX", LibraryEncode<decenc::EncodeKind::kBinHex>, nullptr, "BinHex 4.0"},
      {"--xxe", "XXE", LibraryEncode<decenc::EncodeKind::kXxe>, nullptr, "XXE"},
      {"--yenc", "ync", YencEncode, YencOutputPath, "yEnc"},
  };
  return formats;
}

CommandTable EncodeTable() {
  CommandTable table{
      .name = "encode",
      .summary = "encode a file for mail or news",
      .description =
          "Writes FILE encoded beside it, named as the program's own encoding names it (the "
          "name up to its first dot, then the format's extension), or at OUT; an existing file "
          "is never replaced. Prints the path written.",
      .operands = {{.name = "FILE", .help = "the file to encode"}},
  };
  for (const EncodeFormat& f : Formats()) {
    const std::string example =
        f.output_path ? f.output_path("cat.jpg") : EncodedOutputPath("cat.jpg", f.extension);
    table.options.push_back(
        {.name = f.option,
         .help = (f.help.empty() ? f.extension : f.help) + " (cat.jpg gives " + example + ")",
         .choice = 1});
  }
  table.options.push_back({.name = "-o",
                           .value = "OUT",
                           .help = "write the encoded file at OUT",
                           .complete = Complete::kFile});
  return table;
}

int Encode(const ParsedArgs& args, CommandIo& io, ConsoleProgress&) {
  const EncodeFormat* format = nullptr;
  for (const EncodeFormat& f : Formats()) {
    if (args.Has(f.option)) format = &f;
  }
  std::string output = args.Value("-o").value_or("");
  const std::string& input = args.operands()[0];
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

int RunEncode(const std::vector<std::string>& args, CommandIo& io) {
  return RunByTable("encode", EncodeTable(), args, io, Encode);
}

}  // namespace

void AddEncodeFormat(EncodeFormat format) { Formats().push_back(std::move(format)); }

std::string EncodedOutputPath(const std::string& input, const std::string& extension) {
  return EncodeOutputPath(input, extension);
}

Command EncodeCommand() { return {"encode", EncodeTable, RunEncode}; }

}  // namespace mimkelv::cli
