// Late binding to the player's automation objects. We have no declarations of its
// interfaces, so every operation goes through IDispatch by name: GetIDsOfNames, then
// Invoke. A call that fails reads as 0 or as no object; results are always cleared.
#pragma once
#include <windows.h>
#include <oaidl.h>

#include <cstdint>

// One reference to an automation object, released when the holder goes out of scope.
// Holders declared one after another release in the reverse order, as the bridge must.
class DispatchRef {
 public:
  DispatchRef() = default;
  DispatchRef(const DispatchRef&) = delete;
  DispatchRef& operator=(const DispatchRef&) = delete;
  ~DispatchRef() {
    if (object_) object_->Release();
  }

  IDispatch* Get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // For a creation call that writes the pointer: the holder must still be empty.
  void** Receive() { return reinterpret_cast<void**>(&object_); }
  // Takes over one reference the caller already owns; one held before is released, so a
  // holder used twice never loses a reference.
  void Adopt(IDispatch* object) {
    if (object_) object_->Release();
    object_ = object;
  }

 private:
  IDispatch* object_ = nullptr;
};

// A property that is a number or a flag (VT_I4, VT_I2, VT_BOOL); 0 when the read fails
// or gives anything else. VT_BOOL reads as -1 (true) or 0.
int32_t GetValue(IDispatch* object, const wchar_t* name);

// A property that is an object; `out` stays empty when the read fails or gives null.
void GetObjectProperty(IDispatch* object, const wchar_t* name, DispatchRef& out);

// The collection's entry at a 1-based index; `out` stays empty when there is none.
void GetItem(IDispatch* collection, int32_t index, DispatchRef& out);

// Property writes: a VARIANT_BOOL (-1 or 0) or a 32-bit integer. Results are ignored.
void PutBool(IDispatch* object, const wchar_t* name, int16_t value);
void PutInt(IDispatch* object, const wchar_t* name, int32_t value);

// Method calls without an argument and with one string; results are ignored.
void CallMethod(IDispatch* object, const wchar_t* name);
void CallMethod(IDispatch* object, const wchar_t* name, BSTR argument);
