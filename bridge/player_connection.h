// The short connection every player-facing export opens: COM on the calling thread for
// the length of its calls to the player, and the running player's application object.
// Declared as a local at the top of an export (or of the function that makes an export's
// calls to the player, when the export has more to do afterwards), it closes after
// everything obtained below it: objects are released in the reverse order of obtaining,
// the application last, then COM is uninitialised if (and only if) this call's
// initialisation succeeded.
#pragma once
#include <windows.h>

#include "dispatch.h"

// CoInitialize for one call. S_OK (new apartment) and S_FALSE (the thread had one) are
// both balanced by CoUninitialize; a failure such as RPC_E_CHANGED_MODE (the thread is in
// the multithreaded apartment) took nothing and is not.
class ComScope {
 public:
  ComScope() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (initialised_) CoUninitialize();
  }

 private:
  bool initialised_;
};

class PlayerConnection {
 public:
  PlayerConnection();
  PlayerConnection(const PlayerConnection&) = delete;
  PlayerConnection& operator=(const PlayerConnection&) = delete;

  // The application object (its IiTunes interface, which is dual, used as IDispatch);
  // null unless creation answered exactly S_OK with an object, and then nothing is done.
  IDispatch* Application() const { return created_ ? application_.Get() : nullptr; }

 private:
  ComScope com_;              // first member: destroyed last
  DispatchRef application_;   // released before COM is uninitialised
  bool created_ = false;
};
