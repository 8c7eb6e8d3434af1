// mimkelv-cli decode [-d DIR] [--by-message] FILE...: every encoded file found in each FILE (a
// mailbox message by message, a folder of messages file by file), written into DIR (default:
// FILE's own directory, a folder itself) under its plain declared name; one output line per file.
#pragma once

#include "cli/command.h"

namespace mimkelv::cli {

Command DecodeCommand();

}  // namespace mimkelv::cli
