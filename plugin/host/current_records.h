// The current protocol's records ("Vply", "Ctrk", "Vact", "Vpls"), for x86 and x64.
#pragma once
#include <cstdint>

#include "base/visual_instance.h"

void CurrentPlay(VisualInstance* instance, const void* record);
void CurrentTrackChange(VisualInstance* instance, const void* record);
int32_t CurrentActivate(VisualInstance* instance, const void* record);
void CurrentPulse(VisualInstance* instance, const void* record);
