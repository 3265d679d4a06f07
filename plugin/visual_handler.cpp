// First cut of the handler; answers every message as not implemented.
#include "visual_handler.h"

#include "host_interface.h"

extern "C" int32_t HandleVisualMessage(uint32_t code, void* record, void* reference) {
  return host::kStatusUnimplemented;
}
