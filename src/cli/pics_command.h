// mimkelv-cli pics pack|list|unpack: PICS multi-picture files without the viewer.
#pragma once

#include <string>
#include <vector>

#include "cli/command.h"
#include "platform/picture_loader.h"

namespace mimkelv::cli {

Command PicsCommand();

// The same with the picture loader given (nullptr: thumbnails cannot be made).
int RunPics(const std::vector<std::string>& args, CommandIo& io, PictureLoader* loader);

// The loader of this build: QImage behind it when the build has Qt, else nullptr.
PictureLoader* CliPictureLoader();

}  // namespace mimkelv::cli
