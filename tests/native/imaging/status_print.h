// Lets GoogleTest show a DecodeStatus by its name in a failed expectation.
#pragma once
#include <ostream>

#include "decode_status.h"

namespace imaging {

inline void PrintTo(DecodeStatus status, std::ostream* out) { *out << DecodeStatusName(status); }

}  // namespace imaging
