// What a file that decoded well still needs to tell: base64 whose close delimiter never came but
// whose data ends as whole data ends, a name in a charset unknown here.
#pragma once

#include <string>
#include <vector>

#include "decenc/attachment.h"
#include "decode/decode_events.h"

namespace mimkelv {

// The warnings about attachment, written as the file named placed_name.
std::vector<DecodeWarning> WarningsOfDecodedFile(const decenc::Attachment& attachment,
                                                 const std::string& placed_name);

}  // namespace mimkelv
