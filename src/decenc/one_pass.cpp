#include "decenc/one_pass.h"

#include <algorithm>
#include <memory>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "decenc/decoder.h"
#include "decenc/output_file.h"
#include "decenc/scanner.h"

namespace mimkelv::decenc {
namespace {

// The data of an open attachment may still lose its last line break (it belongs to a boundary),
// so this many bytes wait until the attachment is closed.
constexpr std::uint64_t kHeldBack = 2;

// Decodes each attachment from the bytes the scan lets go. An attachment whose bytes the scan
// let go before it was known (its first line too long for the scan's buffer) is marked for a
// second read instead.
class DecodingTap : public ScanTap {
 public:
  DecodingTap(std::string work_dir, PassWatcher* watcher, bool keep_damaged, std::string prefix)
      : work_dir_(std::move(work_dir)),
        watcher_(watcher),
        keep_damaged_(keep_damaged),
        prefix_(std::move(prefix)) {}
  ~DecodingTap() override { out_.Abort(); }

  bool Passed(std::uint64_t offset, const char* data, std::size_t n,
              const ScanView& view) override {
    if (stopped_) return false;
    if (watcher_ && n > 0 && !watcher_->See(offset, data, n, Coded(offset, n, view))) {
      stopped_ = true;
      decoder_.reset();
      out_.Abort();
      return false;
    }
    Advance(offset, data, n, view);
    return true;
  }

  bool stopped() const { return stopped_; }
  // Per attachment index: the work path (empty when it failed), its status, and whether it
  // needs a second read.
  struct Outcome {
    DecodeStatus status = DecodeStatus::kOk;
    std::string work_path;
    std::uint64_t size = 0;
    bool reread = false;
  };
  std::vector<Outcome>& outcomes() { return outcomes_; }

 private:
  // Counts what goes to the work file on its way there.
  class CountingSink : public ByteSink {
   public:
    explicit CountingSink(OutputFile& out) : out_(out) {}
    bool Write(const std::uint8_t* data, std::size_t size) override {
      count += size;
      return out_.Write(data, size);
    }
    std::uint64_t count = 0;

   private:
    OutputFile& out_;
  };

  // The stretches of [offset, offset + n) in Base64 or BinHex data: of the attachments not yet
  // closed by the decoder, the open one up to the end of what was passed.
  std::span<const CodedSpan> Coded(std::uint64_t offset, std::size_t n, const ScanView& view) {
    coded_.clear();
    const std::uint64_t end = offset + n;
    for (std::size_t i = next_; i < view.found.size(); ++i) {
      const Attachment& a = view.found[i];
      if (!HoldsNoText(a.encoding)) continue;
      const bool open = static_cast<int>(i) == view.open;
      if (open && !view.settled) continue;
      const std::uint64_t from = std::max(a.begin, offset);
      const std::uint64_t to = open ? end : std::min(a.end, end);
      if (from < to) coded_.push_back({from, to});
    }
    return coded_;
  }

  void Feed(std::uint64_t from, std::uint64_t to, std::uint64_t offset, const char* data) {
    if (!feeding_ || from >= to) return;
    // Held bytes first, then the new ones.
    if (from < offset) {
      const std::uint64_t stop = std::min(to, offset);
      const char* p = held_.data() + (from - held_offset_);
      feeding_ = decoder_->Feed(p, static_cast<std::size_t>(stop - from), *sink_);
      from = stop;
    }
    if (feeding_ && from < to) {
      feeding_ =
          decoder_->Feed(data + (from - offset), static_cast<std::size_t>(to - from), *sink_);
    }
  }

  void Start(std::size_t index, const Attachment& a) {
    decoder_ = MakeAttachmentDecoder(a);
    feeding_ = decoder_ != nullptr &&
               out_.Open(work_dir_, prefix_ + std::to_string(index), DecodedFileMode(a.executable));
    sink_ = std::make_unique<CountingSink>(out_);
    fed_ = a.begin;
  }

  void Close(std::size_t index, const Attachment& a) {
    Outcome& o = outcomes_[index];
    o.status = decoder_ ? decoder_->Finish(a, *sink_) : DecodeStatus::kDamaged;
    // Data that broke off at a bad character keeps what came before it, when anything did.
    const bool got_some = o.status != DecodeStatus::kDamaged || sink_->count > 0;
    if (o.status == DecodeStatus::kOk ||
        (keep_damaged_ && KeepsDamagedBytes(o.status) && got_some)) {
      o.work_path = out_.Commit(OutputFile::Place::kExact);
      if (o.work_path.empty()) o.status = DecodeStatus::kWriteError;
      o.size = sink_->count;
    } else {
      out_.Abort();
    }
    decoder_.reset();
  }

  void Advance(std::uint64_t offset, const char* data, std::size_t n, const ScanView& view) {
    const std::uint64_t avail_start = held_.empty() ? offset : held_offset_;
    const std::uint64_t avail_end = offset + n;
    while (next_ < view.found.size()) {
      const Attachment& a = view.found[next_];
      const bool open = static_cast<int>(next_) == view.open;
      if (open && !view.settled) break;
      if (outcomes_.size() <= next_) outcomes_.resize(next_ + 1);
      if (!decoder_) {
        if (a.begin < avail_start) {
          outcomes_[next_++].reread = true;
          continue;
        }
        Start(next_, a);
      }
      if (!open && (a.end < fed_ || a.end > avail_end)) {
        // The scan's final range is not what was followed: read it again.
        decoder_.reset();
        out_.Abort();
        outcomes_[next_++].reread = true;
        continue;
      }
      const std::uint64_t limit =
          open ? (avail_end > kHeldBack ? avail_end - kHeldBack : 0) : a.end;
      if (limit > fed_) {
        Feed(fed_, limit, offset, data);
        fed_ = limit;
      }
      if (open) break;
      Close(next_++, a);
    }
    // Keep what the open attachment has not been fed yet (at most kHeldBack bytes).
    std::string keep;
    if (decoder_ && fed_ < avail_end) {
      for (std::uint64_t at = std::max(fed_, avail_start); at < avail_end; ++at) {
        keep.push_back(at < offset ? held_[static_cast<std::size_t>(at - held_offset_)]
                                   : data[at - offset]);
      }
      held_offset_ = std::max(fed_, avail_start);
    }
    held_.swap(keep);
  }

  std::string work_dir_;
  PassWatcher* watcher_;
  bool keep_damaged_;
  std::string prefix_;
  bool stopped_ = false;
  std::size_t next_ = 0;  // the first attachment not yet closed
  std::unique_ptr<AttachmentDecoder> decoder_;
  OutputFile out_;
  std::unique_ptr<CountingSink> sink_;
  bool feeding_ = false;
  std::uint64_t fed_ = 0;
  std::string held_;
  std::uint64_t held_offset_ = 0;
  std::vector<Outcome> outcomes_;
  std::vector<CodedSpan> coded_;
};

}  // namespace

bool KeepsDamagedBytes(DecodeStatus status) {
  return status == DecodeStatus::kTruncated || status == DecodeStatus::kBadCrc ||
         status == DecodeStatus::kWrongSize || status == DecodeStatus::kDamaged;
}

bool HoldsNoText(Encoding encoding) {
  return encoding == Encoding::kBase64 || encoding == Encoding::kUueBase64 ||
         encoding == Encoding::kBinHex;
}

std::optional<PassResult> DecodeInOnePass(ByteSource& source, const std::string& work_dir,
                                          PassWatcher* watcher, bool keep_damaged,
                                          const std::string& name_prefix) {
  DecodingTap tap(work_dir, watcher, keep_damaged, name_prefix);
  PassResult result;
  const auto found = Scan(source, &tap, &result.bounds);
  auto& outcomes = tap.outcomes();
  if (tap.stopped()) {
    for (const auto& o : outcomes) {
      if (!o.work_path.empty()) RemoveFile(o.work_path);
    }
    result.stopped = true;
    return result;
  }
  if (!found) {
    for (const auto& o : outcomes) {
      if (!o.work_path.empty()) RemoveFile(o.work_path);
    }
    return std::nullopt;
  }
  outcomes.resize(found->size());
  for (std::size_t i = 0; i < found->size(); ++i) {
    DecodedPart part;
    part.attachment = (*found)[i];
    auto& o = outcomes[i];
    if (o.reread) {
      ++result.reread;
      OutputFile out;
      if (!out.Open(work_dir, name_prefix + std::to_string(i),
                    DecodedFileMode(part.attachment.executable))) {
        o.status = DecodeStatus::kWriteError;
      } else {
        o.status = DecodeAttachment(source, part.attachment, out);
        if (o.status == DecodeStatus::kOk || (keep_damaged && KeepsDamagedBytes(o.status))) {
          o.work_path = out.Commit(OutputFile::Place::kExact);
          if (o.work_path.empty()) o.status = DecodeStatus::kWriteError;
          const std::int64_t size = FileSize(o.work_path);
          o.size = size < 0 ? 0 : static_cast<std::uint64_t>(size);
        }
      }
    }
    part.status = o.status;
    part.work_path = o.work_path;
    part.size = o.size;
    result.parts.push_back(std::move(part));
  }
  return result;
}

}  // namespace mimkelv::decenc
