// The accessible side of the popup (see the header). The live setting is a property that
// oleacc's annotation service keeps for the window, read by UI Automation: without it
// Narrator ignores a live-region change. The service is held from the moment the mark is set
// until it is cleared, so what it keeps for the window lasts as long as the popup; COM is
// initialised for that time only if the host's thread had no apartment.
#include "popup/popup_accessible.h"

#include <oleacc.h>

#include "popup/announce_rules.h"

namespace {

// Declared here, with the values Windows documents: MinGW-w64's headers lack the event and
// the property, and its GUIDs for the service would need a library of their own.
constexpr DWORD kEventObjectLiveRegionChanged = 0x8019;
constexpr CLSID kAccPropServicesClass = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID kAccPropServicesInterface = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kLiveSettingPolite = 1;

bool announcing;
IAccPropServices* liveMark;  // the service that keeps the popup's live setting, or null
bool comInitialised;         // by us, for the service: balanced when the mark goes

// Where the service is missing or refuses (Wine has it without the annotations), readers
// still get the name and the event; only Narrator's polite reading is lost.
void MarkLiveRegion(HWND popup) {
  comInitialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  IAccPropServices* service = nullptr;
  if (SUCCEEDED(CoCreateInstance(kAccPropServicesClass, nullptr, CLSCTX_INPROC_SERVER,
                                 kAccPropServicesInterface, reinterpret_cast<void**>(&service)))) {
    VARIANT polite = {};
    polite.vt = VT_I4;
    polite.lVal = kLiveSettingPolite;
    if (SUCCEEDED(service->SetHwndProp(popup, DWORD(OBJID_CLIENT), CHILDID_SELF,
                                       kLiveSettingProperty, polite))) {
      liveMark = service;
      return;
    }
    service->Release();
  }
  if (comInitialised) CoUninitialize();
  comInitialised = false;
}

void ClearLiveRegion(HWND popup) {
  if (!liveMark) return;
  liveMark->ClearHwndProps(popup, DWORD(OBJID_CLIENT), CHILDID_SELF, &kLiveSettingProperty, 1);
  liveMark->Release();
  liveMark = nullptr;
  if (comInitialised) CoUninitialize();
  comInitialised = false;
}

}  // namespace

void AnnouncePopup(HWND popup, bool on, const char* title) {
  if (!popup || on == announcing) return;
  announcing = on;
  if (on) {
    MarkLiveRegion(popup);
  } else {
    ClearLiveRegion(popup);
    SetWindowTextA(popup, title);
  }
}

void NamePopupForReaders(HWND popup, const DisplayLines& lines) {
  if (!announcing) return;
  SpokenText name, text;
  SpokenNameFromLines(lines, name);
  WindowTextForName(name, text);
  SetWindowTextW(popup, reinterpret_cast<const wchar_t*>(text));
}

void RaisePopupLiveRegionChange(HWND popup) {
  if (announcing) NotifyWinEvent(kEventObjectLiveRegionChanged, popup, OBJID_CLIENT, CHILDID_SELF);
}
