// Pictavo.dll's control exports and GetState against the fake player, loaded and called
// the way the plug-in does: LoadLibraryA by path, GetProcAddress by exact name.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bridge_exports.h"
#include "fake_player.h"
#include "host_double.h"

namespace {

using fakeplayer::Kind;

// Calls the real bridge exports and compares what reaches a fake player with the expected trace,
// values written and reference counts. Bridge loads the DLL and binds its exports by name; the
// BridgeControls fixture pairs it with a fake player that can be replaced between table cases
// while the DLL stays loaded. The kExports table lets the same loop run over the player-facing
// exports when the connection is refused, when no player is registered and when COM state is
// probed. Those last probes run on new threads, because an apartment belongs to the thread that
// entered it.
struct Bridge {
  HMODULE module = nullptr;
  BridgeControlFn Initialize = nullptr;
  BridgeControlFn Release = nullptr;
  BridgeControlFn NextTrack = nullptr;
  BridgeControlFn PlayPause = nullptr;
  BridgeControlFn PreviousTrack = nullptr;
  BridgeControlFn Random = nullptr;
  BridgeControlFn Repeat = nullptr;
  GetStateFn GetState = nullptr;

  Bridge() {
    module = LoadLibraryA((hostdouble::PluginsFolder() + "Pictavo.dll").c_str());
    if (!module) return;
    Initialize = reinterpret_cast<BridgeControlFn>(GetProcAddress(module, "Initialize"));
    Release = reinterpret_cast<BridgeControlFn>(GetProcAddress(module, "Release"));
    NextTrack = reinterpret_cast<BridgeControlFn>(GetProcAddress(module, "NextTrack"));
    PlayPause = reinterpret_cast<BridgeControlFn>(GetProcAddress(module, "PlayPause"));
    PreviousTrack = reinterpret_cast<BridgeControlFn>(GetProcAddress(module, "PreviousTrack"));
    Random = reinterpret_cast<BridgeControlFn>(GetProcAddress(module, "Random"));
    Repeat = reinterpret_cast<BridgeControlFn>(GetProcAddress(module, "Repeat"));
    GetState = reinterpret_cast<GetStateFn>(GetProcAddress(module, "GetState"));
  }
  // Each Bridge owns one module reference, and a copy would free it a second time.
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;
  ~Bridge() {
    if (module) FreeLibrary(module);
  }
  // False when the DLL did not load or an export is missing under its exact name, since those
  // pointers stay null. Tests assert it before calling through any of them.
  bool Complete() const {
    return Initialize && Release && NextTrack && PlayPause && PreviousTrack && Random && Repeat &&
           GetState;
  }
};

// Every player-facing control export, and GetState with its result dropped.
struct Export {
  const char* name;
  void (*call)(const Bridge&);
};
// Initialize and Release are left out because they never connect to the player. The number of
// entries also serves as the expected count in the tests below, so a new entry here changes those
// expectations too.
const Export kExports[] = {
    {"NextTrack", [](const Bridge& b) { b.NextTrack(); }},
    {"PlayPause", [](const Bridge& b) { b.PlayPause(); }},
    {"PreviousTrack", [](const Bridge& b) { b.PreviousTrack(); }},
    {"Random", [](const Bridge& b) { b.Random(); }},
    {"Repeat", [](const Bridge& b) { b.Repeat(); }},
    {"GetState", [](const Bridge& b) { b.GetState(); }},
};

class BridgeControls : public testing::Test {
 protected:
  void SetUp() override {
    player = &fakeplayer::Install();
    ASSERT_TRUE(bridge.Complete());
  }
  void TearDown() override { fakeplayer::Uninstall(); }

  // A fresh player for the next case of a table.
  void Reset() { player = &fakeplayer::Install(); }

  // Every object the bridge obtained went back; `used` names those it must have obtained.
  void ExpectReleased(std::initializer_list<const fakeplayer::Object*> used) {
    // A count of 1 is the fake's own reference, so it alone means everything was given back. The
    // addRefs check is needed as well, because an object the bridge never touched would also stand
    // at 1.
    EXPECT_EQ(player->LiveReferences(), 0);
    for (const fakeplayer::Object* object : used) {
      SCOPED_TRACE(object->Name());
      EXPECT_GT(object->addRefs, 0);
      EXPECT_EQ(object->References(), 1);
    }
  }

  // Built with the fixture and destroyed after TearDown, so the DLL stays loaded while fakes are
  // installed and uninstalled.
  Bridge bridge;
  fakeplayer::Player* player = nullptr;
};

TEST_F(BridgeControls, TransportExportsCallTheirOperationOnce) {
  struct Case {
    const char* name;
    // A pointer to member, so the table can name an export before any bridge object is involved;
    // the loop applies it to the fixture's bridge.
    BridgeControlFn Bridge::*control;
  } cases[] = {{"NextTrack", &Bridge::NextTrack},
               {"PlayPause", &Bridge::PlayPause},
               {"PreviousTrack", &Bridge::PreviousTrack}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    (bridge.*c.control)();
    EXPECT_EQ(player->Trace(), std::string("application.") + c.name + " method");
    // One press makes one connection.
    EXPECT_EQ(player->creations, 1);
    ExpectReleased({&player->application});
  }
}

TEST_F(BridgeControls, RandomTogglesShuffleAsABoolean) {
  struct Case {
    int16_t read;
    // Shuffle is a VT_BOOL, where true is -1. The read of 1 shows that any nonzero value counts as
    // on and is written back as 0; a bitwise flip would give -2.
    int16_t written;
  } cases[] = {{-1, 0}, {0, -1}, {1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    Reset();
    player->shuffle = c.read;
    bridge.Random();
    EXPECT_EQ(player->Trace(), "application.CurrentPlaylist get; playlist.Shuffle get; "
                               "playlist.Shuffle put(VT_BOOL " + std::to_string(c.written) + ")");
    EXPECT_EQ(player->shuffle, c.written);
    ExpectReleased({&player->application, &player->playlist});
  }
}

TEST_F(BridgeControls, RepeatCyclesSongRepeatAsAnInteger) {
  struct Case {
    int32_t read;
    // The cycle is off (0), all (2), one (1), off. An unknown mode such as 7 is still written
    // back, unchanged, so the put appears in the trace for that case too.
    int32_t written;
  } cases[] = {{0, 2}, {2, 1}, {1, 0}, {7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    Reset();
    player->songRepeat = c.read;
    bridge.Repeat();
    EXPECT_EQ(player->Trace(), "application.CurrentPlaylist get; playlist.SongRepeat get; "
                               "playlist.SongRepeat put(VT_I4 " + std::to_string(c.written) + ")");
    EXPECT_EQ(player->songRepeat, c.written);
    ExpectReleased({&player->application, &player->playlist});
  }
}

TEST_F(BridgeControls, ThreeRepeatPressesGoThroughAllAndOneBackToOff) {
  std::vector<int32_t> seen;
  // No Reset between presses: each one reads the value the press before it wrote, giving 2, 1, 0.
  for (int i = 0; i < 3; ++i) {
    bridge.Repeat();
    seen.push_back(player->songRepeat);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{2, 1, 0}));
  // A new connection for each press; nothing is kept from one call to the next.
  EXPECT_EQ(player->creations, 3);
  ExpectReleased({&player->application, &player->playlist});
}

TEST_F(BridgeControls, ModeButtonsDoNothingWithoutACurrentPlaylist) {
  for (const char* failing : {"", "CurrentPlaylist"}) {
    SCOPED_TRACE(*failing ? "playlist read fails" : "no current playlist");
    Reset();
    // Tells the two cases apart: either there is no playlist at all, or there is one but reading
    // it fails.
    player->hasPlaylist = *failing != 0;
    if (*failing) player->failingReads.insert(failing);
    player->shuffle = -1;
    player->songRepeat = 1;
    bridge.Random();
    bridge.Repeat();
    // One playlist read from Random and one from Repeat, with no mode read or written after it.
    EXPECT_EQ(player->Trace(), "application.CurrentPlaylist get; application.CurrentPlaylist get");
    EXPECT_EQ(player->shuffle, -1);
    EXPECT_EQ(player->songRepeat, 1);
    ExpectReleased({&player->application});
  }
}

// A failed read counts as 0 even though the fake still fills in the value it holds.
TEST_F(BridgeControls, AFailedModeReadCountsAsOff) {
  player->shuffle = -1;
  player->songRepeat = 1;
  player->failingReads = {"Shuffle", "SongRepeat"};
  bridge.Random();
  bridge.Repeat();
  EXPECT_EQ(player->shuffle, -1);     // read as 0, so switched on
  EXPECT_EQ(player->songRepeat, 2);   // read as off, so repeat all
  ExpectReleased({&player->application, &player->playlist});
}

TEST_F(BridgeControls, GetStatePacksPlayingShuffleAndRepeat) {
  struct Case {
    const char* name;
    int32_t state;
    int16_t shuffle;
    int32_t songRepeat;
    bool hasPlaylist;
    const char* failing;
    // The expected word adds 1 for playing, 2 for shuffle, 4 for repeat all and 8 for repeat one.
    // States 1, 2 and 3 count as playing. The first case gives 1 + 2 + 8 = 11. A failed read only
    // drops its own part: without PlayerState the same settings give 2 + 8 = 10, without Shuffle 1
    // + 8 = 9, and without the playlist both modes go, leaving 1.
    int32_t word;
  } cases[] = {
      {"fast-forwarding, shuffle on, repeat one", 2, -1, 1, true, nullptr, 11},
      {"stopped, shuffle off, repeat all", 0, 0, 2, true, nullptr, 4},
      {"rewinding, nothing else", 3, 0, 0, true, nullptr, 1},
      {"state 4", 4, 0, 0, true, nullptr, 0},
      {"state -1", -1, 0, 0, true, nullptr, 0},
      {"shuffle 1 is on", 1, 1, 0, true, nullptr, 3},
      {"unknown repeat mode", 0, 0, 9, true, nullptr, 0},
      {"no current playlist while playing", 1, -1, 1, false, nullptr, 1},
      {"player state read fails", 1, -1, 1, true, "PlayerState", 10},
      {"shuffle read fails", 1, -1, 1, true, "Shuffle", 9},
      {"repeat read fails", 1, -1, 1, true, "SongRepeat", 3},
      {"playlist read fails", 1, -1, 1, true, "CurrentPlaylist", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    player->state = c.state;
    player->shuffle = c.shuffle;
    player->songRepeat = c.songRepeat;
    player->hasPlaylist = c.hasPlaylist;
    if (c.failing) player->failingReads.insert(c.failing);
    EXPECT_EQ(bridge.GetState(), c.word);
    EXPECT_EQ(player->CountCalls("PlayerState", Kind::Get), 1);
    // Asking for the state must not change it.
    EXPECT_EQ(player->CountCalls("Shuffle", Kind::Put) + player->CountCalls("SongRepeat", Kind::Put),
              0);
    EXPECT_EQ(player->LiveReferences(), 0);
    // Only the application is checked by name, since in the cases without a readable playlist the
    // bridge never obtains one.
    EXPECT_EQ(player->application.References(), 1);
  }
}

TEST_F(BridgeControls, GetStateReadsThePlaylistOnceAndReleasesIt) {
  player->state = 1;
  bridge.GetState();
  EXPECT_EQ(player->Trace(), "application.PlayerState get; application.CurrentPlaylist get; "
                             "playlist.Shuffle get; playlist.SongRepeat get");
  ExpectReleased({&player->application, &player->playlist});
}

TEST_F(BridgeControls, RefusedConnectionDoesNothing) {
  player->state = 1;
  player->shuffle = -1;
  player->songRepeat = 1;
  player->creationResult = E_ACCESSDENIED;
  for (const Export& e : kExports) {
    SCOPED_TRACE(e.name);
    e.call(bridge);
  }
  EXPECT_EQ(bridge.GetState(), 0);
  // Six table entries and the GetState above make 7 attempts: a refusal is not remembered, and
  // each call tries again.
  EXPECT_EQ(player->creations, int(sizeof kExports / sizeof kExports[0]) + 1);
  EXPECT_EQ(player->Trace(), "");
  EXPECT_EQ(player->LiveReferences(), 0);
}

TEST_F(BridgeControls, InitializeAndReleaseDoNothingAnyNumberOfTimes) {
  player->state = 2;
  player->songRepeat = 2;
  for (int i = 0; i < 5; ++i) {
    // Release comes first, before any Initialize, and the calls are deliberately unbalanced: 6
    // releases against 10 initialises. If either touched COM, the apartment probe below would show
    // it.
    bridge.Release();
    bridge.Initialize();
    bridge.Initialize();
  }
  bridge.Release();
  EXPECT_EQ(player->creations, 0);
  EXPECT_EQ(player->Trace(), "");
  // The thread's apartment is still the one Install made, and the bridge still works.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  // State 2 counts as playing (1) and SongRepeat 2 is repeat all (4).
  EXPECT_EQ(bridge.GetState(), 1 + 4);
}

// Without a registered player every export returns having done nothing, and GetState 0.
TEST(BridgeUnreachable, EveryExportDoesNothing) {
  fakeplayer::Uninstall();
  Bridge bridge;
  ASSERT_TRUE(bridge.Complete());
  for (const Export& e : kExports) {
    SCOPED_TRACE(e.name);
    e.call(bridge);
  }
  EXPECT_EQ(bridge.GetState(), 0);
}

// The thread's COM initialisation is the same after each call as before it. What the
// thread can observe: whether it is still in an apartment, and of which kind.
struct ComObservations {
  std::vector<HRESULT> afterCall;  // per export, a probe of the thread's apartment
  // Starts as a failure, so a thread that never gets as far as the probe cannot pass for S_OK.
  HRESULT afterOwnUninitialize = E_UNEXPECTED;
  int reached = 0;                 // calls the fake player received, where there is one
};

TEST(BridgeComBalance, ThreadWithoutComIsLeftWithout) {
  Bridge bridge;
  ASSERT_TRUE(bridge.Complete());
  ComObservations seen;
  // The lambda fills seen by reference and the checks run on the test's thread, so this relies on
  // RunOnNewThread returning only once the thread is done.
  hostdouble::RunOnNewThread([&] {
    for (const Export& e : kExports) {
      e.call(bridge);
      // S_OK only when the bridge left no apartment behind on this thread.
      HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      seen.afterCall.push_back(hr);
      // Undoes the probe itself. Otherwise the next export would start inside a multithreaded
      // apartment instead of on a thread without COM.
      if (SUCCEEDED(hr)) CoUninitialize();
    }
  });
  for (size_t i = 0; i < seen.afterCall.size(); ++i) {
    SCOPED_TRACE(kExports[i].name);
    EXPECT_EQ(seen.afterCall[i], S_OK);
  }
  // The loop above passes on an empty list, so the count proves that each export was probed.
  EXPECT_EQ(seen.afterCall.size(), sizeof kExports / sizeof kExports[0]);
}

TEST(BridgeComBalance, ThreadWithAnApartmentKeepsItAndOnlyIt) {
  Bridge bridge;
  ASSERT_TRUE(bridge.Complete());
  ComObservations seen;
  hostdouble::RunOnNewThread([&] {
    fakeplayer::Player& player = fakeplayer::Install();  // CoInitialize of the thread's own
    player.state = 1;
    for (const Export& e : kExports) {
      e.call(bridge);
      // Still a single-threaded apartment: the bridge did not take down the thread's.
      seen.afterCall.push_back(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    }
    // Taken before Uninstall, while the fake player is still there to be read.
    seen.reached = int(player.calls.size());
    fakeplayer::Uninstall();  // the thread's one CoUninitialize
    // S_OK only when nothing of the bridge's initialisations is left.
    seen.afterOwnUninitialize = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // Balances the probe, which entered an apartment if it succeeded.
    if (SUCCEEDED(seen.afterOwnUninitialize)) CoUninitialize();
  });
  for (size_t i = 0; i < seen.afterCall.size(); ++i) {
    SCOPED_TRACE(kExports[i].name);
    EXPECT_EQ(seen.afterCall[i], RPC_E_CHANGED_MODE);
  }
  // Shows the exports really reached the player and did not just return early. By the traces
  // above, the three transport exports make one call each, Random and Repeat three each and
  // GetState four: 13, against 6 exports.
  EXPECT_GT(seen.reached, int(sizeof kExports / sizeof kExports[0]));
  EXPECT_EQ(seen.afterOwnUninitialize, S_OK);
}

// CoInitialize fails with RPC_E_CHANGED_MODE in the multithreaded apartment: the bridge
// took nothing, so it must not uninitialise the thread's own.
TEST(BridgeComBalance, ThreadInTheMultithreadedApartmentKeepsIt) {
  Bridge bridge;
  ASSERT_TRUE(bridge.Complete());
  ComObservations seen;
  hostdouble::RunOnNewThread([&] {
    // Returning here leaves afterCall empty, which the size assertion after the thread catches.
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return;
    for (const Export& e : kExports) {
      e.call(bridge);
      // The probe asks for the opposite kind to the thread's own, so it is refused while the
      // multithreaded apartment stands. Success would mean the bridge had taken that apartment
      // down.
      HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      seen.afterCall.push_back(hr);
      if (SUCCEEDED(hr)) CoUninitialize();
    }
    CoUninitialize();
  });
  ASSERT_EQ(seen.afterCall.size(), sizeof kExports / sizeof kExports[0]);
  for (size_t i = 0; i < seen.afterCall.size(); ++i) {
    SCOPED_TRACE(kExports[i].name);
    EXPECT_EQ(seen.afterCall[i], RPC_E_CHANGED_MODE);
  }
}

}  // namespace
