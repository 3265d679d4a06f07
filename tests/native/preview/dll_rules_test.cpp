/*
 * Checks which machine a DLL's first bytes are taken to name, and the text given for that machine.
 * Head builds small byte buffers, a table pairs them or damaged copies with the expected answer,
 * and one loop runs them through MachineOf. BuildName is checked apart from that, on the enum
 * values alone.
 */
#include "dll_rules.h"

#include <gtest/gtest.h>

namespace {

// The start of a DLL: "MZ", the PE header's place at 0x3C, and there "PE\0\0" and the machine.
std::vector<uint8_t> Head(uint16_t machine, uint32_t peAt = 0x80, size_t size = 0x200) {
  std::vector<uint8_t> head(size, 0);
  head[0] = 'M';
  head[1] = 'Z';
  for (int n = 0; n < 4; ++n) head[0x3C + n] = uint8_t(peAt >> (8 * n));
  // Signature and machine need six bytes: at 0x1FA they end exactly at 0x200 and are written, at
  // 0x1FB they would run one byte over, so only the offset is stored.
  if (peAt + 6 <= size) {
    head[peAt] = 'P';
    head[peAt + 1] = 'E';
    head[peAt + 4] = uint8_t(machine);
    head[peAt + 5] = uint8_t(machine >> 8);
  }
  return head;
}

struct Case {
  const char* name;
  std::vector<uint8_t> head;
  dllrules::Machine machine;
};

TEST(DllMachine, ReadFromThePeHeader) {
  std::vector<uint8_t> noMz = Head(0x014C);
  noMz[0] = 'Z';
  std::vector<uint8_t> noPe = Head(0x8664);
  // Byte 0x81 is the "E" of the signature, as Head puts the header at 0x80 by default.
  noPe[0x81] = 'X';
  const Case cases[] = {
      {"x86", Head(0x014C), dllrules::kX86},
      {"x64", Head(0x8664), dllrules::kX64},
      {"ARM64", Head(0xAA64), dllrules::kOtherMachine},
      {"PE header late in the head", Head(0x8664, 0x1F0), dllrules::kX64},
      {"PE header at the very end", Head(0x014C, 0x1FA), dllrules::kX86},
      {"PE header past the head", Head(0x014C, 0x1FB), dllrules::kNotWindows},
      {"PE offset far out", Head(0x014C, 0xFFFFFFF0u), dllrules::kNotWindows},
      {"no MZ", noMz, dllrules::kNotWindows},
      {"no PE signature", noPe, dllrules::kNotWindows},
      {"shorter than a DOS header", std::vector<uint8_t>{'M', 'Z', 0, 0}, dllrules::kNotWindows},
      {"empty", {}, dllrules::kNotWindows},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dllrules::MachineOf(c.head), c.machine);
  }
}

TEST(DllMachine, BuildNames) {
  EXPECT_STREQ(dllrules::BuildName(dllrules::kX86), "32-bit");
  EXPECT_STREQ(dllrules::BuildName(dllrules::kX64), "64-bit");
  EXPECT_STREQ(dllrules::BuildName(dllrules::kOtherMachine), "");
  EXPECT_STREQ(dllrules::BuildName(dllrules::kNotWindows), "");
}

}  // namespace
