// Which slices of a recovery set are there and where: each file's whole MD5 (and its 16 KiB
// MD5) tells an intact file; in a damaged one every slice is looked for at its own place by MD5
// and CRC-32, and the stretches where none matched are searched byte by byte (rolling CRC-32)
// for slices that moved.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "par2/recovery_set.h"

namespace mimkelv::par2 {

class WorkerPool;

// Where a slice's bytes were found: in the set's file `file`, at offset.
struct SliceHome {
  int file = -1;  // -1: nowhere
  std::uint64_t offset = 0;
};

struct FileState {
  bool exists = false;
  std::uint64_t size = 0;
  bool complete = false;  // length and MD5 as described
  std::vector<std::uint32_t> missing;  // its slices (0-based, the file's own) found nowhere
};

struct Verification {
  std::vector<FileState> files;  // as set.files
  std::vector<SliceHome> homes;  // per input slice of the set
  std::uint32_t missing = 0;     // input slices found nowhere
  bool Whole() const { return missing == 0; }
};

// done and total in bytes; called from any thread.
using VerifyProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

Verification VerifySet(const RecoverySet& set, WorkerPool& pool, const VerifyProgress& progress);

// The MD5 and CRC-32 of one slice's bytes, padded with zeros to the slice size.
SliceChecksum SliceChecksumOf(const std::uint8_t* data, std::size_t n, std::uint64_t slice_size);

struct ByteReader;
// The same of n bytes at offset, read in pieces (a slice may be larger than is worth holding);
// false when they cannot all be read.
bool SliceChecksumAt(const ByteReader& in, std::uint64_t offset, std::uint64_t n,
                     std::uint64_t slice_size, SliceChecksum& out);

}  // namespace mimkelv::par2
