/*
 * Runs a test program as if it were iTunes and plays the host's side of the plug-in interface.
 * RunStaged copies the program to a stage folder as iTunes.exe, with the DLLs in Plug-ins, and
 * runs that copy with its own temporary and settings folders. There Host loads the plug-in and
 * calls its entry, which registers a handler through Callback; later messages go to that handler
 * with the reference it returned at init. The order is therefore Load, EntryInit, HandlerInit,
 * messages, HandlerCleanup, EntryCleanup, Unload. The text helpers build the 8-bit and UTF-16
 * records those messages carry.
 */
#include "host_double.h"

#include <cstring>
#include <vector>

namespace hostdouble {
namespace {

std::string FileOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The arguments after the program token of this process's command line, as typed.
std::string ArgumentsAfterProgram() {
  // A quoted program path may contain spaces, so it ends at the closing quote, an unquoted one at
  // the first blank. "C:\a b\t.exe" -x 1 yields -x 1, with the quotes of later arguments kept.
  const char* line = GetCommandLineA();
  if (*line == '"') {
    const char* close = strchr(line + 1, '"');
    line = close ? close + 1 : line + strlen(line);
  } else {
    while (*line && *line != ' ' && *line != '\t') ++line;
  }
  while (*line == ' ' || *line == '\t') ++line;
  return line;
}

// The pointer is to the caller's own function object, which stays alive because RunOnNewThread
// waits for the thread to end.
DWORD WINAPI RunWork(LPVOID work) {
  (*static_cast<const std::function<void()>*>(work))();
  return 0;
}

}  // namespace

std::string ProgramPath() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, n);
}

// Keeps the trailing separator, so a file name can be appended directly: C:\a\b.exe gives C:\a\. A
// path without a separator gives an empty string.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Returns after the work has finished. The wait pumps no messages, so work that sends a message to
// a window of the calling thread would block both threads.
void RunOnNewThread(const std::function<void()>& work) {
  HANDLE thread = CreateThread(nullptr, 0, &RunWork, const_cast<std::function<void()>*>(&work), 0,
                               nullptr);
  if (!thread) return;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

std::string BinFolder() {
  char value[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("LYRAFEN_BIN_DIR", value, MAX_PATH);
  // RunStaged sets this variable for the staged copy, whose own folder is the stage and not the
  // build's. A result of MAX_PATH or more means the value did not fit the buffer.
  if (n > 0 && n < MAX_PATH) return value;
  return FolderOf(ProgramPath());
}

std::string StageFolder() { return FolderOf(ProgramPath()); }
std::string PluginsFolder() { return StageFolder() + "Plug-ins\\"; }

bool CopyFromBin(const char* fileName, const std::string& destination) {
  return CopyFileA((BinFolder() + fileName).c_str(), destination.c_str(), FALSE) != 0;
}

// Returns the child's exit code, or -1 when it could not be started or was killed at the timeout.
// The child writes to this process's standard handles, which is why handles are inherited.
int RunProcess(const std::string& commandLine, DWORD timeoutMs) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process = {};
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process))
    return -1;
  // The value kept when the wait does not succeed, and also the exit code given to a killed child;
  // as an int it reads -1.
  DWORD code = DWORD(-1);
  if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.hProcess, &code);
  else
    TerminateProcess(process.hProcess, code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return int(code);
}

int RunStaged() {
  std::string self = ProgramPath();
  std::string program = FileOf(self);
  // The staged copy runs this function too. Its name stops it here, otherwise it would stage and
  // start itself again without end.
  if (program == "iTunes.exe") return -1;
  std::string stageName = program.substr(0, program.find_last_of('.'));
  // A part of a program that CTest runs beside its other parts stages apart from them.
  char part[64];
  DWORD n = GetEnvironmentVariableA("LYRAFEN_STAGE_PART", part, sizeof part);
  // For bin\draw.exe the stage is bin\stage\draw\, and with the part set to two it is
  // bin\stage\draw.two\, so parallel parts do not overwrite each other's copies.
  if (n > 0 && n < sizeof part) stageName += std::string(".") + part;
  std::string bin = FolderOf(self);
  std::string stage = bin + "stage\\";
  // CreateDirectoryA makes one level at a time, so parents come first. Its result is ignored
  // because the folder may remain from an earlier run; if the stage is really missing, the copy
  // below fails and gives 90.
  CreateDirectoryA(stage.c_str(), nullptr);
  stage += stageName + "\\";
  CreateDirectoryA(stage.c_str(), nullptr);
  std::string plugins = stage + "Plug-ins\\";
  CreateDirectoryA(plugins.c_str(), nullptr);
  if (!CopyFileA(self.c_str(), (stage + "iTunes.exe").c_str(), FALSE)) return 90;
  for (const char* dll : {"Lyrafen.dll", "Pictavo.dll"})
    if (!CopyFileA((bin + dll).c_str(), (plugins + dll).c_str(), FALSE)) return 91;
  // The child inherits this process's environment, so these variables must be set before
  // RunProcess.
  SetEnvironmentVariableA("LYRAFEN_BIN_DIR", bin.c_str());
  // Each program gets a temporary folder of its own, so the cover files never cross.
  std::string temp = stage + "temp";
  CreateDirectoryA(temp.c_str(), nullptr);
  SetEnvironmentVariableA("TMP", temp.c_str());
  SetEnvironmentVariableA("TEMP", temp.c_str());
  // And a folder of its own for the per-user settings, so none reads or writes the prefix's.
  std::string appData = stage + "appdata";
  CreateDirectoryA(appData.c_str(), nullptr);
  SetEnvironmentVariableA("APPDATA", appData.c_str());
  // And for the plug-in's log, so each program reads the log it made.
  std::string localAppData = stage + "localappdata";
  CreateDirectoryA(localAppData.c_str(), nullptr);
  SetEnvironmentVariableA("LOCALAPPDATA", localAppData.c_str());
  return RunProcess("\"" + stage + "iTunes.exe\" " + ArgumentsAfterProgram(), INFINITE);
}

void Pump(DWORD ms) {
  DWORD start = GetTickCount();
  // Runs at least one pass, so Pump(0) still empties the queue. The unsigned subtraction stays
  // right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  do {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(1);
  } while (GetTickCount() - start < ms);
}

void Flush(DWORD quietMs, DWORD capMs, const std::function<bool(const MSG&)>& ticking) {
  DWORD start = GetTickCount();
  DWORD lastMessage = start;
  // Ends after quietMs without a message other than a tick, or after capMs in total. Without the
  // tick exception, a timer faster than quietMs would keep it going until the cap.
  while (GetTickCount() - lastMessage < quietMs && GetTickCount() - start < capMs) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      // Asked before dispatch, since handling the message may destroy its window.
      const bool tick = ticking && ticking(message);
      TranslateMessage(&message);
      DispatchMessageA(&message);
      if (!tick) lastMessage = GetTickCount();
    }
    // Sleeps up to 5 ms but wakes early for new input, then both limits are checked again.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

void SetTextField(uint8_t (&field)[host::kTextFieldSize], const std::string& text) {
  memset(field, 0, sizeof field);
  // The first byte holds the length, so the text is cut at 255 bytes. "Abc" is stored as 3, A, b,
  // c, and the rest stays zero.
  size_t n = text.size() > 255 ? 255 : text.size();
  field[0] = uint8_t(n);
  memcpy(field + 1, text.data(), n);
}

host::TrackRecord MakeTrack(const std::string& name, const std::string& artist,
                            const std::string& album) {
  host::TrackRecord track = {};
  SetTextField(track.name, name);
  SetTextField(track.artist, artist);
  SetTextField(track.album, album);
  return track;
}

void SetUtf16Field(host::Utf16Field& field, const std::string& utf8) {
  memset(&field, 0, sizeof field);
  // Counts UTF-16 units, not bytes: a two-byte "é" gives length 1. Text needing more than 255
  // units makes the conversion fail instead of being cut, and the length is then 0, as for empty
  // text.
  int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()),
                                  reinterpret_cast<wchar_t*>(field.chars), 255);
  field.length = uint16_t(units > 0 ? units : 0);
}

host::Utf16TrackRecord MakeUtf16Track(const std::string& name, const std::string& artist,
                                      const std::string& album) {
  host::Utf16TrackRecord track = {};
  track.recordLength = sizeof track;
  SetUtf16Field(track.name, name);
  SetUtf16Field(track.artist, artist);
  SetUtf16Field(track.album, album);
  return track;
}

namespace {

// Takes the length from the first byte and reads the rest in the system's ANSI code page, unlike
// SetUtf16Field, which expects UTF-8.
void FieldFromText(host::Utf16Field& field, const uint8_t (&text)[host::kTextFieldSize]) {
  memset(&field, 0, sizeof field);
  int units = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(text + 1), text[0],
                                  reinterpret_cast<wchar_t*>(field.chars), 255);
  field.length = uint16_t(units > 0 ? units : 0);
}

}  // namespace

host::Utf16TrackRecord Utf16TrackFrom(const host::TrackRecord& track) {
  host::Utf16TrackRecord record = {};
  record.recordLength = sizeof record;
  FieldFromText(record.name, track.name);
  FieldFromText(record.artist, track.artist);
  FieldFromText(record.album, track.album);
  return record;
}

// Carries over the title and the URL; the other fields of the new record stay zero.
host::Utf16StreamRecord Utf16StreamFrom(const host::StreamRecord& stream) {
  host::Utf16StreamRecord record = {};
  FieldFromText(record.streamTitle, stream.streamTitle);
  FieldFromText(record.streamUrl, stream.streamUrl);
  return record;
}

bool Host::Load(const std::string& dllPath) {
  // Drops the previous module with its handler first, so a failed load cannot leave a registration
  // from the old one behind.
  Unload();
  module_ = LoadLibraryA(dllPath.c_str());
  if (!module_) return false;
  entry_ = reinterpret_cast<EntryFn>(GetProcAddress(module_, "iTunesPluginMain"));
  return entry_ != nullptr;
}

// Sends no cleanup messages, so call HandlerCleanup and EntryCleanup first. The handler and
// reference came from the module and are cleared with it; the recorded codes and counts stay.
void Host::Unload() {
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
  entry_ = nullptr;
  handler = nullptr;
  reference = nullptr;
  protocol = Protocol::kNone;
}

// The plug-in calls this with the cookie from its init record, which is the Host itself. Every
// code is recorded, the refused and unknown ones too; unknown ones are answered as unimplemented.
int32_t Host::Callback(void* cookie, uint32_t code, void* envelope) {
  Host* self = static_cast<Host*>(cookie);
  self->registrations++;
  self->lastCode = code;
  self->lastCookie = cookie;
  self->codes.push_back(code);
  int32_t answer = host::kStatusUnimplemented;
  if (code == host::kRegisterVisual) {
    memcpy(&self->lastEnvelope, envelope, sizeof self->lastEnvelope);
    answer = self->classicAnswer;
    // A refused registration leaves handler and protocol as they were, so the plug-in can go on to
    // try the other protocol. If both are accepted, the later one wins.
    if (answer == host::kStatusOk) {
      self->handler = self->lastEnvelope.body.handler;
      self->protocol = Protocol::kClassic;
    }
  } else if (code == host::kRegisterCurrent) {
    memcpy(&self->lastRegistration, envelope, sizeof self->lastRegistration);
    answer = self->currentAnswer;
    if (answer == host::kStatusOk) {
      self->handler = self->lastRegistration.body.handler;
      self->protocol = Protocol::kCurrent;
    }
  }
  return answer;
}

int32_t Host::Entry(uint32_t code, void* record) { return entry_(code, record, nullptr); }

// Registration is expected during this call, so classicAnswer and currentAnswer must be set
// beforehand.
int32_t Host::EntryInit() {
  host::PluginInitRecord record = {};
  record.hostCookie = this;
  record.hostCallback = &Host::Callback;
  return Entry(host::kInit, &record);
}

int32_t Host::EntryCleanup() { return Entry(host::kCleanup, nullptr); }

int32_t Host::HandlerInit() {
  host::VisualInitRecord record = {};
  record.majorVersion = messageMajorVersion;
  record.minorVersion = messageMinorVersion;
  // A major version of 0 means the test chose none; a current host then reports 10.7, while a
  // classic one sends the fields as they are.
  if (protocol == Protocol::kCurrent && messageMajorVersion == 0) {
    record.majorVersion = 10;  // what a current host tells
    record.minorVersion = 7;
  }
  record.hostCookie = this;
  record.hostCallback = &Host::Callback;
  int32_t status = handler(host::kInit, &record, nullptr);
  // The plug-in puts its own reference in the record, and Send hands it back with each later
  // message. After a failed init the old value stays.
  if (status == host::kStatusOk) reference = record.reference;
  return status;
}

int32_t Host::HandlerCleanup() {
  int32_t status = handler(host::kCleanup, nullptr, reference);
  reference = nullptr;
  return status;
}

std::vector<Protocol> BuildProtocols() {
#if defined(_WIN64)
  return {Protocol::kCurrent};
#else
  return {Protocol::kClassic, Protocol::kCurrent};
#endif
}

const char* NameOf(Protocol protocol) {
  return protocol == Protocol::kClassic ? "classic" : protocol == Protocol::kCurrent ? "current"
                                                                                     : "none";
}

// Needs an accepted registration, because handler is called without a null check.
int32_t Host::Send(uint32_t code, void* record) { return handler(code, record, reference); }

// The 8-bit records in the protocol of the registration: as they are (only the two 8-bit
// pointers, as a host before 10.5 sends them), or as the current protocol's UTF-16 records.
int32_t Host::SendTexts(bool play, const host::TrackRecord* track,
                        const host::StreamRecord* stream) {
  if (protocol == Protocol::kCurrent) {
    host::Utf16TrackRecord utf16Track = track ? Utf16TrackFrom(*track) : host::Utf16TrackRecord{};
    host::Utf16StreamRecord utf16Stream =
        stream ? Utf16StreamFrom(*stream) : host::Utf16StreamRecord{};
    // An absent record must reach the plug-in as null, not as an empty one. The converted records
    // are locals, valid until the message returns.
    const host::Utf16TrackRecord* t = track ? &utf16Track : nullptr;
    const host::Utf16StreamRecord* s = stream ? &utf16Stream : nullptr;
    return play ? CurrentPlay(t, s) : CurrentTrackChange(t, s);
  }
  host::PlayRecord record = {track, stream};
  return Send(play ? host::kPlay : host::kTrackChange, &record);
}

int32_t Host::Play(const host::TrackRecord* track, const host::StreamRecord* stream) {
  return SendTexts(true, track, stream);
}

int32_t Host::TrackChange(const host::TrackRecord* track, const host::StreamRecord* stream) {
  return SendTexts(false, track, stream);
}

// Sends the 8-bit and UTF-16 records side by side as given, with no conversion and whatever the
// registered protocol, so a test can make them differ or leave some null.
int32_t Host::ClassicPlay(const host::TrackRecord* track, const host::StreamRecord* stream,
                          const host::Utf16TrackRecord* utf16Track,
                          const host::Utf16StreamRecord* utf16Stream) {
  host::ClassicPlayRecord record = {};
  record.track = track;
  record.stream = stream;
  record.utf16Track = utf16Track;
  record.utf16Stream = utf16Stream;
  return Send(host::kPlay, &record);
}

int32_t Host::ClassicTrackChange(const host::TrackRecord* track,
                                 const host::StreamRecord* stream,
                                 const host::Utf16TrackRecord* utf16Track,
                                 const host::Utf16StreamRecord* utf16Stream) {
  host::ClassicTrackChangeRecord record = {track, stream, utf16Track, utf16Stream};
  return Send(host::kTrackChange, &record);
}

// Uses the current protocol's message code without looking at the registration; SendTexts makes
// that choice for Play and TrackChange.
int32_t Host::CurrentPlay(const host::Utf16TrackRecord* track,
                          const host::Utf16StreamRecord* stream) {
  host::CurrentPlayRecord record = {};
  record.track = track;
  record.stream = stream;
  return Send(host::kPlayCurrent, &record);
}

int32_t Host::CurrentTrackChange(const host::Utf16TrackRecord* track,
                                 const host::Utf16StreamRecord* stream) {
  host::CurrentTrackChangeRecord record = {track, stream};
  return Send(host::kTrackChangeCurrent, &record);
}

bool Host::Start() {
  if (!Load(PluginsFolder() + "Lyrafen.dll")) return false;
  // The entry can succeed without an accepted registration, so handler is checked before
  // HandlerInit calls through it.
  if (EntryInit() != host::kStatusOk || !handler) return false;
  return HandlerInit() == host::kStatusOk;
}

void Host::Offer(Protocol wanted) {
  // Refusing the classic registration leaves the current one for the plug-in to take.
  // currentAnswer is not touched, so a wish for classic does not by itself refuse current; StartIn
  // checks which protocol resulted.
  classicAnswer = wanted == Protocol::kCurrent ? host::kStatusUnimplemented : host::kStatusOk;
}

bool Host::StartIn(Protocol wanted) {
  Offer(wanted);
  return Start() && protocol == wanted;
}

}  // namespace hostdouble
