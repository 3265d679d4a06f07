// The transport and mode controls and the state word. Each export opens its own player
// connection, does its one thing and closes it; nothing is kept between calls, and no
// failure is reported: a value that cannot be read counts as 0.
#include <windows.h>

#include <cstdint>

#include "dispatch.h"
#include "player_connection.h"
#include "state_rules.h"

static void CallApplication(const wchar_t* operation) {
  PlayerConnection player;
  if (IDispatch* application = player.Application()) CallMethod(application, operation);
}

extern "C" void NextTrack() { CallApplication(L"NextTrack"); }
extern "C" void PlayPause() { CallApplication(L"PlayPause"); }
extern "C" void PreviousTrack() { CallApplication(L"PreviousTrack"); }

// Shuffle and repeat belong to the current playlist; without one there is nothing to do.
static void ChangeCurrentPlaylist(void (*change)(IDispatch* playlist)) {
  PlayerConnection player;
  IDispatch* application = player.Application();
  if (!application) return;
  DispatchRef playlist;
  GetObjectProperty(application, L"CurrentPlaylist", playlist);
  if (playlist) change(playlist.Get());
}

extern "C" void Random() {
  ChangeCurrentPlaylist([](IDispatch* playlist) {
    PutBool(playlist, L"Shuffle", ToggledShuffle(GetValue(playlist, L"Shuffle")));
  });
}

extern "C" void Repeat() {
  ChangeCurrentPlaylist([](IDispatch* playlist) {
    PutInt(playlist, L"SongRepeat", NextSongRepeat(GetValue(playlist, L"SongRepeat")));
  });
}

extern "C" int32_t GetState() {
  int32_t playerState = 0;
  int32_t shuffle = 0;
  int32_t songRepeat = 0;
  {
    PlayerConnection player;
    if (IDispatch* application = player.Application()) {
      playerState = GetValue(application, L"PlayerState");
      DispatchRef playlist;
      GetObjectProperty(application, L"CurrentPlaylist", playlist);
      if (playlist) {
        shuffle = GetValue(playlist.Get(), L"Shuffle");
        songRepeat = GetValue(playlist.Get(), L"SongRepeat");
      }
    }
  }
  return StateWordFrom(playerState, shuffle, songRepeat);
}
