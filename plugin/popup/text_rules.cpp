/*
 * Turns the host's counted UTF-16 fields into the zero-terminated lines the popup draws. Record
 * fields are first copied into TrackTexts or StreamTexts with their counts clamped, then FillLines
 * picks which text goes on which line. Nothing here keeps state, so a record need only stay valid
 * for the call that copies it.
 */
#include "popup/text_rules.h"

#include <cstddef>
#include <cstring>

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// The count comes with the record and may exceed the array, so reads of a field's units are
// bounded by this clamp.
size_t FieldLength(const host::Utf16Field& field) {
  return field.length < host::kUtf16FieldUnits - 1 ? field.length : host::kUtf16FieldUnits - 1;
}

// A copy that holds only the counted units, so nothing past them travels further.
host::Utf16Field CopyField(const host::Utf16Field& field) {
  host::Utf16Field copy = {};
  copy.length = uint16_t(FieldLength(field));
  memcpy(copy.chars, field.chars, copy.length * sizeof(char16_t));
  return copy;
}

// The field at `offset` of a record `length` bytes long, or an empty one when it does not fit.
host::Utf16Field FieldWithin(const uint8_t* record, uint32_t length, size_t offset) {
  // The first test guards the subtraction: with a length of 100 and an offset of 500 the unsigned
  // difference would wrap to a huge value and pass.
  if (length < offset || length - offset < sizeof(host::Utf16Field)) return host::Utf16Field{};
  return CopyField(*reinterpret_cast<const host::Utf16Field*>(record + offset));
}

}  // namespace

// Copies all three fields without looking at recordLength, so the record must be whole, as
// Utf16TrackIsWhole tells.
TrackTexts TrackTextsFrom(const host::Utf16TrackRecord& record) {
  return {CopyField(record.name), CopyField(record.artist), CopyField(record.album)};
}

TrackTexts TrackTextsWithin(const host::Utf16TrackRecord* record) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(record);
  uint32_t length;
  memcpy(&length, bytes + offsetof(host::Utf16TrackRecord, recordLength), sizeof length);
  return {FieldWithin(bytes, length, offsetof(host::Utf16TrackRecord, name)),
          FieldWithin(bytes, length, offsetof(host::Utf16TrackRecord, artist)),
          FieldWithin(bytes, length, offsetof(host::Utf16TrackRecord, album))};
}

StreamTexts StreamTextsFrom(const host::Utf16StreamRecord& record) {
  return {CopyField(record.streamTitle), CopyField(record.streamUrl)};
}

void LineFromField(const host::Utf16Field& field, char16_t (&line)[kLineSize]) {
  size_t length = FieldLength(field);
  if (length > kLineSize - 2) {  // the leading space and the zero
    // A field of 200 units is cut to 126, at indices 1 to 126, with the zero at 127. If its unit
    // 125 opens a surrogate pair, 125 units stay and the zero moves to 126.
    length = kLineSize - 2;
    // Half of a pair would draw as a box: the whole character goes.
    if (IsHighSurrogate(field.chars[length - 1])) --length;
  }
  line[0] = u' ';
  memcpy(line + 1, field.chars, length * sizeof(char16_t));
  line[1 + length] = u'\0';
}

// Adds no leading space, so the text brings its own.
void SetLine(char16_t (&line)[kLineSize], const char16_t* text) {
  size_t length = 0;
  while (length < kLineSize - 1 && text[length]) ++length;
  memcpy(line, text, length * sizeof(char16_t));
  line[length] = u'\0';
}

// A track wins when both are given. Each branch writes all three lines, so nothing of the previous
// track stays behind.
void FillLines(const TrackTexts* track, const StreamTexts* stream, bool play,
               DisplayLines& lines) {
  if (track) {
    LineFromField(track->name, lines[kTitleLine]);
    LineFromField(track->artist, lines[kArtistLine]);
    LineFromField(track->album, lines[kAlbumLine]);
  } else if (stream) {
    LineFromField(stream->title, lines[kTitleLine]);
    SetLine(lines[kArtistLine], u" ");
    LineFromField(stream->url, lines[kAlbumLine]);
  } else {
    SetLine(lines[kTitleLine], play ? u" no track/stream info !" : u" no track info !");
    SetLine(lines[kArtistLine], u" ");
    SetLine(lines[kAlbumLine], u" ");
  }
}

// The minor version counts only when the major ones are equal: 11.0 passes, 10.4 does not.
bool HostSendsUtf16Records(uint32_t majorVersion, uint32_t minorVersion) {
  return majorVersion > host::kUtf16MajorVersion ||
         (majorVersion == host::kUtf16MajorVersion && minorVersion >= host::kUtf16MinorVersion);
}

bool Utf16TrackIsWhole(const host::Utf16TrackRecord& record) {
  return record.recordLength >= host::kUtf16TrackRecordMinimum;
}
