// Dialogs that record every message and answer from a script.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace mimkelv::testing {

class FakeDialogs : public Dialogs {
 public:
  struct Shown {
    std::string text;
    std::string title;
  };

  void Message(const std::string& text, const std::string& title) override {
    messages.push_back({text, title});
  }
  Answer Ask(const std::string& text, const std::string& title, Buttons b, Icon i,
             Answer d) override {
    questions.push_back({text, title});
    if (while_asking) while_asking();
    last_buttons = b;
    last_icon = i;
    last_default = d;
    if (answers.empty()) return d;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                   const std::string&, bool masked) override {
    inputs.push_back({prompt, title});
    last_masked = masked;
    if (typed.empty()) return std::nullopt;
    auto t = typed.front();
    typed.pop_front();
    return t;
  }
  std::optional<Rgb> ChooseColor(Rgb) override { return colour; }

  std::vector<Shown> messages, questions, inputs;
  std::deque<Answer> answers;
  std::deque<std::optional<std::string>> typed;
  std::optional<Rgb> colour;
  Buttons last_buttons = Buttons::kOk;
  Icon last_icon = Icon::kNone;
  Answer last_default = Answer::kOk;
  bool last_masked = false;
  // Runs while a question is up: a test looks at the windows as the user sees them then.
  std::function<void()> while_asking;
};

}  // namespace mimkelv::testing
