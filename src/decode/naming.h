// The naming window's work (Form4 in its naming role): the kind of file the user chose and the
// decode copy with a MIME header that names the decoded file.
#pragma once

#include <string>

#include "core/app_state.h"
#include "platform/dialogs.h"
#include "platform/form_view.h"
#include "platform/program_control.h"

namespace mimkelv {

// The chosen extension: the typed one in Text1 (with a "." put in front when missing), else the
// caption of the checked option among Option1(1) to Option1(5), else empty.
std::string ChosenExtension(const FormView& form);

// "OK": asks for a name, writes the decode copy "1" & name beside DecodeSourcePath (a free
// variant when that name is taken) and ends the program. Returns true when the window stays
// open because no kind was chosen.
bool NamingOk(AppState& state, const FormView& form, Dialogs& dialogs, ProgramControl& program);

}  // namespace mimkelv
