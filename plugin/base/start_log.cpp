// The log's file and its queue of lines. LOCALAPPDATA as the user's environment has it, or the
// shell's local application data folder without it; the folder "Lyrafen" is made there. The
// file is opened, written and closed at each WriteLog, so nothing of it stays open.
#include "base/start_log.h"

#include <shlobj.h>

#include "base/log_rules.h"

namespace {

constexpr size_t kQueueSize = 8 * 1024;
char queued[kQueueSize];
size_t queuedLength;
// What is kept of the file when it must be cut, read whole (a larger file only its end).
char fileText[kMaxLogSize];
char utf8Text[4 * kMaxLogLine];  // a line being queued, before it is stamped and cut

constexpr wchar_t kFolderName[] = L"\\Lyrafen";
constexpr wchar_t kFileName[] = L"\\Lyrafen.log";

// The folder and the file; false when there is no such folder or the path would not fit.
bool LogPaths(wchar_t (&folder)[MAX_PATH], wchar_t (&file)[MAX_PATH]) {
  wchar_t base[MAX_PATH];
  DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", base, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, base)))
      return false;
    length = DWORD(lstrlenW(base));
  }
  while (length > 0 && base[length - 1] == L'\\') base[--length] = L'\0';
  if (length == 0 || length + lstrlenW(kFolderName) + lstrlenW(kFileName) >= MAX_PATH)
    return false;
  lstrcpyW(folder, base);
  lstrcatW(folder, kFolderName);
  lstrcpyW(file, folder);
  lstrcatW(file, kFileName);
  return true;
}

bool WriteAll(HANDLE file, const char* bytes, size_t length) {
  DWORD written = 0;
  return length == 0 || (WriteFile(file, bytes, DWORD(length), &written, nullptr) &&
                         written == DWORD(length));
}

// The file with the queue appended; when that would pass the bound, what is kept of it is
// written again from its start, then the queue.
void AppendQueued(HANDLE file) {
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file, &size)) return;
  if (uint64_t(size.QuadPart) + queuedLength <= kMaxLogSize) {
    LARGE_INTEGER end = {};
    if (SetFilePointerEx(file, end, nullptr, FILE_END)) WriteAll(file, queued, queuedLength);
    return;
  }
  // A file grown past the bound some other way: only its last kMaxLogSize bytes count.
  LARGE_INTEGER from = {};
  from.QuadPart = size.QuadPart > LONGLONG(kMaxLogSize) ? size.QuadPart - LONGLONG(kMaxLogSize) : 0;
  DWORD read = 0;
  if (!SetFilePointerEx(file, from, nullptr, FILE_BEGIN) ||
      !ReadFile(file, fileText, DWORD(size.QuadPart - from.QuadPart), &read, nullptr))
    return;
  size_t keep = LogKeepFrom(fileText, read, queuedLength, kMaxLogSize);
  LARGE_INTEGER start = {};
  if (SetFilePointerEx(file, start, nullptr, FILE_BEGIN) &&
      WriteAll(file, fileText + keep, read - keep) && WriteAll(file, queued, queuedLength))
    SetEndOfFile(file);
}

}  // namespace

void LogLine(const wchar_t* text) {
  // Our lines are short (a path is at most MAX_PATH units); FormatLogLine cuts a longer one.
  if (!WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8Text, sizeof utf8Text, nullptr, nullptr))
    return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  LogStamp stamp = {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
  char line[kMaxLogLine];
  size_t length = FormatLogLine(stamp, utf8Text, line, sizeof line);
  if (queuedLength + length > kQueueSize) return;
  CopyMemory(queued + queuedLength, line, length);
  queuedLength += length;
}

void WriteLog() {
  if (queuedLength == 0) return;
  wchar_t folder[MAX_PATH], path[MAX_PATH];
  if (LogPaths(folder, path) &&
      (CreateDirectoryW(folder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)) {
    HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      AppendQueued(file);
      CloseHandle(file);
    }
  }
  queuedLength = 0;
}
