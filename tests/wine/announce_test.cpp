// Announce=1: a screen reader hears each track. Read as a reader reads it, from the host's own
// process and thread: AccessibleObjectFromWindow gives the popup's client object, and an
// out-of-context event hook sees the live-region changes. The name and the live setting are
// kept by oleacc's annotation service, which Wine has without the annotations (every call
// answers E_NOTIMPL, and its client object keeps the window's text as its name): what the
// plug-in asks of the service is recorded by a service of the test's own, put in place of
// the one CoCreateInstance makes.
#include <windows.h>

#include <oleacc.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api_patch.h"
#include "host_double.h"
#include "window_probe.h"

namespace {

constexpr char kPopupClass[] = "LyrafenClass";
constexpr DWORD kLiveRegionChanged = 0x8019;
constexpr CLSID kAccPropServicesClass = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr GUID kNameProperty = {
    0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
constexpr GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
// Declared here too: the 64-bit toolchain defines IID_IAccessible in both oleacc and uuid,
// which one link cannot take together.
constexpr IID kAccessibleInterface = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
constexpr IID kAccPropServicesInterface = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};

std::string Settings(const std::string& general) {
  return "[General]\r\nStayVisible=1\r\nOnOffAnimationSteps=0\r\nPopupDuration=60000\r\n" +
         general + "[skin]\r\nPopupWindow.width=100\r\nPopupWindow.height=40\r\n";
}

VARIANT Self() {
  VARIANT self = {};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

// The popup's accessible name as a reader gets it; "(none)" when there is no object.
std::wstring ReaderName(HWND popup) {
  IAccessible* object = nullptr;
  HRESULT found = AccessibleObjectFromWindow(popup, DWORD(OBJID_CLIENT), kAccessibleInterface,
                                             reinterpret_cast<void**>(&object));
  if (FAILED(found) || !object) return L"(none)";
  BSTR name = nullptr;
  std::wstring result = SUCCEEDED(object->get_accName(Self(), &name)) && name ? name : L"";
  SysFreeString(name);
  object->Release();
  return result;
}

// Every live-region change and foreground change the hook sees, in order.
struct SeenEvent {
  DWORD event;
  HWND window;
  LONG object;
  LONG child;
};
std::vector<SeenEvent> seen;

void CALLBACK SeeEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                       DWORD) {
  seen.push_back({event, window, object, child});
}

int LiveRegionChanges(HWND window) {
  int count = 0;
  for (const SeenEvent& e : seen)
    if (e.event == kLiveRegionChanged && e.window == window) ++count;
  return count;
}

// Out-of-context hooks are called from the hooking thread's message loop: pump until `count`
// changes of `window` have come, for at most five seconds, then until the queue is quiet.
void WaitForLiveRegionChanges(HWND window, int count) {
  DWORD start = GetTickCount();
  while (LiveRegionChanges(window) < count && GetTickCount() - start < 5000) hostdouble::Pump(10);
  hostdouble::Flush();
}

// The annotation service as the plug-in sees it: what it is asked, and its references.
struct FakeService : IAccPropServices {
  LONG references = 0;
  HRESULT answer = S_OK;  // what SetHwndProp answers: Wine's service answers E_NOTIMPL
  struct Call {
    std::string what;
    HWND window;
    DWORD object;
    DWORD child;
    GUID property;
    VARIANT value;
    std::wstring text;
  };
  std::vector<Call> calls;

  // The names given, in order.
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    for (const Call& c : calls)
      if (c.what == "SetHwndPropStr" && IsEqualGUID(c.property, kNameProperty))
        names.push_back(c.text);
    return names;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid != IID_IUnknown && iid != kAccPropServicesInterface) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++references); }
  ULONG STDMETHODCALLTYPE Release() override { return ULONG(--references); }
  HRESULT STDMETHODCALLTYPE SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override {
    return Unexpected("SetPropValue");
  }
  HRESULT STDMETHODCALLTYPE SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int,
                                          IAccPropServer*, AnnoScope) override {
    return Unexpected("SetPropServer");
  }
  HRESULT STDMETHODCALLTYPE ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override {
    return Unexpected("ClearProps");
  }
  HRESULT STDMETHODCALLTYPE SetHwndProp(HWND window, DWORD object, DWORD child,
                                        MSAAPROPID property, VARIANT value) override {
    calls.push_back({"SetHwndProp", window, object, child, property, value, L""});
    return answer;
  }
  HRESULT STDMETHODCALLTYPE SetHwndPropStr(HWND window, DWORD object, DWORD child,
                                           MSAAPROPID property, LPCWSTR text) override {
    calls.push_back({"SetHwndPropStr", window, object, child, property, {}, text ? text : L""});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int,
                                              IAccPropServer*, AnnoScope) override {
    return Unexpected("SetHwndPropServer");
  }
  HRESULT STDMETHODCALLTYPE ClearHwndProps(HWND window, DWORD object, DWORD child,
                                           const MSAAPROPID* properties, int count) override {
    for (int n = 0; n < count; ++n)
      calls.push_back({"ClearHwndProps", window, object, child, properties[n], {}, L""});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**,
                                                      DWORD*) override {
    return Unexpected("ComposeHwndIdentityString");
  }
  HRESULT STDMETHODCALLTYPE DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*,
                                                        DWORD*) override {
    return Unexpected("DecomposeHwndIdentityString");
  }
  HRESULT STDMETHODCALLTYPE SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override {
    return Unexpected("SetHmenuProp");
  }
  HRESULT STDMETHODCALLTYPE SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override {
    return Unexpected("SetHmenuPropStr");
  }
  HRESULT STDMETHODCALLTYPE SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int,
                                               IAccPropServer*, AnnoScope) override {
    return Unexpected("SetHmenuPropServer");
  }
  HRESULT STDMETHODCALLTYPE ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override {
    return Unexpected("ClearHmenuProps");
  }
  HRESULT STDMETHODCALLTYPE ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override {
    return Unexpected("ComposeHmenuIdentityString");
  }
  HRESULT STDMETHODCALLTYPE DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*,
                                                         DWORD*) override {
    return Unexpected("DecomposeHmenuIdentityString");
  }

  HRESULT Unexpected(const char* what) {
    calls.push_back({what, nullptr, 0, 0, {}, {}, L""});
    return E_NOTIMPL;
  }
};

FakeService* service;
int serviceRequests;

HRESULT WINAPI CreateThroughTest(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid,
                                 void** out) {
  if (clsid != kAccPropServicesClass) return CoCreateInstance(clsid, outer, context, iid, out);
  ++serviceRequests;
  return service->QueryInterface(iid, out);
}

// COM is left as the plug-in found it: a thread without an apartment has none after the
// tear-down, so the test's own CoInitialize makes a new one.
bool ThreadHasNoApartment() {
  HRESULT made = CoInitialize(nullptr);
  if (SUCCEEDED(made)) CoUninitialize();
  return made == S_OK;
}

enum class Service { kWines, kRecorded };

class Announce : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hostdouble::PlaceBridge("test_bridge_full.dll"));
    seen.clear();
    hook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, kLiveRegionChanged, nullptr, SeeEvent, 0, 0,
                           WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    service = &fake;
    serviceRequests = 0;
  }
  void TearDown() override {
    Stop();
    UnhookWinEvent(hook);
  }

  // Entry "init" and handler "init", with the plug-in's CoCreateInstance led to the recorded
  // service or left to Wine's.
  void Start(const std::string& general, hostdouble::Protocol protocol,
             Service annotations = Service::kWines) {
    ASSERT_TRUE(hostdouble::WriteSettings(Settings(general)));
    host.Offer(protocol);
    ASSERT_TRUE(host.Load(hostdouble::PluginsFolder() + "Lyrafen.dll"));
    if (annotations == Service::kRecorded) {
      ASSERT_TRUE(create.Install(host.Module(), "ole32.dll", "CoCreateInstance",
                                 reinterpret_cast<const void*>(&CreateThroughTest)));
    }
    ASSERT_EQ(host.EntryInit(), host::kStatusOk);
    ASSERT_EQ(host.HandlerInit(), host::kStatusOk);
    ASSERT_EQ(host.protocol, protocol);
    popup = hostdouble::FindWindowOfClass(kPopupClass);
    ASSERT_NE(popup, nullptr);
    hostdouble::Flush();
  }
  void Stop() {
    if (host.handler && host.reference) host.HandlerCleanup();
    if (host.Loaded()) host.EntryCleanup();
    create.Remove();
    host.Unload();
    hostdouble::RemoveSettings();
  }
  void Play(const char* title, const char* artist, const char* album) {
    host::TrackRecord track = hostdouble::MakeTrack(title, artist, album);
    ASSERT_EQ(host.Play(&track), 0);
  }
  void TrackChange(const char* title, const char* artist, const char* album) {
    host::TrackRecord track = hostdouble::MakeTrack(title, artist, album);
    ASSERT_EQ(host.TrackChange(&track), 0);
  }
  void Sink() {  // the display timer's end
    SendMessageA(popup, WM_TIMER, 1, 0);
    hostdouble::Flush();
  }
  std::wstring LastName() const {
    std::vector<std::wstring> names = fake.Names();
    return names.empty() ? L"(none)" : names.back();
  }

  HWINEVENTHOOK hook = nullptr;
  FakeService fake;
  hostdouble::ImportPatch create;
  hostdouble::Host host;
  HWND popup = nullptr;
};

// With the recorded service each show names the popup before it is heard; with Wine's, which
// keeps no names, the shows are heard all the same.
TEST_F(Announce, EachShowIsHeardWithItsLines) {
  for (Service annotations : {Service::kRecorded, Service::kWines}) {
    for (hostdouble::Protocol protocol : hostdouble::BuildProtocols()) {
      const bool recorded = annotations == Service::kRecorded;
      SCOPED_TRACE(std::string(hostdouble::NameOf(protocol)) +
                   (recorded ? ", recorded service" : ", Wine's service"));
      seen.clear();
      fake.calls.clear();
      Start("Announce=1\r\n", protocol, annotations);
      EXPECT_EQ(LiveRegionChanges(popup), 0) << "the start-up show is no track";
      Play("Song", "Singer", "Album");
      WaitForLiveRegionChanges(popup, 1);
      EXPECT_EQ(LiveRegionChanges(popup), 1);
      if (recorded) {
        EXPECT_EQ(LastName(), L"Song, Singer, Album");
      }
      TrackChange("Next Song", "Other Singer", "Other Album");
      WaitForLiveRegionChanges(popup, 2);
      EXPECT_EQ(LiveRegionChanges(popup), 2);
      if (recorded) {
        EXPECT_EQ(LastName(), L"Next Song, Other Singer, Other Album");
      }
      Sink();
      EXPECT_EQ(LiveRegionChanges(popup), 2) << "the end of a show says nothing";
      Play("Song", "Singer", "Album");
      WaitForLiveRegionChanges(popup, 3);
      EXPECT_EQ(LiveRegionChanges(popup), 3);
      if (recorded) {
        EXPECT_EQ(fake.Names().size(), 3u) << "one name a show";
      }
      for (const SeenEvent& e : seen) {
        if (e.event != kLiveRegionChanged) continue;
        EXPECT_EQ(e.object, LONG(OBJID_CLIENT));
        EXPECT_EQ(e.child, LONG(CHILDID_SELF));
      }
      for (const FakeService::Call& c : fake.calls) {
        EXPECT_EQ(c.window, popup) << c.what;
        EXPECT_EQ(c.object, DWORD(OBJID_CLIENT)) << c.what;
        EXPECT_EQ(c.child, DWORD(CHILDID_SELF)) << c.what;
      }
      Stop();
      EXPECT_TRUE(ThreadHasNoApartment()) << "COM balanced";
    }
  }
}

TEST_F(Announce, TheNameIsTheLinesAsTheyAreRead) {
  Start("Announce=1\r\n", hostdouble::BuildProtocols().front(), Service::kRecorded);
  struct {
    const char* title;
    const char* artist;
    const char* album;
    const wchar_t* name;
  } cases[] = {
      {"Song", "", "Album", L"Song, Album"},
      {"Song", "", "", L"Song"},
      {"Simon & Garfunkel", "A & B", "C & D", L"Simon & Garfunkel, A & B, C & D"},
      {"Live, Loud", "Band", "Tour", L"Live, Loud, Band, Tour"},
      {"  Spaced  ", " ", "Album ", L"Spaced, Album"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Play(c.title, c.artist, c.album);
    EXPECT_EQ(LastName(), c.name);
  }
  // A stream alone: its title, then its address.
  host::StreamRecord stream = {};
  hostdouble::SetTextField(stream.streamTitle, "Radio One");
  hostdouble::SetTextField(stream.streamUrl, "http://radio.example/one");
  ASSERT_EQ(host.Play(nullptr, &stream), 0);
  EXPECT_EQ(LastName(), L"Radio One, http://radio.example/one");
}

// A 1.0 settings file: the popup keeps its name and raises no event. The test's own event,
// raised after the plays, shows that the hook was listening.
TEST_F(Announce, WithoutAnnounceThePopupSaysNothing) {
  for (hostdouble::Protocol protocol : hostdouble::BuildProtocols()) {
    SCOPED_TRACE(hostdouble::NameOf(protocol));
    seen.clear();
    Start("", protocol, Service::kRecorded);
    Play("Song", "Singer", "Album");
    TrackChange("Next Song", "Other Singer", "Other Album");
    hostdouble::Flush();
    HWND witness = hostdouble::CreateFocusWindow();
    NotifyWinEvent(kLiveRegionChanged, witness, OBJID_CLIENT, CHILDID_SELF);
    WaitForLiveRegionChanges(witness, 1);
    EXPECT_EQ(LiveRegionChanges(witness), 1) << "the hook hears events";
    EXPECT_EQ(LiveRegionChanges(popup), 0);
    EXPECT_EQ(serviceRequests, 0) << "no annotations";
    EXPECT_EQ(ReaderName(popup), L"Lyrafen");
    DestroyWindow(witness);
    Stop();
  }
}

// Heard without the focus: the host's window keeps the foreground, activation and focus
// through every show, and the popup never comes to the foreground.
TEST_F(Announce, ThePopupIsHeardWithoutTakingTheFocus) {
  HWND focus = hostdouble::CreateFocusWindow();
  hostdouble::Flush();
  ASSERT_EQ(GetForegroundWindow(), focus);
  const hostdouble::Protocol protocol = hostdouble::BuildProtocols().front();
  Start("Announce=1\r\nShowOnPause=1\r\n", protocol);
  Play("Song", "Singer", "Album");
  TrackChange("Next Song", "Other Singer", "Other Album");
  Sink();
  // A pause shows it too: the current protocol pauses with a stop.
  EXPECT_EQ(host.Send(protocol == hostdouble::Protocol::kClassic ? host::kPause : host::kStop), 0);
  Sink();
  Play("Song", "Singer", "Album");
  WaitForLiveRegionChanges(popup, 4);
  EXPECT_EQ(LiveRegionChanges(popup), 4);
  EXPECT_EQ(GetForegroundWindow(), focus);
  EXPECT_EQ(GetActiveWindow(), focus);
  EXPECT_EQ(GetFocus(), focus);
  for (const SeenEvent& e : seen) {
    if (e.event == EVENT_SYSTEM_FOREGROUND) {
      EXPECT_NE(e.window, popup);
    }
  }
  DestroyWindow(focus);
}

// The object a reader holds is the system's: after the tear-down and the unload it answers
// that its window is gone, and nothing of the plug-in's runs.
TEST_F(Announce, AReaderMayHoldThePopupsObjectPastTheUnload) {
  Start("Announce=1\r\n", hostdouble::BuildProtocols().front());
  Play("Song", "Singer", "Album");
  hostdouble::Flush();
  IAccessible* object = nullptr;
  ASSERT_TRUE(SUCCEEDED(AccessibleObjectFromWindow(popup, DWORD(OBJID_CLIENT),
                                                   kAccessibleInterface,
                                                   reinterpret_cast<void**>(&object))));
  ASSERT_NE(object, nullptr);
  Stop();
  ASSERT_EQ(GetModuleHandleA((hostdouble::PluginsFolder() + "Lyrafen.dll").c_str()), nullptr);
  BSTR name = nullptr;
  EXPECT_TRUE(FAILED(object->get_accName(Self(), &name)));
  SysFreeString(name);
  object->Release();
}

TEST_F(Announce, ThePopupIsAPoliteLiveRegionWhileItStands) {
  struct {
    const char* name;
    const char* general;
    HRESULT answer;
    int requests;
    bool kept;  // the service is kept: it names each show, and its properties are cleared
  } cases[] = {
      {"the service keeps the mark", "Announce=1\r\n", S_OK, 1, true},
      {"the service refuses, as Wine's does", "Announce=1\r\n", E_NOTIMPL, 1, false},
      {"without Announce", "", S_OK, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ThreadHasNoApartment());
    fake.calls.clear();
    fake.answer = c.answer;
    serviceRequests = 0;
    Start(c.general, hostdouble::BuildProtocols().front(), Service::kRecorded);
    EXPECT_EQ(serviceRequests, c.requests);
    ASSERT_EQ(fake.calls.size(), size_t(c.requests));
    if (c.requests) {
      const FakeService::Call& mark = fake.calls[0];
      EXPECT_EQ(mark.what, "SetHwndProp");
      EXPECT_EQ(mark.window, popup);
      EXPECT_EQ(mark.object, DWORD(OBJID_CLIENT));
      EXPECT_EQ(mark.child, DWORD(CHILDID_SELF));
      EXPECT_TRUE(IsEqualGUID(mark.property, kLiveSettingProperty)) << "LiveSetting";
      EXPECT_EQ(mark.value.vt, VT_I4);
      EXPECT_EQ(mark.value.lVal, 1) << "polite";
    }
    EXPECT_EQ(fake.references, c.kept ? 1 : 0) << "held only while it keeps the mark";
    Play("Song", "Singer", "Album");
    hostdouble::Flush();
    EXPECT_EQ(fake.Names().size(), c.kept ? 1u : 0u);
    HWND was = popup;
    const size_t before = fake.calls.size();
    Stop();
    std::vector<GUID> cleared;
    for (size_t n = before; n < fake.calls.size(); ++n) {
      const FakeService::Call& clear = fake.calls[n];
      EXPECT_EQ(clear.what, "ClearHwndProps");
      EXPECT_EQ(clear.window, was);
      EXPECT_EQ(clear.object, DWORD(OBJID_CLIENT));
      EXPECT_EQ(clear.child, DWORD(CHILDID_SELF));
      cleared.push_back(clear.property);
    }
    if (c.kept) {
      ASSERT_EQ(cleared.size(), 2u);
      EXPECT_TRUE(IsEqualGUID(cleared[0], kLiveSettingProperty));
      EXPECT_TRUE(IsEqualGUID(cleared[1], kNameProperty));
    } else {
      EXPECT_TRUE(cleared.empty());
    }
    EXPECT_EQ(fake.references, 0);
    EXPECT_TRUE(ThreadHasNoApartment()) << "COM balanced";
  }
}

}  // namespace
