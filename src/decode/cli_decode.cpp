/*
 * Runs the decoding code with nobody to ask, and turns what it reports into a CliDecodeResult. One
 * observer answers the questions by fixed rules and sorts the events into written files, warnings,
 * failures and flags. A single file goes through DecodeEngine, a folder goes straight to
 * DecodeMessageFiles, and one message of an mbox is first copied out and then decoded as a file.
 * The observer writes through a reference, so the result has to be declared before it and outlive
 * it.
 */
#include "decode/cli_decode.h"

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "decenc/mbox.h"
#include "decenc/scanner.h"
#include "decode/decode_engine.h"
#include "decode/decode_texts.h"
#include "decode/mailbox_run.h"
#include "decode/work_folder.h"

namespace mimkelv {
namespace {

// Text from the mail, for a terminal: its control characters shown as "?".
std::string ShownOnTerminal(std::string s) {
  for (char& c : s) {
    // Bytes from 0x80 up stay as they are, so UTF-8 text comes through whole. The cast matters
    // where char is signed: without it those bytes would be negative, pass as below 0x20 and
    // become question marks.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return s;
}

// The last dot decides: "scan.tar.mim" gives "scan.tar". A name without a dot, or with its only
// dot in front as in ".profile", comes back whole.
std::string StemOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The command line's side of the run: answers as a script would and keeps what it is told.
class CliObserver : public DecodeObserver {
 public:
  CliObserver(std::string input_name, CliDecodeResult& result,
              std::function<void(const DecodeProgress&)> progress = {})
      : input_name_(std::move(input_name)), r_(result), progress_(std::move(progress)) {}

  void OnProgress(const DecodeProgress& p) override {
    if (progress_) progress_(p);
  }

  // Every question except the one for a name gets a plain go-on, so a suspicious header line never
  // stops the run. For bare data the engine's hint picks the extension: input "photo.mim" with
  // kJpg gives "photo.jpg", with no hint "photo.bin". The engine treats an empty name as handed
  // over and would decode nothing.
  DecodeAnswer Ask(const DecodeQuestion& q) override {
    if (q.kind != QuestionKind::kNameBareData) return {DecodeAnswer::Choice::kGoOn, {}};
    const char* ext = q.hint == PictureHint::kJpg   ? ".jpg"
                      : q.hint == PictureHint::kGif ? ".gif"
                                                    : ".bin";
    return {DecodeAnswer::Choice::kGoOn, FitFileName(StemOf(input_name_) + ext)};
  }
  // Kinds that also set rest_undecoded are those where part of the input was left out; the others
  // concern a file that was decoded.
  void OnWarning(const DecodeWarning& w) override {
    switch (w.kind) {
      case WarningKind::kYencCrcMismatch:
        r_.warnings.push_back(decode_texts::kCrcError + w.file_name);
        return;
      case WarningKind::kYencSizeMismatch:
        r_.warnings.push_back(decode_texts::kSizeError + w.file_name);
        return;
      case WarningKind::kTooManyAttachments:
        r_.rest_undecoded = true;
        r_.warnings.push_back("more than " + std::to_string(decenc::kMaxAttachments) +
                              " attachments: the rest were not decoded");
        return;
      case WarningKind::kNestedTooDeep:
        r_.rest_undecoded = true;
        r_.warnings.push_back("multipart parts nested deeper than " +
                              std::to_string(decenc::kMaxNesting) +
                              " levels: the inner ones were not decoded");
        return;
      case WarningKind::kUnknownNameCharset:
        r_.warnings.push_back(w.file_name + decode_texts::kUnknownCharset1 +
                              ShownOnTerminal(w.detail) + decode_texts::kUnknownCharset2);
        return;
      case WarningKind::kCloseDelimiterMissing:
        r_.warnings.push_back(w.file_name + decode_texts::kCloseDelimiterMissing);
        return;
      case WarningKind::kInputShrank:
        r_.rest_undecoded = true;
        r_.warnings.push_back("the file grew shorter while it was read: its end was not decoded");
        return;
      case WarningKind::kOutsideMaildir:
        r_.rest_undecoded = true;
        r_.warnings.push_back(w.file_name + decode_texts::kOutsideMaildir);
        return;
    }
  }
  void OnFileDecoded(const std::string& path) override { r_.written.push_back(path); }
  void OnPartHeld(const MessageLabel&) override { ++r_.parts_held; }
  // Has to come before the failure it belongs to: the path waits in kept_ until Fail adds it to
  // that failure's line.
  void OnDamagedFileKept(const std::string& path, decenc::DecodeStatus) override {
    r_.damaged.push_back(path);
    kept_ = path;
  }
  void OnFailure(const std::string& name, decenc::DecodeStatus why) override {
    Fail(name + ": " + decenc::DescribeStatus(why), why);
  }
  void OnMessageFailure(const MessageLabel& m, const std::string& name,
                        decenc::DecodeStatus why) override {
    std::string line = "message " + std::to_string(m.index);
    if (!m.subject.empty()) line += " \"" + m.subject + "\"";
    line += ": ";
    if (!name.empty()) line += name + ": ";
    Fail(line + decenc::DescribeStatus(why), why);
  }

 private:
  void Fail(std::string line, decenc::DecodeStatus why) {
    if (!kept_.empty()) line += ", kept as " + kept_;
    // Left in place, the path would also be added to the next failure, which may have left no file
    // at all.
    kept_.clear();
    r_.failures.push_back(std::move(line));
    if (why == decenc::DecodeStatus::kReadError || why == decenc::DecodeStatus::kWriteError) {
      r_.io_error = true;
    }
  }

  std::string input_name_;
  CliDecodeResult& r_;
  std::function<void(const DecodeProgress&)> progress_;
  std::string kept_;  // the damaged file the next failure is about
};

}  // namespace

CliDecodeResult DecodeFileForCli(
    const std::string& path, const std::string& out_dir,
    const std::function<std::unique_ptr<ByteSource>(const std::string&)>& open_source,
    const CliMailboxOptions& mailbox) {
  CliDecodeResult result;
  if (FileSize(path) < 0) {
    result.unreadable = true;
    return result;
  }
  const std::string name = SafeFileName(SplitPath(path).name);
  CliObserver observer(name.empty() ? "input" : name, result, mailbox.progress);
  DecodeEngine engine(observer);
  if (open_source) engine.SetSourceOpener(open_source);
  DecodeRequest request(DecodePolicy::ForCommandLine(), path);
  request.output_dir = out_dir;
  request.by_message = mailbox.by_message;
  request.workers = mailbox.workers;
  request.parts = mailbox.parts;
  // A mailbox's messages are counted first (a second read) only for a progress someone watches.
  request.progress_watched = static_cast<bool>(mailbox.progress);
  // The engine is asked for the folder because out_dir may be empty, and then the engine has
  // worked it out from the input's path.
  if (engine.Run(request) == DecodeEnd::kUnwritable) result.unwritable_dir = engine.OutputDir();
  return result;
}

CliDecodeResult DecodeFolderForCli(const std::string& dir, const std::string& out_dir,
                                   const CliMailboxOptions& mailbox) {
  CliDecodeResult result;
  if (!IsDirectory(dir)) {
    result.unreadable = true;
    return result;
  }
  CliObserver observer("input", result, mailbox.progress);
  MailboxRequest request;
  // No DecodeEngine runs here to work out a default folder, so it is settled before the request is
  // used.
  request.output_dir = out_dir.empty() ? dir : out_dir;
  request.by_message = mailbox.by_message;
  request.workers = mailbox.workers;
  request.keep_damaged = true;
  request.parts = mailbox.parts;
  std::vector<std::string> outside;
  const std::vector<std::string> messages = MessageFilesOf(dir, &outside);
  for (const std::string& path : outside)
    observer.OnWarning({WarningKind::kOutsideMaildir, path});
  if (DecodeMessageFiles(messages, request, observer) == DecodeEnd::kUnwritable) {
    result.unwritable_dir = request.output_dir;
  }
  return result;
}

bool IsMailboxFile(const std::string& path) {
  FileSource source(path);
  return source.ok() && decenc::LooksLikeMbox(source);
}

CliDecodeResult DecodeMessageForCli(const std::string& path, std::uint64_t begin, std::uint64_t end,
                                    const std::string& out_dir, bool unquote) {
  CliDecodeResult result;
  if (FileSize(path) < 0) {
    result.unreadable = true;
    return result;
  }
  // A private copy of the message beside the output, decoded as any file and then removed.
  WorkFolder work(out_dir.empty() ? SplitPath(path).dir : out_dir);
  if (work.Path().empty()) {
    result.unwritable_dir = out_dir.empty() ? SplitPath(path).dir : out_dir;
    return result;
  }
  const std::string copy = JoinPath(work.Path(), "message");
  switch (CopyMboxMessage(path, begin, end, copy, unquote)) {
    case MessageCopy::kDone:
      break;
    case MessageCopy::kUnreadable:
      result.unreadable = true;
      return result;
    case MessageCopy::kUnwritable:
      result.unwritable_dir = SplitPath(copy).dir;
      return result;
  }
  // The folder is spelled out because an empty one would mean the copy's own folder, which is the
  // work folder that goes away. The copy has no extension, so bare data in it is named
  // "message.bin" or after its picture hint.
  return DecodeFileForCli(copy, out_dir.empty() ? SplitPath(path).dir : out_dir);
}

}  // namespace mimkelv
