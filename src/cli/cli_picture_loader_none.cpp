// A build without Qt has no picture decoder: PICS files are packed without thumbnails only.
#include "cli/pics_command.h"

namespace mimkelv::cli {

PictureLoader* CliPictureLoader() { return nullptr; }

void EndCliPictureLoader() {}

}  // namespace mimkelv::cli
