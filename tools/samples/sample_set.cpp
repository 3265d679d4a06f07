#include "sample_set.h"

#include <sys/stat.h>

#include <cstdio>

#include "png_file.h"
#include "sample_covers.h"

#ifdef _WIN32
#include <direct.h>
#define MakeFolder(path) _mkdir(path)
#else
#define MakeFolder(path) mkdir(path, 0755)
#endif

namespace samples {
namespace {

const char kScenario[] =
    "# The Lyrafen demo: five tracks whose covers are of different kinds, one whose texts are\n"
    "# in Japanese, Cyrillic and Greek, every button, the fades, the popup held under the\n"
    "# pointer, the visualizer and the settings dialog; then the popup at 150 and 200 %, the\n"
    "# light skin, a long title scrolling under the pointer and the show hotkey. Run it with\n"
    "# lyrafen_preview (see the user guide). This file is UTF-8.\n"
    "\n"
    "track harbour name=\"Harbour Lights\" artist=\"Mira Vale\" album=\"Night Lines\" "
    "cover=covers/harbour-lights.jpg\n"
    "track record name=\"Paper Satellites\" artist=\"The Quiet Engines\" album=\"Signals\" "
    "cover=covers/paper-satellites.png\n"
    "track silver name=\"Silver Gelatin\" artist=\"Odile Marchetti\" "
    "album=\"Darkroom Sessions\" cover=covers/silver-gelatin.jpg\n"
    "track bare name=\"Kitchen Demo 4\" artist=\"Unknown Artist\" album=\"Home Recordings\"\n"
    "track long name=\"A Very Long Title That Keeps Going Well Past The Edge\" "
    "artist=\"The Extraordinarily Long-Named Orchestra of Elsewhere\" "
    "album=\"Collected Works, Volumes One to Twelve\" cover=covers/long-title.bmp\n"
    // 灯台の夜明け, Анна Северина, Φάροι του Βορρά
    "track dawn name=\"\xE7\x81\xAF\xE5\x8F\xB0\xE3\x81\xAE\xE5\xA4\x9C\xE6\x98\x8E\xE3\x81\x91\" "
    "artist=\"\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0 \xD0\xA1\xD0\xB5\xD0\xB2\xD0\xB5\xD1\x80"
    "\xD0\xB8\xD0\xBD\xD0\xB0\" album=\"\xCE\xA6\xCE\xAC\xCF\x81\xCE\xBF\xCE\xB9 \xCF\x84"
    "\xCE\xBF\xCF\x85 \xCE\x92\xCE\xBF\xCF\x81\xCF\x81\xCE\xAC\" cover=covers/lighthouse.jpg\n"
    "\n"
    "# The dark skin, whatever the app mode of the computer it runs on; the light one later.\n"
    "settings skin=skin\n"
    "screenshot 01-start caption=\"iTunes starts: the popup waits at the bottom\"\n"
    "play harbour\n"
    "screenshot 02-large-jpeg caption=\"Play: a large JPEG cover, fully faded in\"\n"
    "screenshot 03-fading-out mid-fade caption=\"Half way through the fade-out\"\n"
    "wait 3600\n"
    "screenshot 04-sunk caption=\"After its time: sunk behind the windows\"\n"
    "play record\n"
    "screenshot 05-png-alpha caption=\"A PNG cover with transparent corners\"\n"
    "press RandomBtn\n"
    "screenshot 06-shuffle-on caption=\"Shuffle pressed: on\"\n"
    "press RepeatBtn\n"
    "screenshot 07-repeat-all caption=\"Repeat pressed: all songs\"\n"
    "press RepeatBtn\n"
    "screenshot 08-repeat-one caption=\"Repeat pressed again: one song\"\n"
    "stop\n"
    "screenshot 09-stopped caption=\"Stopped: the play button is back\"\n"
    "press PlayPauseBtn\n"
    "press NextBtn\n"
    "screenshot 10-grey caption=\"Next pressed: a grey-scale cover\"\n"
    "screenshot 11-fading-in mid-fade caption=\"Half way through a fade-in\"\n"
    "play bare\n"
    "screenshot 12-no-artwork caption=\"A track without artwork\"\n"
    "play long\n"
    "screenshot 13-long-title caption=\"A long title ends in \\\"...\\\" at the edge of its box\"\n"
    "play dawn\n"
    "screenshot 14-other-scripts caption=\"A Japanese title, a Cyrillic artist, a Greek album\"\n"
    "hover\n"
    "wait 4000\n"
    "screenshot 15-held-under-pointer caption=\"The pointer on it: fully shown past its time\"\n"
    "leave\n"
    "screenshot 16-pointer-gone mid-fade caption=\"The pointer gone: its time again, then the "
    "fade-out\"\n"
    "wait 3600\n"
    "visualizer 17-visualizer-quiet 12 8 caption=\"Visualizer, quiet\"\n"
    "visualizer 18-visualizer-loud 127 110 caption=\"Visualizer, both channels loud\"\n"
    "play harbour\n"
    "options 19-settings-dialog caption=\"iTunes' Options... for Lyrafen: the settings dialog, "
    "closed with Cancel\"\n"
    "settings Scale=150\n"
    "play harbour\n"
    "screenshot 20-scale-150 caption=\"At 150 %: larger, the picture resampled smoothly\"\n"
    "settings Scale=200\n"
    "play harbour\n"
    "screenshot 21-scale-200 caption=\"At 200 %: drawn from the skin's 2x picture\"\n"
    "settings Scale=auto skin=light\n"
    "play record\n"
    "screenshot 22-light caption=\"The light skin, which skin=auto shows in light mode\"\n"
    "settings skin=skin\n"
    "play long\n"
    "hover\n"
    "wait 2500\n"
    "screenshot 23-scrolled caption=\"The pointer on a long title: it scrolls to its end\"\n"
    "leave\n"
    "wait 3600\n"
    "hotkey\n"
    "screenshot 24-hotkey caption=\"Ctrl+Alt+Shift+F8, the show hotkey: the song again\"\n";

bool WriteText(const std::string& path, const char* text) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fputs(text, f) >= 0;
  return fclose(f) == 0 && ok;
}

}  // namespace

bool WriteSampleSet(const std::string& folder) {
  const std::string covers = folder + "covers/";
  MakeFolder(covers.c_str());
  canvas::Canvas record = PaperSatellites(500);
  return WriteText(folder + kScenarioName, kScenario) &&
         WriteJpeg(HarbourLights(1600), covers + "harbour-lights.jpg", false, 92) &&
         pngfile::WritePng(covers + "paper-satellites.png", record.width, record.height,
                           &record.pixels[0].r, true) &&
         WriteJpeg(SilverGelatin(600), covers + "silver-gelatin.jpg", true, 90) &&
         canvas::WriteBmp(LongTitle(300), covers + "long-title.bmp") &&
         WriteJpeg(Lighthouse(800), covers + "lighthouse.jpg", false, 90);
}

}  // namespace samples
