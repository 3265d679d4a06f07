// Gives the C++ runtime's exception reserve back when Lyrafen.dll is unloaded (see
// runtime_release.h).
#include "runtime_release.h"

static RuntimeRelease runtimeRelease;
