// The picture viewer's logic behind the frame frmMDI: the files extracted from the PICS file now
// open, the picture-window numbers, opening PICS files and pictures, where a new picture window
// goes, the recent-directories submenu and the copy of a shown picture.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_state.h"
#include "pictures/pics_extract.h"
#include "platform/dialogs.h"
#include "platform/job_runner.h"

namespace mimkelv {

// The left preview strip tittwo, as the viewer drives it.
class PreviewStrip {
 public:
  virtual ~PreviewStrip() = default;
  // Shows the strip (made when missing) on the current directory, or on the PICS contents when
  // PreviewSource is 1 or 2.
  virtual void ShowPreviewStrip() = 0;
  virtual void ClosePreviewStrip() = 0;
  virtual bool PreviewStripExists() const = 0;
  virtual int PreviewStripWidth() const = 0;  // twips
};

// A name that ends in ".pics" in any letter case and is longer than those five characters.
bool IsPicsName(std::string_view name);

class PictureViewerLogic {
 public:
  // A PICS file is read as a job of jobs.
  PictureViewerLogic(AppState& state, Dialogs& dialogs, PreviewStrip& strip, JobRunner& jobs);
  ~PictureViewerLogic();

  // Deletes the open window's kind of files from TempDir, then reads the PICS file.
  void OpenPicsFile(const std::string& path);
  // Checks the file (a bad one is reported), extracts it into TempDir, sets PreviewSource,
  // makes TempDir current and shows the preview strip. A damaged file is said once. The file is
  // read by a job; a second file asked for meanwhile is ignored.
  void ReadPicsFile(const std::string& path);
  bool Reading() const { return job_ && job_->Running(); }
  void DeleteExtractedFiles();
  int NewPictureWindowNumber() { return ++windows_made_; }

  const std::vector<std::string>& ExtractedFiles() const { return extracted_; }

 private:
  void Extracted(const PicsExtraction& x);

  AppState& state_;
  Dialogs& dialogs_;
  PreviewStrip& strip_;
  JobRunner& jobs_;
  std::vector<std::string> extracted_;
  int windows_made_ = 0;
  std::unique_ptr<RunningJob> job_;  // last: let go before the rest
};

// The F2 entry: the current directory becomes AppDir's "new zip or htx files" when it exists.
void EnterPictureViewer(const AppState& state);
// The open window at its creation: from TempDir it moves to AppDir's "new zip or htx files"
// (made when missing). Returns the directory to show.
std::string OpenWindowStartDirectory(const AppState& state);

// What "Open" of the open window does with the selected name.
enum class OpenChoice { kPreviewStrip, kPicsFile, kPicture };
OpenChoice ChooseOpenAction(std::string_view selected_name);

// Where a new picture window goes (all in twips).
enum class PictureOrigin { kOpenWindow, kPreviewStrip };
struct PictureWindowPlace {
  int left = 0, top = 0, width = 0, height = 0;
};
struct ScreenTwips {
  int width = 0, height = 0;
};
PictureWindowPlace PlacePictureWindow(int natural_width_px, int natural_height_px, PictureOrigin origin,
                               int strip_width, ScreenTwips screen, int current_left,
                               int twips_per_pixel_x = 15, int twips_per_pixel_y = 15);

// The recent-directories submenu: 15 captions (entries 0 to 14), blank where no line is.
inline constexpr int kRecentEntries = 15;
inline constexpr int kClearRecentEntry = 16;
std::array<std::string, kRecentEntries> FillRecentDirectoriesMenu(const std::string& app_dir);
// What one line of the file shows: a native path whole; a drive-letter line from the character
// before its last ":".
std::string RecentDirectoryCaption(std::string_view line);
// Entry k chosen: 16 clears the file, a blank entry does nothing, a directory becomes current and
// is recorded, and the strip is made again on it. False when the directory could not be entered
// (said through dialogs).
bool ChooseRecentDirectory(int k, const std::string& caption, const std::string& app_dir,
                           Dialogs& dialogs, PreviewStrip& strip);

// "Copy here" of the copy window: the picture copied from its directory into target_dir. An
// existing target is replaced only when the user says so. False when nothing was copied.
bool SaveAsCopy(const std::string& source_dir, const std::string& file_name,
                const std::string& target_dir, Dialogs& dialogs);

}  // namespace mimkelv
