// Font links for a Wine prefix. Windows links a face such as Tahoma to its Japanese, Chinese
// and Korean fonts, so a title in those scripts draws with glyphs. A Wine prefix has neither
// Tahoma nor those fonts: it draws another face in Tahoma's place (in the build's prefix
// DejaVu Sans, see cmake/wine-run.in) and boxes for what that one lacks. This links the face
// drawn in its place to the fonts that scripts/bootstrap installs for those scripts, as
// Windows' own links would. wine-run has it done (lyrafen_link_fonts) when it makes a prefix.
#pragma once

namespace hostdouble {

// Appends Droid Sans Fallback (Chinese, Japanese, Korean) and Symbola (symbols, emoji) to
// the system links of the faces drawn for `face`, plain and bold, unless they are there; the
// programs started after it see the links. Writes HKLM: for a Wine prefix only. True when
// the links are in place.
bool LinkFallbackFonts(const wchar_t* face);

}  // namespace hostdouble
