// The accessible side of the popup (see the header). The name and the live setting are
// properties that oleacc's annotation service keeps for the window and hands to every reader,
// UI Automation's included: without the live setting Narrator ignores a live-region change.
// The window's own text stays "Lyrafen": setting it would also retitle the window, which
// Wine hands on to the X server, at times for hundreds of milliseconds.
//
// The service is held from the moment the mark is set until both properties are cleared, so
// what it keeps for the window lasts as long as the popup; COM is initialised for that time
// only when the host's thread had no apartment.
#include "popup/popup_accessible.h"

#include <oleacc.h>

#include "popup/announce_rules.h"

namespace {

// Declared here, with the values Windows documents: MinGW-w64's headers lack the event and
// the live setting, and its GUIDs for the service would need a library of their own.
constexpr DWORD kEventObjectLiveRegionChanged = 0x8019;
constexpr CLSID kAccPropServicesClass = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID kAccPropServicesInterface = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr GUID kNameProperty = {  // PROPID_ACC_NAME
    0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
constexpr GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kLiveSettingPolite = 1;

bool announcing;
IAccPropServices* annotations;  // the service that keeps the popup's properties, or null
bool comInitialised;            // by us, for the service: balanced when it goes

// Where the service is missing or refuses (Wine has it without the annotations), readers
// still get the event; only the name and Narrator's polite reading are lost.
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
      annotations = service;
      return;
    }
    service->Release();
  }
  if (comInitialised) CoUninitialize();
  comInitialised = false;
}

void ClearAnnotations(HWND popup) {
  if (!annotations) return;
  const MSAAPROPID properties[] = {kLiveSettingProperty, kNameProperty};
  annotations->ClearHwndProps(popup, DWORD(OBJID_CLIENT), CHILDID_SELF, properties, 2);
  annotations->Release();
  annotations = nullptr;
  if (comInitialised) CoUninitialize();
  comInitialised = false;
}

}  // namespace

void AnnouncePopup(HWND popup, bool on) {
  if (!popup || on == announcing) return;
  announcing = on;
  if (on)
    MarkLiveRegion(popup);
  else
    ClearAnnotations(popup);
}

void NamePopupForReaders(HWND popup, const DisplayLines& lines) {
  if (!announcing || !annotations) return;
  SpokenText name;
  SpokenNameFromLines(lines, name);
  annotations->SetHwndPropStr(popup, DWORD(OBJID_CLIENT), CHILDID_SELF, kNameProperty,
                              reinterpret_cast<const wchar_t*>(name));
}

void RaisePopupLiveRegionChange(HWND popup) {
  if (announcing) NotifyWinEvent(kEventObjectLiveRegionChanged, popup, OBJID_CLIENT, CHILDID_SELF);
}
