// What iTunes for Windows and a visual plug-in exchange: message codes, statuses and the
// records the host passes, declared here from their documented byte layout. The sizes and
// offsets are checked at compile time for the 32-bit build, which is the one the host loads.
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

// The main entry, the host callback and the handler all use the C calling convention.
typedef int32_t (*HostCallback)(void* cookie, uint32_t code, void* envelope);
typedef int32_t (*VisualHandler)(uint32_t code, void* record, void* reference);

// A text field: a length byte, then up to 255 characters, not terminated.
constexpr size_t kTextFieldSize = 256;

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

// Record of the main entry's "init".
struct PluginInitRecord {
  uint32_t reserved[2];
  void* hostCookie;
  HostCallback hostCallback;
};

// Record of the handler's "init": the handler writes its reference at byte 24.
struct VisualInitRecord {
  uint32_t reserved0[3];
  void* hostCookie;
  HostCallback hostCallback;
  uint32_t reserved1;
  void* reference;
};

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
#endif

}  // namespace host
