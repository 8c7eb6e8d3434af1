// The picture module's one entry point, shared by the module and the program that loads it.
#pragma once

#include "platform/picture_loader.h"

namespace mimkelv::cli {

// Where the module lies, from the folder of the program (bin/): the same in the build and installed.
inline constexpr char kPictureModulePath[] = "../lib/mimkelv/mimkelv-cli-pictures.so";
inline constexpr char kPictureModuleEntry[] = "mimkelv_cli_picture_loader";
using PictureModuleEntry = PictureLoader* (*)();

}  // namespace mimkelv::cli
