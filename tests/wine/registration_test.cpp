// The plug-in's entry as iTunes meets it: the registration it sends on "init", byte for byte
// (the classic one, then the current one if the host refuses it, on x86; only the current one
// on x64), and the entry's answers to every other code.
#include <windows.h>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "host_double.h"
#include "window_probe.h"

namespace {

// Loads the plug-in into a fresh host double for each test, calls its entry, and compares what the
// host's callback recorded (codes in order, cookie, last message, handler) with fixed values. A
// test sets the host's answers first, then calls EntryInit, and only after that can HandlerInit
// use the handler that was registered. The host member carries all of this state, so tests that
// call the entry repeatedly must allow for counts that add up.
class Registration : public testing::Test {
 protected:
  void SetUp() override {
    // The bridge goes in before the plug-in is loaded. A failed assertion here skips the test
    // body, but TearDown still runs.
    ASSERT_TRUE(hostdouble::PlaceBridge("test_bridge_full.dll"));
    ASSERT_TRUE(host.Load(hostdouble::PluginsFolder() + "Lyrafen.dll"));
  }
  void TearDown() override {
    // The handler's code lives in the loaded module, so a started plug-in is cleaned up before
    // Unload. Tests that leave reference set rely on this.
    if (host.reference) host.HandlerCleanup();
    host.Unload();
  }
  hostdouble::Host host;
};

// Copies the bytes out because fields are read at raw offsets, where a cast pointer could break
// alignment or aliasing rules. Nothing checks bounds: offset plus sizeof(T) must stay inside the
// message.
template <class T>
T At(const uint8_t* bytes, size_t offset) {
  T value;
  memcpy(&value, bytes + offset, sizeof value);
  return value;
}

TEST_F(Registration, TheOnlyExportIsTheEntryUndecorated) {
  const uint8_t* base = reinterpret_cast<const uint8_t*>(host.Module());
  const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  // Zero means no export table; going on would read the DOS header as one.
  ASSERT_NE(directory.VirtualAddress, 0u);
  const IMAGE_EXPORT_DIRECTORY* exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
  // Counts exports by ordinal too, so a nameless second export would also fail.
  EXPECT_EQ(exports->NumberOfFunctions, 1u);
  ASSERT_EQ(exports->NumberOfNames, 1u);
  const DWORD* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  EXPECT_STREQ(reinterpret_cast<const char*>(base + names[0]), "iTunesPluginMain");
}

// The current registration, 'regv', byte for byte at the offsets of this build's
// architecture; `message` is what the host's callback received.
void ExpectCurrentRegistration(const host::CurrentRegistration& message) {
  EXPECT_EQ(message.majorVersion, 10u);
  EXPECT_EQ(message.minorVersion, 9u);
  // The x64 fields end 12 bytes later: 4 bytes of padding align the handler pointer from 524 to
  // 528, and two pointers take 4 bytes more each.
  EXPECT_EQ(message.size, sizeof(void*) == 8 ? 592u : 572u);
  const uint8_t* body = reinterpret_cast<const uint8_t*>(&message.body);
  const bool x64 = sizeof(void*) == 8;
  const char name[] = "Lyrafen - lyrafen.org";
  // Leaves out the terminating zero: 21 characters. As 16-bit units after a 16-bit count they fill
  // bytes 2 to 43, so bytes 44 to 511 must be zero.
  const size_t length = sizeof name - 1;
  EXPECT_EQ(At<uint16_t>(body, 0), length);
  for (size_t n = 0; n < length; ++n)
    EXPECT_EQ(At<uint16_t>(body, 2 + 2 * n), uint16_t(name[n])) << "name unit " << n;
  for (size_t n = 2 + 2 * length; n < 512; ++n) EXPECT_EQ(body[n], 0) << "name byte " << n;
  EXPECT_EQ(At<uint32_t>(body, 512), 0x28u);
  EXPECT_EQ(At<uint32_t>(body, 516), 0x3F3F3F3Fu);
  EXPECT_EQ(body[520], 1);
  EXPECT_EQ(body[521], 0);
  EXPECT_EQ(body[522], 0x80);
  EXPECT_EQ(body[523], 0);
  EXPECT_NE(At<void*>(body, x64 ? 528 : 524), nullptr);  // the handler
  EXPECT_EQ(At<void*>(body, x64 ? 536 : 528), nullptr);  // its reference
  EXPECT_EQ(At<uint32_t>(body, x64 ? 544 : 532), 30u);    // pulses a second
  EXPECT_EQ(At<uint32_t>(body, x64 ? 548 : 536), 2u);
  EXPECT_EQ(At<uint32_t>(body, x64 ? 552 : 540), 2u);
  EXPECT_EQ(At<int32_t>(body, x64 ? 556 : 544), 64);
  EXPECT_EQ(At<int32_t>(body, x64 ? 560 : 548), 64);
  EXPECT_EQ(At<int32_t>(body, x64 ? 564 : 552), 0);  // no maximum
  EXPECT_EQ(At<int32_t>(body, x64 ? 568 : 556), 0);
}

#if defined(_WIN64)
TEST_F(Registration, RegistersWithTheCurrentProtocolOnlyByteForByte) {
  ASSERT_EQ(host.EntryInit(), 0);
  // Comparing the whole list checks both the number of messages and their codes, before
  // lastRegistration is relied on.
  ASSERT_EQ(host.codes, std::vector<uint32_t>{host::kRegisterCurrent});  // never "rvis"
  EXPECT_EQ(host.lastCookie, &host);
  ExpectCurrentRegistration(host.lastRegistration);
  EXPECT_EQ(host.handler, host.lastRegistration.body.handler);
}

TEST_F(Registration, PassesTheHostsStatusOnUnchanged) {
  // A positive status is included, so passing on only negative ones would fail.
  for (int32_t status : {-50, 1, -108}) {
    SCOPED_TRACE(status);
    host.currentAnswer = status;
    EXPECT_EQ(host.EntryInit(), status);
  }
  EXPECT_EQ(host.registrations, 3);  // one message per "init", no retry
}
#else
TEST_F(Registration, SendsTheVisualPluginEnvelopeByteForByte) {
  ASSERT_EQ(host.EntryInit(), 0);
  ASSERT_EQ(host.registrations, 1);  // a host that takes it hears nothing else
  EXPECT_EQ(host.lastCode, 0x72766973u);  // "rvis"
  EXPECT_EQ(host.lastCookie, &host);
  const host::Envelope& envelope = host.lastEnvelope;
  EXPECT_EQ(envelope.majorVersion, 10u);
  EXPECT_EQ(envelope.minorVersion, 5u);
  EXPECT_EQ(envelope.size, 124u);

  const uint8_t* body = reinterpret_cast<const uint8_t*>(&envelope.body);
  const char name[] = "Lyrafen - lyrafen.org";
  const size_t length = sizeof name - 1;
  // Here the count is one byte and the name is in single bytes: 21 characters fill bytes 1 to 21,
  // and 22 to 63 must be zero.
  EXPECT_EQ(body[0], length);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(body + 1), length), name);
  for (size_t n = 1 + length; n < 64; ++n) EXPECT_EQ(body[n], 0) << "name byte " << n;
  EXPECT_EQ(At<uint32_t>(body, 64), 0x28u);
  EXPECT_EQ(At<uint32_t>(body, 68), 0x3F3F3F3Fu);
  EXPECT_EQ(body[72], 1);
  EXPECT_EQ(body[73], 0);
  EXPECT_EQ(body[74], 0x80);
  EXPECT_EQ(body[75], 0);
  // The handler is one the host may call: it answers its own "init".
  EXPECT_NE(host.handler, nullptr);
  EXPECT_EQ(At<uint32_t>(body, 80), 0u);
  EXPECT_EQ(At<uint32_t>(body, 84), 0xFFFFFFFFu);
  EXPECT_EQ(At<uint32_t>(body, 88), 2u);
  EXPECT_EQ(At<uint32_t>(body, 92), 2u);
  EXPECT_EQ(At<uint16_t>(body, 96), 64);
  EXPECT_EQ(At<uint16_t>(body, 98), 64);
  // The largest signed 16-bit value, where the current registration sends 0 for no maximum.
  EXPECT_EQ(At<uint16_t>(body, 100), 32767);
  EXPECT_EQ(At<uint16_t>(body, 102), 32767);
  for (size_t n = 104; n < 112; ++n) EXPECT_EQ(body[n], 0) << "body byte " << n;
}

TEST_F(Registration, AHostThatRefusesTheClassicOneGetsTheCurrentOne) {
  // The same status the plug-in's own entry gives for a code it does not know.
  host.classicAnswer = -4;
  ASSERT_EQ(host.EntryInit(), 0);
  ASSERT_EQ(host.codes, (std::vector<uint32_t>{host::kRegisterVisual, host::kRegisterCurrent}));
  ExpectCurrentRegistration(host.lastRegistration);
  EXPECT_EQ(host.protocol, hostdouble::Protocol::kCurrent);
  // Shows that the handler from the second message works, not just that it was sent.
  ASSERT_EQ(host.HandlerInit(), 0);
  EXPECT_NE(host.reference, nullptr);
}

TEST_F(Registration, PassesTheHostsStatusOnUnchanged) {
  struct {
    int32_t classic, current, expected;
    size_t messages;
  } cases[] = {
      {-50, 0, 0, 2}, {1, -108, -108, 2}, {-108, -50, -50, 2}, {0, -50, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.classic << " then " << c.current);
    // Codes pile up across calls; without this the second case would count 4 messages instead of
    // 2.
    host.codes.clear();
    host.classicAnswer = c.classic;
    host.currentAnswer = c.current;
    EXPECT_EQ(host.EntryInit(), c.expected);
    EXPECT_EQ(host.codes.size(), c.messages);
  }
}
#endif

TEST_F(Registration, TheRegisteredHandlerStartsThePlugin) {
  ASSERT_EQ(host.EntryInit(), 0);
  ASSERT_EQ(host.HandlerInit(), 0);
  EXPECT_NE(host.reference, nullptr);
  EXPECT_EQ(host.HandlerCleanup(), 0);
}

TEST_F(Registration, CleanupAnswersZeroWithOrWithoutInit) {
  EXPECT_EQ(host.EntryCleanup(), 0);
  EXPECT_EQ(host.registrations, 0);
  ASSERT_EQ(host.EntryInit(), 0);
  EXPECT_EQ(host.EntryCleanup(), 0);
  // Still 1: cleanup sends the host no message of its own.
  EXPECT_EQ(host.registrations, 1);
}

TEST_F(Registration, AnyOtherCodeIsNotImplementedAndSendsNothing) {
  // "INIT" shows that case matters, and "rvis" is a code the plug-in may send but does not accept.
  const char* codes[] = {"vply", "rvis", "show", "INIT", "clr\0", "\0\0\0\0"};
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    // The first character lands in the top byte, so "rvis" becomes 0x72766973. Going through
    // uint8_t keeps a negative char from spreading its sign over the higher bytes.
    uint32_t packed = uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
                      uint32_t(uint8_t(code[2])) << 8 | uint8_t(code[3]);
    // With a null message, the entry has to refuse the code without reading any message data.
    EXPECT_EQ(host.Entry(packed, nullptr), -4);
  }
  EXPECT_EQ(host.registrations, 0);
}

}  // namespace
