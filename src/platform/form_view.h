// Port: a window as the logic sees it — named controls with text, visibility, check state,
// place and colour. Names are the controls' design names ("Label3", "apt(1)", "xpth"); the window
// itself answers to its own name ("swit"), whose text is its caption. Places are in twips.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/rgb.h"

namespace mimkelv {

class FormView {
 public:
  virtual ~FormView() = default;
  virtual std::string Text(std::string_view name) const = 0;
  virtual void SetText(std::string_view name, const std::string& text) = 0;
  // The control's own visibility flag (a control inside a hidden panel may still be "visible").
  virtual bool Visible(std::string_view name) const = 0;
  virtual void SetVisible(std::string_view name, bool visible) = 0;
  virtual bool Checked(std::string_view name) const = 0;
  virtual void SetChecked(std::string_view name, bool checked) = 0;
  virtual int Left(std::string_view name) const = 0;
  virtual int Top(std::string_view name) const = 0;
  virtual void Move(std::string_view name, int left, int top) = 0;
  virtual void SetWidth(std::string_view name, int width) = 0;
  virtual void SetForeColor(std::string_view name, Rgb colour) = 0;
  virtual void SetBackColor(std::string_view name, Rgb colour) = 0;
  // The path shown by a drive, directory or file list.
  virtual std::string Path(std::string_view name) const = 0;
  virtual void SetPath(std::string_view name, const std::string& path) = 0;
  virtual void SetFocus(std::string_view name) = 0;
  virtual void SetEnabled(std::string_view name, bool enabled) = 0;
  // List boxes: their entries in order.
  virtual std::vector<std::string> Items(std::string_view name) const = 0;
  virtual void AddItem(std::string_view name, const std::string& text) = 0;
  virtual void ClearItems(std::string_view name) = 0;
};

}  // namespace mimkelv
