// The ZIP unit's interface; the unit lives in archive/zip/, the one place that calls the ZIP
// library.
#pragma once

#include "archive/zip/zip_library.h"
