#include "decode/posting_join.h"

#include <utility>

#include "base/path_rules.h"
#include "decode/work_folder.h"

namespace mimkelv {

PostingJoin::PostingJoin(DecodeObserver& observer, const std::atomic<bool>* cancel,
                         MailboxRequest messages, WorkFolder& work,
                         std::function<void(const std::string&)> decode_message)
    : observer_(observer),
      cancel_(cancel),
      messages_(std::move(messages)),
      work_(work),
      decode_message_(std::move(decode_message)) {
  // A message that was no part is decoded on its own: its parts were offered already.
  messages_.parts = nullptr;
}

JoinProgress PostingJoin::ProgressToObserver() {
  return [this](std::uint64_t done, std::uint64_t total) {
    observer_.OnProgress({DecodeStage::kJoin, done, total});
  };
}

std::optional<DecodeEnd> PostingJoin::JoinWithSiblingsOf(const std::string& path) {
  PartCollector collector(messages_.output_dir);
  const auto postings = JoinWithSiblings(collector, path, cancel_, ProgressToObserver());
  if (!postings) return std::nullopt;
  if (Cancelled()) return DecodeEnd::kCancelled;
  // A lone message that only looked like a part is decoded as any file is.
  if (postings->size() == 1 && postings->front().not_split) return std::nullopt;
  return Tell(*postings, DecodeEnd::kNothing);
}

DecodeEnd PostingJoin::Finish(PartCollector& parts, DecodeEnd end) {
  return Tell(parts.Finish(cancel_, ProgressToObserver()), end);
}

std::optional<DecodeEnd> PostingJoin::DecodeNotSplit(const PostingOutcome& p) {
  std::string message = p.inputs.front();
  if (p.end != PartCollector::kToEnd) {
    if (work_.Path().empty()) return std::nullopt;
    message = JoinPath(work_.Path(), "message-" + std::to_string(p.begin));
    const MessageCopy copy = CopyMboxMessage(p.inputs.front(), p.begin, p.end, message, p.quoted);
    if (copy != MessageCopy::kDone) {
      observer_.OnMessageFailure({}, {},
                                 copy == MessageCopy::kUnreadable
                                     ? decenc::DecodeStatus::kReadError
                                     : decenc::DecodeStatus::kWriteError);
      return DecodeEnd::kNothing;
    }
  }
  return DecodeMessageFiles({message}, messages_, observer_, cancel_);
}

DecodeEnd PostingJoin::Tell(const std::vector<PostingOutcome>& postings, DecodeEnd end) {
  if (Cancelled()) return DecodeEnd::kCancelled;
  for (const PostingOutcome& p : postings) {
    if (Cancelled()) return DecodeEnd::kCancelled;
    if (p.not_split) {
      const std::optional<DecodeEnd> told = DecodeNotSplit(p);
      if (!told) return DecodeEnd::kUnwritable;
      if (*told == DecodeEnd::kDone) end = DecodeEnd::kDone;
    } else if (!p.problems.empty()) {
      // The problems are the run's answer: nothing else is to be looked for.
      observer_.OnPostingIncomplete(p.problems);
      end = DecodeEnd::kDone;
    } else if (p.kind == SplitKind::kMimePartial) {
      // The rebuilt message is decoded as any message is, while the collector keeps it.
      decode_message_(p.path);
      end = DecodeEnd::kDone;
    } else {
      observer_.OnFileDecoded(p.path);
      end = DecodeEnd::kDone;
    }
  }
  return end;
}

}  // namespace mimkelv
