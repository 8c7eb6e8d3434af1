/*
 * Starts the scanner named in a settings file on a given path or, when none is named, asks whether
 * to pick one now. The setting is read afresh at each check, so a change to it counts from the
 * next one.
 */
#include "decode/virus_check.h"

#include "base/path_rules.h"
#include "base/text_files.h"
#include "chooser/chooser_modes.h"
#include "chooser/chooser_texts.h"

namespace mimkelv {
namespace {

constexpr char kNotConfigured[] =
    " You have not configured this program to work with your anti-virus program to scan zip "
    "files, would you like to do so now?";
constexpr char kNotConfiguredTitle[] = "No Anti-virus has been setup";

}  // namespace

std::optional<std::string> ConfiguredScanner(const std::string& app_dir) {
  const std::string path = DirPrefix(app_dir) + kAntiVirusFile;
  CreateIfMissing(path);
  const auto field = ReadFirstField(path);
  if (!field || field->empty() || *field == " ") return std::nullopt;
  return field;
}

ChooserSetup AntiVirusChooserSetup() {
  ChooserSetup setup;
  setup.mode = ChooserMode::kAntiVirus;
  setup.caption = kCaptionAntiVirus;
  // Programs here carry no ".exe": every file of the directory is offered.
  setup.pattern = "*";
  return setup;
}

void VirusCheckFile(const std::string& path, const std::string& app_dir, Dialogs& dialogs,
                    Shell& shell, const std::function<void(const ChooserSetup&)>& open_chooser) {
  if (const auto scanner = ConfiguredScanner(app_dir)) {
    const std::string target = ShortPath(path);
    std::vector<std::string> args;
    // An empty short path adds no argument, so the scanner then starts without a target.
    if (!target.empty()) args.push_back(target);
    if (!shell.StartProgram(*scanner, args)) {
      dialogs.Message(chooser_texts::kScannerNotStartedPrefix + *scanner);
    }
    return;
  }
  // open_chooser may be empty: the question is still asked, but a Yes then opens nothing.
  if (dialogs.Ask(kNotConfigured, kNotConfiguredTitle, Buttons::kYesNo, Icon::kQuestion,
                  Answer::kNo) == Answer::kYes &&
      open_chooser) {
    // Nothing here scans path once the chooser has been opened; that takes another call.
    open_chooser(AntiVirusChooserSetup());
  }
}

}  // namespace mimkelv
