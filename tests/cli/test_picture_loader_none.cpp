/*
 * Gives no loader, so tests that need decoded pictures are skipped.
 */
#include "cli/test_picture_loader.h"

namespace mimkelv::testing {

PictureLoader* TestPictureLoader() { return nullptr; }

}  // namespace mimkelv::testing
