#include "api_patch.h"

#include <cstring>

namespace hostdouble {

bool CodePatch::Install(void* target, const void* replacement) {
  Remove();
  if (!target) return false;
  target_ = static_cast<uint8_t*>(target);
  memcpy(saved_, target_, sizeof saved_);
  jump_[0] = 0xE9;  // jmp rel32, relative to the end of the instruction
  int32_t offset = int32_t(reinterpret_cast<intptr_t>(replacement) -
                           reinterpret_cast<intptr_t>(target_ + sizeof jump_));
  memcpy(jump_ + 1, &offset, sizeof offset);
  Write(jump_);
  return true;
}

void CodePatch::Remove() {
  if (!target_) return;
  Write(saved_);
  target_ = nullptr;
}

void CodePatch::Suspend() {
  if (target_) Write(saved_);
}

void CodePatch::Resume() {
  if (target_) Write(jump_);
}

void CodePatch::Write(const uint8_t* bytes) {
  DWORD old;
  VirtualProtect(target_, sizeof jump_, PAGE_EXECUTE_READWRITE, &old);
  memcpy(target_, bytes, sizeof jump_);
  VirtualProtect(target_, sizeof jump_, old, &old);
  FlushInstructionCache(GetCurrentProcess(), target_, sizeof jump_);
}

namespace {

void* Function(const char* module, const char* name) {
  HMODULE handle = GetModuleHandleA(module);
  return handle ? reinterpret_cast<void*>(GetProcAddress(handle, name)) : nullptr;
}

CodePatch layeringPatch;
LayeringRecorder* layeringRecorder;
typedef BOOL(WINAPI* LayeringFn)(HWND, COLORREF, BYTE, DWORD);

BOOL WINAPI RecordLayering(HWND window, COLORREF key, BYTE alpha, DWORD flags) {
  if (layeringRecorder) layeringRecorder->calls.push_back({window, key, alpha, flags});
  layeringPatch.Suspend();
  BOOL result = reinterpret_cast<LayeringFn>(Function("user32", "SetLayeredWindowAttributes"))(
      window, key, alpha, flags);
  layeringPatch.Resume();
  return result;
}

CodePatch drawTextPatch;
DrawTextRecorder* drawTextRecorder;
typedef int(WINAPI* DrawTextFn)(HDC, LPCSTR, int, LPRECT, UINT);

int WINAPI RecordDrawText(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
  if (drawTextRecorder) {
    DrawnText call = {};
    call.window = WindowFromDC(dc);
    if (text) call.text = count < 0 ? std::string(text) : std::string(text, size_t(count));
    if (rect) call.rect = *rect;
    call.format = format;
    call.font = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
    call.color = GetTextColor(dc);
    drawTextRecorder->calls.push_back(call);
  }
  drawTextPatch.Suspend();
  int result = reinterpret_cast<DrawTextFn>(Function("user32", "DrawTextA"))(dc, text, count,
                                                                              rect, format);
  drawTextPatch.Resume();
  return result;
}

CodePatch freeLibraryPatch;
FreeLibraryRecorder* freeLibraryRecorder;
typedef BOOL(WINAPI* FreeLibraryFn)(HMODULE);
FreeLibraryFn originalFreeLibrary;

BOOL WINAPI RecordFreeLibrary(HMODULE module) {
  if (freeLibraryRecorder) freeLibraryRecorder->freed.push_back(module);
  freeLibraryPatch.Suspend();
  BOOL result = originalFreeLibrary(module);
  freeLibraryPatch.Resume();
  return result;
}

}  // namespace

LayeringRecorder::LayeringRecorder() {
  layeringRecorder = this;
  layeringPatch.Install(Function("user32", "SetLayeredWindowAttributes"),
                        reinterpret_cast<const void*>(&RecordLayering));
}

LayeringRecorder::~LayeringRecorder() {
  layeringPatch.Remove();
  layeringRecorder = nullptr;
}

std::vector<int> LayeringRecorder::Alphas(HWND window) const {
  std::vector<int> alphas;
  for (const LayeringCall& call : calls)
    if (call.window == window) alphas.push_back(call.alpha);
  return alphas;
}

DrawTextRecorder::DrawTextRecorder() {
  drawTextRecorder = this;
  drawTextPatch.Install(Function("user32", "DrawTextA"),
                        reinterpret_cast<const void*>(&RecordDrawText));
}

DrawTextRecorder::~DrawTextRecorder() {
  drawTextPatch.Remove();
  drawTextRecorder = nullptr;
}

FreeLibraryRecorder::FreeLibraryRecorder() {
  freeLibraryRecorder = this;
  originalFreeLibrary = reinterpret_cast<FreeLibraryFn>(Function("kernel32", "FreeLibrary"));
  freeLibraryPatch.Install(reinterpret_cast<void*>(originalFreeLibrary),
                           reinterpret_cast<const void*>(&RecordFreeLibrary));
}

FreeLibraryRecorder::~FreeLibraryRecorder() {
  freeLibraryPatch.Remove();
  freeLibraryRecorder = nullptr;
}

int FreeLibraryRecorder::Count(HMODULE module) const {
  int count = 0;
  for (HMODULE freed_module : freed)
    if (freed_module == module) ++count;
  return count;
}

}  // namespace hostdouble
