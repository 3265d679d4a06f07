// The plug-in's only export. iTunes calls it with "init" when it loads the library, and the
// entry registers the visual handler; from then on the host calls the handler directly.
#include <windows.h>

#include <cstring>

#include "host_interface.h"
#include "project_info.h"
#include "visual_handler.h"

namespace {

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

}  // namespace

HINSTANCE pluginInstance;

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
      return RegisterVisualPlugin(static_cast<const host::PluginInitRecord*>(record));
    case host::kCleanup:
      return host::kStatusOk;
    default:
      return host::kStatusUnimplemented;
  }
}
