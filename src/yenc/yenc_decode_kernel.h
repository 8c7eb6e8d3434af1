// The yEnc data kernel: turns yEnc text back into bytes, buffer to buffer, in any blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mimkelv {

// Carried from one call to the next.
struct YencDecodeState {
  bool newsreader = false;       // undo the doubling of a "." at a line start
  std::uint64_t line_limit = 0;  // the posting's "line=" value; 0 when it has none
  std::uint64_t column = 0;      // bytes since the last CR or LF (escaped or not) or the data start
  bool ended = false;            // "=yen" was met; nothing after it is data
};

// Whether two blanks that start at this column and end a line are padding. An encoder ends a line
// as soon as it holds line_limit characters, one more when an escape pair reaches the limit, so a
// line of at most line_limit + 1 characters is taken as written and keeps its blanks. News
// programs pad whole lines: their pair starts at or past line_limit. Without a limit every such
// pair is padding.
inline bool YencBlankPairIsPadding(std::uint64_t column, std::uint64_t line_limit) {
  return line_limit == 0 || column >= line_limit;
}

struct YencDecodeStep {
  std::size_t consumed = 0;  // input bytes used; the rest must be offered again
  std::size_t written = 0;   // output bytes
};

// Decodes in[0, n) into out (room for n bytes). Without at_end, up to three bytes at the end may
// stay unconsumed because their meaning depends on the bytes that follow; with at_end everything
// up to "=yen" (or the end) is used. The bytes are those of one pass over the whole input:
//   CR or LF                     a line break, dropped
//   blank blank, line break      dropped when YencBlankPairIsPadding (added in transit)
//   "=" "yen"                    the end of the data
//   "=" e                        e - 106
//   "." "." at a line start      4 once, in the newsreader variant
//   any other byte c             c - 42
// Runs the kernel of the active level (YencKernelTables()); every kernel gives the same bytes.
YencDecodeStep YencDecodeBlock(const std::uint8_t* in, std::size_t n, bool at_end,
                               std::uint8_t* out, YencDecodeState& state);

}  // namespace mimkelv
