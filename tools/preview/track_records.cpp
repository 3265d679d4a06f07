#include "track_records.h"

#include <windows.h>

#include <cstring>

#include "utf8_rules.h"

namespace preview {
namespace {

constexpr size_t kFieldCharacters = 255;

void SetWideField(host::Utf16Field& field, const std::u16string& text) {
  const std::u16string kept = utf8::CutUtf16(text, host::kUtf16FieldUnits - 1);
  memset(&field, 0, sizeof field);
  field.length = uint16_t(kept.size());
  memcpy(field.chars, kept.data(), kept.size() * sizeof(char16_t));
}

int AnsiLength(const std::u16string& text) {
  return WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(text.data()),
                             int(text.size()), nullptr, 0, nullptr, nullptr);
}

void SetNarrowField(uint8_t (&field)[host::kTextFieldSize], const std::u16string& text) {
  memset(field, 0, sizeof field);
  // Every character takes at least one byte, a pair of units at least one: 255 bytes never
  // hold more than 510 units. Shorten by whole characters until the bytes fit.
  std::u16string kept = utf8::CutUtf16(text, 2 * kFieldCharacters);
  while (!kept.empty() && AnsiLength(kept) > int(kFieldCharacters))
    kept = utf8::CutUtf16(kept, kept.size() - 1);
  if (kept.empty()) return;
  int bytes = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(kept.data()),
                                  int(kept.size()), reinterpret_cast<char*>(field + 1),
                                  int(kFieldCharacters), nullptr, nullptr);
  field[0] = uint8_t(bytes > 0 ? bytes : 0);
}

}  // namespace

TrackRecords MakeTrackRecords(const std::string& name, const std::string& artist,
                              const std::string& album) {
  TrackRecords records;
  memset(&records, 0, sizeof records);
  const std::u16string texts[3] = {utf8::ToUtf16(name), utf8::ToUtf16(artist),
                                   utf8::ToUtf16(album)};
  records.wide.recordLength = sizeof records.wide;  // every field filled
  SetWideField(records.wide.name, texts[0]);
  SetWideField(records.wide.artist, texts[1]);
  SetWideField(records.wide.album, texts[2]);
  SetNarrowField(records.narrow.name, texts[0]);
  SetNarrowField(records.narrow.artist, texts[1]);
  SetNarrowField(records.narrow.album, texts[2]);
  return records;
}

}  // namespace preview
