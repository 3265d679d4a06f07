// The host double: does to a visual plug-in what iTunes for Windows does. It runs the
// process as "<stage>\iTunes.exe" beside a "Plug-ins" folder holding the built DLLs, loads
// Lyrafen.dll by path, calls its entry with "init" and a recording host callback, then
// sends the registered handler its messages with records laid out as the host lays them,
// pumping the thread's message loop between them.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host_interface.h"

namespace hostdouble {

// Makes sure this process runs as <bin>\stage\<name>\iTunes.exe, <name> being this program's
// own name (with ".<part>" when LYRAFEN_STAGE_PART names one), with the DLLs built beside it
// copied into <stage>\Plug-ins\. Returns -1 in the staged process (go on), otherwise the exit
// code of the staged child that it ran with the same arguments (return it).
int RunStaged();

std::string ProgramPath();                      // this program's own file
std::string FolderOf(const std::string& path);  // up to and with the last slash
std::string StageFolder();    // the folder of iTunes.exe, ending in a backslash
std::string PluginsFolder();  // StageFolder() + "Plug-ins\"
std::string BinFolder();      // where the build put the DLLs and test programs
bool CopyFromBin(const char* fileName, const std::string& destination);

// Runs a command line as a child process with this process's standard handles and waits;
// returns its exit code, or -1 when it could not be started.
int RunProcess(const std::string& commandLine, DWORD timeoutMs = 120000);

// Runs `work` on a new thread, which starts without COM, and waits for it to end.
void RunOnNewThread(const std::function<void()>& work);

// Dispatches the thread's messages for about `ms` milliseconds (X11 delivers late).
void Pump(DWORD ms);
// Dispatches the thread's messages until none has come for `quietMs` (longer than a fade's
// 15 ms step, so a running fade ends first), for at most `capMs`. Messages that `ticking`
// picks (a timer that runs for as long as the pointer stays, say) are dispatched but do not
// count as coming.
void Flush(DWORD quietMs = 60, DWORD capMs = 10000,
           const std::function<bool(const MSG&)>& ticking = nullptr);

// A host text field: a length byte, then the characters (at most 255).
void SetTextField(uint8_t (&field)[host::kTextFieldSize], const std::string& text);
host::TrackRecord MakeTrack(const std::string& name, const std::string& artist,
                            const std::string& album);

// UTF-16 fields and records from UTF-8 texts (at most 255 units a field), and from the 8-bit
// records (their bytes in the ANSI code page).
void SetUtf16Field(host::Utf16Field& field, const std::string& utf8);
host::Utf16TrackRecord MakeUtf16Track(const std::string& name, const std::string& artist,
                                      const std::string& album);
host::Utf16TrackRecord Utf16TrackFrom(const host::TrackRecord& track);
host::Utf16StreamRecord Utf16StreamFrom(const host::StreamRecord& stream);

// The protocol a plug-in registered with: the host double speaks it from then on.
enum class Protocol { kNone, kClassic, kCurrent };
// The protocols this build's plug-in speaks, the one it registers first first: classic and
// current for 32 bits, current alone for 64.
std::vector<Protocol> BuildProtocols();
const char* NameOf(Protocol protocol);

class Host {
 public:
  Host() = default;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host() { Unload(); }

  bool Load(const std::string& dllPath);  // LoadLibraryA and the entry's address
  void Unload();                          // FreeLibrary
  bool Loaded() const { return module_ != nullptr; }
  HMODULE Module() const { return module_; }

  int32_t EntryInit();     // entry "init": the plug-in registers through the callback
  int32_t EntryCleanup();  // entry "clr "
  int32_t Entry(uint32_t code, void* record);

  int32_t HandlerInit();  // handler "init"; keeps the reference it writes
  int32_t HandlerCleanup();
  int32_t Send(uint32_t code, void* record = nullptr);  // handler(code, record, reference)
  // A play and a track change in the protocol of the registration: the classic 8-bit records
  // as they are, or for the current protocol the same texts as UTF-16 records.
  int32_t Play(const host::TrackRecord* track, const host::StreamRecord* stream = nullptr);
  int32_t TrackChange(const host::TrackRecord* track, const host::StreamRecord* stream = nullptr);
  // The classic records whole, with their UTF-16 pointers (read from message version 10.5).
  int32_t ClassicPlay(const host::TrackRecord* track, const host::StreamRecord* stream,
                      const host::Utf16TrackRecord* utf16Track,
                      const host::Utf16StreamRecord* utf16Stream);
  int32_t ClassicTrackChange(const host::TrackRecord* track, const host::StreamRecord* stream,
                             const host::Utf16TrackRecord* utf16Track,
                             const host::Utf16StreamRecord* utf16Stream);
  // The current protocol's "Vply" and "Ctrk".
  int32_t CurrentPlay(const host::Utf16TrackRecord* track,
                      const host::Utf16StreamRecord* stream = nullptr);
  int32_t CurrentTrackChange(const host::Utf16TrackRecord* track,
                             const host::Utf16StreamRecord* stream = nullptr);

  // Entry "init" then handler "init": what iTunes does when it starts with the plug-in.
  bool Start();
  // The registrations answered so that the plug-in takes `protocol`: a 32-bit host double
  // offers the classic one unless told to refuse it. StartIn then starts, and is true only
  // when the plug-in started in that protocol.
  void Offer(Protocol protocol);
  bool StartIn(Protocol protocol);

  // What the recording callback saw: every code in order, the last message of each kind.
  int registrations = 0;
  uint32_t lastCode = 0;
  void* lastCookie = nullptr;
  std::vector<uint32_t> codes;
  host::Envelope lastEnvelope = {};
  host::CurrentRegistration lastRegistration = {};
  Protocol protocol = Protocol::kNone;
  // What the callback answers to "rvis" and to 'regv'.
  int32_t classicAnswer = host::kStatusOk;
  int32_t currentAnswer = host::kStatusOk;
  // The message version the handler's "init" tells. Left at 0.0: a classic host before 10.5
  // (the words zero), or 10.7 after a current registration.
  uint32_t messageMajorVersion = 0;
  uint32_t messageMinorVersion = 0;

  host::VisualHandler handler = nullptr;
  void* reference = nullptr;

 private:
  static int32_t Callback(void* cookie, uint32_t code, void* envelope);
  int32_t SendTexts(bool play, const host::TrackRecord* track, const host::StreamRecord* stream);
  typedef int32_t (*EntryFn)(uint32_t code, void* record, void* reference);
  HMODULE module_ = nullptr;
  EntryFn entry_ = nullptr;
};

}  // namespace hostdouble
