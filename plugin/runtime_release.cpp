// Gives back what the C++ runtime would keep after Lyrafen.dll is unloaded (see
// runtime_release.h).
#include "runtime_release.h"

static RuntimeRelease runtimeRelease;
