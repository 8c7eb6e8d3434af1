/*
 * Joins the chosen parts of a posting into one temporary file while a running CRC follows each
 * byte, zeros included. Parts are decoded straight into the file, and absent bytes become zeros so
 * that later offsets hold. A failed check adds a line to the outcome's problems and the writing
 * goes on. That list, which the caller may have begun, decides which name the file takes.
 */
#include "decode/yenc_posting_writer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/atomic_file.h"
#include "base/path_rules.h"
#include "decenc/attachment.h"
#include "decenc/names.h"
#include "decode/decode_texts.h"
#include "yenc/crc32.h"

namespace mimkelv::part_collector_internal {
namespace {

// Writes n zero bytes; the file's CRC goes on over them.
bool WriteZeros(AtomicFileWriter& file, std::uint64_t n, std::uint32_t* crc) {
  static const std::uint8_t kZeros[4096] = {};
  // 10000 bytes go as 4096, 4096 and 1808; zero bytes write nothing and succeed.
  while (n > 0) {
    const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(n, sizeof kZeros));
    if (!file.Write(kZeros, step)) return false;
    *crc = Crc32(*crc, kZeros, step);
    n -= step;
  }
  return true;
}

// The problem line of a part that failed its checks.
std::string PartFailure(const PostingOutcome& o, const YencPart& p, YencVerdict verdict,
                        const YencLayout& layout) {
  // Without a declared number the position gives it: with a cut of 1000, first 2001 is part 3.
  const std::uint64_t number = p.number.value_or(layout.NumberOf(p.first));
  // The CRC of joined parts is their last one's.
  if (verdict == YencVerdict::kCrcError)
    return PartProblem(o.name, p.tail_bytes ? p.tail_number : number, decode_texts::kPartCrcError);
  return PartProblem(o.name, number, decode_texts::kPartDamaged);
}

// The parts' bytes in order into file; false on a read or write failure, or a cancel.
bool WriteParts(FinishContext& context, YencPartDecoder& decoder, const YencChoice& choice,
                const YencLayout& layout, bool advance, AtomicFileWriter& file, PostingOutcome& o,
                std::optional<std::uint32_t>* file_crc, std::uint32_t* crc) {
  std::uint64_t at = 1;  // the next byte position of the file
  for (const YencPart* p : choice) {
    // The subtraction is unsigned, so parts must ascend without overlap. With at 1001 and first
    // 2001, 1000 zeros fill the gap.
    if (!WriteZeros(file, p->first - at, crc)) return false;
    const YencDecoded d = decoder.Decode(*p, &file);
    if (advance) context.Advance(p->at);
    if (context.Cancelled() || d.verdict == YencVerdict::kUnreadable) return false;
    *crc = Crc32Combine(*crc, d.crc, d.written);
    // A part of 1000 bytes that gave 900 gets 100 zeros, which keeps the next part in place.
    if (!WriteZeros(file, p->Length() - d.written, crc)) return false;
    if (d.verdict != YencVerdict::kOk) o.problems.push_back(PartFailure(o, *p, d.verdict, layout));
    if (d.file_crc) *file_crc = d.file_crc;
    at = p->last + 1;
  }
  return WriteZeros(file, layout.size + 1 - at, crc);
}

}  // namespace

void WriteYencPosting(FinishContext& context, YencPartDecoder& decoder, const YencChoice& choice,
                      const YencLayout& layout, bool advance, PostingOutcome& o) {
  const std::string dir = context.OutDir(choice.front()->at);
  AtomicFileWriter file(JoinPath(dir, o.name), decenc::DecodedFileMode(false));
  std::optional<std::uint32_t> file_crc;
  std::uint32_t crc = 0;
  if (!file.ok() ||
      !WriteParts(context, decoder, choice, layout, advance, file, o, &file_crc, &crc)) {
    file.Abandon();
    if (!context.Cancelled()) o.problems.push_back(o.name + decode_texts::kPostingNotWritten);
    return;
  }
  // Compared only while no problem is noted, since zeros or damaged bytes would make the sum
  // differ anyway. Without a declared CRC the check is skipped.
  if (o.problems.empty() && file_crc && crc != *file_crc)
    o.problems.push_back(o.name + decode_texts::kPostingCrcError);
  if (o.problems.empty()) {
    o.path = CommitFree(file, dir, o.name);
    if (o.path.empty()) o.problems.push_back(o.name + decode_texts::kPostingNotWritten);
    return;
  }
  o.damaged = CommitFree(file, dir, decenc::DamagedFileName(o.name));
  if (o.damaged.empty()) o.problems.push_back(o.name + decode_texts::kPostingNotWritten);
}

}  // namespace mimkelv::part_collector_internal
