// The kernels behind DecencKernelTables(), level by level. Only the table and the vector kernels
// (which leave their tails to the scalar ones) name them; the codecs go through the table. A
// level's kernels exist only in builds that compile its files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mimkelv::decenc {

// base64.cpp
std::size_t Base64DecodeQuadsScalar(const char* in, std::size_t n, std::uint8_t* out,
                                    std::size_t* consumed);
std::size_t Base64EncodeBlockScalar(const std::uint8_t* in, std::size_t n, char* out);
// quoted_printable.cpp
std::size_t QpTextRunScalar(const char* data, std::size_t i, std::size_t stop, std::size_t size,
                            std::uint8_t*& out);
// uu.cpp
bool UueFullLineScalar(const char* chars, std::uint8_t* out);
bool XxeFullLineScalar(const char* chars, std::uint8_t* out);

#ifdef MIMKELV_DECENC_AVX2
// base64_avx2.cpp
std::size_t Base64DecodeQuadsAvx2(const char* in, std::size_t n, std::uint8_t* out,
                                  std::size_t* consumed);
bool Base64DecodeLine76Avx2(const char* in, std::uint8_t* out);
std::size_t Base64EncodeBlockAvx2(const std::uint8_t* in, std::size_t n, char* out);
void Base64EncodeLine57Avx2(const std::uint8_t* in, char* out);
// quoted_printable_avx2.cpp
std::size_t QpTextRunAvx2(const char* data, std::size_t i, std::size_t stop, std::size_t size,
                          std::uint8_t*& out);
// uu_avx2.cpp
bool UueFullLineAvx2(const char* chars, std::uint8_t* out);
bool XxeFullLineAvx2(const char* chars, std::uint8_t* out);
void UueEncodeLine45Avx2(const std::uint8_t* in, char* out);
// binhex_avx2.cpp
bool BinHexBits192Avx2(const char* in, std::uint8_t* out);
#endif

}  // namespace mimkelv::decenc
