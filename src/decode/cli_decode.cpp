#include "decode/cli_decode.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/main_controls.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "core/app_state.h"
#include "decenc/decoder.h"
#include "decenc/scanner.h"
#include "decenc/status.h"
#include "decode/decode_run.h"
#include "decode/decode_texts.h"
#include "decode/encoded_file_checks.h"
#include "decode/file_list.h"

namespace mimkelv {
namespace {

// Answers as a script would: never stop for the long-name warning, always make the copy.
class ScriptedDialogs : public Dialogs {
 public:
  void Message(const std::string&, const std::string&) override {}
  Answer Ask(const std::string& text, const std::string&, Buttons, Icon, Answer) override {
    return text == decode_texts::kSuspiciousName ? Answer::kNo : Answer::kYes;
  }
  std::optional<std::string> Input(const std::string&, const std::string&, const std::string&,
                                   bool) override {
    return std::nullopt;
  }
  std::optional<Rgb> ChooseColor(Rgb) override { return std::nullopt; }
};

class NoShell : public Shell {
 public:
  bool OpenDocument(const std::string&) override { return false; }
  bool StartProgram(const std::string&, const std::vector<std::string>&) override { return false; }
  void OpenTextEditor(const std::string&) override {}
  void OpenHelp(const std::string&) override {}
};

class RecordedEnd : public ProgramControl {
 public:
  void EndProgramNow() override { ended = true; }
  void ExitProgram() override { ended = true; }
  bool ended = false;
};

class NamingHint : public DecodeHandovers {
 public:
  void OpenNamingWindow(const std::string& h) override {
    handed = true;
    hint = h;
  }
  // No assistant on the command line: the file is reported as not decoded instead.
  void OpenTroubleAssistant() override {}
  bool handed = false;
  std::string hint;
};

// The windows' side of the run: the status line kept, everything else ignored.
class Headless : public FormView,
                 public DecodedFilesView,
                 public DecodeProgressView,
                 public MainOptionsReset {
 public:
  std::string Text(std::string_view name) const override {
    return name == main_controls::kStatusLine ? status : std::string();
  }
  void SetText(std::string_view name, const std::string& text) override {
    if (name == main_controls::kStatusLine) status = text;
  }
  bool Visible(std::string_view) const override { return false; }
  void SetVisible(std::string_view, bool) override {}
  bool Checked(std::string_view) const override { return false; }
  void SetChecked(std::string_view, bool) override {}
  int Left(std::string_view) const override { return 0; }
  int Top(std::string_view) const override { return 0; }
  void Move(std::string_view, int, int) override {}
  void SetWidth(std::string_view, int) override {}
  void SetForeColor(std::string_view, Rgb) override {}
  void SetBackColor(std::string_view, Rgb) override {}
  std::string Path(std::string_view) const override { return {}; }
  void SetPath(std::string_view, const std::string&) override {}
  void SetFocus(std::string_view) override {}
  void SetEnabled(std::string_view, bool) override {}
  std::vector<std::string> Items(std::string_view) const override { return {}; }
  void AddItem(std::string_view, const std::string&) override {}
  void ClearItems(std::string_view) override {}

  std::vector<std::string> Entries() const override { return entries; }
  int SelectedEntry() const override { return -1; }
  void AddEntry(const std::string& name) override { entries.push_back(name); }
  void ReplaceEntry(int i, const std::string& name) override {
    entries[static_cast<std::size_t>(i)] = name;
  }
  void RemoveEntry(int i) override { entries.erase(entries.begin() + i); }
  void ShowPanelOnTop() override {}
  void HidePanel() override {}
  void SetEntryButtonsEnabled(bool) override {}
  void ShowProgressStrip(bool) override {}
  void SetProgressLeft(int) override {}
  void SetBusyPointer(bool) override {}
  void ShowAndRepaint() override {}
  void ResetMainOptions() override {}

  std::string status;
  std::vector<std::string> entries;
};

// A private folder beside the output, so that moving a result out is a rename.
class PrivateDir {
 public:
  explicit PrivateDir(const std::string& near) {
    std::string tmpl = DirPrefix(near) + ".mimkelv-decode-XXXXXX";
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~PrivateDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  PrivateDir(const PrivateDir&) = delete;
  PrivateDir& operator=(const PrivateDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A hard link is a private copy here: every repair writes a new file and renames it into
// place, so the shared content is never written to.
bool PrivateCopy(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::create_hard_link(from, to, ec);
  return !ec || CopyFileExact(from, to);
}

// Why the attachments of path did not decode, each as "name: reason"; what they write stays in
// the private folder.
std::vector<std::string> Failures(const std::string& path, const std::string& scratch) {
  std::vector<std::string> reasons;
  FileSource source(path);
  if (!source.ok()) return reasons;
  const auto found = decenc::Scan(source);
  if (!found) return reasons;
  for (const decenc::Attachment& a : *found) {
    const decenc::DecodedFile d = decenc::DecodeAttachmentToFile(source, a, scratch, a.name);
    if (d.status != decenc::DecodeStatus::kOk) {
      reasons.push_back(a.name + ": " + decenc::DescribeStatus(d.status));
    }
  }
  return reasons;
}

std::string StemOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

CliDecodeResult DecodeFileForCli(const std::string& path, const std::string& out_dir) {
  CliDecodeResult result;
  const SplitResult input = SplitPath(path);
  const std::string dir = !out_dir.empty()     ? out_dir
                          : !input.dir.empty() ? input.dir
                                               : std::string(".");
  if (FileSize(path) < 0) {
    result.unreadable = true;
    return result;
  }
  PrivateDir work(dir);
  const std::string name = SafeFileName(input.name).empty() ? "input" : SafeFileName(input.name);
  const std::string copy = JoinPath(work.path(), name);
  if (work.path().empty() || !PrivateCopy(path, copy)) {
    result.unreadable = true;
    return result;
  }

  std::error_code ec;
  const auto saved_cwd = std::filesystem::current_path(ec);
  AppState state;
  ScriptedDialogs dialogs;
  NoShell shell;
  RecordedEnd program;
  NamingHint naming;
  DecodeContext context{state, dialogs, shell, program, naming};
  Headless view;
  DecodeRun run(context, view, view, view, view);
  std::set<std::string> not_decoded = {name};

  run.StartDecode(copy);
  if (naming.handed && !program.ended) {
    const std::string ext = naming.hint == decode_texts::kJpgHint   ? ".jpg"
                            : naming.hint == decode_texts::kGifHint ? ".gif"
                                                                    : ".bin";
    const std::string bare_copy = MakeDecodeCopy(copy, StemOf(name) + ext);
    if (!bare_copy.empty()) {
      not_decoded.insert(SplitPath(bare_copy).name);
      state.DecodeCopyName = ToLowerAscii(SplitPath(bare_copy).name);
      run.StartDecode(bare_copy);
    }
  }
  if (!state.DecodeCopyName.empty()) {
    for (const std::string& n : ListOrdinaryFiles(work.path())) {
      if (ToLowerAscii(n) == state.DecodeCopyName) not_decoded.insert(n);
    }
  }
  if (!view.status.empty()) result.warnings.push_back(view.status);
  if (!saved_cwd.empty()) std::filesystem::current_path(saved_cwd, ec);
  if (program.ended) return result;

  // The attachments' own order first, as the library named them; anything else after.
  std::vector<std::string> found = ListOrdinaryFiles(work.path());
  std::vector<std::string> ordered;
  for (const std::string& n : run.OutputNames()) {
    const auto it = std::find(found.begin(), found.end(), n);
    if (it == found.end()) continue;
    ordered.push_back(n);
    found.erase(it);
  }
  ordered.insert(ordered.end(), found.begin(), found.end());
  for (const std::string& n : ordered) {
    if (not_decoded.count(n)) continue;
    const std::string target = JoinPath(dir, FreeFileName(dir, n));
    if (RenameNoReplace(JoinPath(work.path(), n), target)) {
      std::error_code abs_ec;
      const auto abs = std::filesystem::absolute(target, abs_ec);
      result.written.push_back(abs_ec ? target : abs.lexically_normal().string());
    }
  }
  if (result.written.empty()) {
    const std::string scratch = JoinPath(work.path(), ".failures");
    if (MakeDirectory(scratch)) result.failures = Failures(path, scratch);
  }
  return result;
}

}  // namespace mimkelv
