// The current protocol's records: UTF-16 texts only, read no further than the track record's
// length, and a visualizer that owns the whole client area of the window the host hands it.
#include "host/current_records.h"

#include "host/handler_core.h"

namespace {

template <class Record>
void ReadAndDo(VisualInstance* instance, const Record* record,
               void (*action)(VisualInstance*, const TrackTexts*, const StreamTexts*)) {
  TrackTexts track = {};
  StreamTexts stream = {};
  if (record->track) track = TrackTextsWithin(record->track);
  if (record->stream) stream = StreamTextsFrom(*record->stream);
  action(instance, record->track ? &track : nullptr, record->stream ? &stream : nullptr);
}

}  // namespace

void CurrentPlay(VisualInstance* instance, const void* record) {
  ReadAndDo(instance, static_cast<const host::CurrentPlayRecord*>(record), &StartTrack);
}

void CurrentTrackChange(VisualInstance* instance, const void* record) {
  ReadAndDo(instance, static_cast<const host::CurrentTrackChangeRecord*>(record), &ChangeTrack);
}

int32_t CurrentActivate(VisualInstance* instance, const void* record) {
  const host::ActivateRecord* activate = static_cast<const host::ActivateRecord*>(record);
  return ShowView(instance, activate->window, nullptr, activate->options);
}

void CurrentPulse(VisualInstance* instance, const void* record) {
  const host::PulseRecord* pulse = static_cast<const host::PulseRecord*>(record);
  RenderView(instance, pulse->renderData, pulse->timeStamp);
}
