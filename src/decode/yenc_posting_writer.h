// Private to the part collector: writing one yEnc posting from the copies of its parts chosen.
#pragma once

#include "decode/posting_kind.h"
#include "decode/yenc_part_decoder.h"
#include "decode/yenc_postings.h"

namespace mimkelv::part_collector_internal {

// Decodes the parts chosen in order into a hidden temporary, the bytes no part gave (a gap, a
// short part) as zeros so that the others stay in place. It takes the posting's name (or a free
// variant of it) when every part and the whole file's CRC passed; else, and when parts were
// missing (o.problems already names them), it is kept as NAME.damaged (o.damaged). Problems are
// added to o. advance: the parts' progress is told here.
void WriteYencPosting(FinishContext& context, YencPartDecoder& decoder, const YencChoice& choice,
                      const YencLayout& layout, bool advance, PostingOutcome& o);

}  // namespace mimkelv::part_collector_internal
