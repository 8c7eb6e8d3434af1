/*
 * Decodes yEnc one byte at a time, and passes block calls on to the active level's decoder. The
 * vector decoders use the scalar loop for rare cases and for the end of a block, so it must be
 * able to start and stop anywhere: the column comes from state and goes back to it, and a sequence
 * cut off by the block's end stays unconsumed unless at_end is set.
 */
#include "yenc/yenc_decode_kernel.h"

#include "yenc/yenc_kernel_levels.h"
#include "yenc/yenc_kernels.h"

namespace mimkelv {

namespace {

inline bool IsBreak(std::uint8_t c) { return c == '\r' || c == '\n'; }

}  // namespace

YencDecodeStep YencDecodeBlockScalar(const std::uint8_t* in, std::size_t n, bool at_end,
                                     std::uint8_t* out, YencDecodeState& state) {
  YencDecodeStep step;
  if (state.ended) return step;
  std::size_t i = 0;
  std::size_t o = 0;
  std::uint64_t column = state.column;
  while (i < n) {
    const std::uint8_t c = in[i];
    if (IsBreak(c)) {
      ++i;
      column = 0;
      continue;
    }
    if (c == ' ') {
      // Whether a blank is padding depends on the next two bytes, so it waits until both are
      // there.
      if (i + 2 >= n && !at_end) break;
      if (i + 2 < n && in[i + 1] == ' ' && IsBreak(in[i + 2]) &&
          YencBlankPairIsPadding(column, state.line_limit)) {
        i += 3;
        column = 0;
        continue;
      }
      // 32 - 42 wraps round to 246.
      out[o++] = 246;
      ++i;
      ++column;
      continue;
    }
    if (c == '=') {
      // "=yen" takes four bytes, so with fewer in hand the "=" cannot be judged yet.
      if (i + 3 >= n && !at_end) break;
      if (i + 1 >= n) {  // a lone "=" ends the file: nothing to escape
        ++i;
        continue;
      }
      const std::uint8_t e = in[i + 1];
      // i stays on the "=", so the caller finds the end line at in + consumed.
      if (e == 'y' && i + 3 < n && in[i + 2] == 'e' && in[i + 3] == 'n') {
        state.ended = true;
        break;
      }
      out[o++] = static_cast<std::uint8_t>(e - 106);
      i += 2;
      // An escaped CR or LF is written as data but still restarts the column.
      column = IsBreak(e) ? 0 : column + 2;
      continue;
    }
    if (c == '.' && state.newsreader && column == 0) {
      if (i + 1 >= n && !at_end) break;
      const std::size_t used = (i + 1 < n && in[i + 1] == '.') ? 2 : 1;
      out[o++] = 4;
      i += used;
      column += used;
      continue;
    }
    out[o++] = static_cast<std::uint8_t>(c - 42);
    ++i;
    ++column;
  }
  state.column = column;
  step.consumed = i;
  step.written = o;
  return step;
}

YencDecodeStep YencDecodeBlock(const std::uint8_t* in, std::size_t n, bool at_end,
                               std::uint8_t* out, YencDecodeState& state) {
  return YencKernelTables().Active().decode(in, n, at_end, out, state);
}

}  // namespace mimkelv
