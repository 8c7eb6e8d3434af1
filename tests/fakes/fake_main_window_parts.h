// The main window's parts that other subsystems use, as a recorded fake: what each part was last
// told, for the logic tests of those subsystems. A choice the panel does not have fails the test,
// as the real window has no such control.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/main_window_parts.h"

namespace mimkelv::testing {

// The logic under test comes in through the overrides, while a test reads and presets the public
// fields directly. Such direct writes skip the index checks.
class FakeCreatePanelParts : public CreatePanelParts {
 public:
  void ShowCreatePanel(bool s) override { shown = s; }
  void ShowOptionFrame(bool s) override { option_frame_shown = s; }
  void ShowEncodingFrame(bool s) override { encoding_frame_shown = s; }
  void ClearOptionChoice(int i) override {
    // Choices run from 1 to 5, so 0 fails as well. ADD_FAILURE does not stop the test, and the
    // line below still runs.
    if (i < 1 || i > 5) ADD_FAILURE() << "the option frame has no choice Opti(" << i << ")";
    option_checked[i] = false;
  }
  // Looks up with find because the method is const and operator[] would insert. A choice that
  // never got a caption reads as empty text.
  std::string EncodingChoiceCaption(int i) const override {
    Encoding(i);
    const auto it = encoding_captions.find(i);
    return it == encoding_captions.end() ? std::string() : it->second;
  }
  void SetEncodingChoiceCaption(int i, const std::string& c) override {
    Encoding(i);
    encoding_captions[i] = c;
  }
  EncodingChoiceSet EncodingSet() const override { return encoding_set; }
  void SetEncodingSet(EncodingChoiceSet set) override { encoding_set = set; }
  // Stores false instead of erasing, so the choice has an entry afterwards even if it was never
  // ticked.
  void ClearEncodingChoice(int i) override {
    Encoding(i);
    encoding_checked[i] = false;
  }
  void SetHeading(const std::string& t) override { heading = t; }
  CreateStep Step() const override { return step; }
  std::string StepText() const override { return step_text; }
  void SetStep(CreateStep s, const std::string& t) override {
    step = s;
    step_text = t;
  }
  void SetNextCaption(const std::string& c) override { next_caption = c; }
  // Counted, not flagged, so a test can tell one call from two.
  void FocusNext() override { ++next_focused; }
  void MakeNextDefault() override { ++next_made_default; }
  std::string DirectoryPath() const override { return dir; }
  // The second of the pair is the top: after PlaceControl(c, 120, 300) this gives 300 and Left
  // gives 120. A control that was never placed reports 0.
  int ControlTop(CreatePanelControl c) const override {
    const auto it = places.find(c);
    return it == places.end() ? 0 : it->second.second;
  }
  void PlaceControl(CreatePanelControl c, int left, int top) override { places[c] = {left, top}; }
  int Left(CreatePanelControl c) const {
    const auto it = places.find(c);
    return it == places.end() ? 0 : it->second.first;
  }

  // The panel and both frames start visible, so hiding them shows as a change.
  bool shown = true;
  bool option_frame_shown = true;
  bool encoding_frame_shown = true;
  std::map<int, bool> option_checked;    // Opti(i)
  std::map<int, bool> encoding_checked;  // Option2(i)
  std::map<int, std::string> encoding_captions;
  CreateStep step = CreateStep::kChooseDirectory;
  EncodingChoiceSet encoding_set = EncodingChoiceSet::kEncoders;
  std::string heading, step_text, next_caption, dir;
  int next_focused = 0;
  int next_made_default = 0;
  std::map<CreatePanelControl, std::pair<int, int>> places;  // left, top

 private:
  // Shared check for the methods that take an encoding choice: 0, 1, 2 and 4 pass, 3 fails the
  // test.
  static void Encoding(int i) {
    if (i != 0 && i != 1 && i != 2 && i != 4)
      ADD_FAILURE() << "the encoding frame has no choice Option2(" << i << ")";
  }
};

// Holds its panel as a separate member, so panel state is read through create and window state
// from the fields here.
class FakeMainWindowParts : public MainWindowParts {
 public:
  void SetFileLabel(const std::string& t) override { file_label = t; }
  // Keeps the last text and the history together. A test that assigns status_line itself adds
  // nothing to status_lines.
  void SetStatusLine(const std::string& t) override {
    status_line = t;
    status_lines.push_back(t);
  }
  void ShowOptionPanel() override { ++option_panel_shown; }
  void SetStarFieldRunning(bool r) override { star_running = r; }
  void ClearMainOptions() override { ++options_cleared; }
  void ShowProgressStrip(bool s) override { strip_shown = s; }
  void SetProgressLeft(int twips) override { progress_lefts.push_back(twips); }
  // Refers to the member, so the reference is valid only while this fake lives.
  CreatePanelParts& CreatePanel() override { return create; }

  std::string file_label, status_line;
  std::vector<std::string> status_lines;  // every text the status line was given, in order
  int option_panel_shown = 0;
  bool star_running = true;
  int options_cleared = 0;
  bool strip_shown = false;
  std::vector<int> progress_lefts;
  FakeCreatePanelParts create;
};

}  // namespace mimkelv::testing
