#include "decode/cli_decode.h"

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "decode/decode_engine.h"
#include "decode/decode_texts.h"
#include "decode/mailbox_run.h"

namespace mimkelv {
namespace {

std::string StemOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The command line's side of the run: answers as a script would and keeps what it is told.
class CliObserver : public DecodeObserver {
 public:
  CliObserver(std::string input_name, CliDecodeResult& result)
      : input_name_(std::move(input_name)), r_(result) {}

  DecodeAnswer Ask(const DecodeQuestion& q) override {
    if (q.kind != QuestionKind::kNameBareData) return {DecodeAnswer::Choice::kGoOn, {}};
    const char* ext = q.hint == PictureHint::kJpg   ? ".jpg"
                      : q.hint == PictureHint::kGif ? ".gif"
                                                    : ".bin";
    return {DecodeAnswer::Choice::kGoOn, StemOf(input_name_) + ext};
  }
  void OnWarning(const DecodeWarning& w) override {
    const char* text =
        w.kind == WarningKind::kYencCrcMismatch ? decode_texts::kCrcError : decode_texts::kSizeError;
    r_.warnings.push_back(text + w.file_name);
  }
  void OnRepairPass(int) override { repairing_ = true; }
  void OnFileDecoded(const std::string& path) override { r_.written.push_back(path); }
  void OnFailure(const std::string& name, decenc::DecodeStatus why) override {
    // The reasons of the first decode: the repair passes only try again.
    if (!repairing_) failures_.push_back(name + ": " + decenc::DescribeStatus(why));
  }
  void OnMessageFailure(const MessageLabel& m, const std::string& name,
                        decenc::DecodeStatus why) override {
    std::string text = "message " + std::to_string(m.index);
    if (!m.subject.empty()) text += " \"" + m.subject + "\"";
    text += ": ";
    if (!name.empty()) text += name + ": ";
    text += decenc::DescribeStatus(why);
    r_.damaged.push_back(std::move(text));
  }
  void OnEnd(DecodeEnd) override {
    if (r_.written.empty()) r_.failures = failures_;
  }

 private:
  std::string input_name_;
  CliDecodeResult& r_;
  std::vector<std::string> failures_;
  bool repairing_ = false;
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
  CliObserver observer(name.empty() ? "input" : name, result);
  DecodeEngine engine(observer);
  if (open_source) engine.SetSourceOpener(open_source);
  DecodeRequest request;
  request.path = path;
  request.output_dir = out_dir;
  request.repairs = DecodeRequest::Repairs::kPrivate;
  request.replace_yenc_target = false;
  request.list_new_files = false;
  request.by_message = mailbox.by_message;
  request.workers = mailbox.workers;
  engine.Run(request);
  return result;
}

CliDecodeResult DecodeFolderForCli(const std::string& dir, const std::string& out_dir,
                                   const CliMailboxOptions& mailbox) {
  CliDecodeResult result;
  if (!IsDirectory(dir)) {
    result.unreadable = true;
    return result;
  }
  CliObserver observer("input", result);
  MailboxRequest request;
  request.output_dir = out_dir.empty() ? dir : out_dir;
  request.by_message = mailbox.by_message;
  request.workers = mailbox.workers;
  const DecodeEnd end = DecodeMessageFiles(MessageFilesOf(dir), request, observer);
  observer.OnEnd(end);
  return result;
}

}  // namespace mimkelv
