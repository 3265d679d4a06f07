// The largest settings file the plug-in reads, in bytes; the skin checker says so of a larger
// one. A settings file is a few kilobytes, and reading one of many megabytes held the host's
// start-up for seconds.
#pragma once
#include <cstdint>

constexpr uint64_t kMaxSettingsFileSize = uint64_t(1) << 20;
