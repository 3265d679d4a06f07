// The visual handler the entry registers with the host.
#pragma once
#include <cstdint>

extern "C" int32_t HandleVisualMessage(uint32_t code, void* record, void* reference);

// The protocol the host accepted the registration in: in the current one a pause arrives as a
// stop, and a resume as a play.
enum HostProtocol { kClassicProtocol, kCurrentProtocol };
void SetHostProtocol(HostProtocol protocol);
