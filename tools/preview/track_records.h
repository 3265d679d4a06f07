// A scenario's track as the host's records carry it: the UTF-16 record, which holds every
// script, and the classic 8-bit record beside it, its texts in the ANSI code page as an
// older host converts them.
#pragma once
#include <string>

#include "host_interface.h"

namespace preview {

struct TrackRecords {
  host::TrackRecord narrow;  // what a character outside the code page becomes is the system's
  host::Utf16TrackRecord wide;
};

// From UTF-8 texts; each field keeps the longest start that fits it without cutting a
// character in two (255 units, 255 bytes).
TrackRecords MakeTrackRecords(const std::string& name, const std::string& artist,
                              const std::string& album);

}  // namespace preview
