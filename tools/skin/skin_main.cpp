// Writes the shipped skins into a folder: Lyrafen.ini; bg.bmp and bg-2x.bmp (the dark look),
// light.bmp and light-2x.bmp (the light one), each also as PNG for a look at it; and
// skin-guide.png (the dark bitmap enlarged with its rectangles marked, for the user guide).
// The build runs it; the skin is checked with the preview host's own rules first, so a
// layout mistake fails the build.
#include <cstdio>
#include <string>
#include <vector>

#include "default_skin.h"
#include "png_file.h"

namespace {

bool WritePng(const canvas::Canvas& c, const std::string& path) {
  return pngfile::WritePng(path, c.width, c.height, &c.pixels[0].r, false);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  skin::Description layout = defaultskin::Layout();
  bool sound = true;
  for (const skin::Finding& f : skin::CheckSkin(layout))
    if (f.problem) {
      fprintf(stderr, "default skin: %s\n", f.text.c_str());
      sound = false;
    }
  if (!sound) return 1;

  std::string ini = defaultskin::SettingsText(layout);
  FILE* f = fopen((folder + "Lyrafen.ini").c_str(), "wb");
  if (!f || fwrite(ini.data(), 1, ini.size(), f) != ini.size() || fclose(f) != 0) {
    fprintf(stderr, "cannot write %sLyrafen.ini\n", folder.c_str());
    return 1;
  }
  for (defaultskin::Look look : defaultskin::kLooks)
    for (int scale : defaultskin::kScales) {
      const canvas::Canvas bitmap = defaultskin::DrawBitmap(layout, look, scale);
      const std::string bmp = folder + defaultskin::PictureOf(look, scale);
      const std::string png = bmp.substr(0, bmp.size() - 4) + ".png";
      if (!canvas::WriteBmp(bitmap, bmp) || !WritePng(bitmap, png)) {
        fprintf(stderr, "cannot write %s or %s\n", bmp.c_str(), png.c_str());
        return 1;
      }
    }
  canvas::Canvas guide = defaultskin::DrawGuide(layout, defaultskin::DrawBitmap(layout));
  if (!WritePng(guide, folder + "skin-guide.png")) {
    fprintf(stderr, "cannot write %sskin-guide.png\n", folder.c_str());
    return 1;
  }
  return 0;
}
