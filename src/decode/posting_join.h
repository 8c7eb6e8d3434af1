// The joins of split postings within a decode run: the parts beside a part chosen alone, and
// the postings whose parts were messages of a mailbox once the mailbox is read. What comes of
// each posting is told to the run's observer: the joined file, what is missing or damaged, or,
// for a message or a stretch of a file that was no part after all, its own files, decoded as a
// mailbox's messages are.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "decode/decode_events.h"
#include "decode/mailbox_run.h"
#include "decode/part_collector.h"

namespace mimkelv {

class WorkFolder;

class PostingJoin {
 public:
  // messages: how a message that was no part is decoded (its collector left out). work: the
  // run's work folder, for the copies of such messages. decode_message: decodes the message
  // that a message/partial posting was rebuilt into, as the run decodes any message.
  PostingJoin(DecodeObserver& observer, const std::atomic<bool>* cancel, MailboxRequest messages,
              WorkFolder& work, std::function<void(const std::string&)> decode_message);

  // The whole posting the file at path is a part of, joined from the parts beside it in its
  // directory; nullopt when path is no part, or a lone message that only looked like one.
  std::optional<DecodeEnd> JoinWithSiblingsOf(const std::string& path);

  // The postings whose parts went to parts while a mailbox was read; end is the mailbox's own.
  DecodeEnd Finish(PartCollector& parts, DecodeEnd end);

 private:
  // end: the run's so far; kDone once anything was told.
  DecodeEnd Tell(const std::vector<PostingOutcome>& postings, DecodeEnd end);
  // A message of an mbox, or a stretch of a file that held parts, decoded as a file of messages
  // is; nullopt when the work folder for its copy could not be made.
  std::optional<DecodeEnd> DecodeNotSplit(const PostingOutcome& p);
  JoinProgress ProgressToObserver();
  bool Cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

  DecodeObserver& observer_;
  const std::atomic<bool>* cancel_;
  MailboxRequest messages_;
  WorkFolder& work_;
  std::function<void(const std::string&)> decode_message_;
};

}  // namespace mimkelv
