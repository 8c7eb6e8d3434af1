// Paging through a directory in a picture window (the arrow keys): which picture is next or
// previous, and which ones to read ahead.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mimkelv {

enum class PageStep { kNext, kPrevious };

// The pictures a window of dir steps through, in the preview strip's order; the thumbnails a
// PICS file left in the folder are not among them.
std::vector<std::string> PagingNames(const std::string& dir);

// The name one step from name in names (ordered as PagingNames orders them); a name no longer
// listed steps from where it would stand. nullopt past either end: paging stops there.
std::optional<std::string> SteppedPicture(const std::vector<std::string>& names,
                                          const std::string& name, PageStep step);

// The neighbours worth reading ahead: the next one first, then the previous one.
std::vector<std::string> ReadAheadNames(const std::vector<std::string>& names,
                                        const std::string& name);

}  // namespace mimkelv
