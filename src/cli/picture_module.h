// The picture module's entry points, shared by the module and the program that loads it.
#pragma once

#include "platform/picture_loader.h"

namespace mimkelv::cli {

// Where the module lies, from the folder of the program (bin/): the same in the build and installed.
inline constexpr char kPictureModulePath[] = "../lib/mimkelv/mimkelv-cli-pictures.so";

// The loader. Called on the program's main thread, before any other thread reads a picture.
inline constexpr char kPictureModuleEntry[] = "mimkelv_cli_picture_loader";
using PictureModuleEntry = PictureLoader* (*)();

// Ends the threads that the loader's work started. Called once, on the main thread, when no
// thread uses the loader any more and before the program exits.
inline constexpr char kPictureModuleEnd[] = "mimkelv_cli_picture_module_end";
using PictureModuleEnd = void (*)();

}  // namespace mimkelv::cli
