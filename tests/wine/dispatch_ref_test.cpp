// The bridge's holder of one automation reference: released when it goes, and when it adopts
// another, so reusing a holder neither leaks nor frees twice.
#include <windows.h>

#include <gtest/gtest.h>

#include "dispatch.h"

namespace {

// Counts its references; answers nothing else.
class Counted : public IDispatch {
 public:
  ULONG references = 1;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                   EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
};

TEST(DispatchRef, ReleasesWhatItHoldsWhenItGoes) {
  Counted object;
  {
    DispatchRef ref;
    ref.Adopt(&object);
    EXPECT_EQ(object.references, 1u);
  }
  EXPECT_EQ(object.references, 0u);
}

TEST(DispatchRef, AdoptingAnotherReleasesTheOneHeld) {
  Counted first, second;
  {
    DispatchRef ref;
    ref.Adopt(&first);
    ref.Adopt(&second);
    EXPECT_EQ(first.references, 0u) << "the first reference was let go";
    EXPECT_EQ(second.references, 1u);
    EXPECT_EQ(ref.Get(), &second);
  }
  EXPECT_EQ(second.references, 0u);
  EXPECT_EQ(first.references, 0u) << "and only once";
}

}  // namespace
