// Port: message boxes, questions, input boxes and the colour dialog.
#pragma once

#include <optional>
#include <string>

#include "base/rgb.h"

namespace mimkelv {

enum class Buttons { kOk, kOkCancel, kYesNo, kYesNoCancel, kYesNoYesToAll };
enum class Icon { kNone, kInformation, kQuestion, kExclamation, kCritical };
enum class Answer { kOk, kCancel, kYes, kNo, kYesToAll };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A modal message box with an OK button; an empty title gives the program's caption.
  virtual void Message(const std::string& text, const std::string& title = {}) = 0;
  virtual Answer Ask(const std::string& text, const std::string& title, Buttons buttons, Icon icon,
                     Answer default_button) = 0;
  // An input box; nullopt when cancelled. A masked box hides what is typed.
  virtual std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                           const std::string& default_text, bool masked) = 0;
  virtual std::optional<Rgb> ChooseColor(Rgb initial) = 0;
};

}  // namespace mimkelv
