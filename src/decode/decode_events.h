// What a decode run tells the one who started it, and what it asks: typed events to an
// observer. The program's window shows them, the command line prints them; the run itself knows
// neither windows nor message texts.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "decenc/status.h"

namespace mimkelv {

enum class DecodeStage {
  kLibrary,  // finding and decoding the attachments
  kRepair,   // a repair pass, decoding its repaired copy
  kYenc,     // the program's own yEnc decoder
  kMailbox,  // the messages of a mailbox: done and total count messages
  kJoin,     // the parts of split postings joined: bytes of their messages
};

struct DecodeProgress {
  DecodeStage stage = DecodeStage::kLibrary;
  std::uint64_t done = 0;   // bytes of the input dealt with
  std::uint64_t total = 0;  // bytes of the input
};

// A message of a mailbox as a person finds it again: its position and Subject.
struct MessageLabel {
  std::uint64_t index = 0;  // 1 for the first message
  std::string subject;
};

enum class QuestionKind {
  // A Content-Transfer-Encoding line longer than 70 characters (text: the line): stop?
  kSuspiciousHeader,
  // A long Content-Disposition line after skipped binary lines (text: the line): stop?
  kSuspiciousDisposition,
  // Bare encoded data named like its target (text: the file's name): decode from a copy?
  kDecodeFromCopy,
  // Bare encoded data with no telling name (hint: what its first bytes suggest): what name?
  kNameBareData,
};

enum class PictureHint { kNone, kJpg, kGif };

struct DecodeQuestion {
  QuestionKind kind = QuestionKind::kSuspiciousHeader;
  std::string text;
  PictureHint hint = PictureHint::kNone;
};

struct DecodeAnswer {
  enum class Choice {
    kGoOn,        // decode on (with name, for kNameBareData)
    kStop,        // stop the run; the program ends
    kHandedOver,  // kNameBareData only: another window names the data; the run is complete
  };
  Choice choice = Choice::kGoOn;
  std::string name;  // kNameBareData with kGoOn: the target file name
};

enum class WarningKind {
  kYencCrcMismatch,
  kYencSizeMismatch,  // the "=yend" size, or the declared size that the input ended before
  // Bounds of the scan met: what lies beyond them was not decoded (file_name is empty).
  kTooManyAttachments,
  kNestedTooDeep,
  kInputShrank,  // the input grew shorter while it was read: its end was not decoded
  // A MIME part whose close delimiter never came but whose data ends as whole data ends: it
  // was written under its own name.
  kCloseDelimiterMissing,
  // The declared name named a charset that is unknown here: it was read as UTF-8 or, failing
  // that, Windows-1252 (detail: the charset).
  kUnknownNameCharset,
  // A Maildir's message that lies outside it (a link to a file elsewhere) was not read;
  // file_name is its path in the Maildir.
  kOutsideMaildir,
};

struct DecodeWarning {
  DecodeWarning() = default;
  DecodeWarning(WarningKind k, std::string name, std::string more = {})
      : kind(k), file_name(std::move(name)), detail(std::move(more)) {}
  WarningKind kind = WarningKind::kYencCrcMismatch;
  std::string file_name;  // the decoded file the warning is about
  std::string detail;
};

enum class DecodeEnd {
  kDone,        // the run wrote what it could (each file told), or told what was missing
  kNothing,     // nothing decoded, even after the repair passes: the trouble assistant
  kPicture,     // the input is a picture, not an encoded file (AppState::DecodeSourcePath)
  kHandedOver,  // the naming window took the data
  kStopped,     // a question was answered with stop: the program ends
  kCancelled,   // cancelled from outside; nothing half-made was left
  kUnreadable,  // the input could not be opened
  kUnwritable,  // nothing could be written in the output directory
};

class DecodeObserver {
 public:
  virtual ~DecodeObserver() = default;
  virtual void OnProgress(const DecodeProgress& /*progress*/) {}
  virtual DecodeAnswer Ask(const DecodeQuestion& question) = 0;
  virtual void OnWarning(const DecodeWarning& /*warning*/) {}
  // The file the run now works on and the name of the decode copy, when it made one.
  virtual void OnSourceChanged(const std::string& /*path*/, const std::string& /*copy_name*/) {}
  // A repair pass begins (attempt 1, 2, ...).
  virtual void OnRepairPass(int /*attempt*/) {}
  // The yEnc decoder begins on a posting of posting_size bytes.
  virtual void OnYencStarted(std::uint64_t /*posting_size*/) {}
  virtual void OnYencFinished() {}
  // One file written: its full path, in attachment order.
  virtual void OnFileDecoded(const std::string& /*path*/) {}
  // One attachment that gave no good file: its name and why. Each is told once, after the repair
  // passes had their try at it.
  virtual void OnFailure(const std::string& /*name*/, decenc::DecodeStatus /*why*/) {}
  // The same for an attachment of a mailbox's message (name empty: the message itself could not
  // be read).
  virtual void OnMessageFailure(const MessageLabel& /*message*/, const std::string& name,
                                decenc::DecodeStatus why) {
    OnFailure(name, why);
  }
  // What a cut-off or checksum-failed file gave, kept under a name that says so (full path);
  // only when the request asks for it. Its OnFailure (or yEnc warning) comes with it.
  virtual void OnDamagedFileKept(const std::string& /*path*/, decenc::DecodeStatus /*why*/) {}
  // A message of a mailbox went to the collector of split postings, to be joined later.
  virtual void OnPartHeld(const MessageLabel& /*message*/) {}
  // A split posting that could not be joined: what is missing or damaged, one text each
  // ("holiday.bin: part 2 of 5 missing"); nothing of it was written.
  virtual void OnPostingIncomplete(const std::vector<std::string>& /*problems*/) {}
  // The last event of a run.
  virtual void OnEnd(DecodeEnd /*end*/) {}
};

}  // namespace mimkelv
