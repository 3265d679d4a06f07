// Opens a picture file by a UTF-8 path. On Windows the path is converted to UTF-16 and
// opened with _wfopen, so that a temporary folder under a user name outside the ANSI code
// page works; elsewhere it is plain fopen.
#pragma once
#include <cstdio>

namespace imaging {

FILE* OpenFileUtf8(const char* path, const char* mode);

}  // namespace imaging
