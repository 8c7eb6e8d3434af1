// Grouped number texts as the listings show them: 1234567 gives "1,234,567", 0 gives "".
#pragma once

#include <cstdint>
#include <string>

namespace mimkelv {

std::string GroupedNumber(std::int64_t n);

}  // namespace mimkelv
