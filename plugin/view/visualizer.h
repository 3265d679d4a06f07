// The visualizer view: one solid colour over the host's area, following the two channels.
#pragma once
#include <cstdint>

#include "host_interface.h"
#include "base/visual_instance.h"

int32_t SetDrawingTarget(VisualInstance* instance, void* target, const host::Rect* rect);
void TakeRenderData(VisualInstance* instance, const host::RenderData* renderData);
void FillView(VisualInstance* instance, void* target, const host::Rect& rect, bool updateOnly);
void ClearRenderData(VisualInstance* instance);
// The window's client area as a host rectangle (empty without a window).
host::Rect ClientAreaOf(void* window);

// The per-target steps of SetDrawingTarget, run only when the target or its rectangle
// changes. The view needs nothing set up for a target, so both do nothing.
int32_t AttachView(VisualInstance* instance, const host::Rect* rect);
void DetachView(VisualInstance* instance);
