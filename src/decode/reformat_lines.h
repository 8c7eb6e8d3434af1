// The rewrites behind the reformatters and the naming window: a new file beside a troubled
// encoded file, either with its lines split at "<BR>" or with a MIME header above its data.
// Both stream the input, so memory stays small whatever the size of the file or of one line.
#pragma once

#include <string>
#include <vector>

namespace mimkelv {

// The four lines that name bare Base64 data: Content-Type, Content-Transfer-Encoding,
// Content-Disposition with name in double quotes, and an empty line.
std::vector<std::string> MimeHeaderLines(const std::string& name);

// Writes every line of source to target ended by CR LF; each "<BR>" (in capitals) ends a line
// as well. target must not exist; it appears complete or not at all. False on any failure.
bool WriteBrLinesSplit(const std::string& source, const std::string& target);

// Writes MimeHeaderLines(name), then the lines of source from the first one longer than 50
// characters to the end, each ended by CR LF. Same rules for target as above.
bool WriteWithMimeHeader(const std::string& source, const std::string& target,
                         const std::string& name);

}  // namespace mimkelv
