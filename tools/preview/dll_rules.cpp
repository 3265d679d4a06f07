/*
 * Follows the DOS header's offset at 0x3C to the PE signature and reads the machine number after
 * it, checking each step against the bytes at hand.
 */
#include "dll_rules.h"

#include <cstddef>

namespace dllrules {
namespace {

uint32_t Little(const std::vector<uint8_t>& bytes, size_t at, int size) {
  uint32_t value = 0;
  // Starts from the highest byte: 4C 01 becomes 0x014C.
  for (int n = size - 1; n >= 0; --n) value = value << 8 | bytes[at + size_t(n)];
  return value;
}

}  // namespace

Machine MachineOf(const std::vector<uint8_t>& head) {
  constexpr size_t kPeOffsetAt = 0x3C;
  if (head.size() < kPeOffsetAt + 4 || head[0] != 'M' || head[1] != 'Z') return kNotWindows;
  const size_t pe = Little(head, kPeOffsetAt, 4);
  // Six bytes are the signature and the machine number; the first test keeps the subtraction from
  // wrapping.
  if (pe > head.size() || head.size() - pe < 6) return kNotWindows;
  if (head[pe] != 'P' || head[pe + 1] != 'E' || head[pe + 2] != 0 || head[pe + 3] != 0)
    return kNotWindows;
  switch (Little(head, pe + 4, 2)) {
    case 0x014C: return kX86;
    case 0x8664: return kX64;
    default: return kOtherMachine;
  }
}

const char* BuildName(Machine machine) {
  return machine == kX86 ? "32-bit" : machine == kX64 ? "64-bit" : "";
}

}  // namespace dllrules
