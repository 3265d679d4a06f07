// How the host's texts become the popup's three lines. A host text field is a length byte
// followed by up to 255 characters; a line is a leading space, the characters and a zero,
// within 128 bytes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host_interface.h"

constexpr size_t kLineSize = 128;
enum { kTitleLine, kArtistLine, kAlbumLine, kLineCount };
typedef char DisplayLines[kLineCount][kLineSize];

// A space, then as many characters of the field as its length byte counts, cut to what a
// line holds (126 after the space); bytes past the counted ones are never read.
void LineFromTextField(const uint8_t (&field)[host::kTextFieldSize], char (&line)[kLineSize]);

// Copies a fixed text, cut to fit the line.
void SetLine(char (&line)[kLineSize], const char* text);

// The lines for a play ("vply") or a track change ("ctrk"); either record may be null.
// A track record gives all three lines. A stream record alone shows what a listener of a
// radio stream wants: the stream title as the title line, the stream's address as the
// album line and an empty artist line. With neither, the notice for the message.
void FillLines(const host::TrackRecord* track, const host::StreamRecord* stream, bool play,
               DisplayLines& lines);
