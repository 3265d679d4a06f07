// lyrafen_link_fonts: for the preview under Wine. Links the faces Wine draws for a skin's
// font to the fonts installed for Japanese, Chinese, Korean and emoji, as Windows links its
// own, so that the preview's pictures show those titles with glyphs (see font_links.h). Run
// once in a prefix: wine-run does when it makes the build's prefix, a skin author in their
// own. It writes the prefix's registry: not a tool for Windows.
//
//   lyrafen_link_fonts [<face>]     the face: Tahoma by default, the default skin's
#include <windows.h>

#include <cstdio>
#include <string>

#include "font_links.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    fprintf(stderr, "usage: lyrafen_link_fonts [<face>]\n");
    return 2;
  }
  std::wstring face = L"Tahoma";
  if (argc == 2) {
    wchar_t wide[LF_FACESIZE] = {};
    if (!MultiByteToWideChar(CP_ACP, 0, argv[1], -1, wide, LF_FACESIZE)) {
      fprintf(stderr, "lyrafen_link_fonts: \"%s\" is too long for a face name\n", argv[1]);
      return 2;
    }
    face = wide;
  }
  if (!hostdouble::LinkFallbackFonts(face.c_str())) {
    fprintf(stderr, "lyrafen_link_fonts: could not link the fallback fonts to %s\n",
            argc == 2 ? argv[1] : "Tahoma");
    return 1;
  }
  return 0;
}
