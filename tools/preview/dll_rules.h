// Which build a DLL comes from, read from its headers: the preview host loads the plug-in into
// its own process, so a 32-bit preview needs the 32-bit Lyrafen.dll and a 64-bit one the
// 64-bit DLL, and it says so before it tries.
#pragma once
#include <cstdint>
#include <vector>

namespace dllrules {

enum Machine { kNotWindows, kX86, kX64, kOtherMachine };

// From the first bytes of the file (its DOS header and the PE header that one points to;
// the first 4 KiB hold both in any linker's output).
Machine MachineOf(const std::vector<uint8_t>& head);

// "32-bit" or "64-bit", for the messages; empty for the others.
const char* BuildName(Machine machine);

}  // namespace dllrules
