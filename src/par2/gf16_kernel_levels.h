// The kernels behind Gf16KernelTables(), level by level; a level's exist only in builds that
// compile its file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "par2/gf16_kernels.h"

namespace mimkelv::par2 {

void MulAddScalar(const Gf16Factor& f, const std::uint8_t* src, std::uint8_t* dst, std::size_t n);
void ToSplitScalar(const std::uint8_t* in, std::uint8_t* out, std::size_t n);
void FromSplitScalar(const std::uint8_t* in, std::uint8_t* out, std::size_t n);
#ifdef MIMKELV_PAR2_AVX2
void MulAddAvx2(const Gf16Factor& f, const std::uint8_t* src, std::uint8_t* dst, std::size_t n);
void ToSplitAvx2(const std::uint8_t* in, std::uint8_t* out, std::size_t n);
void FromSplitAvx2(const std::uint8_t* in, std::uint8_t* out, std::size_t n);
#endif
#ifdef MIMKELV_PAR2_AVX512
void MulAddAvx512(const Gf16Factor& f, const std::uint8_t* src, std::uint8_t* dst,
                  std::size_t n);
#endif

}  // namespace mimkelv::par2
