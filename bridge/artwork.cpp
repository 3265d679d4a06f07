// GetArtwork: the current track's first cover picture, saved by the player to a file in
// the user's temporary folder, converted to the 75 x 75 cover bitmap beside it. Nothing
// is returned: the plug-in reads the bitmap file, and a missing file means no cover.
#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <stdio.h>

#include "cover_paths.h"
#include "cover_pipeline.h"
#include "dispatch.h"
#include "player_connection.h"

// UTF-8 takes at most three bytes for each UTF-16 unit of a path.
constexpr size_t kUtf8CoverPathSize = kCoverPathSize * 3;

static bool Utf8Path(const wchar_t* path, char (&out)[kUtf8CoverPathSize]) {
  return WideCharToMultiByte(CP_UTF8, 0, path, -1, out, int(kUtf8CoverPathSize), nullptr,
                             nullptr) > 0;
}

// Decodes whatever the player saved and writes the bitmap; a file no decoder accepts
// leaves no bitmap.
static void ConvertSavedCover(const wchar_t* sourcePath, const wchar_t* bitmapPath) {
  char source[kUtf8CoverPathSize];
  char bitmap[kUtf8CoverPathSize];
  if (!Utf8Path(sourcePath, source) || !Utf8Path(bitmapPath, bitmap)) return;
  imaging::ConvertCoverFile(source, bitmap);
}

// Asks the player to save the current track's first picture to `sourcePath`; false when
// there is no player, track or picture to ask. Whether it saved a file, and one we can
// read, is for the conversion to find out.
static bool SaveCurrentPicture(const wchar_t* sourcePath) {
  PlayerConnection player;
  IDispatch* application = player.Application();
  if (!application) return false;
  DispatchRef track;
  GetObjectProperty(application, L"CurrentTrack", track);
  if (!track) return false;
  DispatchRef artworks;
  GetObjectProperty(track.Get(), L"Artwork", artworks);
  if (!artworks) return false;
  if (GetValue(artworks.Get(), L"Count") <= 0) return false;
  DispatchRef picture;
  GetItem(artworks.Get(), 1, picture);  // the first picture: the index is 1-based
  if (!picture) return false;
  BSTR path = SysAllocString(sourcePath);
  if (!path) return false;
  CallMethod(picture.Get(), L"SaveArtworkToFile", path);
  SysFreeString(path);
  return true;
  // The picture, the collection, the track and the application are released here in that
  // order, then COM is closed.
}

// The plug-in passes the width of its cover area; the bitmap is 75 x 75 whatever it is.
extern "C" void WINAPI GetArtwork(int32_t) {
  wchar_t sourcePath[kCoverPathSize];
  wchar_t bitmapPath[kCoverPathSize];
  if (!CoverSourcePath(sourcePath) || !CoverBitmapPath(bitmapPath)) return;
  // Old files go first, so that a failure below leaves no stale cover behind.
  _wremove(sourcePath);
  _wremove(bitmapPath);
  // The player is let go before the conversion, which needs only the file and can take a
  // while on a large picture: nothing of the player's is held while it runs.
  if (SaveCurrentPicture(sourcePath)) ConvertSavedCover(sourcePath, bitmapPath);
}
