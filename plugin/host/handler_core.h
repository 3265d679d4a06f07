// What the visual handler does, whichever protocol the host speaks. Each protocol's records
// are read in a file of its own (classic_records.cpp, current_records.cpp), which turns them
// into these calls; nothing below them sees a protocol's record.
#pragma once
#include <cstdint>

#include "host_interface.h"
#include "popup/text_rules.h"
#include "base/visual_instance.h"

// A track starts: its lines, the playing flag, a new cover, the popup brought up.
void StartTrack(VisualInstance* instance, const TrackTexts* track, const StreamTexts* stream);
// What is known of the current track changed: its lines and the popup, no new cover.
void ChangeTrack(VisualInstance* instance, const TrackTexts* track, const StreamTexts* stream);

// The visualizer's area: a rectangle of the window, or (with a null rectangle) its whole
// client area, measured again for every draw.
int32_t ShowView(VisualInstance* instance, void* window, const host::Rect* rect,
                 uint32_t options);
void HideView(VisualInstance* instance);
void RenderView(VisualInstance* instance, const host::RenderData* renderData,
                uint32_t timeStamp);
void DrawView(VisualInstance* instance, bool updateOnly);
