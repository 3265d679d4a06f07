/*
 * Builds the three display lines from counted host fields or fixed texts. FillLines takes the
 * track first, then the stream, then a notice, and each branch writes all three lines, so nothing
 * from an earlier call remains.
 */
#include "text_rules.h"

#include <cstring>

void LineFromTextField(const uint8_t (&field)[host::kTextFieldSize], char (&line)[kLineSize]) {
  size_t length = field[0];
  // A count of 255 becomes 126, which puts the zero at index 127, the last one.
  if (length > kLineSize - 2) length = kLineSize - 2;  // the leading space and the zero
  line[0] = ' ';
  memcpy(line + 1, field + 1, length);
  line[1 + length] = '\0';
}

void SetLine(char (&line)[kLineSize], const char* text) {
  // No leading space is added here, so callers include it in the text.
  size_t length = strnlen(text, kLineSize - 1);
  memcpy(line, text, length);
  line[length] = '\0';
}

void FillLines(const host::TrackRecord* track, const host::StreamRecord* stream, bool play,
               DisplayLines& lines) {
  if (track) {
    LineFromTextField(track->name, lines[kTitleLine]);
    LineFromTextField(track->artist, lines[kArtistLine]);
    LineFromTextField(track->album, lines[kAlbumLine]);
  } else if (stream) {
    LineFromTextField(stream->streamTitle, lines[kTitleLine]);
    SetLine(lines[kArtistLine], " ");
    LineFromTextField(stream->streamUrl, lines[kAlbumLine]);
  } else {
    SetLine(lines[kTitleLine], play ? " no track/stream info !" : " no track info !");
    SetLine(lines[kArtistLine], " ");
    SetLine(lines[kAlbumLine], " ");
  }
}
