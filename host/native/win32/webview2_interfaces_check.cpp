// Compiled on its own: the web view's interface header must stand alone, keep the sizes the web
// view's side of the call expects, and give every interface its own id (a pasted id would make
// QueryInterface hand back the wrong interface without any error).

#include "host/native/win32/webview2_interfaces.hpp"

#include <type_traits>

namespace {

// Compares all four fields, including Data4's eight bytes one at a time, with nothing but
// constexpr operations, so the check can run inside a static_assert at compile time.
constexpr bool sameId(const IID& a, const IID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i]) return false;
    }
    return true;
}

// Only ids listed here are checked for duplicates, so an interface added to the header needs an
// entry here too, and the count check below must be raised to match.
constexpr const IID* kIds[] = {
    &IID_ICoreWebView2,
    &IID_ICoreWebView2AcceleratorKeyPressedEventArgs,
    &IID_ICoreWebView2AcceleratorKeyPressedEventHandler,
    &IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
    &IID_ICoreWebView2Controller,
    &IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
    &IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
    &IID_ICoreWebView2DocumentTitleChangedEventHandler,
    &IID_ICoreWebView2Environment,
    &IID_ICoreWebView2EnvironmentOptions,
    &IID_ICoreWebView2ExecuteScriptCompletedHandler,
    &IID_ICoreWebView2HttpHeadersCollectionIterator,
    &IID_ICoreWebView2HttpRequestHeaders,
    &IID_ICoreWebView2HttpResponseHeaders,
    &IID_ICoreWebView2NavigationStartingEventArgs,
    &IID_ICoreWebView2NavigationStartingEventHandler,
    &IID_ICoreWebView2NewWindowRequestedEventArgs,
    &IID_ICoreWebView2NewWindowRequestedEventHandler,
    &IID_ICoreWebView2ProcessFailedEventArgs,
    &IID_ICoreWebView2ProcessFailedEventHandler,
    &IID_ICoreWebView2Settings,
    &IID_ICoreWebView2WebMessageReceivedEventArgs,
    &IID_ICoreWebView2WebMessageReceivedEventHandler,
    &IID_ICoreWebView2WebResourceRequest,
    &IID_ICoreWebView2WebResourceRequestedEventArgs,
    &IID_ICoreWebView2WebResourceRequestedEventHandler,
    &IID_ICoreWebView2WebResourceResponse,
};

// Compares each pair once, since j starts after i: 27 ids give 27×26/2 = 351 comparisons. The
// first match returns false, which fails the static_assert below.
constexpr bool idsAreDistinct() {
    constexpr auto count = sizeof(kIds) / sizeof(kIds[0]);
    for (unsigned i = 0; i < count; ++i) {
        for (unsigned j = i + 1; j < count; ++j) {
            if (sameId(*kIds[i], *kIds[j])) return false;
        }
    }
    return true;
}

// Pins the list at 27 entries, the same number of types named in the interface check below. A line
// dropped from or added to kIds stops the build until this count is changed too.
static_assert(sizeof(kIds) / sizeof(kIds[0]) == 27);
static_assert(idsAreDistinct());

// The web view reads and writes these through pointers, so their sizes are fixed by it.
static_assert(sizeof(EventRegistrationToken) == 8);
// A struct whose size differs from the web view's would make it read or write fields at the wrong
// offsets.
static_assert(sizeof(COREWEBVIEW2_PHYSICAL_KEY_STATUS) == 24);
static_assert(sizeof(COREWEBVIEW2_WEB_RESOURCE_CONTEXT) == 4);
// Enumerations must be int-sized, since the web view passes them as 4-byte values.
static_assert(sizeof(COREWEBVIEW2_KEY_EVENT_KIND) == 4);
static_assert(sizeof(COREWEBVIEW2_PROCESS_FAILED_KIND) == 4);
static_assert(sizeof(COREWEBVIEW2_MOVE_FOCUS_REASON) == 4);
// Enumerator values cross the boundary as plain numbers, so these two are pinned to the web view's
// numbers. With implicit numbering, an enumerator dropped or inserted above either one would shift
// its value.
static_assert(COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER == 16);
static_assert(COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED == 9);

// Each type must be abstract, derive from IUnknown, and be exactly one pointer in size, its vtable
// pointer. Any data member would make it larger than that.
template <class... Interfaces>
constexpr bool allAreComInterfaces() {
    return ((std::is_abstract_v<Interfaces> && std::is_base_of_v<IUnknown, Interfaces> &&
             sizeof(Interfaces) == sizeof(void*)) &&
            ...);
}

static_assert(
    allAreComInterfaces<
        ICoreWebView2, ICoreWebView2AcceleratorKeyPressedEventArgs, ICoreWebView2AcceleratorKeyPressedEventHandler,
        ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, ICoreWebView2Controller,
        ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, ICoreWebView2DocumentTitleChangedEventHandler,
        ICoreWebView2Environment, ICoreWebView2EnvironmentOptions, ICoreWebView2ExecuteScriptCompletedHandler,
        ICoreWebView2HttpHeadersCollectionIterator, ICoreWebView2HttpRequestHeaders, ICoreWebView2HttpResponseHeaders,
        ICoreWebView2NavigationStartingEventArgs, ICoreWebView2NavigationStartingEventHandler,
        ICoreWebView2NewWindowRequestedEventArgs, ICoreWebView2NewWindowRequestedEventHandler,
        ICoreWebView2ProcessFailedEventArgs, ICoreWebView2ProcessFailedEventHandler, ICoreWebView2Settings,
        ICoreWebView2WebMessageReceivedEventArgs, ICoreWebView2WebMessageReceivedEventHandler,
        ICoreWebView2WebResourceRequest, ICoreWebView2WebResourceRequestedEventArgs,
        ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2WebResourceResponse>());

// The function type must be a plain pointer in size.
static_assert(sizeof(CreateCoreWebView2EnvironmentWithOptionsFunction) == sizeof(void*));

}  // namespace
