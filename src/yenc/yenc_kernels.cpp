#include "yenc/yenc_kernels.h"

#include "yenc/yenc_kernel_levels.h"

namespace mimkelv {
namespace {

constexpr YencKernels kScalar{
    .decode = YencDecodeBlockScalar,
    .encode = YencEncodeBlockScalar,
    .crc32_fold = nullptr,
};

// A vector level's own kernels, with the CRC fold where the processor can run it: carry-less
// multiplication is a feature of its own, apart from the level's.
[[maybe_unused]] YencKernels WithFold(YencKernels level) {
#ifdef MIMKELV_YENC_CLMUL
  if (CpuSupportsClmul()) level.crc32_fold = Crc32FoldClmul;
#endif
  return level;
}

const YencKernels* Avx2() {
#ifdef MIMKELV_YENC_AVX2
  static const YencKernels own = WithFold({
      .decode = YencDecodeBlockAvx2,
      .encode = YencEncodeBlockAvx2,
      .crc32_fold = nullptr,
  });
  return &own;
#else
  return nullptr;
#endif
}

const YencKernels* Avx512() {
#ifdef MIMKELV_YENC_AVX512
  static const YencKernels own = WithFold({
      .decode = YencDecodeBlockAvx512,
      .encode = YencEncodeBlockAvx512,
      .crc32_fold = nullptr,
  });
  return &own;
#else
  return nullptr;
#endif
}

}  // namespace

const KernelTables<YencKernels>& YencKernelTables() {
  static const KernelTables<YencKernels> tables(kScalar, Avx2(), Avx512());
  return tables;
}

}  // namespace mimkelv
