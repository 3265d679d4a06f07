// The classic protocol's records ("vply", "ctrk", "show", "swin", "vrnd"), read for x86.
#pragma once
#include <cstdint>

#include "base/visual_instance.h"

void ClassicPlay(VisualInstance* instance, const void* record);
void ClassicTrackChange(VisualInstance* instance, const void* record);
int32_t ClassicShow(VisualInstance* instance, const void* record);
void ClassicRender(VisualInstance* instance, const void* record);
