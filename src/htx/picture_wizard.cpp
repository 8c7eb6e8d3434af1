/*
 * Runs the wizard as a state machine on screen_.page: Forward and Back pick the next page, and Go
 * and the Enter methods set its heading, buttons and preview. HTX mode passes through pictures,
 * letters, titles, order and output, while PICS mode leaves out letters and titles. paths_ and
 * names_ run in parallel, titles_ and the caption files follow the same chosen order, and
 * new_order_ holds indices into it. Finish hands all this to a job or to the PICS writer, and
 * either one ends in Made.
 */
#include "htx/picture_wizard.h"

#include <algorithm>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "htx/htx_texts.h"
#include "htx/picture_book_job.h"

namespace mimkelv {

namespace t = htx_texts;

const char* WizardCaption(WizardMode mode) {
  return mode == WizardMode::kPics ? t::kPicsWizardCaption : t::kWizardCaption;
}

PictureWizard::PictureWizard(WizardMode mode, AppState& state, Dialogs& dialogs,
                             PicsWriter write_pics, JobRunner& jobs)
    : mode_(mode),
      state_(state),
      dialogs_(dialogs),
      write_pics_(std::move(write_pics)),
      jobs_(jobs) {
  screen_.forward_caption = t::kNextButton;
  // WizardScreen starts with empty bold and italic captions, so they are filled from the default
  // letters here.
  ShowLetters();
}

PictureWizard::~PictureWizard() = default;

// Unlike AddPictures this keeps a path that is listed twice; only empty lines are skipped.
void PictureWizard::AddFavoritePictures(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    paths_.push_back(line);
    names_.push_back(SplitPath(line).name);
  }
  // The forward button depends on the pictures on their own page only. On the welcome page it
  // stays on, and Forward works it out afresh when the pictures page is entered.
  if (screen_.page == WizardPage::kPictures) screen_.forward_enabled = !paths_.empty();
}

int PictureWizard::AddPictures(const std::string& dir, const std::vector<std::string>& names) {
  int added = 0;
  for (const std::string& name : names) {
    const std::string path = JoinPath(dir, name);
    // The whole path is compared, so pictures of one name from two folders both stay.
    // BookPictureNames gives the later one its own name when the order page opens.
    if (std::find(paths_.begin(), paths_.end(), path) != paths_.end()) continue;
    paths_.push_back(path);
    names_.push_back(name);
    ++added;
  }
  if (!paths_.empty()) screen_.forward_enabled = true;
  return added;
}

void PictureWizard::ResetPictures() {
  paths_.clear();
  names_.clear();
  screen_.forward_enabled = false;
}

// Must follow every change of letters_, since the screen holds no link to it. Each caption offers
// the opposite of the present state.
void PictureWizard::ShowLetters() {
  screen_.bold_caption = letters_.bold ? t::kNotBold : t::kBold;
  screen_.italic_caption = letters_.italic ? t::kNotItalic : t::kItalic;
  // The buttons go by the step on the scale, not the reported size: 8.25 counts as 8 and turns
  // "smaller" off, while 9.75 counts as 10 and leaves both on.
  const double s = ScaleSize(letters_.size);
  screen_.larger_enabled = s < 36;
  screen_.smaller_enabled = s > 8;
}

void PictureWizard::Larger() {
  letters_.size = LargerSize(letters_.size);
  ShowLetters();
}

void PictureWizard::Smaller() {
  letters_.size = SmallerSize(letters_.size);
  ShowLetters();
}

void PictureWizard::ToggleBold() {
  letters_.bold = !letters_.bold;
  ShowLetters();
}

void PictureWizard::ToggleItalic() {
  letters_.italic = !letters_.italic;
  ShowLetters();
}

void PictureWizard::ChooseBackground() {
  // Leaving the dialog without a colour changes nothing. Picking one sets colours_chosen_ even if
  // it equals the old colour, and the flag goes into the book's input.
  if (const std::optional<Rgb> c = dialogs_.ChooseColor(letters_.background)) {
    letters_.background = *c;
    colours_chosen_ = true;
  }
}

void PictureWizard::ChooseTextColour() {
  if (const std::optional<Rgb> c = dialogs_.ChooseColor(letters_.text)) {
    letters_.text = *c;
    colours_chosen_ = true;
  }
}

void PictureWizard::ResetLetters() {
  letters_ = LetterSettings{};  // ColoursChosen stays as it is
  ShowLetters();
  screen_.larger_enabled = screen_.smaller_enabled = true;
}

// Sets the page, its heading and the back button only. The forward button's caption and state are
// left to the caller, because they depend on how the page was reached.
void PictureWizard::Go(WizardPage page) {
  screen_.page = page;
  const bool htx = mode_ == WizardMode::kHtx;
  switch (page) {
    case WizardPage::kWelcome:
      screen_.heading.clear();
      break;
    case WizardPage::kPictures:
      screen_.heading = t::kStepOne;
      break;
    case WizardPage::kLetters:
      screen_.heading = t::kStepTwoLetters;
      break;
    case WizardPage::kTitles:
      screen_.heading = t::kStepThreeTitles;
      break;
    case WizardPage::kOrder:
      screen_.heading = htx ? t::kStepFourOrder : t::kStepTwoOrder;
      break;
    case WizardPage::kOutput:
      screen_.heading = htx ? t::kStepFiveHtx : t::kStepThreePics;
      break;
    case WizardPage::kClosed:
      break;
  }
  screen_.back_visible = htx && page != WizardPage::kWelcome && page != WizardPage::kPictures &&
                         page != WizardPage::kClosed;
}

// Starts the titles from the first picture, also when Back comes here from the order page. titles_
// has to be emptied because StoreCurrent appends; otherwise a second pass would leave two titles
// per picture.
void PictureWizard::EnterTitles() {
  Go(WizardPage::kTitles);
  titles_.clear();
  current_ = 0;
  screen_.preview = paths_.empty() ? std::string() : paths_[0];
  screen_.counter = std::string(t::kPicture) + "1" + t::kPageOf + std::to_string(paths_.size());
  screen_.next_picture_visible = paths_.size() > 1;
  screen_.next_picture_enabled = false;
  screen_.forward_enabled = false;
}

// The text itself is not looked at: any edit enables the button, and NextPicture and Forward
// refuse an empty title. With three pictures, current_ 0 and 1 enable the next-picture button and
// 2 enables the forward button.
void PictureWizard::TitleChanged(const std::string&) {
  const bool last = current_ + 1 >= static_cast<int>(paths_.size());
  if (last) {
    screen_.forward_enabled = true;
  } else {
    screen_.next_picture_enabled = true;
  }
}

// To be called once per picture, in chosen order, so that titles_[k] and caption file k belong to
// paths_[k].
void PictureWizard::StoreCurrent(const WizardInputs& in) {
  titles_.push_back((in.caption_above ? "1" : "0") + in.title);
  WriteCaptionFile(state_.TempDir, current_, in.caption);  // a failure leaves no caption
}

bool PictureWizard::NextPicture(const WizardInputs& in) {
  if (in.title.empty()) {
    dialogs_.Message(t::kTitleNeeded);
    return false;
  }
  const int m = static_cast<int>(paths_.size());
  // The last picture is stored by Forward when it leaves the page; storing it here too would add
  // its title twice.
  if (current_ + 1 >= m) return false;
  StoreCurrent(in);
  ++current_;
  if (current_ + 1 >= m) {
    screen_.forward_enabled = true;
    screen_.next_picture_enabled = false;
  }
  screen_.preview = paths_[current_];
  screen_.counter =
      std::string(t::kPicture) + std::to_string(current_ + 1) + t::kPageOf + std::to_string(m);
  return true;
}

// Begins with every picture in the new order, as chosen. The names from BookPictureNames differ
// from each other, which lets Drop and ShowNewOrderEntry find a picture by its name alone.
void PictureWizard::EnterOrder() {
  Go(WizardPage::kOrder);
  order_names_ = BookPictureNames(names_);
  new_order_names_ = order_names_;
  new_order_.clear();
  for (int i = 0; i < static_cast<int>(names_.size()); ++i) new_order_.push_back(i);
  screen_.preview.clear();
  screen_.order_single = names_.size() == 1;
  screen_.forward_caption = t::kNextButton;
  screen_.forward_enabled = true;
}

// Appends the selected pictures in chosen order, whatever order they were selected in. After
// ClearNewOrder, a selection of 2, 0, 2 gives 0, 2: the repeat is skipped, as is an index out of
// range.
void PictureWizard::Drop(const std::vector<int>& selected) {
  std::vector<int> sorted = selected;
  std::sort(sorted.begin(), sorted.end());
  for (int i : sorted) {
    if (i < 0 || i >= static_cast<int>(order_names_.size())) continue;
    const std::string& name = order_names_[i];
    if (std::find(new_order_names_.begin(), new_order_names_.end(), name) != new_order_names_.end())
      continue;
    new_order_names_.push_back(name);
    new_order_.push_back(i);
  }
}

void PictureWizard::ClearNewOrder() {
  new_order_names_.clear();
  new_order_.clear();
}

void PictureWizard::ShowChosen(int index) {
  if (index >= 0 && index < static_cast<int>(paths_.size())) screen_.preview = paths_[index];
}

// The index counts places in the new order, so the name there is looked up in order_names_ to get
// the picture's place in paths_.
void PictureWizard::ShowNewOrderEntry(int index) {
  if (index < 0 || index >= static_cast<int>(new_order_names_.size())) return;
  const auto it = std::find(order_names_.begin(), order_names_.end(), new_order_names_[index]);
  if (it != order_names_.end()) ShowChosen(static_cast<int>(it - order_names_.begin()));
}

void PictureWizard::EnterOutput() {
  Go(WizardPage::kOutput);
  const std::string dir = JoinPath(state_.AppDir, t::kNewFilesDir);
  if (!IsDirectory(dir)) MakeDirectory(dir);
  // If the folder is missing and cannot be made, the output goes to the application's own folder.
  output_dir_ = IsDirectory(dir) ? dir : state_.AppDir;
  screen_.forward_caption = t::kFinishButton;
  screen_.forward_enabled = false;
}

void PictureWizard::NameChanged(const std::string& name) {
  screen_.forward_enabled = !name.empty();
}

std::optional<std::string> PictureWizard::DirectoryBoxEdited(const std::string& text) {
  if (text == output_dir_) return std::nullopt;
  dialogs_.Message(t::kChangeDirOnLeft);
  return output_dir_;
}

bool PictureWizard::Finish(const WizardInputs& in) {
  const bool htx = mode_ == WizardMode::kHtx;
  const std::string name = htx ? HtxOutputName(in.name) : PicsOutputName(in.name);
  const std::string target = JoinPath(output_dir_, name);
  if (OutputNameTaken(target)) {
    dialogs_.Message(t::kExistsPrefix + name + t::kExistsSuffix);
    // Stays off until NameChanged reports an edited, non-empty name.
    screen_.forward_enabled = false;
    return false;
  }
  if (!htx) {
    if (!write_pics_) return false;
    screen_.working = true;
    // The writer is given no order, because Forward has already put paths_ and names_ into the new
    // one.
    write_pics_(paths_, names_, target, in.thumbnails,
                [this, alive = std::weak_ptr<bool>(alive_)](bool written) {
                  // The weak pointer does not keep the wizard alive; once it has expired, this
                  // must not be touched.
                  if (alive.expired()) return;
                  if (written) Go(WizardPage::kClosed);
                  Made(written);
                });
    return true;
  }
  PictureBookInput book;
  book.PicturePaths = paths_;
  book.PictureNames = names_;
  book.NewOrder = new_order_;
  book.PageTitles = titles_;
  // Captions come back from the files StoreCurrent wrote; a picture without a file gets an empty
  // list, so the indices still match paths_.
  for (std::size_t k = 0; k < paths_.size(); ++k)
    book.Captions.push_back(ReadCaptionFile(state_.TempDir, k));
  book.letters = letters_;
  book.ColoursChosen = colours_chosen_;
  book.output_dir = output_dir_;
  book.book_name = name;
  book.password = in.password;
  book.keep = in.keep;
  book.screen_width = screen_width;
  book.screen_height = screen_height;
  // Asked before the job starts, while the user is still on the output page and can change the
  // folder or the option.
  if (in.keep) {
    if (const std::optional<std::string> in_the_way = KeptFileInTheWay(book)) {
      dialogs_.Message(t::kExistsPrefix + *in_the_way + t::kExistsSuffix);
      return false;
    }
  }
  // Made on a copy of the state; what the making sets is taken over when it is over.
  struct Making {
    AppState state;
    PictureBookInput book;
    bool made = false;
  };
  // Shared by the work and the closing function, so it outlives this call and stays until both are
  // done with it.
  auto making = std::make_shared<Making>(Making{state_, std::move(book), false});
  screen_.working = true;
  job_ = jobs_.Start(
      [this, making](JobContext& context) {
        making->made = RunPictureBookJob(context, making->state, making->book, dialogs_);
      },
      [this, making] {
        // Only these four fields are taken over, also after a failure. Copying the whole state
        // back would undo whatever else changed in state_ during the making.
        const AppState& s = making->state;
        state_.SelectedName = s.SelectedName;
        state_.SelectedDir = s.SelectedDir;
        state_.WorkDir = s.WorkDir;
        state_.ArchivePassword = s.ArchivePassword;
        if (making->made) {
          dialogs_.Message(t::kDone);
          // The page is closed before Made runs, so that changed_ already finds the final screen.
          Go(WizardPage::kClosed);
        }
        Made(making->made);
      });
  return true;
}

// The result is not needed here: after a failure the page is still the output page, and clearing
// working lets the user try again.
void PictureWizard::Made(bool) {
  screen_.working = false;
  if (changed_) changed_();
}

bool PictureWizard::Forward(const WizardInputs& in) {
  // Keeps a second press of "Finish" from starting another making.
  if (screen_.working) return false;
  const bool htx = mode_ == WizardMode::kHtx;
  switch (screen_.page) {
    case WizardPage::kWelcome:
      Go(WizardPage::kPictures);
      screen_.forward_enabled = !paths_.empty();
      return true;
    case WizardPage::kPictures:
      if (paths_.empty()) return false;
      if (htx) {
        Go(WizardPage::kLetters);
      } else {
        EnterOrder();
      }
      return true;
    case WizardPage::kLetters:
      EnterTitles();
      return true;
    case WizardPage::kTitles:
      if (in.title.empty()) {
        dialogs_.Message(t::kTitleNeeded);
        return false;
      }
      StoreCurrent(in);
      EnterOrder();
      return true;
    case WizardPage::kOrder:
      // Comparing sizes is enough: EnterOrder and Drop admit only valid, distinct entries, so
      // equal sizes mean that each picture is there once.
      if (new_order_.size() != order_names_.size()) {
        dialogs_.Message(t::kOrderIncomplete);
        return false;
      }
      // For PICS the lists themselves are rearranged: a, b, c with new_order_ 2, 0, 1 become c, a,
      // b. new_order_ then turns into 0, 1, 2 so that it fits the new lists. HTX keeps the chosen
      // order, which its titles and caption files depend on.
      if (!htx) {
        std::vector<std::string> paths, names;
        for (int k : new_order_) {
          paths.push_back(paths_[k]);
          names.push_back(names_[k]);
        }
        paths_ = std::move(paths);
        names_ = std::move(names);
        for (std::size_t i = 0; i < new_order_.size(); ++i) new_order_[i] = static_cast<int>(i);
      }
      EnterOutput();
      return true;
    case WizardPage::kOutput:
      return Finish(in);
    case WizardPage::kClosed:
      return false;
  }
  return false;
}

void PictureWizard::Back() {
  if (mode_ != WizardMode::kHtx || screen_.working) return;
  switch (screen_.page) {
    case WizardPage::kLetters:
      Go(WizardPage::kPictures);
      screen_.forward_enabled = !paths_.empty();
      break;
    case WizardPage::kTitles:
      Go(WizardPage::kLetters);
      screen_.forward_enabled = true;
      break;
    case WizardPage::kOrder:
      EnterTitles();
      break;
    case WizardPage::kOutput:
      // Go is used instead of EnterOrder, which would throw away the order the user has arranged.
      Go(WizardPage::kOrder);
      screen_.forward_caption = t::kNextButton;
      screen_.forward_enabled = true;
      break;
    default:
      break;
  }
}

}  // namespace mimkelv
