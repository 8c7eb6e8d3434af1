/*
 * Carries dialog calls from a job's work to the interface side's dialogs through the job context.
 * A message is posted and the work goes on; the other calls block until there is an answer.
 */
#include "platform/job_dialogs.h"

namespace mimkelv {

void JobDialogs::Message(const std::string& text, const std::string& title) {
  // The strings are copied because the caller's may be gone when the box opens. ui refers to the
  // dialogs object itself, which must outlive the event; this adapter need not.
  context_.Post([&ui = ui_, text, title] { ui.Message(text, title); });
}

Answer JobDialogs::Ask(const std::string& text, const std::string& title, Buttons buttons,
                       Icon icon, Answer default_button) {
  // Callers must expect kCancel even from a box without a cancel button, such as kYesNo.
  return context_.Ask<Answer>(
      [&ui = ui_, text, title, buttons, icon, default_button] {
        return ui.Ask(text, title, buttons, icon, default_button);
      },
      Answer::kCancel);
}

std::optional<std::string> JobDialogs::Input(const std::string& prompt, const std::string& title,
                                             const std::string& default_text, bool masked) {
  return context_.Ask<std::optional<std::string>>(
      [&ui = ui_, prompt, title, default_text, masked] {
        return ui.Input(prompt, title, default_text, masked);
      },
      std::nullopt);
}

std::optional<Rgb> JobDialogs::ChooseColor(Rgb initial) {
  return context_.Ask<std::optional<Rgb>>([&ui = ui_, initial] { return ui.ChooseColor(initial); },
                                          std::nullopt);
}

}  // namespace mimkelv
