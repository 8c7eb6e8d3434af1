// mimkelv-cli pics pack|list|unpack: PICS multi-picture files without the viewer.
#pragma once

#include <string>
#include <vector>

#include "cli/command.h"
#include "platform/picture_loader.h"

namespace mimkelv::cli {

Command PicsCommand();

// Gives the picture loader when it is first needed (nullptr: thumbnails cannot be made).
using PictureLoaderSource = PictureLoader* (*)();

// The same with the picture loader's source given.
int RunPics(const std::vector<std::string>& args, CommandIo& io, PictureLoaderSource load);

// The loader of this build: QImage behind it, from the picture module beside the program, when
// the build has Qt; else, or when the module cannot be loaded, nullptr. Asked for first on the
// main thread, before any other thread reads a picture.
PictureLoader* CliPictureLoader();

// Ends the threads that the loader's work started (nothing when it was never loaded). The program
// calls it on the main thread once the command is done, before it exits: the exit handlers then
// find no thread still running.
void EndCliPictureLoader();

}  // namespace mimkelv::cli
