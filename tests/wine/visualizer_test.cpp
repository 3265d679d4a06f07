// The visualizer view under Wine: a window of the test is the host's area, and its pixels
// show each fill. The window paints nothing itself, so what the test paints white stays white
// until the view fills it.
#include <windows.h>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "host_double.h"
#include "pixel_probe.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Both loud samples used below, 255 and 1, lie 127 away from the silent 128, and the colour parts
// expected for them are 254, twice that distance.
constexpr COLORREF kBlue = RGB(0, 0, 254);
constexpr COLORREF kYellow = RGB(254, 254, 0);

LRESULT CALLBACK AreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint and EndPaint validate the update region even though nothing is drawn. Without
      // them Windows would keep sending WM_PAINT and the message queue would never run dry.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A render record of silence (128) with the given samples.
host::RenderData Silence() {
  host::RenderData data;
  memset(&data, 0, sizeof data);
  data.waveformChannels = 2;
  // Silence is the midpoint of the unsigned samples. The zeros left by the first memset would be a
  // full swing of 128 away from it.
  memset(data.waveform, 128, sizeof data.waveform);
  return data;
}

// One loud sample deep in the channel, at index 300, so a peak taken from the first few samples
// alone would miss it.
host::RenderData LoudFirstChannel() {
  host::RenderData data = Silence();
  data.waveform[0][300] = 255;
  return data;
}

// This sample swings below the midpoint: 1 is less than 128, so a peak taken as the largest value
// would still read silence. Only the distance from 128 shows it.
host::RenderData LoudSecondChannel() {
  host::RenderData data = Silence();
  data.waveform[1][17] = 1;
  return data;
}

// Each test loads and starts its own host, but the area window and its pixels outlive the test. A
// test therefore paints the area white itself before it judges a fill.
class Visualizer : public testing::Test {
 protected:
  // One area window for all tests: destroying a shown window costs Wine two seconds.
  static void SetUpTestSuite() {
    // googletest runs this once per suite, and CurrentView inherits it. There the second
    // registration fails with the class still in place, and `area` gets a new window.
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = AreaProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "VisualizerArea";
    RegisterClassA(&windowClass);
    // A plain WS_POPUP window has no frame, so its client area is the full 200 by 150 that
    // PaintWhite and the pixel checks count on.
    area = CreateWindowExA(0, "VisualizerArea", "area", WS_POPUP | WS_VISIBLE, 400, 300, 200, 150,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    hostdouble::Flush();
  }

  void SetUp() override {
    // A window that could not be created in SetUpTestSuite is reported here, and the test body is
    // then skipped.
    ASSERT_NE(area, nullptr);
    // The popup stays out of the way: no initial show.
    FILE* ini = fopen((hostdouble::PluginsFolder() + "Lyrafen.ini").c_str(), "w");
    ASSERT_NE(ini, nullptr);
    fputs("[General]\nStayVisible=0\nOnOffAnimationSteps=0\nPopupDuration=600000\n", ini);
    fclose(ini);
    // With three null strings this call flushes the cached copy of the ini file, so that profile
    // reads see what was just written through stdio.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr,
                               (hostdouble::PluginsFolder() + "Lyrafen.ini").c_str());
    ASSERT_TRUE(host.Start());
  }

  void TearDown() override {
    // TearDown also runs when SetUp stopped early, hence the check. Both cleanup calls go into the
    // plug-in, so they come before Unload.
    if (host.handler) {
      host.HandlerCleanup();
      host.EntryCleanup();
    }
    host.Unload();
    DeleteFileA((hostdouble::PluginsFolder() + "Lyrafen.ini").c_str());
  }

  int32_t Show(const host::Rect& rect, uint32_t code = host::kShow) {
    host::ShowRecord record = {area, rect, 0};
    return host.Send(code, &record);
  }

  void Render(const host::RenderData* data) {
    host::RenderRecord record = {data, 1234};
    host.Send(host::kRender, &record);
  }

  // Draws straight into the window, outside WM_PAINT. Call it after any Show or Activate whose own
  // fill must not count, and before the message under test.
  void PaintWhite() {
    HDC dc = GetDC(area);
    RECT all = {0, 0, 200, 150};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(area, dc);
  }

  COLORREF Pixel(int x, int y) { return hostdouble::CaptureWindow(area).At(x, y); }

  // The fill covers exactly the rectangle: its four corner pixels hold `inside`, the pixels
  // just beyond each edge stay white.
  void ExpectFilled(const host::Rect& r, COLORREF inside) {
    // Right and bottom are exclusive: `rect` fills x 20 to 169 and y 10 to 109, so x 19 and 170
    // and y 9 and 110 must be white. The rectangle needs a margin of at least one pixel inside the
    // window.
    hostdouble::PixelImage image = hostdouble::CaptureWindow(area);
    ASSERT_EQ(image.width, 200);
    EXPECT_EQ(image.At(r.left, r.top), inside);
    EXPECT_EQ(image.At(r.right - 1, r.top), inside);
    EXPECT_EQ(image.At(r.left, r.bottom - 1), inside);
    EXPECT_EQ(image.At(r.right - 1, r.bottom - 1), inside);
    EXPECT_EQ(image.At(r.left - 1, r.top), kWhite);
    EXPECT_EQ(image.At(r.left, r.top - 1), kWhite);
    EXPECT_EQ(image.At(r.right, r.bottom - 1), kWhite);
    EXPECT_EQ(image.At(r.right - 1, r.bottom), kWhite);
  }

  static HWND area;
  hostdouble::Host host;
  const host::Rect rect = {10, 20, 110, 170};  // top, left, bottom, right
};

HWND Visualizer::area = nullptr;

TEST_F(Visualizer, ShowFillsTheRectangleBlackBeforeAnyData) {
  PaintWhite();
  ASSERT_EQ(Show(rect), 0);
  ExpectFilled(rect, kBlack);
}

TEST_F(Visualizer, RenderColourFollowsTheChannelPeaks) {
  const host::RenderData silence = Silence(), first = LoudFirstChannel(),
                         second = LoudSecondChannel();
  // The order counts: the null case follows the yellow one, so black there shows that missing data
  // resets the peaks instead of keeping the last ones.
  struct {
    const char* name;
    const host::RenderData* data;
    COLORREF color;
  } cases[] = {
      {"silence", &silence, kBlack},
      {"one 255 in the first channel", &first, kBlue},
      {"one 1 in the second channel", &second, kYellow},
      {"no render data", nullptr, kBlack},
  };
  Show(rect);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PaintWhite();
    Render(c.data);
    ExpectFilled(rect, c.color);
  }
}

TEST_F(Visualizer, HiddenViewDrawsNothing) {
  const host::RenderData first = LoudFirstChannel();
  Show(rect);
  host.Send(host::kHide);
  PaintWhite();
  host.Send(host::kUpdate);
  host.Send(host::kIdle);
  Render(&first);
  EXPECT_EQ(Pixel(rect.left + 5, rect.top + 5), kWhite);
  // The next show draws again, in the colour of the data that came while hidden.
  Show(rect);
  ExpectFilled(rect, kBlue);
}

TEST_F(Visualizer, ShowTwiceWithTheSameRectangleFillsTwice) {
  Show(rect);
  PaintWhite();
  // Nothing has changed since the first show, so a view that filled only on a new rectangle would
  // leave the white standing.
  ASSERT_EQ(Show(rect), 0);
  ExpectFilled(rect, kBlack);
}

TEST_F(Visualizer, SetWindowMovesTheFill) {
  Show(rect);
  PaintWhite();
  // In the order top, left, bottom, right this is x 40 to 89 and y 30 to 59. The old corner at x
  // 20, y 10 lies outside it and must stay white.
  const host::Rect moved = {30, 40, 60, 90};
  ASSERT_EQ(Show(moved, host::kSetWindow), 0);
  ExpectFilled(moved, kBlack);
  EXPECT_EQ(Pixel(rect.left, rect.top), kWhite);
  PaintWhite();
  host.Send(host::kUpdate);
  ExpectFilled(moved, kBlack);
}

TEST_F(Visualizer, UpdateOnlyFillsTheSameAsNewData) {
  const host::RenderData second = LoudSecondChannel();
  Show(rect);
  PaintWhite();
  Render(&second);  // update-only false
  // Read before the next PaintWhite wipes it, to compare with the fill that carries no data.
  COLORREF fromData = Pixel(rect.left, rect.top);
  PaintWhite();
  host.Send(host::kUpdate);  // update-only true
  EXPECT_EQ(Pixel(rect.left, rect.top), fromData);
  EXPECT_EQ(fromData, kYellow);
}

TEST_F(Visualizer, IdleFillsOnlyWhileNotPlaying) {
  const host::RenderData first = LoudFirstChannel();
  Show(rect);
  Render(&first);
  PaintWhite();
  host.Send(host::kIdle);
  ExpectFilled(rect, kBlue);  // the peaks stay until new data

  host::TrackRecord track = hostdouble::MakeTrack("Song", "Band", "Record");
  host.Play(&track);
  hostdouble::Flush();
  // White goes on after the play, so only a fill made by the idle message could darken the pixel.
  PaintWhite();
  host.Send(host::kIdle);
  EXPECT_EQ(Pixel(rect.left + 5, rect.top + 5), kWhite);
}

TEST_F(Visualizer, StopAndPauseClearThePeaks) {
  const host::RenderData first = LoudFirstChannel();
  Show(rect);
  for (uint32_t code : {host::kStop, host::kPause}) {
    SCOPED_TRACE(code == host::kStop ? "stop" : "pause");
    // Loud data again in each pass, since the stop of the first pass has already cleared the
    // peaks.
    Render(&first);
    PaintWhite();
    host.Send(code);
    ExpectFilled(rect, kBlack);
    PaintWhite();
    host.Send(host::kIdle);  // not playing: black again, the peaks are gone
    ExpectFilled(rect, kBlack);
  }
}

TEST_F(Visualizer, EachFillTakesOneBrushAndOneContextAndGivesThemBack) {
  const host::RenderData first = LoudFirstChannel();
  Show(rect);
  // Created after Show, whose fill is not part of the count: five renders and one update make the
  // six expected below.
  hostdouble::GdiRecorder gdi;
  for (int i = 0; i < 5; ++i) Render(&first);
  host.Send(host::kUpdate);
  EXPECT_EQ(gdi.brushColors, std::vector<COLORREF>(6, kBlue));
  EXPECT_EQ(gdi.BrushesNotDeleted(), 0);
  EXPECT_EQ(gdi.gotDc, std::vector<HWND>(6, area));
  EXPECT_EQ(gdi.releasedDc, std::vector<HWND>(6, area));
}

// The current protocol's view: the whole client area of the window "Vact" names, measured
// again for every draw, each draw with its own device context.
class CurrentView : public Visualizer {
 protected:
  int32_t Activate() {
    host::ActivateRecord record = {area, 0};
    return host.Send(host::kActivate, &record);
  }
  void Pulse(const host::RenderData* data) {
    host::PulseRecord record = {data, 1234, 5000, 30};
    host.Send(host::kPulse, &record);
  }
};

TEST_F(CurrentView, ActivateFillsTheWholeClientAreaBlack) {
  PaintWhite();
  ASSERT_EQ(Activate(), 0);
  hostdouble::PixelImage image = hostdouble::CaptureWindow(area);
  // The four corners and the middle of the 200 by 150 area; no margin is left to check, so
  // ExpectFilled does not fit here.
  for (POINT p : {POINT{0, 0}, POINT{199, 0}, POINT{0, 149}, POINT{199, 149}, POINT{100, 75}})
    EXPECT_EQ(image.At(p.x, p.y), kBlack) << p.x << "," << p.y;
}

TEST_F(CurrentView, PulsesFollowTheChannelsAndEveryRepaintCodeDraws) {
  const host::RenderData first = LoudFirstChannel(), second = LoudSecondChannel();
  ASSERT_EQ(Activate(), 0);
  PaintWhite();
  Pulse(&first);
  EXPECT_EQ(Pixel(100, 75), kBlue);
  Pulse(&second);
  EXPECT_EQ(Pixel(100, 75), kYellow);
  uint32_t options = 0;
  // These codes bring no audio, so the yellow must come from the peaks of the last pulse.
  for (uint32_t code : {host::kMove, host::kResize, host::kDraw}) {
    SCOPED_TRACE(code);
    PaintWhite();
    EXPECT_EQ(host.Send(code, &options), 0);
    EXPECT_EQ(Pixel(199, 149), kYellow);
  }
  Pulse(nullptr);  // no audio: silence
  EXPECT_EQ(Pixel(100, 75), kBlack);
}

TEST_F(CurrentView, AResizedWindowIsFilledToItsNewSize) {
  SetWindowPos(area, nullptr, 0, 0, 120, 90, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  hostdouble::Flush();
  ASSERT_EQ(Activate(), 0);
  // Growing back after activation puts pixel 199,149 outside the 120 by 90 measured then. It also
  // restores the size that the other tests sharing this window expect.
  SetWindowPos(area, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  hostdouble::Flush();
  PaintWhite();
  EXPECT_EQ(host.Send(host::kResize), 0);
  EXPECT_EQ(Pixel(199, 149), kBlack) << "measured again, not the size at activation";
}

TEST_F(CurrentView, EachDrawTakesAContextAndGivesItBack) {
  const host::RenderData first = LoudFirstChannel();
  ASSERT_EQ(Activate(), 0);
  // Activation has already drawn by now, so four pulses and one draw give five contexts.
  hostdouble::GdiRecorder gdi;
  for (int i = 0; i < 4; ++i) Pulse(&first);
  host.Send(host::kDraw);
  EXPECT_EQ(gdi.gotDc, std::vector<HWND>(5, area));
  EXPECT_EQ(gdi.releasedDc, std::vector<HWND>(5, area));
  EXPECT_EQ(gdi.BrushesNotDeleted(), 0);
}

TEST_F(CurrentView, DeactivateForgetsTheWindow) {
  const host::RenderData first = LoudFirstChannel();
  ASSERT_EQ(Activate(), 0);
  EXPECT_EQ(host.Send(host::kDeactivate), 0);
  // The window is still there and visible, so white afterwards means that the view no longer draws
  // to it.
  PaintWhite();
  Pulse(&first);
  host.Send(host::kDraw);
  EXPECT_EQ(Pixel(100, 75), kWhite);
}

}  // namespace
