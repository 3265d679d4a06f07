// Who we are, as the host lists the plug-in and as the popup says at start-up.
#pragma once

#define LYRAFEN_WEB_ADDRESS "lyrafen.org"
#define LYRAFEN_AUTHOR_CREDIT "by the Lyrafen developers"

constexpr char kPluginName[] = "Lyrafen - " LYRAFEN_WEB_ADDRESS;
static_assert(sizeof(kPluginName) - 1 <= 63, "the host's name field holds 63 characters");
