// qpkelv FILE: decodes the quoted-printable content of FILE (the quoted-printable parts of a
// MIME message, or the whole file when it is bare quoted-printable text) into new files beside
// it. Nothing is overwritten: a taken name gets a free variant. Prints the path of each file
// written; errors go to err as one line naming the file and the reason.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace mimkelv::qpkelv {

// Exit status: 0 when every part was written, 1 when there was no quoted-printable content or
// a part failed, 2 on bad usage or an unreadable file.
int RunQpkelv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace mimkelv::qpkelv
