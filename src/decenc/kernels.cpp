/*
 * Gathers the decoding and encoding kernels into one constant table per processor level, which the
 * codecs reach through DecencKernelTables.
 */
#include "decenc/kernels.h"

#include "decenc/kernel_levels.h"

namespace mimkelv::decenc {
namespace {

// The null entries are whole-line steps without a scalar form; callers must test these before
// calling.
constexpr DecencKernels kScalar{
    .base64_decode_quads = Base64DecodeQuadsScalar,
    .base64_decode_lines76 = nullptr,
    .base64_encode_block = Base64EncodeBlockScalar,
    .base64_encode_lines57 = nullptr,
    .qp_text_run = QpTextRunScalar,
    .uue_full_line = UueFullLineScalar,
    .xxe_full_line = XxeFullLineScalar,
    .uue_encode_lines45 = nullptr,
    .binhex_six_bits = BinHexSixBitsScalar,
};

#ifdef MIMKELV_DECENC_AVX2
constexpr DecencKernels kAvx2{
    .base64_decode_quads = Base64DecodeQuadsAvx2,
    .base64_decode_lines76 = Base64DecodeLines76Avx2,
    .base64_encode_block = Base64EncodeBlockAvx2,
    .base64_encode_lines57 = Base64EncodeLines57Avx2,
    .qp_text_run = QpTextRunAvx2,
    .uue_full_line = UueFullLineAvx2,
    .xxe_full_line = XxeFullLineAvx2,
    .uue_encode_lines45 = UueEncodeLines45Avx2,
    .binhex_six_bits = BinHexSixBitsAvx2,
};
constexpr const DecencKernels* kAvx2Table = &kAvx2;
#else
// Keeps the kTables initializer the same in builds without the AVX2 files, whose functions must
// not be named there.
constexpr const DecencKernels* kAvx2Table = nullptr;
#endif

// Built at compile time, so it is usable even while other static objects are being initialized.
constexpr KernelTables<DecencKernels> kTables(kScalar, kAvx2Table, nullptr);

}  // namespace

const KernelTables<DecencKernels>& DecencKernelTables() { return kTables; }

}  // namespace mimkelv::decenc
