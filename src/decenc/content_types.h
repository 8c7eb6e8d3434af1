// File name extensions and MIME content types, both ways.
#pragma once

#include <string>
#include <string_view>

namespace mimkelv::decenc {

// "image/jpeg" for "cat.jpg"; "application/octet-stream" when the extension is unknown.
std::string ContentTypeForName(std::string_view name);

// ".jpg" for "image/jpeg"; ".bin" when the type is unknown.
std::string ExtensionForContentType(std::string_view content_type);

}  // namespace mimkelv::decenc
