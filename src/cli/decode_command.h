// mimkelv-cli decode [-d DIR] FILE...: every encoded file found in each FILE, written into DIR
// (default: FILE's own directory) under its plain declared name; one output line per file.
#pragma once

#include "cli/command.h"

namespace mimkelv::cli {

Command DecodeCommand();

}  // namespace mimkelv::cli
