// The picture-book wizard HtxWiz as logic: its steps and headings, the chosen pictures, the
// letters, titles and captions, the page order and the output name. The window shows screen()
// after every call and hands in what the user typed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "htx/picture_book.h"
#include "platform/dialogs.h"
#include "platform/job_runner.h"

namespace mimkelv {

enum class WizardMode { kHtx, kPics };
// The wizard window's caption in mode.
const char* WizardCaption(WizardMode mode);

enum class WizardPage { kWelcome, kPictures, kLetters, kTitles, kOrder, kOutput, kClosed };

struct WizardScreen {
  WizardPage page = WizardPage::kWelcome;
  std::string heading;  // the step heading; empty on the welcome page
  std::string forward_caption;
  bool forward_enabled = true;
  bool back_visible = false;
  // Letters.
  bool larger_enabled = true;
  bool smaller_enabled = true;
  std::string bold_caption;
  std::string italic_caption;
  // Titles.
  std::string counter;
  bool next_picture_visible = false;
  bool next_picture_enabled = false;
  // The picture the preview shows (titles and order); empty for none.
  std::string preview;
  // Order: with one picture the lists and buttons are off and the note is shown.
  bool order_single = false;
  // The book or PICS file is being made: nothing else can be done meanwhile.
  bool working = false;
};

// What the user has typed and chosen on the current page.
struct WizardInputs {
  std::string title;
  std::string caption;
  bool caption_above = true;
  std::string name;
  std::string password;
  bool keep = false;
  bool thumbnails = false;
};

// Writes a PICS file with progress and then calls done, with true when it was written.
using PicsWriter = std::function<void(
    const std::vector<std::string>& paths, const std::vector<std::string>& names,
    const std::string& output, bool thumbnails, std::function<void(bool written)> done)>;

class PictureWizard {
 public:
  // The HTX book is made as a job of jobs.
  PictureWizard(WizardMode mode, AppState& state, Dialogs& dialogs, PicsWriter write_pics,
                JobRunner& jobs);
  ~PictureWizard();
  // changed runs when the screen changes of its own accord: when the book or PICS file that
  // "Finish" began is made (or could not be).
  void SetScreenChanged(std::function<void()> changed) { changed_ = std::move(changed); }

  WizardMode mode() const { return mode_; }
  const WizardScreen& screen() const { return screen_; }

  // The favorite-list starters: each line of the list is a full picture path.
  void AddFavoritePictures(const std::vector<std::string>& lines);

  // Step one. Adds dir/name for each name unless that exact path is chosen already; returns
  // how many were added.
  int AddPictures(const std::string& dir, const std::vector<std::string>& names);
  void ResetPictures();

  // Letters.
  void Larger();
  void Smaller();
  void ToggleBold();
  void ToggleItalic();
  void ChooseBackground();
  void ChooseTextColour();
  void ResetLetters();

  // Titles.
  void TitleChanged(const std::string& title);
  // False (and the title message) when the title is empty.
  bool NextPicture(const WizardInputs& in);

  // Order: entries are indices into the chosen order.
  void Drop(const std::vector<int>& selected);
  void ClearNewOrder();
  void ShowChosen(int index);
  void ShowNewOrderEntry(int index);
  // The names the order lists show (each picture's name in the book).
  const std::vector<std::string>& OrderNames() const { return order_names_; }

  // Output.
  void NameChanged(const std::string& name);
  void SetOutputDir(const std::string& dir) { output_dir_ = dir; }
  const std::string& output_dir() const { return output_dir_; }
  // The directory box was edited to text: unless it is the directory, says where to change it
  // and returns the directory to put back.
  std::optional<std::string> DirectoryBoxEdited(const std::string& text);

  // The forward button ("Next  >" / "Finish") and "<  Back". Forward returns false when it
  // stayed on its page; "Finish" returns true once the making has begun, and the screen then
  // changes when it is over.
  bool Forward(const WizardInputs& in);
  void Back();
  // "Cancel".
  void Cancel() { Go(WizardPage::kClosed); }

  const std::vector<std::string>& PicturePaths() const { return paths_; }
  const std::vector<std::string>& PictureNames() const { return names_; }
  const std::vector<std::string>& PageTitles() const { return titles_; }
  const std::vector<int>& NewOrder() const { return new_order_; }
  const std::vector<std::string>& NewOrderNames() const { return new_order_names_; }
  const LetterSettings& letters() const { return letters_; }
  bool ColoursChosen() const { return colours_chosen_; }
  int current() const { return current_; }

  // The screen's size in twips, for "index.r29".
  float screen_width = 28800;
  float screen_height = 16200;

 private:
  void Go(WizardPage page);
  void EnterTitles();
  void EnterOrder();
  void EnterOutput();
  void StoreCurrent(const WizardInputs& in);
  void ShowLetters();
  bool Finish(const WizardInputs& in);
  void Made(bool made);

  WizardMode mode_;
  AppState& state_;
  Dialogs& dialogs_;
  PicsWriter write_pics_;
  JobRunner& jobs_;
  std::function<void()> changed_;
  WizardScreen screen_;
  std::vector<std::string> paths_, names_, titles_, order_names_, new_order_names_;
  std::vector<int> new_order_;
  LetterSettings letters_;
  bool colours_chosen_ = false;
  int current_ = 0;
  std::string output_dir_;
  // A PICS file's writer answers after this wizard may have gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<RunningJob> job_;  // last: let go before the rest
};

}  // namespace mimkelv
