// Windows' app mode, light or dark, as the user's registry holds it now.
#pragma once
#include "settings/app_mode_rules.h"

AppMode ReadAppMode();
