// The ZIP library's error numbers as the unit's results.
#pragma once

#include "archive/zip/zip_errors.h"

namespace mimkelv {

ZipCode FromLibzip(int libzip_error);

}  // namespace mimkelv
