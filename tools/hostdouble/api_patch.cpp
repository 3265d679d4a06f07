/*
 * Puts a replacement in front of a system function in one of two ways: a jump written over the
 * first bytes of its code, or a changed slot in one module's import table. The three recorders use
 * the jump: the constructor installs it, the replacement notes each call in the live recorder
 * object, and the destructor restores the code. Replacements are plain functions, so they find
 * their recorder and patch through variables shared by the whole process. A second recorder of the
 * same kind would therefore take over the first one's patch.
 */
#include "api_patch.h"

#include <cstring>

namespace hostdouble {

namespace {

#if defined(_WIN64)
// A relative jump reaches 2 GB either way, and x64 system DLLs can lie farther from the test
// program: the jump goes to a stub near the target that jumps on to the replacement through
// an absolute address. Stubs are handed out from pages near each target, never freed.
const void* NearStub(const uint8_t* target, const void* replacement) {
  struct Stub {
    uint8_t code[16];
  };
  // 64 KB is the granularity at which Windows hands out address space. A page holds 4096 stubs of
  // 16 bytes.
  constexpr size_t kPage = 0x10000;
  constexpr size_t kStubsPerPage = kPage / sizeof(Stub);
  // Kept below the 2 GB (0x80000000) a signed 32-bit offset spans, which leaves room for the
  // stub's place within its page.
  constexpr intptr_t kReach = 0x70000000;
  struct Page {
    Stub* stubs;
    size_t used;
  };
  static Page pages[16];
  Page* page = nullptr;
  for (Page& p : pages) {
    intptr_t distance = reinterpret_cast<intptr_t>(p.stubs) - reinterpret_cast<intptr_t>(target);
    // An unused entry has null stubs, and its distance means nothing until that is ruled out.
    if (p.stubs && p.used < kStubsPerPage && distance < kReach && distance > -kReach) {
      page = &p;
      break;
    }
  }
  if (!page) {
    for (Page& p : pages)
      if (!p.stubs) {
        page = &p;
        break;
      }
    if (!page) return nullptr;
    // Searches outwards from the target in 64 KB steps, below and then above. VirtualAlloc returns
    // null for an address already taken, which moves the search on to the next candidate.
    uintptr_t base = reinterpret_cast<uintptr_t>(target) & ~uintptr_t(kPage - 1);
    for (uintptr_t step = kPage; step < uintptr_t(kReach) && !page->stubs; step += kPage) {
      for (uintptr_t candidate : {base - step, base + step}) {
        page->stubs = static_cast<Stub*>(VirtualAlloc(reinterpret_cast<void*>(candidate), kPage,
                                                      MEM_RESERVE | MEM_COMMIT,
                                                      PAGE_EXECUTE_READWRITE));
        if (page->stubs) break;
      }
    }
    if (!page->stubs) return nullptr;
    page->used = 0;
  }
  // The jump takes 6 bytes and the address 8, so 14 of the 16 are used. The zero displacement
  // makes the processor read the address directly behind the instruction.
  Stub& stub = page->stubs[page->used++];
  // jmp [rip+0], then the address.
  const uint8_t jump[6] = {0xFF, 0x25, 0, 0, 0, 0};
  memcpy(stub.code, jump, sizeof jump);
  memcpy(stub.code + sizeof jump, &replacement, sizeof replacement);
  FlushInstructionCache(GetCurrentProcess(), &stub, sizeof stub);
  return &stub;
}
#endif

}  // namespace

// An earlier patch of this object is taken out first, so the saved bytes are never those of its
// own jump. On false nothing is patched, and Remove, Suspend and Resume do nothing.
bool CodePatch::Install(void* target, const void* replacement) {
  Remove();
  if (!target) return false;
#if defined(_WIN64)
  // From here on the jump leads to the stub, and the stub to the real replacement.
  replacement = NearStub(static_cast<const uint8_t*>(target), replacement);
  if (!replacement) return false;
#endif
  target_ = static_cast<uint8_t*>(target);
  // The original bytes must be saved before the jump overwrites them.
  memcpy(saved_, target_, sizeof saved_);
  jump_[0] = 0xE9;  // jmp rel32, relative to the end of the instruction
  // For a target at 0x1000 and a destination at 0x3000 the offset is 0x3000 - 0x1005 = 0x1FFB.
  int32_t offset = int32_t(reinterpret_cast<intptr_t>(replacement) -
                           reinterpret_cast<intptr_t>(target_ + sizeof jump_));
  memcpy(jump_ + 1, &offset, sizeof offset);
  Write(jump_);
  return true;
}

// A null target_ marks the patch as not installed, so removing twice is harmless, as when the
// destructor follows an explicit call.
void CodePatch::Remove() {
  if (!target_) return;
  Write(saved_);
  target_ = nullptr;
}

// Unlike Remove, this keeps target_, so that Resume can write the same jump again.
void CodePatch::Suspend() {
  if (target_) Write(saved_);
}

void CodePatch::Resume() {
  if (target_) Write(jump_);
}

// Code pages are normally not writable, so the protection is lifted for the copy and then
// restored. The flush keeps the processor from running stale instructions.
void CodePatch::Write(const uint8_t* bytes) {
  DWORD old;
  VirtualProtect(target_, sizeof jump_, PAGE_EXECUTE_READWRITE, &old);
  memcpy(target_, bytes, sizeof jump_);
  VirtualProtect(target_, sizeof jump_, old, &old);
  FlushInstructionCache(GetCurrentProcess(), target_, sizeof jump_);
}

namespace {

// The import table may be read-only once the loader has filled it.
void WriteSlot(void** slot, void* value) {
  DWORD old;
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
  *slot = value;
  VirtualProtect(slot, sizeof *slot, old, &old);
}

}  // namespace

// Walks the module's import descriptors in its loaded image, where the header's addresses are
// offsets from the module's base. A descriptor without a name ends the list.
bool ImportPatch::Install(HMODULE module, const char* dll, const char* function,
                          const void* replacement) {
  Remove();
  uint8_t* base = reinterpret_cast<uint8_t*>(module);
  if (!base) return false;
  const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!imports.VirtualAddress) return false;
  for (const IMAGE_IMPORT_DESCRIPTOR* d =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       d->Name; ++d) {
    // DLL names are compared without regard to case, function names exactly.
    if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
    // Loading overwrites the slots with function addresses, while this parallel table keeps the
    // names; both advance together so that a matching name leads to its slot.
    const IMAGE_THUNK_DATA* names =
        reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
    IMAGE_THUNK_DATA* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      // An import by ordinal has no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const IMAGE_IMPORT_BY_NAME* byName =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
      slot_ = reinterpret_cast<void**>(&slots->u1.Function);
      saved_ = *slot_;
      WriteSlot(slot_, const_cast<void*>(replacement));
      return true;
    }
  }
  return false;
}

void ImportPatch::Remove() {
  if (slot_) WriteSlot(slot_, saved_);
  slot_ = nullptr;
}

namespace {

void* Function(const char* module, const char* name) {
  HMODULE handle = GetModuleHandleA(module);
  return handle ? reinterpret_cast<void*>(GetProcAddress(handle, name)) : nullptr;
}

CodePatch layeringPatch;
LayeringRecorder* layeringRecorder;
typedef BOOL(WINAPI* LayeringFn)(HWND, COLORREF, BYTE, DWORD);

// The patch is suspended around the call because the looked-up address is the patched function
// itself: with the jump in place the call would come straight back here.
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
typedef int(WINAPI* DrawTextFn)(HDC, LPCWSTR, int, LPRECT, UINT);

int WINAPI RecordDrawText(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  if (drawTextRecorder) {
    DrawnText call = {};
    call.window = WindowFromDC(dc);
    // A negative count means the text ends at its null. Otherwise exactly count units are taken,
    // so "Title" with count 3 is recorded as "Tit".
    if (text) call.wide = count < 0 ? std::wstring(text) : std::wstring(text, size_t(count));
    call.text = Utf8(call.wide);
    if (rect) call.rect = *rect;
    call.format = format;
    // The handle is only noted; the recorder does not own the font, which may be deleted later.
    call.font = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
    call.color = GetTextColor(dc);
    drawTextRecorder->calls.push_back(call);
  }
  drawTextPatch.Suspend();
  int result = reinterpret_cast<DrawTextFn>(Function("user32", "DrawTextW"))(dc, text, count,
                                                                              rect, format);
  drawTextPatch.Resume();
  return result;
}

CodePatch freeLibraryPatch;
FreeLibraryRecorder* freeLibraryRecorder;
typedef BOOL(WINAPI* FreeLibraryFn)(HMODULE);
FreeLibraryFn originalFreeLibrary;

BOOL WINAPI RecordFreeLibrary(HMODULE module) {
  // Noted before the call, so a release that fails is recorded too.
  if (freeLibraryRecorder) freeLibraryRecorder->freed.push_back(module);
  freeLibraryPatch.Suspend();
  BOOL result = originalFreeLibrary(module);
  freeLibraryPatch.Resume();
  return result;
}

}  // namespace

LayeringRecorder::LayeringRecorder() {
  // Set before the patch goes in, so that the first call already finds its recorder; the
  // destructor goes the other way round.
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
  drawTextPatch.Install(Function("user32", "DrawTextW"),
                        reinterpret_cast<const void*>(&RecordDrawText));
}

DrawTextRecorder::~DrawTextRecorder() {
  drawTextPatch.Remove();
  drawTextRecorder = nullptr;
}

FreeLibraryRecorder::FreeLibraryRecorder() {
  freeLibraryRecorder = this;
  // Patching changes the code at this address, not the address, so the pointer stays good for
  // calling the original while the patch is suspended.
  originalFreeLibrary = reinterpret_cast<FreeLibraryFn>(Function("kernel32", "FreeLibrary"));
  freeLibraryPatch.Install(reinterpret_cast<void*>(originalFreeLibrary),
                           reinterpret_cast<const void*>(&RecordFreeLibrary));
}

FreeLibraryRecorder::~FreeLibraryRecorder() {
  freeLibraryPatch.Remove();
  freeLibraryRecorder = nullptr;
}

std::string Utf8(const std::wstring& text) {
  // The first call only measures. The length is passed explicitly, so embedded nulls are converted
  // and no terminator is counted; empty text measures 0 and gives an empty string.
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr,
                                  nullptr);
  std::string utf8(size_t(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &utf8[0], bytes, nullptr,
                        nullptr);
  return utf8;
}

std::wstring Wide(const std::string& utf8) {
  int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(size_t(units > 0 ? units : 0), L'\0');
  if (units > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &wide[0], units);
  return wide;
}

// A module released twice counts twice.
int FreeLibraryRecorder::Count(HMODULE module) const {
  int count = 0;
  for (HMODULE freed_module : freed)
    if (freed_module == module) ++count;
  return count;
}

}  // namespace hostdouble
