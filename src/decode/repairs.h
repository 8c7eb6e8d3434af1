// The rewrites of the inspection and of bare data: each reads one file and writes the repaired
// text to a target, which may be the file itself (replaced when complete) or a copy elsewhere.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mimkelv {

// True when four first lines look like encoded data without any header.
bool LooksLikeBareData(const std::vector<std::string>& first_four);

// Re-wraps source's fields into lines of 76 characters (the last one whatever is left) and puts
// them at target, which may be source itself.
bool RewrapInto(const std::string& source, const std::string& target);
inline bool RewrapTo76(const std::string& path) { return RewrapInto(path, path); }

// Writes the copy of bare data at source with a MIME header naming target: the lines from the
// first one longer than 50 characters on. The copy is dir/"1"name (name: source's), or a free
// name beside it when that is taken. Returns its path, or empty text.
std::string MakeDecodeCopyIn(const std::string& source, const std::string& dir,
                             const std::string& target);

// Rewrites source line by line into target (which may be source): edit returns the new text of
// a line, or nullopt to drop it. Every line is written with CR LF.
bool RewriteLinesInto(const std::string& source, const std::string& target,
                      const std::function<std::optional<std::string>(const std::string&)>& edit);

}  // namespace mimkelv
