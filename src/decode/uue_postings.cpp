#include "decode/uue_postings.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "base/atomic_file.h"
#include "base/byte_source.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "decenc/attachment.h"
#include "decenc/byte_sink.h"
#include "decenc/names.h"
#include "decenc/uu.h"
#include "decode/decode_texts.h"
#include "decode/uue_part_order.h"

namespace mimkelv::part_collector_internal {
namespace {

// The parts of one name; parts without one join by subject, else the only posting there is.
struct UuePosting {
  std::string name;
  std::set<std::string> subjects;
  std::vector<UuePart*> parts;
  bool Fits(const UuePart& p) const { return parts.front()->alphabet == p.alphabet; }
};

std::size_t HomeOfNamed(std::vector<UuePosting>& postings, UuePart& p) {
  for (std::size_t i = 0; i < postings.size(); ++i)
    if (postings[i].name == p.name && postings[i].Fits(p)) return i;
  postings.push_back({p.name, {}, {}});
  return postings.size() - 1;
}

// A part without a name: the posting of its subject, the only posting there is, the posting
// named as its subject (whose named parts are missing), else a posting of its own.
std::size_t HomeOfNameless(std::vector<UuePosting>& postings, const UuePart& p) {
  const std::string& key = p.subject_key;
  std::optional<std::size_t> home;
  for (std::size_t i = 0; i < postings.size(); ++i)
    if (!key.empty() && postings[i].subjects.count(key) && postings[i].Fits(p)) home = i;
  if (!home && postings.size() == 1 && postings[0].Fits(p)) home = 0;
  if (home) return *home;
  for (std::size_t i = 0; i < postings.size(); ++i)
    if (!key.empty() && postings[i].name == key && postings[i].Fits(p)) home = i;
  if (home) return *home;
  postings.push_back({key.empty() ? std::string("attachment") : key, {key}, {}});
  return postings.size() - 1;
}

std::vector<UuePosting> Group(std::vector<UuePart>& parts) {
  std::vector<UuePosting> postings;
  std::vector<UuePart*> nameless;
  for (UuePart& p : parts) {
    if (p.name.empty()) {
      nameless.push_back(&p);
      continue;
    }
    UuePosting& home = postings[HomeOfNamed(postings, p)];
    home.parts.push_back(&p);
    if (!p.subject_key.empty()) home.subjects.insert(p.subject_key);
  }
  for (UuePart* p : nameless) postings[HomeOfNameless(postings, *p)].parts.push_back(p);
  return postings;
}

class WriterSink : public decenc::ByteSink {
 public:
  explicit WriterSink(AtomicFileWriter& w) : w_(w) {}
  bool Write(const std::uint8_t* data, std::size_t size) override { return w_.Write(data, size); }

 private:
  AtomicFileWriter& w_;
};

enum class Fed { kOk, kDamaged, kFailed };

// Feeds the data lines of one part to the decoder.
Fed FeedPart(FinishContext& context, const UuePart& p, decenc::UuDecoder& decoder,
             decenc::ByteSink& sink) {
  FileSource in(p.at.path);
  if (!in.ok()) return Fed::kFailed;
  SliceSource msg(in, p.at.begin, p.at.end);
  std::vector<char> buf(kBlock);
  Fed fed = Fed::kOk;
  for (std::uint64_t at = p.data; fed == Fed::kOk && at < p.data_end;) {
    const long long n = msg.ReadAt(
        at, buf.data(), static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, p.data_end - at)));
    if (n <= 0) {
      fed = Fed::kFailed;
      break;
    }
    if (!decoder.Feed(buf.data(), static_cast<std::size_t>(n), sink)) fed = Fed::kDamaged;
    at += static_cast<std::uint64_t>(n);
  }
  context.Advance(p.at);
  return fed;
}

// Decodes the chain as one block into a hidden temporary that takes the posting's name (or a
// free variant of it) when the block decoded whole.
void WritePosting(FinishContext& context, const std::vector<UuePart*>& chain, PostingOutcome& o) {
  const std::string dir = context.OutDir(chain.front()->at);
  AtomicFileWriter file(JoinPath(dir, o.name), decenc::DecodedFileMode(chain.front()->executable));
  bool ok = file.ok() && chain.front()->has_begin;
  decenc::UuDecoder decoder(chain.front()->alphabet);
  WriterSink sink(file);
  std::size_t failed_at = 0;  // the damaged part, from 1
  for (std::size_t k = 0; ok && k < chain.size(); ++k) {
    const Fed fed =
        context.Cancelled() ? Fed::kFailed : FeedPart(context, *chain[k], decoder, sink);
    ok = fed == Fed::kOk;
    if (fed == Fed::kDamaged) failed_at = k + 1;
  }
  if (ok && decoder.Finish(sink, chain.back()->has_end) != decenc::DecodeStatus::kOk) {
    ok = false;
    failed_at = chain.size();
  }
  if (ok) {
    o.path = CommitFree(file, dir, o.name);
    if (o.path.empty()) o.problems.push_back(o.name + decode_texts::kPostingNotWritten);
    return;
  }
  file.Abandon();
  if (context.Cancelled()) return;
  o.problems.push_back(failed_at ? PartProblem(o.name, failed_at, decode_texts::kPartDamaged)
                                 : o.name + decode_texts::kPostingNotWritten);
}

// parts: in the order they were added.
PostingOutcome FinishPosting(FinishContext& context, const UuePosting& posting) {
  const std::vector<UuePart*>& parts = posting.parts;
  PostingOutcome o;
  o.kind = SplitKind::kUue;
  o.name = decenc::PlainName(posting.name);
  if (o.name.empty()) o.name = "attachment";
  for (const UuePart* p : parts) o.inputs.push_back(p->at.path);
  if (parts.size() == 1 && !parts.front()->number) {
    // Nothing says it was cut in parts, and nothing continues it.
    o.not_split = true;
    o.quoted = parts.front()->at.quoted;
    o.begin = parts.front()->at.begin;
    o.end = parts.front()->at.end;
    return o;
  }
  std::optional<std::uint64_t> total;
  for (const UuePart* p : parts)
    if (p->total) total = std::max(total.value_or(0), *p->total);
  const std::vector<UuePart*> chain = OrderUueParts(parts, o.name, total, &o.problems);
  if (o.problems.empty()) WritePosting(context, chain, o);
  return o;
}

}  // namespace

Offer UuePostings::OfferPart(const OfferedMessage& m) {
  // Never in a MIME multipart, whose parts are attachments of their own.
  if (StartsWith(m.content_type.value, "multipart/")) return Offer::kNoPart;
  // The data lines tell UUE from XXE; a "begin" line alone is UUE, as it always was.
  bool uue_data = false;
  bool xxe_data = false;
  std::optional<UuePart> found = ReadUuePart(m, decenc::UuAlphabet::kUue, &uue_data);
  if (!uue_data) {
    std::optional<UuePart> xxe = ReadUuePart(m, decenc::UuAlphabet::kXxe, &xxe_data);
    if (xxe_data) found = std::move(xxe);
  }
  if (!found) return Offer::kNotMine;
  parts_.push_back(std::move(*found));
  return Offer::kTaken;
}

void UuePostings::ForEachPlace(const std::function<void(const Place&)>& visit) const {
  for (const UuePart& p : parts_) visit(p.at);
}

// Parts of the same name; nameless ones whose subject is that of a part of the file or of a
// part of the same name; and, when a part of the file has neither, others that have neither.
void UuePostings::KeepPostingsOf(int file) {
  std::set<std::string> names;
  std::set<std::string> subjects;
  bool nameless = false;
  bool bare = false;
  for (const UuePart& p : parts_) {
    if (p.at.file != file) continue;
    if (!p.name.empty()) names.insert(p.name);
    if (!p.subject_key.empty()) subjects.insert(p.subject_key);
    nameless = nameless || p.name.empty();
    bare = bare || (p.name.empty() && p.subject_key.empty());
  }
  for (const UuePart& p : parts_)
    if (!p.name.empty() && names.count(p.name) && !p.subject_key.empty())
      subjects.insert(p.subject_key);
  std::erase_if(parts_, [&](const UuePart& p) {
    if (!p.name.empty() && names.count(p.name)) return false;
    const bool same_subject = !p.subject_key.empty() && subjects.count(p.subject_key) > 0;
    if ((p.name.empty() || nameless) && same_subject) return false;
    return !(bare && p.name.empty() && p.subject_key.empty());
  });
}

void UuePostings::Finish(FinishContext& context, OrderedOutcomes& out) {
  for (UuePosting& posting : Group(parts_)) {
    std::stable_sort(posting.parts.begin(), posting.parts.end(),
                     [](const UuePart* a, const UuePart* b) { return a->at.added < b->at.added; });
    out.emplace_back(posting.parts.front()->at.added, FinishPosting(context, posting));
  }
  parts_.clear();
}

}  // namespace mimkelv::part_collector_internal
