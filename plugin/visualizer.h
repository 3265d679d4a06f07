// The visualizer view: one solid colour over the host's area, following the two channels.
#pragma once
#include <cstdint>

#include "host_interface.h"
#include "visual_instance.h"

int32_t SetDrawingTarget(VisualInstance* instance, void* target, const host::Rect* rect);
void TakeRenderData(VisualInstance* instance, const host::RenderData* renderData);
void FillView(VisualInstance* instance, void* target, const host::Rect& rect, bool updateOnly);
void ClearRenderData(VisualInstance* instance);
