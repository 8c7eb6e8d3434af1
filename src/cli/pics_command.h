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
// the build has Qt; else, or when the module cannot be loaded, nullptr.
PictureLoader* CliPictureLoader();

}  // namespace mimkelv::cli
