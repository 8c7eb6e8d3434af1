// The yEnc kernels of each level in one table: the data kernels and the CRC fold. The table a
// call runs is chosen by the process's kernel level (see KernelTables in base/cpu_features.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/cpu_features.h"
#include "yenc/yenc_decode_kernel.h"
#include "yenc/yenc_encode_kernel.h"

namespace mimkelv {

struct YencKernels {
  // As YencDecodeBlock.
  YencDecodeStep (*decode)(const std::uint8_t* in, std::size_t n, bool at_end, std::uint8_t* out,
                           YencDecodeState& state);
  // As YencEncodeBlock.
  std::size_t (*encode)(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                        YencEncodeState& state);
  // The CRC-32 of n bytes (64 or more, a multiple of 16) on the inverted register, by
  // carry-less multiplication; null where the level or the processor has none (the tables do it).
  std::uint32_t (*crc32_fold)(std::uint32_t crc, const unsigned char* data, std::size_t n);
};

// Scalar always; AVX2 and AVX-512 where this build has their files. The CRC fold of a vector
// level is there when the processor has PCLMULQDQ and SSE4.1.
const KernelTables<YencKernels>& YencKernelTables();

}  // namespace mimkelv
