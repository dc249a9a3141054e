#pragma once
// A COM object for one of the web view's single-method callback interfaces (handlers and
// completion callbacks), forwarding its Invoke to a function. The web view holds a reference for
// as long as it may call, so the object counts its references and deletes itself at zero.

#include <windows.h>

#include <atomic>
#include <functional>
#include <utility>

namespace tavrin::win32 {

template <typename Interface, const IID& Id, typename... Args>
class ComCallback final : public Interface {
public:
    using Function = std::function<HRESULT(Args...)>;

    // A new object holding one reference, which the caller hands on (or releases).
    static Interface* make(Function f) { return new ComCallback(std::move(f)); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (riid == IID_IUnknown || riid == Id) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

private:
    explicit ComCallback(Function f) : function_(std::move(f)) {}
    Function function_;
    std::atomic<ULONG> references_{1};
};

// Hands over a callback made by ComCallback::make to a registration call, then drops this side's
// reference: the web view keeps its own for as long as it needs the callback.
template <typename Interface, typename Register>
HRESULT handOver(Interface* callback, Register&& registration) {
    const HRESULT result = std::forward<Register>(registration)(callback);
    callback->Release();
    return result;
}

}  // namespace tavrin::win32
