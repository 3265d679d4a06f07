// Seams for the Wine tests: record what the plug-in hands to a system function, as the
// function receives it, by patching the function's first bytes in this process with a jump
// to a recorder. The recorder notes the call, puts the original bytes back, calls the
// original, and patches it again. Everything happens on the one thread of the test, so the
// calls are seen in order and nothing else runs through the half-patched code.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hostdouble {

class CodePatch {
 public:
  CodePatch() = default;
  CodePatch(const CodePatch&) = delete;
  CodePatch& operator=(const CodePatch&) = delete;
  ~CodePatch() { Remove(); }

  bool Install(void* target, const void* replacement);  // a 5-byte relative jump
  void Remove();
  // Puts the original bytes back for the length of one call of the original.
  void Suspend();
  void Resume();

 private:
  void Write(const uint8_t* bytes);
  uint8_t* target_ = nullptr;
  uint8_t saved_[5] = {};
  uint8_t jump_[5] = {};
};

// Points one module's import of a function at a replacement, for that module's calls only;
// the slot is put back on removal. It fails when the module does not import the function.
class ImportPatch {
 public:
  ImportPatch() = default;
  ImportPatch(const ImportPatch&) = delete;
  ImportPatch& operator=(const ImportPatch&) = delete;
  ~ImportPatch() { Remove(); }

  bool Install(HMODULE module, const char* dll, const char* function, const void* replacement);
  void Remove();

 private:
  void** slot_ = nullptr;
  void* saved_ = nullptr;
};

// SetLayeredWindowAttributes as the popup's layering receives it.
struct LayeringCall {
  HWND window;
  COLORREF colorKey;
  BYTE alpha;
  DWORD flags;
};

class LayeringRecorder {
 public:
  LayeringRecorder();  // one at a time
  ~LayeringRecorder();
  std::vector<LayeringCall> calls;
  std::vector<int> Alphas(HWND window) const;  // the alphas set on that window, in order
};

// DrawTextW: the text (as many units as its count says, also as UTF-8), the box, the flags,
// and the font and colour selected into the context at the time.
struct DrawnText {
  HWND window;
  std::wstring wide;
  std::string text;  // UTF-8
  RECT rect;
  UINT format;
  HFONT font;
  COLORREF color;
};

class DrawTextRecorder {
 public:
  DrawTextRecorder();
  ~DrawTextRecorder();
  std::vector<DrawnText> calls;
};

// FreeLibrary: the module handles released, in order.
class FreeLibraryRecorder {
 public:
  FreeLibraryRecorder();
  ~FreeLibraryRecorder();
  std::vector<HMODULE> freed;
  int Count(HMODULE module) const;
};

// UTF-16 and UTF-8, both ways.
std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);

}  // namespace hostdouble
