// Who we are, as the host lists the plug-in and as the popup says at start-up.
#pragma once

#define LYRAFEN_WEB_ADDRESS "lyrafen.org"
#define LYRAFEN_AUTHOR_CREDIT "by the Lyrafen developers"

constexpr char kPluginName[] = "Lyrafen - " LYRAFEN_WEB_ADDRESS;
static_assert(sizeof(kPluginName) - 1 <= 63, "the host's name field holds 63 characters");

// The version the build was made as (the VERSION file), and the build's architecture.
constexpr char kPluginVersion[] = LYRAFEN_VERSION;
#if defined(_WIN64)
constexpr char kPluginBuild[] = "win64";
#else
constexpr char kPluginBuild[] = "win32";
#endif
