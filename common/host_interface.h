// What iTunes for Windows and a visual plug-in exchange: message codes, statuses and the
// records the host passes, declared here from their documented byte layout, for both of the
// host's protocols. The classic one (registration "rvis", 8-bit texts) is spoken by 32-bit
// hosts; the current one (registration 'regv', UTF-16 texts) by every host from 10.4 on and
// by every 64-bit host. Records use the compiler's natural alignment; every size and offset
// is checked at compile time for the build's architecture, x86 or x64.
#pragma once
#include <cstddef>
#include <cstdint>

// A code is four characters, the first in the high byte: "init" is 0x696E6974.
constexpr uint32_t FourCharCode(const char (&text)[5]) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
         (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

namespace host {

constexpr int32_t kStatusOk = 0;
constexpr int32_t kStatusUnimplemented = -4;
constexpr int32_t kStatusOutOfMemory = -108;

constexpr uint32_t kInit = FourCharCode("init");
constexpr uint32_t kCleanup = FourCharCode("clr ");
constexpr uint32_t kRegisterVisual = FourCharCode("rvis");
constexpr uint32_t kShow = FourCharCode("show");
constexpr uint32_t kSetWindow = FourCharCode("swin");
constexpr uint32_t kHide = FourCharCode("hide");
constexpr uint32_t kRender = FourCharCode("vrnd");
constexpr uint32_t kUpdate = FourCharCode("vupd");
constexpr uint32_t kPlay = FourCharCode("vply");
constexpr uint32_t kTrackChange = FourCharCode("ctrk");
constexpr uint32_t kStop = FourCharCode("vstp");
constexpr uint32_t kPause = FourCharCode("vpau");
constexpr uint32_t kUnpause = FourCharCode("vunp");
constexpr uint32_t kIdle = FourCharCode("null");
constexpr uint32_t kSetPosition = FourCharCode("setp");
constexpr uint32_t kDisable = FourCharCode("voff");
constexpr uint32_t kEnable = FourCharCode("von ");
constexpr uint32_t kEvent = FourCharCode("vevt");
constexpr uint32_t kConfigure = FourCharCode("cnfg");

// Codes of the current protocol where they differ from the classic ones.
constexpr uint32_t kRegisterCurrent = FourCharCode("regv");
constexpr uint32_t kActivate = FourCharCode("Vact");
constexpr uint32_t kMove = FourCharCode("Vmov");
constexpr uint32_t kResize = FourCharCode("Vfrm");
constexpr uint32_t kDeactivate = FourCharCode("Vdct");
constexpr uint32_t kPulse = FourCharCode("Vpls");
constexpr uint32_t kDraw = FourCharCode("Vdrw");
constexpr uint32_t kPlayCurrent = FourCharCode("Vply");
constexpr uint32_t kTrackChangeCurrent = FourCharCode("Ctrk");
constexpr uint32_t kCoverArt = FourCharCode("Vart");
constexpr uint32_t kDisplayChanged = FourCharCode("dchn");

// The main entry, the host callback and the handler all use the C calling convention (x64 has
// only one).
typedef int32_t (*HostCallback)(void* cookie, uint32_t code, void* envelope);
typedef int32_t (*VisualHandler)(uint32_t code, void* record, void* reference);

// A text field: a length byte, then up to 255 characters, not terminated.
constexpr size_t kTextFieldSize = 256;

// A UTF-16 field: unit 0 counts the characters (0 to 255), then the characters, not
// terminated.
constexpr size_t kUtf16FieldUnits = 256;
struct Utf16Field {
  uint16_t length;
  char16_t chars[kUtf16FieldUnits - 1];
};

struct Rect {  // the host's own order
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

constexpr size_t kWaveformSamples = 512;
struct RenderData {
  uint8_t waveformChannels;
  uint8_t waveform[2][kWaveformSamples];  // unsigned, centred on 128, first channel first
  uint8_t spectrumChannels;
  uint8_t spectrum[2][kWaveformSamples];
};

struct TrackRecord {
  uint8_t reserved0[8];
  uint8_t name[kTextFieldSize];
  uint8_t reserved1[256];
  uint8_t artist[kTextFieldSize];
  uint8_t album[kTextFieldSize];
  uint8_t reserved2[2116 - 1032];
};

struct StreamRecord {
  uint8_t reserved0[4];
  uint8_t streamTitle[kTextFieldSize];
  uint8_t streamUrl[kTextFieldSize];
  uint8_t reserved1[772 - 516];
};

// The UTF-16 records, the same in both protocols. A track record's length says how much of
// it the host filled.
struct Utf16TrackRecord {
  uint32_t validFields;
  uint32_t recordLength;
  Utf16Field name;
  Utf16Field fileName;
  Utf16Field artist;
  Utf16Field album;
};
constexpr uint32_t kUtf16TrackRecordMinimum = 2056;  // up to the end of the album field

struct Utf16StreamRecord {
  uint32_t version;
  Utf16Field streamTitle;
  Utf16Field streamUrl;
  Utf16Field streamMessage;
};

// Record of the main entry's "init" (both protocols; the current one also lets the plug-in
// write options and a reference after the callback, which Lyrafen leaves alone).
struct PluginInitRecord {
  uint32_t majorVersion;
  uint32_t minorVersion;
  void* hostCookie;
  HostCallback hostCallback;
};

// Record of the handler's "init" (both protocols): the host's message version, then the
// cookie and callback; the handler writes its reference at the end.
struct VisualInitRecord {
  uint32_t majorVersion;
  uint32_t minorVersion;
  uint32_t hostVersion;
  void* hostCookie;
  HostCallback hostCallback;
  void* reserved;
  void* reference;
};

// The classic play and track-change records carry UTF-16 records too, from message version
// 10.5 on.
constexpr uint32_t kUtf16MajorVersion = 10;
constexpr uint32_t kUtf16MinorVersion = 5;

struct ShowRecord {  // "show" and "swin"
  void* target;      // the area's window handle
  Rect rect;
  uint32_t options;
};

struct RenderRecord {  // "vrnd"
  const RenderData* renderData;
  uint32_t timeStamp;
};

struct PlayRecord {  // "vply" and "ctrk"; either pointer may be null
  const TrackRecord* track;
  const StreamRecord* stream;
};

// The whole classic "vply" record, read only when the host's message version says it has it.
struct ClassicPlayRecord {
  const TrackRecord* track;
  const StreamRecord* stream;
  int32_t volume;
  uint32_t bitRate;
  uint8_t soundFormat[28];
  const Utf16TrackRecord* utf16Track;
  const Utf16StreamRecord* utf16Stream;
};

// The whole classic "ctrk" record, with the same condition.
struct ClassicTrackChangeRecord {
  const TrackRecord* track;
  const StreamRecord* stream;
  const Utf16TrackRecord* utf16Track;
  const Utf16StreamRecord* utf16Stream;
};

// Current protocol records.
struct ActivateRecord {  // "Vact"
  void* window;          // draw in its whole client area
  uint32_t options;      // bit 0 full screen
};

struct PulseRecord {  // "Vpls"; render data only while audio plays
  const RenderData* renderData;
  uint32_t timeStamp;
  int32_t positionMs;
  uint32_t pulseRate;  // the host reads it back
};

struct CurrentPlayRecord {  // "Vply"; either pointer may be null
  const Utf16TrackRecord* track;
  const Utf16StreamRecord* stream;
  uint8_t audioFormat[40];
  uint32_t bitRate;
  int32_t volume;
};

struct CurrentTrackChangeRecord {  // "Ctrk"
  const Utf16TrackRecord* track;
  const Utf16StreamRecord* stream;
};

// 'regv': three header words, then the body.
constexpr uint32_t kRegistrationMajorVersion = 10;
constexpr uint32_t kRegistrationMinorVersion = 9;

struct CurrentRegistrationBody {
  Utf16Field name;
  uint32_t options;
  uint32_t creator;
  uint8_t version[4];
  VisualHandler handler;
  void* handlerReference;
  uint32_t pulseRate;  // messages per second
  uint32_t waveformChannels;
  uint32_t spectrumChannels;
  int32_t minWidth;  // 0: no limit
  int32_t minHeight;
  int32_t maxWidth;
  int32_t maxHeight;
};

struct CurrentRegistration {
  uint32_t majorVersion;
  uint32_t minorVersion;
  uint32_t size;  // the whole message
  CurrentRegistrationBody body;
};

// The envelope sent with "rvis": three header words, then the registration body.
constexpr uint32_t kEnvelopeMajorVersion = 10;
constexpr uint32_t kEnvelopeMinorVersion = 5;
constexpr uint32_t kEnvelopeSize = 124;
constexpr size_t kRegistrationBodySize = 112;

#pragma pack(push, 1)
struct RegistrationBody {
  uint8_t name[64];  // length byte, then the characters; no terminator
  uint32_t options;
  uint32_t creator;
  uint8_t version[4];
  VisualHandler handler;
  void* handlerReference;
  uint32_t timeBetweenData;
  uint32_t waveformChannels;
  uint32_t spectrumChannels;
  uint16_t minWidth;
  uint16_t minHeight;
  uint16_t maxWidth;
  uint16_t maxHeight;
  uint16_t minFullScreenBitDepth;
  uint16_t maxFullScreenBitDepth;
  uint16_t windowAlignment;
  uint8_t zero[2];
};
#pragma pack(pop)

struct Envelope {
  uint32_t majorVersion;
  uint32_t minorVersion;
  uint32_t size;
  RegistrationBody body;
};

static_assert(sizeof(Rect) == 8, "rectangle");
static_assert(sizeof(RenderData) == 2050, "render data");
static_assert(offsetof(RenderData, waveform) == 1, "waveform");
static_assert(offsetof(RenderData, spectrumChannels) == 1025, "spectrum count");
static_assert(sizeof(TrackRecord) == 2116, "track record");
static_assert(offsetof(TrackRecord, name) == 8, "track name");
static_assert(offsetof(TrackRecord, artist) == 520, "track artist");
static_assert(offsetof(TrackRecord, album) == 776, "track album");
static_assert(sizeof(StreamRecord) == 772, "stream record");
static_assert(offsetof(StreamRecord, streamTitle) == 4, "stream title");
static_assert(offsetof(StreamRecord, streamUrl) == 260, "stream url");
static_assert(sizeof(Utf16Field) == 512, "UTF-16 field");
static_assert(offsetof(Utf16TrackRecord, recordLength) == 4, "UTF-16 track length");
static_assert(offsetof(Utf16TrackRecord, name) == 8, "UTF-16 track name");
static_assert(offsetof(Utf16TrackRecord, fileName) == 520, "UTF-16 track file name");
static_assert(offsetof(Utf16TrackRecord, artist) == 1032, "UTF-16 track artist");
static_assert(offsetof(Utf16TrackRecord, album) == 1544, "UTF-16 track album");
static_assert(sizeof(Utf16TrackRecord) == kUtf16TrackRecordMinimum, "UTF-16 track record");
static_assert(offsetof(Utf16StreamRecord, streamTitle) == 4, "UTF-16 stream title");
static_assert(offsetof(Utf16StreamRecord, streamUrl) == 516, "UTF-16 stream url");
static_assert(offsetof(Utf16StreamRecord, streamMessage) == 1028, "UTF-16 stream message");
static_assert(offsetof(CurrentRegistrationBody, options) == 512, "regv options");
static_assert(offsetof(CurrentRegistrationBody, creator) == 516, "regv creator");
static_assert(offsetof(CurrentRegistrationBody, version) == 520, "regv version");
static_assert(offsetof(VisualInitRecord, majorVersion) == 0, "handler init major");
static_assert(offsetof(VisualInitRecord, minorVersion) == 4, "handler init minor");
static_assert(offsetof(VisualInitRecord, hostVersion) == 8, "handler init host version");

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(PluginInitRecord, hostCookie) == 8, "entry init cookie");
static_assert(offsetof(PluginInitRecord, hostCallback) == 12, "entry init callback");
static_assert(offsetof(VisualInitRecord, hostCookie) == 12, "handler init cookie");
static_assert(offsetof(VisualInitRecord, hostCallback) == 16, "handler init callback");
static_assert(offsetof(VisualInitRecord, reference) == 24, "handler init reference");
static_assert(offsetof(ShowRecord, rect) == 4, "show rectangle");
static_assert(offsetof(ShowRecord, options) == 12, "show options");
static_assert(offsetof(RenderRecord, timeStamp) == 4, "render time stamp");
static_assert(offsetof(PlayRecord, stream) == 4, "play stream record");
static_assert(sizeof(RegistrationBody) == kRegistrationBodySize, "registration body");
static_assert(offsetof(RegistrationBody, options) == 64, "options");
static_assert(offsetof(RegistrationBody, creator) == 68, "creator");
static_assert(offsetof(RegistrationBody, version) == 72, "version");
static_assert(offsetof(RegistrationBody, handler) == 76, "handler");
static_assert(offsetof(RegistrationBody, handlerReference) == 80, "handler reference");
static_assert(offsetof(RegistrationBody, timeBetweenData) == 84, "time between data");
static_assert(offsetof(RegistrationBody, waveformChannels) == 88, "waveform channels");
static_assert(offsetof(RegistrationBody, spectrumChannels) == 92, "spectrum channels");
static_assert(offsetof(RegistrationBody, minWidth) == 96, "minimum width");
static_assert(offsetof(RegistrationBody, maxHeight) == 102, "maximum height");
static_assert(offsetof(RegistrationBody, windowAlignment) == 108, "alignment");
static_assert(sizeof(Envelope) == kEnvelopeSize, "envelope");
static_assert(offsetof(Envelope, body) == 12, "envelope body");
static_assert(offsetof(ClassicPlayRecord, volume) == 8, "classic play volume");
static_assert(offsetof(ClassicPlayRecord, bitRate) == 12, "classic play bit rate");
static_assert(offsetof(ClassicPlayRecord, soundFormat) == 16, "classic play format");
static_assert(offsetof(ClassicPlayRecord, utf16Track) == 44, "classic play UTF-16 track");
static_assert(offsetof(ClassicPlayRecord, utf16Stream) == 48, "classic play UTF-16 stream");
static_assert(offsetof(ClassicTrackChangeRecord, utf16Track) == 8, "classic change UTF-16 track");
static_assert(offsetof(ClassicTrackChangeRecord, utf16Stream) == 12,
              "classic change UTF-16 stream");
static_assert(sizeof(PluginInitRecord) == 16, "entry init record");
static_assert(offsetof(ActivateRecord, options) == 4, "activate options");
static_assert(offsetof(PulseRecord, timeStamp) == 4, "pulse time stamp");
static_assert(offsetof(PulseRecord, positionMs) == 8, "pulse position");
static_assert(offsetof(PulseRecord, pulseRate) == 12, "pulse rate");
static_assert(offsetof(CurrentPlayRecord, stream) == 4, "current play stream");
static_assert(offsetof(CurrentPlayRecord, audioFormat) == 8, "current play format");
static_assert(offsetof(CurrentPlayRecord, bitRate) == 48, "current play bit rate");
static_assert(offsetof(CurrentPlayRecord, volume) == 52, "current play volume");
static_assert(offsetof(CurrentTrackChangeRecord, stream) == 4, "current change stream");
static_assert(offsetof(CurrentRegistrationBody, handler) == 524, "regv handler");
static_assert(offsetof(CurrentRegistrationBody, handlerReference) == 528, "regv reference");
static_assert(offsetof(CurrentRegistrationBody, pulseRate) == 532, "regv pulse rate");
static_assert(offsetof(CurrentRegistrationBody, waveformChannels) == 536, "regv waveforms");
static_assert(offsetof(CurrentRegistrationBody, spectrumChannels) == 540, "regv spectra");
static_assert(offsetof(CurrentRegistrationBody, minWidth) == 544, "regv minimum width");
static_assert(offsetof(CurrentRegistrationBody, minHeight) == 548, "regv minimum height");
static_assert(offsetof(CurrentRegistrationBody, maxWidth) == 552, "regv maximum width");
static_assert(offsetof(CurrentRegistrationBody, maxHeight) == 556, "regv maximum height");
static_assert(sizeof(CurrentRegistrationBody) == 560, "regv body");
static_assert(offsetof(CurrentRegistration, body) == 12, "regv message body");
static_assert(sizeof(CurrentRegistration) == 572, "regv message");
#elif UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(offsetof(PluginInitRecord, hostCookie) == 8, "entry init cookie");
static_assert(offsetof(PluginInitRecord, hostCallback) == 16, "entry init callback");
static_assert(sizeof(PluginInitRecord) == 24, "entry init record");
static_assert(offsetof(VisualInitRecord, hostCookie) == 16, "handler init cookie");
static_assert(offsetof(VisualInitRecord, hostCallback) == 24, "handler init callback");
static_assert(offsetof(VisualInitRecord, reserved) == 32, "handler init unused");
static_assert(offsetof(VisualInitRecord, reference) == 40, "handler init reference");
static_assert(offsetof(ActivateRecord, options) == 8, "activate options");
static_assert(offsetof(PulseRecord, timeStamp) == 8, "pulse time stamp");
static_assert(offsetof(PulseRecord, positionMs) == 12, "pulse position");
static_assert(offsetof(PulseRecord, pulseRate) == 16, "pulse rate");
static_assert(offsetof(CurrentPlayRecord, stream) == 8, "current play stream");
static_assert(offsetof(CurrentPlayRecord, audioFormat) == 16, "current play format");
static_assert(offsetof(CurrentPlayRecord, bitRate) == 56, "current play bit rate");
static_assert(offsetof(CurrentPlayRecord, volume) == 60, "current play volume");
static_assert(offsetof(CurrentTrackChangeRecord, stream) == 8, "current change stream");
static_assert(offsetof(CurrentRegistrationBody, handler) == 528, "regv handler");
static_assert(offsetof(CurrentRegistrationBody, handlerReference) == 536, "regv reference");
static_assert(offsetof(CurrentRegistrationBody, pulseRate) == 544, "regv pulse rate");
static_assert(offsetof(CurrentRegistrationBody, waveformChannels) == 548, "regv waveforms");
static_assert(offsetof(CurrentRegistrationBody, spectrumChannels) == 552, "regv spectra");
static_assert(offsetof(CurrentRegistrationBody, minWidth) == 556, "regv minimum width");
static_assert(offsetof(CurrentRegistrationBody, minHeight) == 560, "regv minimum height");
static_assert(offsetof(CurrentRegistrationBody, maxWidth) == 564, "regv maximum width");
static_assert(offsetof(CurrentRegistrationBody, maxHeight) == 568, "regv maximum height");
static_assert(sizeof(CurrentRegistrationBody) == 576, "regv body");
static_assert(offsetof(CurrentRegistration, body) == 16, "regv message body");
static_assert(sizeof(CurrentRegistration) == 592, "regv message");
#endif

}  // namespace host
