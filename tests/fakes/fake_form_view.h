// A window of named controls kept in maps, for logic tests. It knows only the names of the
// window it stands for (the list of that window's controls header, the window's own name first):
// touching any other name fails the test, as the real window would not have it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/form_view.h"

namespace mimkelv::testing {

// A control starts visible, enabled and unchecked at 0, 0, so a test has to set only what differs.
struct FakeControl {
  std::string text;
  bool visible = true;
  bool checked = false;
  int left = 0;
  int top = 0;
  int width = 0;
  Rgb fore{};
  Rgb back{};
  std::string path;
  bool enabled = true;
  std::vector<std::string> items;
};

// The virtual base lets a fake window derive from this class and from a window interface that also
// inherits FormView virtually, with a single FormView between them.
class FakeFormView : public virtual FormView {
 public:
  // The first name serves twice: as the window's name in failure messages and as a control, so the
  // caption can be set like any text. With an empty list, every name is refused.
  explicit FakeFormView(std::span<const std::string_view> names)
      : window_(names.empty() ? std::string() : std::string(names.front())) {
    for (std::string_view n : names) controls_.emplace(std::string(n), FakeControl{});
  }

  std::string Text(std::string_view n) const override { return Get(n).text; }
  void SetText(std::string_view n, const std::string& t) override { At(n).text = t; }
  bool Visible(std::string_view n) const override { return Get(n).visible; }
  void SetVisible(std::string_view n, bool v) override { At(n).visible = v; }
  bool Checked(std::string_view n) const override { return Get(n).checked; }
  void SetChecked(std::string_view n, bool c) override { At(n).checked = c; }
  int Left(std::string_view n) const override { return Get(n).left; }
  int Top(std::string_view n) const override { return Get(n).top; }
  void Move(std::string_view n, int l, int t) override {
    At(n).left = l;
    At(n).top = t;
  }
  void SetWidth(std::string_view n, int w) override { At(n).width = w; }
  void SetForeColor(std::string_view n, Rgb c) override { At(n).fore = c; }
  void SetBackColor(std::string_view n, Rgb c) override { At(n).back = c; }
  std::string Path(std::string_view n) const override { return Get(n).path; }
  void SetPath(std::string_view n, const std::string& p) override { At(n).path = p; }
  // At is called for its name check alone; after a failure focus still takes the unknown name.
  void SetFocus(std::string_view n) override {
    At(n);
    focus = std::string(n);
  }
  void SetEnabled(std::string_view n, bool e) override { At(n).enabled = e; }
  std::vector<std::string> Items(std::string_view n) const override { return Get(n).items; }
  void AddItem(std::string_view n, const std::string& t) override { At(n).items.push_back(t); }
  void ClearItems(std::string_view n) override { At(n).items.clear(); }

  // Public so that tests can read what has no getter, such as width or colours. An unknown name
  // fails the test but yields a blank scratch control, reset on each such call, so the caller can
  // carry on.
  FakeControl& At(std::string_view n) {
    const auto it = controls_.find(n);
    if (it != controls_.end()) return it->second;
    Refuse(n);
    return unknown_ = FakeControl{};
  }
  // The reading side of At. An unknown name reads as a default control, so Visible gives true
  // besides the failure.
  const FakeControl& Get(std::string_view n) const {
    const auto it = controls_.find(n);
    if (it != controls_.end()) return it->second;
    Refuse(n);
    static const FakeControl none;
    return none;
  }

  std::string focus;

 private:
  // ADD_FAILURE doesn't leave the function, which is why both lookups still need something to
  // return.
  void Refuse(std::string_view n) const {
    ADD_FAILURE() << "window " << window_ << " has no control named \"" << n << "\"";
  }

  std::string window_;
  // std::less<> lets find take a string_view without building a string. Entries are added in the
  // constructor only, so references from At stay valid.
  std::map<std::string, FakeControl, std::less<>> controls_;
  FakeControl unknown_;
};

}  // namespace mimkelv::testing
