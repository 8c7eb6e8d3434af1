// The one unit that talks to the ZIP library: counting and listing items, extracting named items
// into a directory, adding or replacing files and deleting named items, each with an optional
// password. Results are codes; ZipErrorText describes each.
#pragma once

#include "archive/zip/zip_errors.h"
#include "archive/zip/zip_extract_options.h"
#include "archive/zip/zip_item_info.h"
#include "archive/zip/zip_item_stream.h"
#include "archive/zip/zip_limits.h"
#include "archive/zip/zip_names.h"
#include "archive/zip/zip_reader.h"
#include "archive/zip/zip_writer.h"
