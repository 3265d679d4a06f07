// The log for "Nothing happens?": "%LOCALAPPDATA%\Lyrafen\Lyrafen.log", a short account of
// each start of the plug-in and a line for each event worth one (a hotkey refused), at most
// kMaxLogSize bytes, in UTF-8. A log that cannot be written is left out: nothing else waits
// on it. Owned by start_log.cpp.
#pragma once
#include <windows.h>

// Queues one line, stamped now; `text` may hold any character. A queue already full drops it.
void LogLine(const wchar_t* text);
// Appends the queued lines to the file, dropping its older half first when they would take it
// past its bound, and empties the queue.
void WriteLog();
