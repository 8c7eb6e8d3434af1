// The picture loader the in-process command tests hand to the pics command: QImage when the
// build has Qt, else nullptr. (The program itself loads it from a module beside it, which a test
// program does not have; cli_program_test checks that path.)
#pragma once

#include "platform/picture_loader.h"

namespace mimkelv::testing {

PictureLoader* TestPictureLoader();

}  // namespace mimkelv::testing
