// The visual handler the entry registers with the host.
#pragma once
#include <cstdint>

extern "C" int32_t HandleVisualMessage(uint32_t code, void* record, void* reference);
