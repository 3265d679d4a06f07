#include "player_connection.h"

// The player's application class and its application interface, declared here because
// we build without the player's own declarations.
static const CLSID kClsidITunesApp = {
    0xDC0C2640, 0x1415, 0x4644, {0x87, 0x5C, 0x6F, 0x4D, 0x76, 0x98, 0x39, 0xBA}};
static const IID kIidIiTunes = {
    0x9DD6680B, 0x3EDC, 0x40DB, {0xA7, 0x71, 0xE6, 0xFE, 0x48, 0x32, 0xE3, 0x4A}};

PlayerConnection::PlayerConnection() {
  // The player is its own COM server: a local server, never loaded into our process.
  HRESULT hr = CoCreateInstance(kClsidITunesApp, nullptr, CLSCTX_LOCAL_SERVER, kIidIiTunes,
                                application_.Receive());
  created_ = hr == S_OK && application_;
}
