// The edition this program is built as: 2, "MIM Kelvora 2003".
#pragma once

namespace mimkelv {

inline constexpr int kEdition = 2;

}  // namespace mimkelv
