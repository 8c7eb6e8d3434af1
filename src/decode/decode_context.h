// The shared state and the ports that every step of a decode run talks through.
#pragma once

#include "core/app_state.h"
#include "decode/decode_handovers.h"
#include "platform/dialogs.h"
#include "platform/program_control.h"
#include "platform/shell.h"

namespace mimkelv {

struct DecodeContext {
  AppState& state;
  Dialogs& dialogs;
  Shell& shell;
  ProgramControl& program;
  DecodeHandovers& handovers;
};

}  // namespace mimkelv
