// The kernels behind YencKernelTables(), level by level. Only the table and the vector kernels
// (which hand their rare stretches to the scalar one) name them; everything else dispatches.
// A level's kernels exist only in builds that compile its files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "yenc/yenc_decode_kernel.h"
#include "yenc/yenc_encode_kernel.h"

namespace mimkelv {

YencDecodeStep YencDecodeBlockScalar(const std::uint8_t* in, std::size_t n, bool at_end,
                                     std::uint8_t* out, YencDecodeState& state);
std::size_t YencEncodeBlockScalar(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                                  YencEncodeState& state);

#ifdef MIMKELV_YENC_AVX2
YencDecodeStep YencDecodeBlockAvx2(const std::uint8_t* in, std::size_t n, bool at_end,
                                   std::uint8_t* out, YencDecodeState& state);
std::size_t YencEncodeBlockAvx2(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                                YencEncodeState& state);
#endif

#ifdef MIMKELV_YENC_AVX512
YencDecodeStep YencDecodeBlockAvx512(const std::uint8_t* in, std::size_t n, bool at_end,
                                     std::uint8_t* out, YencDecodeState& state);
std::size_t YencEncodeBlockAvx512(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                                  YencEncodeState& state);
#endif

#ifdef MIMKELV_YENC_CLMUL
// crc32_clmul.cpp: the fold of YencKernels::crc32_fold.
std::uint32_t Crc32FoldClmul(std::uint32_t crc, const unsigned char* data, std::size_t n);
#endif

}  // namespace mimkelv
