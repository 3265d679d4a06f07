// How the host's texts become the popup's three lines. Whatever protocol brought them, the
// texts arrive as UTF-16 fields (a count, then up to 255 units); a line is a leading space,
// the units and a zero, within 128 UTF-16 units.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host_interface.h"

constexpr size_t kLineSize = 128;
enum { kTitleLine, kArtistLine, kAlbumLine, kLineCount };
typedef char16_t DisplayLines[kLineCount][kLineSize];

// A track's and a stream's texts as the popup takes them.
struct TrackTexts {
  host::Utf16Field name;
  host::Utf16Field artist;
  host::Utf16Field album;
};

struct StreamTexts {
  host::Utf16Field title;
  host::Utf16Field url;
};

TrackTexts TrackTextsFrom(const host::Utf16TrackRecord& record);
// The current protocol's track record, read only as far as its length says the host filled
// it: a field that does not lie wholly within that length counts as empty, and no byte past
// it is read (only the length itself, at the record's start).
TrackTexts TrackTextsWithin(const host::Utf16TrackRecord* record);
StreamTexts StreamTextsFrom(const host::Utf16StreamRecord& record);

// A space, then as many units of the field as it counts (at most 255), cut to what a line
// holds (126 after the space) without splitting a surrogate pair; units past the counted
// ones are never read.
void LineFromField(const host::Utf16Field& field, char16_t (&line)[kLineSize]);

// Copies a fixed text, cut to fit the line.
void SetLine(char16_t (&line)[kLineSize], const char16_t* text);

// The lines for a play or a track change; either may be null. A track gives all three lines.
// A stream alone shows what a listener of a radio stream wants: the stream title as the
// title line, the stream's address as the album line and an empty artist line. With
// neither, the notice for the message.
void FillLines(const TrackTexts* track, const StreamTexts* stream, bool play,
               DisplayLines& lines);

// The classic protocol's UTF-16 records are there from message version 10.5 on, and a track
// record is whole only when its length reaches past the album field.
bool HostSendsUtf16Records(uint32_t majorVersion, uint32_t minorVersion);
bool Utf16TrackIsWhole(const host::Utf16TrackRecord& record);
