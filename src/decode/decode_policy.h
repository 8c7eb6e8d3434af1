// How a decode run treats what it is given, in the two ways it is run: the program's (the chosen
// file is repaired where it lies, a Maildir message stands for its Maildir, the parts beside a
// chosen part are joined with it) and the command line's (its input is never changed, and it
// gathers the parts of split postings over all its files itself). A run's own data, which
// file and where to, is the request's.
#pragma once

#include <string>
#include <utility>

namespace mimkelv {

class PartCollector;

class DecodePolicy {
 public:
  static DecodePolicy ForProgram();
  static DecodePolicy ForCommandLine();
  // One message of a mailbox decoded as a file of its own, in either way of running (the
  // mailbox run gathers the parts of split postings itself): never a mailbox in turn, nothing
  // joined, its private copy repaired.
  static DecodePolicy ForOneMessage();

  // Repairs rewrite the file itself and decode copies lie beside it; else the file is never
  // changed: repairs and copies stay in the run's work folder.
  bool repairs_in_place() const { return repairs_in_place_; }
  // A yEnc file that fails its check keeps its own name (the status line tells of it), where
  // everything else damaged is kept as "NAME.damaged".
  bool damaged_yenc_keeps_name() const { return damaged_yenc_keeps_name_; }
  // An mbox is decoded message by message.
  bool reads_mailboxes() const { return reads_mailboxes_; }
  // A message file in a Maildir's cur/ or new/ decodes every message of the Maildir, into its
  // top folder unless the request names another.
  bool whole_maildir() const { return whole_maildir_; }
  // A part of a split posting is joined with its sibling parts in the same directory, and the
  // postings among a mailbox's messages are joined once the mailbox is read.
  bool joins_postings() const { return joins_postings_; }

 private:
  DecodePolicy() = default;

  bool repairs_in_place_ = false;
  bool damaged_yenc_keeps_name_ = false;
  bool reads_mailboxes_ = true;
  bool whole_maildir_ = false;
  bool joins_postings_ = false;
};

inline DecodePolicy DecodePolicy::ForProgram() {
  DecodePolicy p;
  p.repairs_in_place_ = true;
  p.damaged_yenc_keeps_name_ = true;
  p.whole_maildir_ = true;
  p.joins_postings_ = true;
  return p;
}

inline DecodePolicy DecodePolicy::ForCommandLine() { return DecodePolicy(); }

inline DecodePolicy DecodePolicy::ForOneMessage() {
  DecodePolicy p;
  p.reads_mailboxes_ = false;
  return p;
}

// One run: the policy and the data that differ from run to run.
struct DecodeRequest {
  explicit DecodeRequest(DecodePolicy how, std::string file = {})
      : policy(how), path(std::move(file)) {}

  DecodePolicy policy;
  std::string path;          // the file to decode
  std::string output_dir;    // where decoded files go; empty: the file's own directory
  std::string command_tail;  // "&..." asks for the newsreader yEnc variant
  // A mailbox's messages are decoded on `workers` threads (0: one per core) ...
  unsigned workers = 0;
  // ... each message's files into a folder of their own, named from its date and Subject
  // (the command line's --by-message) ...
  bool by_message = false;
  // ... and counted first, so that a progress someone watches has its total from the start.
  bool progress_watched = false;
  // The messages of a mailbox that are parts of split postings go to it (the command line's,
  // which joins them over all its files).
  PartCollector* parts = nullptr;
};

}  // namespace mimkelv
