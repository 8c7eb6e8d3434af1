// The state behind ZipReader: the library's handle, the archive's file for plain items, the
// overlap check and the extraction budget. Preparing an item (names, limits, room) happens on
// the reader's own thread; writing a plain item may happen on any.
#pragma once

#include <sys/types.h>
#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <string>

#include "archive/zip/extraction_budget.h"
#include "archive/zip/plain_reader.h"
#include "archive/zip/zip_reader.h"
#include "archive/zip/zip_spans.h"

namespace mimkelv {

// One item as the calling thread works it out before its data is read.
struct Prepared {
  ZipCode code = ZipCode::kOk;  // not kOk: the result, with nothing to read
  bool directory = false;       // kOk with nothing written
  bool plain = false;
  PlainItem item;
  zip_stat_t st;
  mode_t mode = 0644;
  std::string dir;
};

struct ZipReader::Impl {
  zip_t* za = nullptr;
  std::string path;
  int fd = -1;  // the archive again, for reading plain items directly
  bool end_damaged = false;
  // Worked out at the first extraction from the central directory.
  bool spans_known = false;
  ZipSpans spans;
  ExtractionBudget budget;
  std::string cleaned_dir;
  PlainReader plain;  // for the calling thread
  ~Impl() {
    if (za) zip_discard(za);
    if (fd >= 0) ::close(fd);
  }

  // Everything but reading the data: names, limits, overlaps, the room left on the disk.
  Prepared Prepare(zip_uint64_t index, const std::string& target, const ZipExtractOptions& options);
  // Writes a prepared item; plain items use no library state, so any thread may.
  ZipCode Write(const Prepared& p, zip_uint64_t index, const std::string& target, bool replace,
                const ZipExtractOptions& options, PlainReader& reader);
  // ZipReader::ExtractAll.
  class ParallelRun;

 private:
  // An item this unit cannot unpack: a method the library lacks, a newer version of the format.
  ZipCode CheckMethod(zip_uint64_t index, const zip_stat_t& st) const;
  // The refusals that come before any limit: a name that gives no file, a missing password.
  ZipCode CheckName(zip_uint64_t index, const std::string& target, const zip_stat_t& st,
                    bool encrypted, const ZipExtractOptions& options);
  // The library's stream of an item that cannot be read plainly, written to out_fd.
  ZipCode ReadThroughLibrary(const Prepared& p, zip_uint64_t index,
                             const ZipExtractOptions& options, int out_fd, std::uint64_t* total);
};

}  // namespace mimkelv
