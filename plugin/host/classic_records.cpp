// The classic protocol's records. Its play and track-change records hold 8-bit texts in the
// ANSI code page and, from message version 10.5 on, pointers to UTF-16 records as well,
// which carry any script; those win when they are there and whole.
#include "host/classic_records.h"

#include <windows.h>

#include <cstring>

#include "host/handler_core.h"

namespace {

host::Utf16Field FieldFromText(const uint8_t (&text)[host::kTextFieldSize]) {
  host::Utf16Field field = {};
  int units = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(text + 1), text[0],
                                  reinterpret_cast<wchar_t*>(field.chars),
                                  int(host::kUtf16FieldUnits - 1));
  field.length = uint16_t(units > 0 ? units : 0);
  return field;
}

// The track's and stream's texts of one record; `utf16Track` and `utf16Stream` are null when
// the host's version does not have them.
struct RecordTexts {
  TrackTexts track;
  StreamTexts stream;
  bool hasTrack;
  bool hasStream;
};

RecordTexts ReadTexts(VisualInstance* instance, const host::TrackRecord* track,
                      const host::StreamRecord* stream,
                      const host::Utf16TrackRecord* utf16Track,
                      const host::Utf16StreamRecord* utf16Stream) {
  // The copies the handler keeps of what the host lent it.
  if (stream)
    instance->streamCopy = *stream;
  else
    memset(&instance->streamCopy, 0, sizeof instance->streamCopy);
  if (track)
    instance->trackCopy = *track;
  else
    memset(&instance->trackCopy, 0, sizeof instance->trackCopy);

  RecordTexts texts = {};
  if (utf16Track && Utf16TrackIsWhole(*utf16Track)) {
    texts.track = TrackTextsFrom(*utf16Track);
    texts.hasTrack = true;
  } else if (track) {
    texts.track = {FieldFromText(track->name), FieldFromText(track->artist),
                   FieldFromText(track->album)};
    texts.hasTrack = true;
  }
  if (utf16Stream) {
    texts.stream = StreamTextsFrom(*utf16Stream);
    texts.hasStream = true;
  } else if (stream) {
    texts.stream = {FieldFromText(stream->streamTitle), FieldFromText(stream->streamUrl)};
    texts.hasStream = true;
  }
  return texts;
}

bool HasUtf16Records(const VisualInstance* instance) {
  return HostSendsUtf16Records(instance->hostMajorVersion, instance->hostMinorVersion);
}

// A play or a track change: the same four pointers in both records. An older host's record
// ends after the two 8-bit ones, so the UTF-16 ones are read only from a host that has them.
template <class Record>
void ReadAndDo(VisualInstance* instance, const Record* record,
               void (*action)(VisualInstance*, const TrackTexts*, const StreamTexts*)) {
  bool utf16 = HasUtf16Records(instance);
  RecordTexts texts = ReadTexts(instance, record->track, record->stream,
                                utf16 ? record->utf16Track : nullptr,
                                utf16 ? record->utf16Stream : nullptr);
  action(instance, texts.hasTrack ? &texts.track : nullptr,
         texts.hasStream ? &texts.stream : nullptr);
}

}  // namespace

void ClassicPlay(VisualInstance* instance, const void* record) {
  ReadAndDo(instance, static_cast<const host::ClassicPlayRecord*>(record), &StartTrack);
}

void ClassicTrackChange(VisualInstance* instance, const void* record) {
  ReadAndDo(instance, static_cast<const host::ClassicTrackChangeRecord*>(record), &ChangeTrack);
}

int32_t ClassicShow(VisualInstance* instance, const void* record) {
  const host::ShowRecord* show = static_cast<const host::ShowRecord*>(record);
  return ShowView(instance, show->target, &show->rect, show->options);
}

void ClassicRender(VisualInstance* instance, const void* record) {
  const host::RenderRecord* render = static_cast<const host::RenderRecord*>(record);
  RenderView(instance, render->renderData, render->timeStamp);
}
