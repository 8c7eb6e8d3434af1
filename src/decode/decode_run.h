// The decode run as the program's window sees it: from a chosen file, through the decode engine
// (inspection, the library decode, the repair passes, bare data, yEnc), to the new files listed
// in the decoded-files panel. It answers the engine's questions through the dialogs and shows
// its events on the main window; the engine may run on another thread, with these events
// brought back to the interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/main_window_parts.h"
#include "decode/decode_context.h"
#include "decode/decode_engine.h"
#include "decode/decode_events.h"
#include "decode/decode_view.h"

namespace mimkelv {

// The engine's questions and ends as the program's ports answer and show them: the dialogs, the
// naming window, the shell and the program's end. Shared by the decode run and the inspection.
class DecodeDialogsObserver : public DecodeObserver {
 public:
  explicit DecodeDialogsObserver(DecodeContext& context) : c_(context) {}
  DecodeAnswer Ask(const DecodeQuestion& question) override;
  void OnSourceChanged(const std::string& path, const std::string& copy_name) override;
  void OnEnd(DecodeEnd end) override;

 protected:
  DecodeContext& c_;
};

class DecodeRun : public DecodeDialogsObserver {
 public:
  DecodeRun(DecodeContext& context, MainWindowParts& main, DecodedFilesView& files,
            DecodeProgressView& progress, MainOptionsReset& reset)
      : DecodeDialogsObserver(context),
        main_(main),
        files_(files),
        progress_(progress),
        reset_(reset),
        engine_(*this) {}

  // The whole run, here and now.
  void StartDecode(const std::string& path);
  // The first steps of StartDecode: the file lists taken, the directory made current (the
  // decoded-files panel finds its files there) and the window shown.
  void BeginRun(const std::string& path);
  // The library's decode of path; 1 when every attachment decoded.
  int LibraryDecode(const std::string& path);
  // Lists the files the decode added to the directory. The yEnc decoder lists the decode copy
  // too and leaves Label3 alone.
  void ListNewFiles(bool from_yenc = false);
  void RepairAndRetry(const std::string& path);
  // Drops the first bytes of path (the binary lines before the text) and tries again.
  void SkipBinaryLines(const std::string& path, std::uint64_t bytes);
  // The program's own yEnc decoder with the progress strip, the length in Label3 and the
  // check of the "=yend" line.
  void DecodeYencFile(const std::string& path);

  // The output names of the last library decode (the hidden list List1).
  const std::vector<std::string>& OutputNames() const { return engine_.OutputNames(); }
  int RepairAttempts() const { return engine_.RepairAttempts(); }
  const std::vector<std::string>& BeforeList() const { return engine_.BeforeList(); }

  // For a run on a worker thread: what this window asks of the engine, the steps on the
  // interface thread before it starts, and whether each progress step repaints at once (a run
  // on the interface thread itself must, a run on a worker leaves it to the event loop).
  DecodeRequest RequestFor(const std::string& path) const;
  void PrepareRun(const std::string& path);
  void SetRepaintOnProgress(bool repaint) { repaint_on_progress_ = repaint; }

  // The engine's events, shown on the window.
  void OnProgress(const DecodeProgress& progress) override;
  void OnWarning(const DecodeWarning& warning) override;
  void OnDamagedFileKept(const std::string& path, decenc::DecodeStatus why) override;
  void OnFailure(const std::string& name, decenc::DecodeStatus why) override;
  void OnRepairPass(int attempt) override;
  void OnYencStarted(std::uint64_t posting_size) override;
  void OnYencFinished() override;
  void OnListed(ListedBy by, const std::vector<std::string>& names) override;
  void OnPostingIncomplete(const std::vector<std::string>& problems) override;
  void OnEnd(DecodeEnd end) override;

 private:
  void RenameSnapshots();
  void SetStatusLine(const std::string& text);

  MainWindowParts& main_;
  DecodedFilesView& files_;
  DecodeProgressView& progress_;
  MainOptionsReset& reset_;
  DecodeEngine engine_;
  std::string dir_;
  std::uint64_t yenc_length_ = 0;
  int shown_left_ = 0;
  bool repaint_on_progress_ = true;
  bool mailbox_strip_ = false;           // the strip counts the messages of a mailbox
  bool message_line_shown_ = false;      // the status line counts them: "message 3 of 120"
  bool problem_told_ = false;            // the status line tells of a problem of this run
  std::size_t listed_in_run_ = 0;        // names this run put in the panel, damaged ones too
  bool in_yenc_ = false;                 // the yEnc decoder's own listing names what it keeps
  bool kept_damaged_ = false;            // a damaged file was kept and listed
  std::vector<std::string> kept_names_;  // listed as damaged: a later listing skips them
};

}  // namespace mimkelv
