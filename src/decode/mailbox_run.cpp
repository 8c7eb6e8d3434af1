#include "decode/mailbox_run.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "base/atomic_file.h"
#include "base/byte_source.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "decenc/mbox.h"
#include "decenc/one_pass.h"
#include "decode/decode_engine.h"
#include "decode/decoded_file_warnings.h"
#include "decode/part_collector.h"
#include "decode/work_folder.h"

namespace mimkelv {
namespace {

constexpr std::size_t kFolderNameBytes = 100;
constexpr int kFolderAttempts = 1000;
// How many messages a worker may be ahead of the one put in place, per worker.
constexpr std::uint64_t kAheadPerWorker = 2;
constexpr auto kPoll = std::chrono::milliseconds(50);

// One message: where its bytes are.
struct Job {
  std::uint64_t index = 0;
  std::string path;  // a message file; empty for a message of the mbox
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  bool unquote = true;
  std::string subject;
  std::string date;
};

// What a worker made of one message, waiting in its folder to be put in place.
struct Failure {
  std::string name;
  decenc::DecodeStatus why = decenc::DecodeStatus::kDamaged;
  std::string kept;  // the work file of what it gave, kept as damaged; or empty
};

struct Outcome {
  Job job;
  MessageLabel label;
  std::string date;
  // A uuencoded block (or a "begin-base64" one) that the message leaves open: a split posting
  // whose next part is the next message. Its files wait for the parts.
  bool open_block = false;
  bool found_nothing = false;    // no attachment at all: maybe a part of an open block
  bool end_line = false;         // an "end" line outside coded data: the last part
  bool candidate = false;        // maybe a part of a split posting: offered to the collector
  bool needs_whole_run = false;  // a candidate the collector refuses still needs the file's run

  std::vector<std::pair<std::string, std::string>> files;  // work path, name
  std::vector<Failure> failures;
  std::vector<DecodeWarning> warnings;
  std::string dir;  // a folder of its own, when the message needed one
};

bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel && cancel->load(std::memory_order_relaxed);
}

// The one read of a message: the cancel flag, whether it holds a yEnc posting (the attachment
// scanner does not look for those) and whether an "end" line closes a uuencoded block there.
class MessageWatch : public decenc::PassWatcher {
 public:
  explicit MessageWatch(const std::atomic<bool>* cancel) : cancel_(cancel) {}
  bool See(std::uint64_t offset, const char* data, std::size_t n,
           std::span<const decenc::CodedSpan> coded) override {
    if (Cancelled(cancel_)) return false;
    if (yenc_ || n == 0) return true;
    // Coded data (Base64, BinHex) holds no such line: only the stretches between are searched.
    std::uint64_t from = offset;
    for (const decenc::CodedSpan& c : coded) {
      if (c.from > from) Search(data + (from - offset), static_cast<std::size_t>(c.from - from));
      from = std::max(from, c.to);
    }
    if (offset + n > from)
      Search(data + (from - offset), static_cast<std::size_t>(offset + n - from));
    return true;
  }
  bool yenc() const { return yenc_; }
  bool end_line() const { return end_line_; }

 private:
  void Search(const char* data, std::size_t n) {
    SearchYenc(data, n);
    // An "end" line; a stretch that begins with it after a line break counts as well.
    std::string_view rest(data, n);
    if (!end_line_ &&
        (tail_end_ ? StartsWith(rest, "end\n") || StartsWith(rest, "end\r\n") : false)) {
      end_line_ = true;
    }
    for (std::size_t at = 0; !end_line_;) {
      at = rest.find("\nend", at);
      if (at == std::string_view::npos) break;
      const std::string_view after = rest.substr(at + 4);
      end_line_ = after.empty() || after[0] == '\n' || StartsWith(after, "\r\n") || after[0] == ' ';
      ++at;
    }
    tail_end_ = n > 0 && data[n - 1] == '\n';
  }

  // "=ybegin " in data or across the end of the stretch before.
  void SearchYenc(const char* data, std::size_t n) {
    static constexpr std::string_view kMark = "=ybegin ";
    std::string joint = tail_;
    joint.append(data, std::min(n, kMark.size()));
    if (joint.find(kMark) != std::string::npos) yenc_ = true;
    for (std::size_t at = 0; !yenc_ && at < n;) {
      const void* hit = std::memchr(data + at, '=', n - at);
      if (!hit) break;
      at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
      if (std::string_view(data + at, std::min(kMark.size(), n - at)) == kMark) yenc_ = true;
      ++at;
    }
    tail_ = n >= kMark.size() ? std::string(data + n - kMark.size(), kMark.size())
                              : tail_ + std::string(data, n);
    if (tail_.size() > kMark.size()) tail_.erase(0, tail_.size() - kMark.size());
  }

  const std::atomic<bool>* cancel_;
  bool yenc_ = false;
  bool end_line_ = false;
  bool tail_end_ = false;  // the last stretch ended with a line break
  std::string tail_;
};

// A message's whole decode run on a private copy: what it writes and what failed.
class MessageRunObserver : public DecodeObserver {
 public:
  explicit MessageRunObserver(std::uint64_t index) : index_(index) {}
  DecodeAnswer Ask(const DecodeQuestion& q) override {
    if (q.kind != QuestionKind::kNameBareData) return {DecodeAnswer::Choice::kGoOn, {}};
    const char* ext = q.hint == PictureHint::kJpg   ? ".jpg"
                      : q.hint == PictureHint::kGif ? ".gif"
                                                    : ".bin";
    return {DecodeAnswer::Choice::kGoOn, "message" + std::to_string(index_) + ext};
  }
  void OnWarning(const DecodeWarning& w) override { warnings.push_back(w); }
  void OnFileDecoded(const std::string& path) override { written.push_back(path); }
  void OnDamagedFileKept(const std::string& path, decenc::DecodeStatus) override { kept_ = path; }
  void OnFailure(const std::string& name, decenc::DecodeStatus why) override {
    failures.push_back({name, why, kept_});
    kept_.clear();
  }
  std::vector<std::string> written;
  std::vector<Failure> failures;
  std::vector<DecodeWarning> warnings;

 private:
  std::uint64_t index_;
  std::string kept_;
};

std::unique_ptr<ByteSource> OpenMessage(const Job& job, ByteSource* mbox) {
  if (mbox) {
    return std::make_unique<decenc::MboxMessageSource>(*mbox, job.begin, job.end, job.unquote);
  }
  auto file = std::make_unique<FileSource>(job.path);
  if (!file->ok()) return nullptr;
  return file;
}

// The file's whole decode run on file (its repairs and yEnc included), into a folder of o's
// own below dir; what it gives goes into o.
void RunWholePipeline(const std::string& file, bool keep_damaged, const std::atomic<bool>* cancel,
                      Outcome& o) {
  const std::string out = JoinPath(o.dir, "out");
  if (!MakeDirectory(out)) {
    o.failures.push_back({"", decenc::DecodeStatus::kWriteError, {}});
    return;
  }
  MessageRunObserver run(o.label.index);
  DecodeEngine engine(run, cancel);
  DecodeRequest request(DecodePolicy::ForOneMessage(), file);
  request.output_dir = out;
  if (engine.Run(request) == DecodeEnd::kUnwritable) {
    o.failures.push_back({"", decenc::DecodeStatus::kWriteError, {}});
  }
  if (!keep_damaged) {
    // The run keeps what a damaged attachment gave; this mailbox's caller does not want it.
    for (Failure& f : run.failures) {
      if (!f.kept.empty()) RemoveFile(f.kept);
      f.kept.clear();
    }
  }
  for (const std::string& w : run.written) o.files.emplace_back(w, SplitPath(w).name);
  o.warnings.insert(o.warnings.end(), run.warnings.begin(), run.warnings.end());
  o.failures.insert(o.failures.end(), run.failures.begin(), run.failures.end());
}

// The messages of jobs one after the other as the file at path; a message whose last line has
// no line break gets one before the next.
bool CopyMessages(const std::vector<Job>& jobs, ByteSource* mbox, const std::string& path) {
  AtomicFileWriter out(path, 0600);
  std::vector<char> block(1 << 20);
  char last = '\n';
  for (const Job& job : jobs) {
    const auto source = OpenMessage(job, mbox);
    if (!source) return false;
    if (last != '\n' && !out.Write("\n", 1)) return false;
    for (std::uint64_t at = 0;;) {
      const long long n = source->ReadAt(at, block.data(), block.size());
      if (n < 0) return false;
      if (n == 0) break;
      if (!out.Write(block.data(), static_cast<std::size_t>(n))) return false;
      last = block[static_cast<std::size_t>(n) - 1];
      at += static_cast<std::uint64_t>(n);
    }
  }
  return out.Commit(Overwrite::kNever) == CommitResult::kDone;
}

// The file's whole run for a message that needs more than the one read, in a folder of its own
// below folder.
void DecodeWhole(const Job& job, ByteSource* mbox, const std::string& folder, bool keep_damaged,
                 const std::atomic<bool>* cancel, Outcome& o) {
  o.dir = JoinPath(folder, "m" + std::to_string(job.index));
  if (!MakeDirectory(o.dir)) {
    o.dir.clear();
    o.failures.push_back({"", decenc::DecodeStatus::kWriteError, {}});
    return;
  }
  std::string file = job.path;
  if (mbox) {
    file = JoinPath(o.dir, "message");
    if (!CopyMessages({job}, mbox, file)) {
      o.failures.push_back({"", decenc::DecodeStatus::kWriteError, {}});
      return;
    }
  }
  RunWholePipeline(file, keep_damaged, cancel, o);
}

// Decodes one message into the worker's folder. With parts, a message that may be a part of a
// split posting is left for the committer to offer to the collector in message order.
Outcome DecodeJob(const Job& job, ByteSource* mbox, const std::string& folder, bool keep_damaged,
                  bool parts, const std::atomic<bool>* cancel) {
  Outcome o;
  o.job = job;
  o.label = {job.index, job.subject};
  o.date = job.date;
  const auto source = OpenMessage(job, mbox);
  if (!source) {
    o.failures.push_back({"", decenc::DecodeStatus::kReadError, {}});
    return o;
  }
  MessageWatch watch(cancel);
  const auto pass =
      decenc::DecodeInOnePass(*source, folder, &watch, false, std::to_string(job.index) + "-");
  if (!pass) {
    o.failures.push_back({"", decenc::DecodeStatus::kReadError, {}});
    return o;
  }
  if (pass->stopped) return o;
  o.end_line = watch.end_line();
  o.found_nothing = pass->parts.empty() && !watch.yenc();
  bool partial = false;
  for (const auto& p : pass->parts) {
    const decenc::Encoding e = p.attachment.encoding;
    if (!p.attachment.terminated && (e == decenc::Encoding::kUue || e == decenc::Encoding::kXxe ||
                                     e == decenc::Encoding::kUueBase64)) {
      o.open_block = true;
    }
    if (p.attachment.content_type == "message/partial") partial = true;
  }
  o.candidate = parts && (o.found_nothing || watch.yenc() || o.open_block || partial);
  const bool all_ok = std::all_of(pass->parts.begin(), pass->parts.end(), [](const auto& p) {
    return p.status == decenc::DecodeStatus::kOk;
  });
  if (all_ok && !watch.yenc()) {
    for (const auto& p : pass->parts) {
      o.files.emplace_back(p.work_path, p.attachment.name);
      // Named by the work file until it is placed.
      for (DecodeWarning& w : WarningsOfDecodedFile(p.attachment, SplitPath(p.work_path).name)) {
        o.warnings.push_back(std::move(w));
      }
    }
    return o;
  }
  for (const auto& p : pass->parts) {
    if (!p.work_path.empty()) RemoveFile(p.work_path);
  }
  // Decoded with the next messages, once the committer knows which they are.
  if (o.open_block) return o;
  if (o.candidate) {
    o.needs_whole_run = true;
    return o;
  }
  DecodeWhole(job, mbox, folder, keep_damaged, cancel, o);
  return o;
}

std::string CutUtf8(std::string s, std::size_t max) {
  if (s.size() <= max) return s;
  std::size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
  return s;
}

// A new folder in dir, named name or its first free variant; made atomically (a folder that
// exists is never taken). Empty when none could be made.
std::string MakeFreeFolder(const std::string& dir, const std::string& name) {
  for (int k = 1; k <= kFolderAttempts; ++k) {
    const std::string candidate =
        JoinPath(dir, k == 1 ? name : name + "(" + std::to_string(k) + ")");
    if (MakeDirectory(candidate)) return candidate;
    if (!FileExists(candidate)) break;
  }
  return {};
}

class MailboxDecode {
 public:
  using Next = std::function<bool(Job*)>;
  MailboxDecode(const MailboxRequest& request, DecodeObserver& observer,
                const std::atomic<bool>* cancel, ByteSource* mbox, std::string mbox_path, Next next,
                std::uint64_t total)
      : request_(request),
        observer_(observer),
        cancel_(cancel),
        mbox_(mbox),
        mbox_path_(std::move(mbox_path)),
        next_(std::move(next)),
        total_(total) {}

  DecodeEnd Go();

 private:
  // Finds the messages, a window ahead of the one put in place at most.
  void Produce();
  void Work(const std::string& folder);
  // Puts a message's outcome in place, or holds it while it is a part of a split posting.
  void Commit(Outcome& o);
  // The held parts decoded as one text, then put in place as the first part's outcome.
  void FlushParts();
  void Place(Outcome& o);

  const MailboxRequest& request_;
  DecodeObserver& observer_;
  const std::atomic<bool>* cancel_;
  ByteSource* mbox_;
  std::string mbox_path_;
  Next next_;
  const std::uint64_t total_;
  std::uint64_t ahead_ = 1;

  std::mutex mutex_;
  std::condition_variable ready_changed_;  // the committer waits on it
  std::condition_variable room_;           // the producer, held back by the window, waits on it
  std::condition_variable job_ready_;      // idle workers wait on it
  std::deque<Job> queue_;                  // messages found and not yet taken
  bool exhausted_ = false;
  std::uint64_t taken_ = 0;
  std::uint64_t committed_ = 0;
  unsigned running_ = 0;
  std::map<std::uint64_t, Outcome> ready_;
  std::uint64_t written_ = 0;
  std::string root_;
  std::vector<Outcome> parts_;  // the messages of a split posting so far (committer only)
};

DecodeEnd MailboxDecode::Go() {
  RemoveStaleWorkFolders(request_.output_dir);
  WorkFolder work(request_.output_dir);
  const std::string root = work.Path();
  if (root.empty()) return DecodeEnd::kUnwritable;
  root_ = root;
  unsigned workers = request_.workers;
  if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
  ahead_ = workers * kAheadPerWorker;
  running_ = workers;
  std::vector<std::thread> threads;
  threads.emplace_back([this] { Produce(); });
  for (unsigned i = 0; i < workers; ++i) {
    threads.emplace_back([this, folder = JoinPath(root, std::to_string(i))] { Work(folder); });
  }

  // Put in place in message order, here on the caller's thread.
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    ready_changed_.wait(lock, [&] { return ready_.count(committed_ + 1) > 0 || running_ == 0; });
    const auto it = ready_.find(committed_ + 1);
    if (it == ready_.end()) break;
    Outcome o = std::move(it->second);
    ready_.erase(it);
    lock.unlock();
    Commit(o);
    observer_.OnProgress({DecodeStage::kMailbox, committed_ + 1, std::max(total_, committed_ + 1)});
    lock.lock();
    ++committed_;
    room_.notify_one();
  }
  lock.unlock();
  if (!parts_.empty()) FlushParts();
  for (std::thread& t : threads) t.join();
  if (Cancelled(cancel_)) return DecodeEnd::kCancelled;
  return written_ > 0 ? DecodeEnd::kDone : DecodeEnd::kNothing;
}

void MailboxDecode::Produce() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      while (!Cancelled(cancel_) && taken_ >= committed_ + ahead_) room_.wait_for(lock, kPoll);
      if (Cancelled(cancel_)) break;
    }
    // The reader is this thread's alone: the workers wait for nothing but the queue.
    Job job;
    if (!next_(&job)) break;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      taken_ = job.index;
      queue_.push_back(std::move(job));
    }
    job_ready_.notify_one();
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    exhausted_ = true;
  }
  job_ready_.notify_all();
}

void MailboxDecode::Work(const std::string& folder) {
  const bool made = MakeDirectory(folder);
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      while (queue_.empty() && !exhausted_ && !Cancelled(cancel_)) job_ready_.wait_for(lock, kPoll);
      if (queue_.empty() || Cancelled(cancel_)) break;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    Outcome o;
    if (made) {
      o = DecodeJob(job, mbox_, folder, request_.keep_damaged, request_.parts != nullptr, cancel_);
    } else {
      o.label = {job.index, job.subject};
      o.failures.push_back({"", decenc::DecodeStatus::kWriteError, {}});
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ready_.emplace(job.index, std::move(o));
    }
    ready_changed_.notify_one();
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    --running_;
  }
  ready_changed_.notify_one();
}

void MailboxDecode::Commit(Outcome& o) {
  // Offered in message order, so that the postings come out the same whatever the timing.
  if (o.candidate) {
    const Job& job = o.job;
    if (request_.parts->Add(job.path.empty() ? mbox_path_ : job.path,
                            job.path.empty() ? job.begin : 0,
                            job.path.empty() ? job.end : PartCollector::kToEnd)) {
      for (const auto& [work_path, name] : o.files) RemoveFile(work_path);
      observer_.OnPartHeld(o.label);
      return;
    }
    o.candidate = false;
    o.open_block = false;
    if (o.needs_whole_run) {
      DecodeWhole(job, mbox_, root_, request_.keep_damaged, cancel_, o);
    }
  }
  if (!parts_.empty()) {
    if (o.found_nothing) {
      const bool last = o.end_line;
      parts_.push_back(std::move(o));
      if (last) FlushParts();
      return;
    }
    FlushParts();
  }
  if (o.open_block) {
    parts_.push_back(std::move(o));
    return;
  }
  Place(o);
}

void MailboxDecode::FlushParts() {
  Outcome whole;
  whole.label = parts_.front().label;
  whole.date = parts_.front().date;
  std::vector<Job> jobs;
  for (const Outcome& part : parts_) jobs.push_back(part.job);
  parts_.clear();
  whole.dir = JoinPath(root_, "parts-" + std::to_string(whole.label.index));
  const std::string file = JoinPath(whole.dir, "parts");
  if (!MakeDirectory(whole.dir)) {
    whole.dir.clear();
    whole.failures.push_back({"", decenc::DecodeStatus::kWriteError, {}});
  } else if (!CopyMessages(jobs, mbox_, file)) {
    whole.failures.push_back({"", decenc::DecodeStatus::kWriteError, {}});
  } else {
    RunWholePipeline(file, request_.keep_damaged, cancel_, whole);
  }
  Place(whole);
}

void MailboxDecode::Place(Outcome& o) {
  std::string dir = request_.output_dir;
  const bool kept = std::any_of(o.failures.begin(), o.failures.end(),
                                [](const Failure& f) { return !f.kept.empty(); });
  if (request_.by_message && (!o.files.empty() || kept)) {
    dir = MakeFreeFolder(request_.output_dir,
                         MessageFolderName(o.date, o.label.subject, o.label.index));
  }
  for (const auto& [work_path, name] : o.files) {
    const std::string placed = dir.empty() ? std::string() : MoveToFreeName(work_path, dir, name);
    if (placed.empty()) {
      observer_.OnMessageFailure(o.label, name, decenc::DecodeStatus::kWriteError);
      continue;
    }
    ++written_;
    observer_.OnFileDecoded(placed);
    // A warning names its file by the work file's name (unique in the message) until now.
    for (DecodeWarning& w : o.warnings) {
      if (w.file_name == SplitPath(work_path).name) w.file_name = SplitPath(placed).name;
    }
  }
  for (const DecodeWarning& w : o.warnings) observer_.OnWarning(w);
  for (const Failure& f : o.failures) {
    if (!f.kept.empty()) {
      const std::string placed =
          dir.empty() ? std::string() : MoveToFreeName(f.kept, dir, SplitPath(f.kept).name);
      if (!placed.empty()) observer_.OnDamagedFileKept(placed, f.why);
    }
    observer_.OnMessageFailure(o.label, f.name, f.why);
  }
  if (!o.dir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(o.dir, ec);
  }
}

}  // namespace

DecodeEnd DecodeMboxFile(const std::string& path, const MailboxRequest& request,
                         DecodeObserver& observer, const std::atomic<bool>* cancel) {
  FileSource file(path);
  if (!file.ok()) return DecodeEnd::kUnreadable;
  std::uint64_t total = 0;
  if (request.count_messages) {
    FileSource again(path);
    decenc::MboxReader counter(again);
    decenc::MboxMessage m;
    while (!Cancelled(cancel) && counter.Next(&m)) ++total;
  }
  decenc::MboxReader reader(file);
  bool read_error = false;
  MailboxDecode run(
      request, observer, cancel, &file, path,
      [&](Job* job) {
        decenc::MboxMessage m;
        if (!reader.Next(&m)) {
          read_error = reader.error();
          return false;
        }
        job->index = m.index;
        job->begin = m.begin;
        job->end = m.end;
        job->unquote = m.unquote;
        job->subject = std::move(m.subject);
        job->date = std::move(m.date);
        return true;
      },
      total);
  const DecodeEnd end = run.Go();
  if (read_error && end != DecodeEnd::kCancelled) {
    observer.OnFailure(SplitPath(path).name, decenc::DecodeStatus::kReadError);
  }
  return end;
}

DecodeEnd DecodeMessageFiles(const std::vector<std::string>& files, const MailboxRequest& request,
                             DecodeObserver& observer, const std::atomic<bool>* cancel) {
  std::size_t next = 0;
  MailboxDecode run(
      request, observer, cancel, nullptr, {},
      [&](Job* job) {
        if (next >= files.size()) return false;
        job->index = next + 1;
        job->path = files[next++];
        // Subject and date for the folder names, from the message's header.
        FileSource source(job->path);
        if (source.ok()) {
          std::string head(1 << 14, '\0');
          const long long n = source.ReadAt(0, head.data(), head.size());
          head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
          decenc::ReadSubjectAndDate(head, &job->subject, &job->date);
        }
        return true;
      },
      files.size());
  return run.Go();
}

MessageCopy CopyMboxMessage(const std::string& path, std::uint64_t begin, std::uint64_t end,
                            const std::string& to, bool unquote) {
  FileSource file(path);
  if (!file.ok()) return MessageCopy::kUnreadable;
  decenc::MboxMessageSource message(file, begin, end, unquote);
  AtomicFileWriter out(to, 0600);
  std::vector<char> block(1 << 20);
  for (std::uint64_t at = 0;;) {
    const long long n = message.ReadAt(at, block.data(), block.size());
    if (n < 0) return MessageCopy::kUnreadable;
    if (n == 0) break;
    out.Write(block.data(), static_cast<std::size_t>(n));
    at += static_cast<std::uint64_t>(n);
  }
  return out.Commit(Overwrite::kNever) == CommitResult::kDone ? MessageCopy::kDone
                                                              : MessageCopy::kUnwritable;
}

bool IsMaildir(const std::string& dir) {
  return IsDirectory(JoinPath(dir, "cur")) && IsDirectory(JoinPath(dir, "new"));
}

std::string MaildirOf(const std::string& path) {
  const std::string dir = SplitPath(path).dir;
  const SplitResult parts = SplitPath(dir);
  if (parts.name != "cur" && parts.name != "new") return {};
  const std::string top = parts.dir.empty() ? std::string(".") : parts.dir;
  return IsMaildir(top) ? top : std::string();
}

std::vector<std::string> MessageFilesOf(const std::string& dir,
                                        std::vector<std::string>* outside) {
  std::vector<std::string> folders;
  // A Maildir's messages are read only where they really lie inside it.
  std::string inside;
  if (IsMaildir(dir)) {
    folders = {JoinPath(dir, "cur"), JoinPath(dir, "new")};
    std::error_code ec;
    inside = std::filesystem::canonical(dir, ec).string();
    if (ec) return {};
    if (inside.back() != '/') inside += '/';
  } else {
    folders = {dir};
  }
  std::vector<std::string> files;
  for (const std::string& folder : folders) {
    std::vector<std::string> here;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.empty() || name[0] == '.') continue;
      std::error_code type_ec;
      const std::string path = JoinPath(folder, name);
      if (!inside.empty()) {
        std::error_code real_ec;
        const std::string real = std::filesystem::canonical(path, real_ec).string();
        if (real_ec || real.compare(0, inside.size(), inside) != 0) {
          if (outside && !real_ec && std::filesystem::is_regular_file(real, type_ec))
            outside->push_back(path);
          continue;
        }
      }
      if (!it->is_regular_file(type_ec)) continue;
      here.push_back(path);
    }
    std::sort(here.begin(), here.end());
    files.insert(files.end(), here.begin(), here.end());
  }
  return files;
}

std::string IsoDay(const std::string& date) {
  static constexpr char kMonths[] = "janfebmaraprmayjunjulaugsepoctnovdec";
  int day = 0;
  int month = 0;
  int year = 0;
  std::string word;
  auto take = [&] {
    if (word.empty()) return;
    const bool digits =
        std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits && word.size() <= 2 && day == 0 && month == 0 && year == 0) {
      day = std::stoi(word);  // "21 Dec 2026"
    } else if (digits && word.size() <= 2 && day == 0 && month != 0 && year == 0) {
      day = std::stoi(word);  // "Dec 21 ... 2026"
    } else if (digits && word.size() == 4 && year == 0 && month != 0) {
      year = std::stoi(word);
    } else if (!digits && month == 0 && word.size() >= 3) {
      const std::string m = ToLowerAscii(word.substr(0, 3));
      for (int i = 0; i < 12; ++i) {
        if (m == std::string_view(kMonths + 3 * i, 3)) month = i + 1;
      }
    }
    word.clear();
  };
  for (char c : date) {
    if (c == ' ' || c == '\t' || c == ',') {
      take();
    } else {
      word.push_back(c);
    }
  }
  take();
  if (day < 1 || day > 31 || month == 0 || year == 0) return {};
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", year, month, day);
  return out;
}

std::string MessageFolderName(const std::string& date, const std::string& subject,
                              std::uint64_t index) {
  std::string s = subject;
  // Slashes would make a path of it; they become dashes.
  std::replace(s.begin(), s.end(), '/', '-');
  std::replace(s.begin(), s.end(), '\\', '-');
  s = SafeFileName(CutUtf8(SafeFileName(s), kFolderNameBytes));
  const std::string day = IsoDay(date);
  std::string name = day.empty() ? s : s.empty() ? day : day + " " + s;
  if (name.empty()) name = "message " + std::to_string(index);
  return name;
}

}  // namespace mimkelv
