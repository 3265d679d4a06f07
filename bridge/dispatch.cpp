#include "dispatch.h"

namespace {

// Looks the name up, then invokes it. `arguments` are in call order; a property write
// passes its one value as the named argument DISPID_PROPERTYPUT.
HRESULT InvokeByName(IDispatch* object, const wchar_t* name, WORD flags, VARIANT* arguments,
                     UINT argumentCount, VARIANT* result) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  // Invoke takes its arguments last to first; the bridge passes at most one.
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS parameters = {};
  parameters.rgvarg = arguments;
  parameters.cArgs = argumentCount;
  if (flags == DISPATCH_PROPERTYPUT) {
    parameters.rgdispidNamedArgs = &putId;
    parameters.cNamedArgs = 1;
  }
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, result, nullptr,
                        nullptr);
}

int32_t ValueOf(const VARIANT& value) {
  switch (value.vt) {
    case VT_I4: return value.lVal;
    case VT_I2: return value.iVal;
    case VT_BOOL: return value.boolVal;
    default: return 0;
  }
}

// Keeps the object a successful read gave; the variant's own reference is dropped when
// it is cleared, so the holder takes a reference of its own first.
void TakeObject(HRESULT hr, VARIANT& result, DispatchRef& out) {
  if (SUCCEEDED(hr) && result.vt == VT_DISPATCH && result.pdispVal) {
    result.pdispVal->AddRef();
    out.Adopt(result.pdispVal);
  }
  VariantClear(&result);
}

void Put(IDispatch* object, const wchar_t* name, VARIANT& value) {
  InvokeByName(object, name, DISPATCH_PROPERTYPUT, &value, 1, nullptr);
  VariantClear(&value);
}

}  // namespace

int32_t GetValue(IDispatch* object, const wchar_t* name) {
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = InvokeByName(object, name, DISPATCH_PROPERTYGET, nullptr, 0, &result);
  int32_t value = SUCCEEDED(hr) ? ValueOf(result) : 0;
  VariantClear(&result);
  return value;
}

void GetObjectProperty(IDispatch* object, const wchar_t* name, DispatchRef& out) {
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = InvokeByName(object, name, DISPATCH_PROPERTYGET, nullptr, 0, &result);
  TakeObject(hr, result, out);
}

void GetItem(IDispatch* collection, int32_t index, DispatchRef& out) {
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_I4;
  argument.lVal = index;
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = InvokeByName(collection, L"Item", DISPATCH_PROPERTYGET, &argument, 1, &result);
  TakeObject(hr, result, out);
}

void PutBool(IDispatch* object, const wchar_t* name, int16_t value) {
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_BOOL;
  argument.boolVal = value;
  Put(object, name, argument);
}

void PutInt(IDispatch* object, const wchar_t* name, int32_t value) {
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_I4;
  argument.lVal = value;
  Put(object, name, argument);
}

void CallMethod(IDispatch* object, const wchar_t* name) {
  VARIANT result;
  VariantInit(&result);
  InvokeByName(object, name, DISPATCH_METHOD, nullptr, 0, &result);
  VariantClear(&result);
}

void CallMethod(IDispatch* object, const wchar_t* name, BSTR argument) {
  // The caller keeps the string: the variant only lends it for the call.
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = argument;
  VARIANT result;
  VariantInit(&result);
  InvokeByName(object, name, DISPATCH_METHOD, &value, 1, &result);
  VariantClear(&result);
}
