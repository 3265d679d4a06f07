// The fake player: stands in for the running iTunes behind its COM automation interface,
// inside the test's own process, so that Pictavo.dll can be driven and watched.
//
//   fakeplayer::Player& player = fakeplayer::Install();  // on the thread that calls the bridge
//   player.state = 1;                 // what the player reports, set before the call
//   player.shuffle = -1;
//   bridgeRandom();                   // the bridge connects, reads, writes, disconnects
//   player.shuffle                    // -> 0, the value the bridge wrote
//   player.calls                      // every operation received, in order
//   player.Trace()                    // -> "application.CurrentPlaylist get; playlist.Shuffle ..."
//   player.LiveReferences()           // -> 0 when the bridge released all it obtained
//   fakeplayer::Uninstall();          // the player is unreachable again
//
// Install() initialises COM on the calling thread (single-threaded apartment) and
// registers the application class (the player's CLSID, CLSCTX_LOCAL_SERVER,
// REGCLS_MULTIPLEUSE) there. CoCreateInstance on that same thread then returns the fake's
// application object directly, with no marshalling, as for the real player's local
// server. Call the bridge from that thread only: from another apartment the registration
// is reached through RPC, and the installing thread would have to pump messages.
// Uninstall() revokes the class, frees the player and balances Install's CoInitialize.
// Install() while installed starts over with a fresh player.
//
// The objects: the application, its current playlist, its current track, the track's
// artwork collection and the collection's first picture. Each answers by name through
// IDispatch (GetIDsOfNames, then Invoke), as the real objects do:
//   application  NextTrack, PlayPause, PreviousTrack (methods); PlayerState,
//                CurrentPlaylist, CurrentTrack (reads)
//   playlist     Shuffle (VT_BOOL), SongRepeat (VT_I4): read and write
//   track        Artwork (read)
//   artworks     Count (read); Item (read with one VT_I4 index, 1-based)
//   picture      SaveArtworkToFile (method, one VT_BSTR full path): writes pictureBytes
//                to that path, unless savesPicture is false
// Any other name answers DISP_E_UNKNOWNNAME. An operation invoked with the wrong kind
// (a method called as a read, say) answers DISP_E_MEMBERNOTFOUND; a wrong argument count
// DISP_E_BADPARAMCOUNT, a write without its DISPID_PROPERTYPUT named argument
// DISP_E_PARAMNOTOPTIONAL, a wrong argument type DISP_E_TYPEMISMATCH. Every invoked
// operation is recorded, the refused ones too. A missing object (hasPlaylist false, ...)
// is read as VT_DISPATCH null with S_OK, the way the player says "none".
//
// Reference counts: every object starts with one reference, the Player's own. Each
// AddRef and Release is counted per object; LiveReferences() adds up what is held
// beyond the Player's own, so it is 0 when everything handed out came back (and negative
// when something was released once too often).
#pragma once
#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace fakeplayer {

enum class Kind { Get, Put, Method, Other };

struct Argument {
  VARTYPE type = VT_EMPTY;
  int32_t value = 0;   // VT_I4, VT_I2 and VT_BOOL (-1 or 0)
  std::wstring text;   // VT_BSTR
};

struct Call {
  std::string object;  // "application", "playlist", "track", "artworks", "picture"
  std::string name;    // the name as looked up, "Shuffle"
  Kind kind = Kind::Other;
  std::vector<Argument> arguments;  // in call order; a write's value is its one argument
};

class Player;

class Object : public IDispatch {
 public:
  Object(Player* player, const char* name) : player_(player), name_(name) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const char* Name() const { return name_; }
  long References() const { return references_; }
  long addRefs = 0;
  long releases = 0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override;

 private:
  Player* player_;
  const char* name_;
  long references_ = 1;
};

class Player {
 public:
  Player() = default;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // What the player reports; the bridge's writes land here too.
  int32_t state = 0;          // PlayerState: 0 stopped, 1 playing, 2 fast-forward, 3 rewind
  int16_t shuffle = 0;        // the playlist's Shuffle, a VARIANT_BOOL as stored
  int32_t songRepeat = 0;     // the playlist's SongRepeat: 0 off, 1 one, 2 all
  bool hasPlaylist = true;    // CurrentPlaylist
  bool hasTrack = true;       // CurrentTrack
  bool hasArtwork = true;     // the track's Artwork collection
  int32_t artworkCount = 0;   // the collection's Count: no pictures unless a test says so
  bool hasFirstPicture = true;  // Item(1) when the count allows it
  bool savesPicture = true;     // SaveArtworkToFile writes pictureBytes
  std::vector<uint8_t> pictureBytes;
  // The factory's answer to CoCreateInstance: anything but S_OK refuses the connection.
  HRESULT creationResult = S_OK;
  // Reads (by operation name) that answer E_FAIL. A failed read of a value still fills
  // the result with the value, so a caller that uses the result of a failed call shows.
  std::set<std::string> failingReads;

  std::vector<Call> calls;
  int creations = 0;  // connections the factory made

  Object application{this, "application"};
  Object playlist{this, "playlist"};
  Object track{this, "track"};
  Object artworks{this, "artworks"};
  Object picture{this, "picture"};

  long LiveReferences() const;
  // The number of received operations with this name and kind.
  int CountCalls(const std::string& name, Kind kind) const;
  // The last one received with this name and kind, or null.
  const Call* LastCall(const std::string& name, Kind kind) const;
  // The calls as one line, for comparing and for failure messages:
  // "application.CurrentPlaylist get; playlist.Shuffle get; playlist.Shuffle put(VT_BOOL -1)"
  std::string Trace() const;

 private:
  friend class Object;
  HRESULT Answer(const Call& call, const DISPPARAMS* parameters, VARIANT* result);
};

// Installs a fresh player on this thread (see above) and returns it; Uninstall() removes
// it. Installed() is the current player, or null.
Player& Install();
void Uninstall();
Player* Installed();

}  // namespace fakeplayer
