// The plug-in's only export. iTunes calls it with "init" when it loads the library, and the
// entry registers the visual handler; from then on the host calls the handler directly.
// A 64-bit host speaks only the current protocol ('regv'). A 32-bit one is offered the
// classic registration ("rvis") first, and the current one only if it refuses that: a host
// with both keeps the classic protocol, one that has dropped it still gets the plug-in.
#include <windows.h>

#include <cstring>

#include "base/plugin_module.h"
#include "base/project_info.h"
#include "host/visual_handler.h"
#include "host_interface.h"

namespace {

#if !defined(_WIN64)
// Fills the three header words and hands the envelope to the host.
int32_t SendToHost(void* cookie, host::HostCallback callback, uint32_t code,
                   host::Envelope* envelope) {
  envelope->majorVersion = host::kEnvelopeMajorVersion;
  envelope->minorVersion = host::kEnvelopeMinorVersion;
  envelope->size = host::kEnvelopeSize;
  return callback(cookie, code, envelope);
}

int32_t RegisterVisualPlugin(const host::PluginInitRecord* record) {
  host::Envelope envelope;
  host::RegistrationBody& body = envelope.body;
  memset(&body, 0, sizeof body);
  const size_t nameLength = sizeof(kPluginName) - 1;
  body.name[0] = uint8_t(nameLength);
  memcpy(body.name + 1, kPluginName, nameLength);  // counted, not terminated
  body.version[0] = 1;
  body.version[1] = 0;
  body.version[2] = 0x80;  // final release
  body.version[3] = 0;
  body.options = 0x28;     // idle messages, and a configure command
  body.handler = &HandleVisualMessage;
  body.handlerReference = nullptr;  // the handler's own "init" hands out its reference
  body.creator = 0x3F3F3F3F;
  body.timeBetweenData = 0xFFFFFFFF;  // render data as often as the host can
  body.waveformChannels = 2;
  body.spectrumChannels = 2;
  body.minWidth = 64;
  body.minHeight = 64;
  body.maxWidth = 32767;
  body.maxHeight = 32767;
  return SendToHost(record->hostCookie, record->hostCallback, host::kRegisterVisual, &envelope);
}
#endif

int32_t RegisterCurrentPlugin(const host::PluginInitRecord* record) {
  host::CurrentRegistration message;
  memset(&message, 0, sizeof message);
  message.majorVersion = host::kRegistrationMajorVersion;
  message.minorVersion = host::kRegistrationMinorVersion;
  message.size = sizeof message;
  host::CurrentRegistrationBody& body = message.body;
  const size_t nameLength = sizeof(kPluginName) - 1;
  body.name.length = uint16_t(nameLength);
  for (size_t n = 0; n < nameLength; ++n) body.name.chars[n] = char16_t(kPluginName[n]);
  body.options = 0x28;  // idle messages, and a configure command
  body.creator = 0x3F3F3F3F;
  body.version[0] = 1;
  body.version[1] = 0;
  body.version[2] = 0x80;  // final release
  body.version[3] = 0;
  body.handler = &HandleVisualMessage;
  body.handlerReference = nullptr;  // the handler's own "init" hands out its reference
  body.pulseRate = 30;
  body.waveformChannels = 2;
  body.spectrumChannels = 2;
  body.minWidth = 64;
  body.minHeight = 64;
  body.maxWidth = 0;  // no limit
  body.maxHeight = 0;
  return record->hostCallback(record->hostCookie, host::kRegisterCurrent, &message);
}

int32_t Register(const host::PluginInitRecord* record) {
#if !defined(_WIN64)
  if (RegisterVisualPlugin(record) == host::kStatusOk) {
    SetHostProtocol(kClassicProtocol);
    return host::kStatusOk;
  }
#endif
  SetHostProtocol(kCurrentProtocol);
  return RegisterCurrentPlugin(record);
}

HINSTANCE pluginInstance;

}  // namespace

HINSTANCE PluginModule() { return pluginInstance; }

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    pluginInstance = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

extern "C" int32_t iTunesPluginMain(uint32_t code, void* record, void* reference) {
  switch (code) {
    case host::kInit:
      return Register(static_cast<const host::PluginInitRecord*>(record));
    case host::kCleanup:
      return host::kStatusOk;
    default:
      return host::kStatusUnimplemented;
  }
}
