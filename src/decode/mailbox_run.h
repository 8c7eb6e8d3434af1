// Whole mailboxes: the messages of an mbox file, or the files of a Maildir or any folder of
// message files, each decoded as a file is, on every core. One queue hands out the messages;
// each is decoded into a private folder, and the results are put in place in message order, so
// that the names the files take do not depend on which worker was quicker. Workers run at most
// a few messages ahead of the one put in place, so memory and work files stay bounded.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "decode/decode_events.h"

namespace mimkelv {

class PartCollector;

struct MailboxRequest {
  std::string output_dir;   // an existing directory
  unsigned workers = 0;     // 0: one per core
  bool by_message = false;  // each message's files into a folder named from date and Subject
  bool count_messages = false;
  // What a damaged attachment gave is kept under a name that says so (OnDamagedFileKept).
  bool keep_damaged = false;
  // Messages that are parts of split postings go to it instead of being decoded here.
  PartCollector* parts = nullptr;
};

// The mbox at path, read as a sequence of messages. The observer hears, on the calling thread:
// OnProgress (kMailbox), OnFileDecoded, OnDamagedFileKept, OnMessageFailure, OnWarning; no
// questions are asked. kDone when some file was written, kNothing when none was, kUnreadable,
// kUnwritable (no work folder could be made in the output directory), kCancelled.
DecodeEnd DecodeMboxFile(const std::string& path, const MailboxRequest& request,
                         DecodeObserver& observer, const std::atomic<bool>* cancel = nullptr);

// Each file a message, in the order given.
DecodeEnd DecodeMessageFiles(const std::vector<std::string>& files, const MailboxRequest& request,
                             DecodeObserver& observer, const std::atomic<bool>* cancel = nullptr);

// Writes the message in bytes [begin, end) of the mbox at path into a new file at to (0600), with
// the ">From " quoting taken off (unless unquote is off: a stretch of a file that is no
// mailbox). Nothing is left at to when it fails.
enum class MessageCopy { kDone, kUnreadable, kUnwritable };
MessageCopy CopyMboxMessage(const std::string& path, std::uint64_t begin, std::uint64_t end,
                            const std::string& to, bool unquote = true);

// A Maildir has cur/ and new/ folders.
bool IsMaildir(const std::string& dir);
// The Maildir whose cur/ or new/ holds the file at path; empty when it lies in none.
std::string MaildirOf(const std::string& path);
// The message files of a folder in name order: of a Maildir its cur/ and new/, else the folder's
// own regular files; hidden ones are left out (work files, a Maildir's dot folders). A Maildir's
// message that lies outside it once its links are resolved (a link to a file elsewhere) is left
// out too, and its path goes to outside when given.
std::vector<std::string> MessageFilesOf(const std::string& dir,
                                        std::vector<std::string>* outside = nullptr);

// The folder name for a message's files: "2026-12-20 Subject" made a plain, bounded file name;
// "message N" when the message has neither a readable date nor a Subject.
std::string MessageFolderName(const std::string& date, const std::string& subject,
                              std::uint64_t index);
// "YYYY-MM-DD" from a Date field or a separator's date; empty when none can be read.
std::string IsoDay(const std::string& date);

}  // namespace mimkelv
