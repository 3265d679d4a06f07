// Writes the default skin into a folder: Lyrafen.ini, bg.bmp and skin-guide.png (the bitmap
// enlarged with its rectangles marked, for the user guide). The build runs it; the skin is
// checked with the preview host's own rules first, so a layout mistake fails the build.
#include <cstdio>
#include <string>
#include <vector>

#include "default_skin.h"
#include "png_file.h"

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
  canvas::Canvas bitmap = defaultskin::DrawBitmap(layout);
  if (!canvas::WriteBmp(bitmap, folder + layout.bgImage)) {
    fprintf(stderr, "cannot write %s%s\n", folder.c_str(), layout.bgImage.c_str());
    return 1;
  }
  canvas::Canvas guide = defaultskin::DrawGuide(layout, bitmap);
  if (!pngfile::WritePng(folder + "skin-guide.png", guide.width, guide.height,
                         &guide.pixels[0].r, false)) {
    fprintf(stderr, "cannot write %sskin-guide.png\n", folder.c_str());
    return 1;
  }
  return 0;
}
