/*
 * Turns a press in the create panel into its next step, and encodes one file into a message for
 * the user. The same index opens an encoder chooser or starts a picture-book action, depending on
 * the set the panel shows. The encoding functions don't touch the panel: they derive an output
 * path, run the encoder and map its result to text.
 */
#include "encode/encode_choices.h"

#include "base/path_rules.h"
#include "base/text.h"
#include "decenc/decenc.h"
#include "encode/encode_texts.h"
#include "yenc/yenc_encoder.h"

namespace mimkelv {
namespace {

namespace t = encode_texts;

void HideCreatePanel(MainWindowParts& main) {
  CreatePanelParts& panel = main.CreatePanel();
  panel.ShowEncodingFrame(false);
  panel.ShowOptionFrame(false);
  panel.ShowCreatePanel(false);
  main.SetStatusLine("");  // the panel's directory goes with the panel
}

}  // namespace

void RouteCreationChoice(int i, MainWindowParts& main, Dialogs& dialogs, CreationRoutes& routes) {
  CreatePanelParts& panel = main.CreatePanel();
  // This also keeps i within kKinds below, and leaves 4 as the only index for the last switch's
  // default.
  if (i != 0 && i != 1 && i != 2 && i != 4) return;
  // The caption only titles the chooser: the set shown decides.
  const std::string caption = panel.EncodingChoiceCaption(i);
  panel.ClearEncodingChoice(i);
  if (panel.EncodingSet() == EncodingChoiceSet::kEncoders) {
    ChooserSetup setup;
    // Option2(0), (1) and (2) are the library's UUE, MIME and XXE; Option2(4) is yEnc.
    constexpr int kKinds[] = {1, 2, 4, 0, 0};
    setup.mode = i == 4 ? ChooserMode::kYenc : ChooserMode::kEncode;
    // Index 4 gives 0, the value of FileEncoding::kYenc; the entry for 3 only fills the place.
    setup.encode_kind = kKinds[i];
    setup.caption = caption;
    setup.dir_height_extra = 100;
    HideCreatePanel(main);
    routes.OpenChooser(setup);
    return;
  }
  switch (i) {
    case 0:
      // Here the panel itself stays open, so its directory goes to the status line instead of
      // being cleared.
      main.SetStatusLine(panel.DirectoryPath());
      panel.ShowEncodingFrame(false);
      panel.ShowOptionFrame(false);
      return;
    case 1:
    case 2:
      routes.StartPictureBookWizard(i == 1);
      HideCreatePanel(main);
      return;
    default:
      for (const char* text : {t::kHtxExplain1, t::kHtxExplain2, t::kHtxExplain3}) {
        dialogs.Message(text);
      }
      return;
  }
}

std::string EncodeOutputPath(const std::string& input_path, const std::string& extension) {
  const SplitResult split = SplitPath(input_path);
  // The search starts at 1 to pass over a leading dot: with "UUE", "a.tar.gz" becomes "a.UUE" and
  // ".rc" becomes ".rc.UUE".
  const auto dot = split.name.empty() ? std::string::npos : split.name.find('.', 1);
  const std::string stem =
      dot == std::string::npos ? split.name + "." : split.name.substr(0, dot + 1);
  return JoinPath(split.dir, stem + extension);
}

std::string EncodeOutputPath(const std::string& input_path, int kind) {
  static const char* const kExtensions[] = {"", "UUE", "MME", "HQX", "XXE"};
  return EncodeOutputPath(input_path, (kind >= 1 && kind <= 4) ? kExtensions[kind] : "UUE");
}

// A nonzero result from EncodeFile means success here.
std::string EncodeWithLibrary(const std::string& input_path, int kind) {
  // The library's result tells a failed encoding apart; it is not reported as done.
  if (EncodeFile(input_path, EncodeOutputPath(input_path, kind), kind, 0) != 0) return t::kDone;
  return t::kEncodeFailedPrefix + input_path;
}

std::string YencEncodeFile(const std::string& input_path) {
  const YencEncodeResult r = YencEncodeToFile(input_path, YencOutputPath(input_path));
  // Without a default label a compiler can warn of an unhandled status, which would get the
  // failure text below.
  switch (r.status) {
    case YencEncodeStatus::kWritten:
      return t::kDone;
    case YencEncodeStatus::kInputUnreadable:
      return t::kYencUnreadablePrefix + input_path;
    case YencEncodeStatus::kSameFile:
      return t::kYencSameFile;
    case YencEncodeStatus::kInputChanged:
    case YencEncodeStatus::kOutputFailed:
      break;
  }
  return t::kYencFailedPrefix + r.output_path;
}

}  // namespace mimkelv
