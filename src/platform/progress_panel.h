// Port: the "Please wait" window with its two progress bars (the overall one and one for the
// current file), each with a percentage label.
#pragma once

namespace mimkelv {

class ProgressPanel {
 public:
  virtual ~ProgressPanel() = default;
  virtual void Show(bool with_file_bar) = 0;
  // bar 0 is the overall bar, bar 1 the current file's; percent from 0 to 100.
  virtual void SetBar(int bar, int percent) = 0;
  virtual void Hide() = 0;
};

}  // namespace mimkelv
