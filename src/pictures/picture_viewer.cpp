/*
 * Carries a PICS file from disk to the preview strip, and holds the free functions around the
 * viewer's windows, recent directories and picture copies. OpenPicsFile clears matching files from
 * TempDir and hands over to ReadPicsFile, whose job extracts the pictures; its completion step
 * reports trouble or calls Extracted, which updates the shared AppState and shows the strip. The
 * process's current directory is shared state too: several functions here change it, and the strip
 * takes its directory from it.
 */
#include "pictures/picture_viewer.h"

#include <filesystem>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "base/text_files.h"
#include "chooser/file_chooser.h"
#include "chooser/recent_directories.h"
#include "pictures/pics_extract.h"
#include "pictures/pics_texts.h"

namespace mimkelv {

namespace t = pics_texts;

// The length test keeps a bare ".pics" out, while "a.PICS" passes.
bool IsPicsName(std::string_view name) {
  return CharCount(name) > 5 && ToLowerAscii(LastChars(name, 5)) == ".pics";
}

PictureViewerLogic::PictureViewerLogic(AppState& state, Dialogs& dialogs, PreviewStrip& strip,
                                       JobRunner& jobs)
    : state_(state), dialogs_(dialogs), strip_(strip), jobs_(jobs) {}

PictureViewerLogic::~PictureViewerLogic() = default;

void PictureViewerLogic::OpenPicsFile(const std::string& path) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(state_.TempDir, ec)) {
    if (e.is_regular_file(ec) && MatchesPattern(e.path().filename().string(), t::kOpenPattern)) {
      RemoveFile(e.path().string());  // a file in use elsewhere stays; the reading goes on
    }
  }
  ReadPicsFile(path);
}

void PictureViewerLogic::ReadPicsFile(const std::string& path) {
  if (Reading()) return;
  struct Read {
    PicsReadStatus probed = PicsReadStatus::kCannotRead;
    PicsExtraction x;
  };
  // Shared by the two lambdas below, so the result outlives this call: the first fills it and the
  // second reads it.
  auto read = std::make_shared<Read>();
  job_ = jobs_.Start(
      [read, path, dir = state_.TempDir](JobContext&) {
        // The index is checked before extraction, so a file that fails here puts nothing into
        // TempDir. The directory was copied when the job was started, which keeps the work from
        // reading state_.
        read->probed = ReadPicsIndex(path).status;
        if (read->probed == PicsReadStatus::kOk)
          read->x = ExtractPics(path, dir, /*with_thumbnails=*/true, ExistingFiles::kReplace);
      },
      [this, read] {
        // An unknown kind ends without a message; other failures, from the index or from the
        // extraction, are reported.
        if (read->probed == PicsReadStatus::kUnknownKind) return;
        if (read->probed != PicsReadStatus::kOk || read->x.status != PicsReadStatus::kOk) {
          dialogs_.Message(t::kNotPicsFile);
          return;
        }
        Extracted(read->x);
      });
}

void PictureViewerLogic::Extracted(const PicsExtraction& x) {
  // The source and the current directory must both be set before ShowPreviewStrip, which chooses
  // its contents by them.
  state_.PreviewSource = x.kind == PicsKind::kWithThumbnails ? 2 : 1;
  // Appended rather than replaced, so DeleteExtractedFiles also covers what earlier PICS files
  // left.
  extracted_.insert(extracted_.end(), x.names.begin(), x.names.end());
  std::error_code ec;
  std::filesystem::current_path(state_.TempDir, ec);
  // Whatever was left out, in one message.
  std::vector<std::string> parts;
  if (x.records_left_out > 0)
    parts.push_back(std::string(t::kPicturesLeftOut) + " " + std::to_string(x.records_left_out));
  if (x.records_cut_short) parts.push_back(t::kRecordsCutShort);
  if (!x.cut_short.empty()) {
    std::string text = t::kDamagedFile;
    for (const auto& name : x.cut_short) text += "\n" + name;
    parts.push_back(std::move(text));
  }
  if (!parts.empty()) {
    std::string text = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) text += "\n\n" + parts[i];
    dialogs_.Message(text);
  }
  strip_.ShowPreviewStrip();
}

void PictureViewerLogic::DeleteExtractedFiles() {
  state_.PreviewSource = 0;
  // The list holds names relative to TempDir, not full paths.
  for (const auto& name : extracted_) RemoveFile(JoinPath(state_.TempDir, name));
  extracted_.clear();
}

void EnterPictureViewer(const AppState& state) {
  std::error_code ec;
  // With an error code passed, a missing directory leaves the current one as it was instead of
  // throwing.
  std::filesystem::current_path(JoinPath(state.AppDir, t::kNewFilesDir), ec);
}

std::string OpenWindowStartDirectory(const AppState& state) {
  std::error_code ec;
  const auto current = std::filesystem::current_path(ec);
  // Compares the directories themselves, not their spelling, so another path to TempDir also
  // matches. If the new directory cannot be made, the current one is returned after all.
  if (!ec && !state.TempDir.empty() &&
      std::filesystem::equivalent(current, state.TempDir, ec)) {
    const std::string dir = JoinPath(state.AppDir, t::kNewFilesDir);
    MakeDirectory(dir);
    if (IsDirectory(dir)) {
      std::filesystem::current_path(dir, ec);
      return dir;
    }
  }
  return current.string();
}

OpenChoice ChooseOpenAction(std::string_view selected_name) {
  if (selected_name.empty()) return OpenChoice::kPreviewStrip;
  if (IsPicsName(selected_name)) return OpenChoice::kPicsFile;
  return OpenChoice::kPicture;
}

PictureWindowPlace PlacePictureWindow(int natural_width_px, int natural_height_px, PictureOrigin origin,
                               int strip_width, ScreenTwips screen, int current_left,
                               int twips_per_pixel_x, int twips_per_pixel_y) {
  PictureWindowPlace p;
  p.width = natural_width_px * twips_per_pixel_x + 120;
  p.height = natural_height_px * twips_per_pixel_y + 500;
  p.top = 0;
  if (origin == PictureOrigin::kOpenWindow) {
    // The strip's width is kept free on the left and a margin on the right. With a strip of 1455
    // and a screen of 15360 by 11520, a 1024 by 768 picture at 15 twips asks for 15480 by 12020
    // and gets 13405 by 10170.
    p.left = strip_width;
    if (p.height > screen.height - 1350) p.height = screen.height - 1350;
    if (p.width + strip_width > screen.width - 500) p.width = screen.width - strip_width - 500;
  } else {
    p.left = current_left;
    // The window keeps its left edge unless the strip would cover it; one too wide for the room
    // beside the strip is narrowed and moved back to the strip's edge.
    if (strip_width > p.left) p.left = strip_width;
    if (p.height > screen.height - 1300) p.height = screen.height - 1300;
    if (p.width + strip_width > screen.width - 200) {
      p.width = screen.width - strip_width - 200;
      p.left = strip_width;
    }
  }
  return p;
}

std::string RecentDirectoryCaption(std::string_view line) {
  if (line.empty() || line.front() == '/') return std::string(line);
  const auto colon = line.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::string(line);
  // Starts at the drive letter: "3=C:\PICS" has its colon at index 3, so the caption is "C:\PICS".
  // A colon at index 0 has nothing before it, and such a line is returned whole above.
  return std::string(line.substr(colon - 1));
}

std::array<std::string, kRecentEntries> FillRecentDirectoriesMenu(const std::string& app_dir) {
  std::array<std::string, kRecentEntries> captions;
  const auto lines = ReadLines(RecentDirectoriesPath(app_dir));
  // Lines past the fifteenth are dropped. Unfilled captions stay empty, which
  // ChooseRecentDirectory takes as nothing to do.
  for (std::size_t k = 0; k < lines.size() && k < captions.size(); ++k) {
    captions[k] = RecentDirectoryCaption(lines[k]);
  }
  return captions;
}

bool ChooseRecentDirectory(int k, const std::string& caption, const std::string& app_dir,
                           Dialogs& dialogs, PreviewStrip& strip) {
  if (k == kClearRecentEntry) {
    ClearRecentDirectories(app_dir);
    return true;
  }
  if (caption.empty()) return true;
  std::error_code ec;
  std::filesystem::current_path(caption, ec);
  // Returns before the strip is touched, so a failed choice leaves it and the current directory
  // unchanged.
  if (ec) {
    dialogs.Message(t::kDirectoryGone + caption);
    return false;
  }
  strip.ClosePreviewStrip();
  strip.ShowPreviewStrip();
  // The real name: the file system tells letter cases apart.
  RecordRecentDirectory(app_dir, std::filesystem::current_path(ec).string());
  return true;
}

bool SaveAsCopy(const std::string& source_dir, const std::string& file_name,
                const std::string& target_dir, Dialogs& dialogs) {
  const std::string source = JoinPath(source_dir, file_name);
  const std::string target = JoinPath(target_dir, file_name);
  std::error_code ec;
  // Copying a file onto itself is refused silently. A target that does not exist also gives false
  // here, with the error code set, and the copy goes on.
  if (std::filesystem::equivalent(source, target, ec)) return false;
  if (FileExists(target)) {
    if (dialogs.Ask(target + t::kReplaceIt, t::kCopyCaption, Buttons::kYesNo, Icon::kQuestion,
                    Answer::kNo) != Answer::kYes) {
      return false;
    }
    // The copy goes to a work file first, and the existing target is replaced only once that copy
    // has succeeded. If either step fails, the work file is removed and control falls through to
    // the message below.
    const std::string work = TempSiblingPath(target);
    if (CopyFileExact(source, work) && ReplaceFile(work, target)) return true;
    RemoveFile(work);
  } else if (CopyFileExact(source, target)) {
    return true;
  }
  dialogs.Message(t::kCopyFailed + target_dir);
  return false;
}

}  // namespace mimkelv
