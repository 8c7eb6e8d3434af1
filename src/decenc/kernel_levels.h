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
// binhex.cpp
std::size_t BinHexSixBitsScalar(const unsigned char* in, std::size_t n, std::size_t* consumed,
                                std::uint8_t* raw, std::uint32_t& bits, int& bit_count);
// quoted_printable.cpp
std::size_t QpTextRunScalar(const char* data, std::size_t i, std::size_t stop, std::size_t size,
                            std::uint8_t*& out);
// uu.cpp
bool UueFullLineScalar(const char* chars, std::uint8_t* out);
bool XxeFullLineScalar(const char* chars, std::uint8_t* out);

#ifdef MIMKELV_DECENC_AVX2
// kernels_avx2.cpp
std::size_t Base64DecodeQuadsAvx2(const char* in, std::size_t n, std::uint8_t* out,
                                  std::size_t* consumed);
std::size_t Base64DecodeLines76Avx2(const char* in, const char* end, std::size_t max_lines,
                                    std::uint8_t* out, const char** next);
std::size_t Base64EncodeBlockAvx2(const std::uint8_t* in, std::size_t n, char* out);
char* Base64EncodeLines57Avx2(const std::uint8_t* in, std::size_t lines, const char* eol,
                              std::size_t eol_size, char* out);
std::size_t QpTextRunAvx2(const char* data, std::size_t i, std::size_t stop, std::size_t size,
                          std::uint8_t*& out);
bool UueFullLineAvx2(const char* chars, std::uint8_t* out);
bool XxeFullLineAvx2(const char* chars, std::uint8_t* out);
char* UueEncodeLines45Avx2(const std::uint8_t* in, std::size_t lines, char length, const char* eol,
                           std::size_t eol_size, char* out);
std::size_t BinHexSixBitsAvx2(const unsigned char* in, std::size_t n, std::size_t* consumed,
                              std::uint8_t* raw, std::uint32_t& bits, int& bit_count);
#endif

}  // namespace mimkelv::decenc
