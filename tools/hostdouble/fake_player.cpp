#include "fake_player.h"

#include "api_patch.h"

#include <cstdio>
#include <cstring>
#include <cwctype>

namespace fakeplayer {
namespace {

// Our own copies of the player's class and application interface identifiers, so that a
// wrong identifier in the bridge shows as an unreachable player.
const CLSID kClsidITunesApp = {
    0xDC0C2640, 0x1415, 0x4644, {0x87, 0x5C, 0x6F, 0x4D, 0x76, 0x98, 0x39, 0xBA}};
const IID kIidIiTunes = {
    0x9DD6680B, 0x3EDC, 0x40DB, {0xA7, 0x71, 0xE6, 0xFE, 0x48, 0x32, 0xE3, 0x4A}};

// What each object answers to: its kinds, and the one argument a read or method takes
// (VT_EMPTY for none) or the type a write takes.
struct Member {
  const char* object;
  const char* name;
  bool get;
  bool put;
  bool method;
  VARTYPE argument;  // the argument of a read or method call
  VARTYPE written;   // the value of a write
};

const Member kMembers[] = {
    {"application", "NextTrack", false, false, true, VT_EMPTY, VT_EMPTY},
    {"application", "PlayPause", false, false, true, VT_EMPTY, VT_EMPTY},
    {"application", "PreviousTrack", false, false, true, VT_EMPTY, VT_EMPTY},
    {"application", "PlayerState", true, false, false, VT_EMPTY, VT_EMPTY},
    {"application", "CurrentPlaylist", true, false, false, VT_EMPTY, VT_EMPTY},
    {"application", "CurrentTrack", true, false, false, VT_EMPTY, VT_EMPTY},
    {"playlist", "Shuffle", true, true, false, VT_EMPTY, VT_BOOL},
    {"playlist", "SongRepeat", true, true, false, VT_EMPTY, VT_I4},
    {"track", "Artwork", true, false, false, VT_EMPTY, VT_EMPTY},
    {"artworks", "Count", true, false, false, VT_EMPTY, VT_EMPTY},
    {"artworks", "Item", true, false, false, VT_I4, VT_EMPTY},
    {"picture", "SaveArtworkToFile", false, false, true, VT_BSTR, VT_EMPTY},
};
constexpr DISPID kFirstId = 100;  // a member's DISPID is kFirstId + its index above

Player* current = nullptr;
DWORD registration = 0;
bool comInitialised = false;

bool SameName(const wchar_t* wide, const char* narrow) {
  // Automation names are matched without regard to case, as a type library does.
  for (; *wide && *narrow; ++wide, ++narrow)
    if (towlower(*wide) != towlower(wchar_t(*narrow))) return false;
  return *wide == 0 && *narrow == 0;
}

Kind KindOf(WORD flags) {
  switch (flags) {
    case DISPATCH_PROPERTYGET: return Kind::Get;
    case DISPATCH_PROPERTYPUT: return Kind::Put;
    case DISPATCH_METHOD: return Kind::Method;
    default: return Kind::Other;
  }
}

Argument Record(const VARIANT& value) {
  Argument argument;
  argument.type = value.vt;
  switch (value.vt) {
    case VT_I4: argument.value = value.lVal; break;
    case VT_I2: argument.value = value.iVal; break;
    case VT_BOOL: argument.value = value.boolVal; break;
    case VT_BSTR:
      if (value.bstrVal) argument.text = value.bstrVal;
      break;
    default: break;
  }
  return argument;
}

// Whether the call has the shape the member takes; S_OK or the automation error.
HRESULT CheckShape(const Member& member, Kind kind, const DISPPARAMS* parameters) {
  bool allowed = (kind == Kind::Get && member.get) || (kind == Kind::Put && member.put) ||
                 (kind == Kind::Method && member.method);
  if (!allowed) return DISP_E_MEMBERNOTFOUND;
  UINT count = parameters ? parameters->cArgs : 0;
  UINT named = parameters ? parameters->cNamedArgs : 0;
  if (kind == Kind::Put) {
    if (named != 1 || parameters->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return DISP_E_PARAMNOTOPTIONAL;
    if (count != 1) return DISP_E_BADPARAMCOUNT;
    return parameters->rgvarg[0].vt == member.written ? S_OK : DISP_E_TYPEMISMATCH;
  }
  UINT expected = member.argument == VT_EMPTY ? 0 : 1;
  if (named != 0 || count != expected) return DISP_E_BADPARAMCOUNT;
  if (expected && parameters->rgvarg[0].vt != member.argument) return DISP_E_TYPEMISMATCH;
  return S_OK;
}

void SetValue(VARIANT* result, VARTYPE type, int32_t value) {
  if (!result) return;
  VariantInit(result);
  result->vt = type;
  if (type == VT_BOOL)
    result->boolVal = VARIANT_BOOL(value);
  else
    result->lVal = value;
}

void SetObject(VARIANT* result, Object* object) {
  if (!result) return;
  VariantInit(result);
  result->vt = VT_DISPATCH;
  result->pdispVal = object;
  if (object) object->AddRef();
}

class Factory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // One static factory: COM's references to it need no counting.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!current) return E_FAIL;
    current->creations++;
    if (current->creationResult != S_OK) return current->creationResult;
    return current->application.QueryInterface(iid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

Factory factory;

std::string Utf8(const std::wstring& text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string out(size_t(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &out[0], n, nullptr, nullptr);
  return out;
}

std::string Describe(const Argument& argument) {
  switch (argument.type) {
    case VT_BSTR: return "VT_BSTR " + Utf8(argument.text);
    case VT_BOOL: return "VT_BOOL " + std::to_string(argument.value);
    case VT_I4: return "VT_I4 " + std::to_string(argument.value);
    case VT_I2: return "VT_I2 " + std::to_string(argument.value);
    default: return "vt " + std::to_string(argument.type);
  }
}

// The player is called from the host's thread and from the plug-in's cover worker at once
// (see CreateAnywhere): one lock for all its objects keeps the call records and the
// reference counts whole. A critical section may be entered again by its own thread, as
// Invoke does when it hands out an object.
class PlayerLock {
 public:
  PlayerLock() { EnterCriticalSection(Section()); }
  ~PlayerLock() { LeaveCriticalSection(Section()); }
  PlayerLock(const PlayerLock&) = delete;
  PlayerLock& operator=(const PlayerLock&) = delete;

 private:
  static CRITICAL_SECTION* Section() {
    static CRITICAL_SECTION section;
    static const bool ready = (InitializeCriticalSection(&section), true);
    (void)ready;
    return &section;
  }
};

}  // namespace

HRESULT Object::QueryInterface(REFIID iid, void** object) {
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
      (this == &player_->application && IsEqualIID(iid, kIidIiTunes))) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// The Player owns its objects: a count that reaches zero frees nothing, and shows in
// LiveReferences() as a release too many.
ULONG Object::AddRef() {
  PlayerLock lock;
  addRefs++;
  return ULONG(++references_);
}

ULONG Object::Release() {
  PlayerLock lock;
  releases++;
  return ULONG(--references_);
}

HRESULT Object::GetTypeInfoCount(UINT* count) {
  *count = 0;
  return S_OK;
}

HRESULT Object::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  *info = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT Object::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (count == 0) return S_OK;
  // names[0] is the member; any further names would be its argument names, which this
  // interface does not have.
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  for (size_t m = 0; m < sizeof kMembers / sizeof kMembers[0]; ++m)
    if (strcmp(kMembers[m].object, name_) == 0 && SameName(names[0], kMembers[m].name))
      ids[0] = kFirstId + DISPID(m);
  return ids[0] != DISPID_UNKNOWN && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT Object::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                       VARIANT* result, EXCEPINFO*, UINT*) {
  PlayerLock lock;
  size_t index = size_t(id - kFirstId);
  if (id < kFirstId || index >= sizeof kMembers / sizeof kMembers[0] ||
      strcmp(kMembers[index].object, name_) != 0)
    return DISP_E_MEMBERNOTFOUND;
  const Member& member = kMembers[index];
  Call call;
  call.object = name_;
  call.name = member.name;
  call.kind = KindOf(flags);
  if (parameters)
    for (UINT i = parameters->cArgs; i > 0; --i)  // rgvarg holds them last to first
      call.arguments.push_back(Record(parameters->rgvarg[i - 1]));
  player_->calls.push_back(call);
  HRESULT shape = CheckShape(member, call.kind, parameters);
  if (shape != S_OK) return shape;
  return player_->Answer(call, parameters, result);
}

HRESULT Player::Answer(const Call& call, const DISPPARAMS* parameters, VARIANT* result) {
  const std::string& name = call.name;
  if (call.kind == Kind::Put) {
    const VARIANT& value = parameters->rgvarg[0];
    if (name == "Shuffle") shuffle = value.boolVal;
    if (name == "SongRepeat") songRepeat = value.lVal;
    return S_OK;
  }
  if (call.kind == Kind::Method) {
    if (name == "SaveArtworkToFile" && savesPicture) {
      FILE* file = _wfopen(call.arguments[0].text.c_str(), L"wb");
      if (!file) return E_FAIL;
      if (!pictureBytes.empty()) fwrite(pictureBytes.data(), 1, pictureBytes.size(), file);
      fclose(file);
    }
    return S_OK;
  }
  bool fails = failingReads.count(name) != 0;
  if (name == "PlayerState") SetValue(result, VT_I4, state);
  else if (name == "Shuffle") SetValue(result, VT_BOOL, shuffle);
  else if (name == "SongRepeat") SetValue(result, VT_I4, songRepeat);
  else if (name == "Count") SetValue(result, VT_I4, artworkCount);
  else if (fails) return E_FAIL;  // an object read that fails hands out nothing
  else if (name == "CurrentPlaylist") SetObject(result, hasPlaylist ? &playlist : nullptr);
  else if (name == "CurrentTrack") SetObject(result, hasTrack ? &track : nullptr);
  else if (name == "Artwork") SetObject(result, hasArtwork ? &artworks : nullptr);
  else if (name == "Item") {
    int32_t at = call.arguments[0].value;
    if (at < 1 || at > artworkCount) return E_INVALIDARG;
    SetObject(result, at == 1 && hasFirstPicture ? &picture : nullptr);
  }
  return fails ? E_FAIL : S_OK;
}

long Player::LiveReferences() const {
  long live = 0;
  for (const Object* object : {&application, &playlist, &track, &artworks, &picture})
    live += object->References() - 1;
  return live;
}

int Player::CountCalls(const std::string& name, Kind kind) const {
  int n = 0;
  for (const Call& call : calls)
    if (call.name == name && call.kind == kind) n++;
  return n;
}

const Call* Player::LastCall(const std::string& name, Kind kind) const {
  for (size_t i = calls.size(); i > 0; --i)
    if (calls[i - 1].name == name && calls[i - 1].kind == kind) return &calls[i - 1];
  return nullptr;
}

std::string Player::Trace() const {
  static const char* const kKinds[] = {"get", "put", "method", "other"};
  std::string line;
  for (const Call& call : calls) {
    if (!line.empty()) line += "; ";
    line += call.object + "." + call.name + " " + kKinds[int(call.kind)];
    for (size_t i = 0; i < call.arguments.size(); ++i)
      line += (i == 0 ? "(" : ", ") + Describe(call.arguments[i]);
    if (!call.arguments.empty()) line += ")";
  }
  return line;
}

// iTunes registers its class in its own apartment, and Windows marshals another thread's
// calls to it there. Wine finds a registered class only from the apartment that registered
// it, so a connection from another thread (the plug-in's cover worker) would fail: the fake
// answers CoCreateInstance for its class on any thread itself, directly.
hostdouble::CodePatch createPatch;
typedef HRESULT(WINAPI* CreateInstanceFn)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
CreateInstanceFn originalCreate;

HRESULT WINAPI CreateAnywhere(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid,
                              LPVOID* object) {
  if (current && IsEqualCLSID(clsid, kClsidITunesApp) && (context & CLSCTX_LOCAL_SERVER))
    return factory.CreateInstance(outer, iid, object);
  createPatch.Suspend();
  HRESULT hr = originalCreate(clsid, outer, context, iid, object);
  createPatch.Resume();
  return hr;
}

Player& Install() {
  if (current) Uninstall();
  comInitialised = SUCCEEDED(CoInitialize(nullptr));
  current = new Player;
  CoRegisterClassObject(kClsidITunesApp, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                        &registration);
  originalCreate = reinterpret_cast<CreateInstanceFn>(
      GetProcAddress(GetModuleHandleA("ole32.dll"), "CoCreateInstance"));
  createPatch.Install(reinterpret_cast<void*>(originalCreate),
                      reinterpret_cast<const void*>(&CreateAnywhere));
  return *current;
}

void Uninstall() {
  if (!current) return;
  createPatch.Remove();
  if (registration) CoRevokeClassObject(registration);
  registration = 0;
  delete current;
  current = nullptr;
  if (comInitialised) CoUninitialize();
  comInitialised = false;
}

Player* Installed() { return current; }

}  // namespace fakeplayer
