/*
 * Looks up MIME types by file extension and extensions by MIME type in one table. Both directions
 * lower-case their input and scan from the top, so the table's text must be lower case and the
 * earliest match wins.
 */
#include "decenc/content_types.h"

#include "base/text.h"

namespace mimkelv::decenc {
namespace {

struct TypeEntry {
  const char* extension;  // the first entry of a type is its preferred extension
  const char* type;
};

// Order matters for types listed more than once: .zip has to stay ahead of .htx, or
// application/zip would yield .htx.
constexpr TypeEntry kTypes[] = {
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".jpe", "image/jpeg"},
    {".gif", "image/gif"},
    {".png", "image/png"},
    {".bmp", "image/bmp"},
    {".tif", "image/tiff"},
    {".tiff", "image/tiff"},
    {".ico", "image/x-icon"},
    {".webp", "image/webp"},
    {".txt", "text/plain"},
    {".htm", "text/html"},
    {".html", "text/html"},
    {".css", "text/css"},
    {".csv", "text/csv"},
    {".xml", "text/xml"},
    {".rtf", "application/rtf"},
    {".pdf", "application/pdf"},
    {".zip", "application/zip"},
    {".htx", "application/zip"},
    {".gz", "application/gzip"},
    {".tar", "application/x-tar"},
    {".doc", "application/msword"},
    {".xls", "application/vnd.ms-excel"},
    {".ppt", "application/vnd.ms-powerpoint"},
    {".mp3", "audio/mpeg"},
    {".wav", "audio/wav"},
    {".mid", "audio/midi"},
    {".ogg", "audio/ogg"},
    {".avi", "video/x-msvideo"},
    {".mpg", "video/mpeg"},
    {".mpeg", "video/mpeg"},
    {".mp4", "video/mp4"},
    {".mov", "video/quicktime"},
    {".eml", "message/rfc822"},
    {".hqx", "application/mac-binhex40"},
    {".exe", "application/octet-stream"},
    {".bin", "application/octet-stream"},
};

}  // namespace

std::string ContentTypeForName(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    // The extension includes its dot and starts at the last one, so "a.tar.gz" is looked up as
    // ".gz".
    const std::string ext = ToLowerAscii(name.substr(dot));
    for (const auto& e : kTypes)
      if (ext == e.extension) return e.type;
  }
  return "application/octet-stream";
}

std::string ExtensionForContentType(std::string_view content_type) {
  const std::string type = ToLowerAscii(content_type);
  // Answered before the scan because .exe precedes .bin in the table and would be returned for
  // this type.
  if (type == "application/octet-stream") return ".bin";
  // The whole string is compared, so a type with parameters, such as "text/html; charset=utf-8",
  // matches nothing and gets .bin.
  for (const auto& e : kTypes)
    if (type == e.type) return e.extension;
  return ".bin";
}

}  // namespace mimkelv::decenc
