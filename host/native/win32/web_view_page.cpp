/*
 * Hosts the editor page in a WebView2 control inside the parent window. start loads the loader
 * library from the program's folder and asks for an environment. Its completion asks for a
 * controller, whose completion applies the settings, registers the event handlers, serves the
 * page's origin from the built-in assets and navigates to the entry page. Messages from the page
 * are parsed and passed to the events' call, together with a reply function tied to the current
 * page generation. After close, callbacks that still arrive stop before reaching the events.
 */
#include "host/native/win32/web_view_page.hpp"

#include <shlwapi.h>

#include <utility>

#include "host/native/addresses.hpp"
#include "host/native/app_config.hpp"
#include "host/native/bridge_message.hpp"
#include "host/native/page_assets.hpp"
#include "host/native/page_request.hpp"
#include "host/native/win32/com_callback.hpp"
#include "host/native/win32/wide_text.hpp"

namespace tavrin::win32 {

namespace {

using EnvironmentDone =
    ComCallback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT, ICoreWebView2Environment*>;
using ControllerDone =
    ComCallback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT, ICoreWebView2Controller*>;
using ResourceRequested =
    ComCallback<ICoreWebView2WebResourceRequestedEventHandler, IID_ICoreWebView2WebResourceRequestedEventHandler,
                ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs*>;
using NavigationStarting =
    ComCallback<ICoreWebView2NavigationStartingEventHandler, IID_ICoreWebView2NavigationStartingEventHandler,
                ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>;
using NewWindowRequested =
    ComCallback<ICoreWebView2NewWindowRequestedEventHandler, IID_ICoreWebView2NewWindowRequestedEventHandler,
                ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*>;
using MessageReceived =
    ComCallback<ICoreWebView2WebMessageReceivedEventHandler, IID_ICoreWebView2WebMessageReceivedEventHandler,
                ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*>;
using TitleChanged = ComCallback<ICoreWebView2DocumentTitleChangedEventHandler,
                                 IID_ICoreWebView2DocumentTitleChangedEventHandler, ICoreWebView2*, IUnknown*>;
using ProcessFailed = ComCallback<ICoreWebView2ProcessFailedEventHandler, IID_ICoreWebView2ProcessFailedEventHandler,
                                  ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*>;

// Reported through failed when the loader, its entry point or the environment cannot be had.
constexpr const char* kRuntimeMissing =
    "Tavrin needs the Microsoft Edge WebView2 Runtime to show its editor. Install it from Microsoft, "
    "then start Tavrin again.";

// A string the web view allocated, as UTF-8, freed.
std::string taken(LPWSTR text) {
    // The function takes ownership of text, so the caller must not free it again. A null text
    // gives an empty string.
    if (!text) return {};
    std::string out = narrow(text);
    ::CoTaskMemFree(text);
    return out;
}

template <typename T>
void release(T*& p) {
    // The pointer is set to null as well, so a second release, as in close followed by the
    // destructor, does nothing.
    if (p) p->Release();
    p = nullptr;
}

// Where a navigation or a new window would go, and whether the user asked for it; both events'
// arguments carry the two the same way.
struct Destination {
    std::string address;
    bool byUser = false;
};
template <typename Args>
Destination destinationOf(Args* args) {
    LPWSTR uri = nullptr;
    BOOL byUser = FALSE;
    // If either getter fails, the address stays empty or byUser stays false.
    args->get_Uri(&uri);
    args->get_IsUserInitiated(&byUser);
    return {taken(uri), byUser != FALSE};
}

std::wstring programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    DWORD n = 0;
    // A result that exactly fills the buffer means the path was cut short, so the buffer is
    // doubled and the call repeated.
    while ((n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) == path.size())
        path.resize(path.size() * 2);
    path.resize(n);
    // The trailing separator is kept so that a file name can be appended directly.
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

}  // namespace

WebViewPage::WebViewPage(HWND parent, WebViewPageEvents events) : parent_(parent), events_(std::move(events)) {}

WebViewPage::~WebViewPage() {
    // close runs first, so the controller is closed before the environment and the loader it came
    // from are let go.
    close();
    release(environment_);
    if (loader_) ::FreeLibrary(loader_);
}

void WebViewPage::start(const std::string& dataFolder) {
    loader_ = ::LoadLibraryW((programFolder() + L"WebView2Loader.dll").c_str());
    // GetProcAddress gives every entry as one generic function type; it goes through void* to
    // the entry's own.
    const FARPROC entry = loader_ ? ::GetProcAddress(loader_, "CreateCoreWebView2EnvironmentWithOptions") : nullptr;
    const auto create =
        reinterpret_cast<CreateCoreWebView2EnvironmentWithOptionsFunction>(reinterpret_cast<void*>(entry));
    // Without the loader or its entry point, no environment can be created.
    if (!create) return fail(kRuntimeMissing);
    const std::wstring data = widen(dataFolder);
    const HRESULT started = handOver(
        EnvironmentDone::make([this](HRESULT r, ICoreWebView2Environment* e) { return environmentReady(r, e); }),
        [&](auto* done) { return create(nullptr, data.empty() ? nullptr : data.c_str(), nullptr, done); });
    // A call that fails before its completion can run gets the same runtime message.
    if (FAILED(started)) fail(kRuntimeMissing);
}

HRESULT WebViewPage::environmentReady(HRESULT result, ICoreWebView2Environment* environment) {
    // A completion that arrives after close does nothing more.
    if (closed_) return S_OK;
    if (FAILED(result) || !environment) {
        fail(kRuntimeMissing);
        return S_OK;
    }
    // A reference of its own is kept, because answerResource uses the environment to build every
    // response.
    environment_ = environment;
    environment_->AddRef();
    const HRESULT asked =
        handOver(ControllerDone::make([this](HRESULT r, ICoreWebView2Controller* c) { return controllerReady(r, c); }),
                 [&](auto* done) { return environment_->CreateCoreWebView2Controller(parent_, done); });
    if (FAILED(asked)) fail(systemErrorText(static_cast<unsigned long>(asked)));
    return S_OK;
}

HRESULT WebViewPage::controllerReady(HRESULT result, ICoreWebView2Controller* controller) {
    if (closed_) return S_OK;
    // get_CoreWebView2 fills webView_ directly. If it fails after a successful result, E_FAIL is
    // reported in its place.
    if (FAILED(result) || !controller || FAILED(controller->get_CoreWebView2(&webView_)) || !webView_) {
        fail(systemErrorText(static_cast<unsigned long>(FAILED(result) ? result : E_FAIL)));
        return S_OK;
    }
    controller_ = controller;
    controller_->AddRef();
    // Bounds given through setBounds before the controller existed are applied now.
    controller_->put_Bounds(bounds_);
    controller_->put_IsVisible(TRUE);

    ICoreWebView2Settings* settings = nullptr;
    if (SUCCEEDED(webView_->get_Settings(&settings)) && settings) {
        // An editor, not a browser: no developer tools, no status bar, no objects of the host's
        // in the page's script, and the page's own zoom instead of the browser's.
        settings->put_AreDevToolsEnabled(FALSE);
        settings->put_IsStatusBarEnabled(FALSE);
        settings->put_AreHostObjectsAllowed(FALSE);
        settings->put_IsZoomControlEnabled(FALSE);
        settings->Release();
    }
    // The handlers are registered before Navigate, so the first request and the first navigation
    // are already handled.
    listen();
    const std::wstring filter = widen(std::string(app_config::kPageOrigin) + "/*");
    // Only requests under the page's own origin reach answerResource.
    webView_->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    webView_->Navigate(widen(app_config::kPageEntry).c_str());
    return S_OK;
}

void WebViewPage::listen() {
    // Each registration overwrites this one token, and no token is kept afterwards.
    EventRegistrationToken token{};
    handOver(ResourceRequested::make([this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                 return answerResource(args);
             }),
             [&](auto* h) { return webView_->add_WebResourceRequested(h, &token); });
    handOver(NavigationStarting::make([this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                 return decideNavigationStart(args);
             }),
             [&](auto* h) { return webView_->add_NavigationStarting(h, &token); });
    handOver(NewWindowRequested::make([this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                 return decideNewWindow(args);
             }),
             [&](auto* h) { return webView_->add_NewWindowRequested(h, &token); });
    handOver(MessageReceived::make([this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                 return receiveMessage(args);
             }),
             [&](auto* h) { return webView_->add_WebMessageReceived(h, &token); });
    handOver(TitleChanged::make([this](ICoreWebView2* sender, IUnknown*) {
                 LPWSTR title = nullptr;
                 if (!closed_ && SUCCEEDED(sender->get_DocumentTitle(&title))) events_.titleChanged(taken(title));
                 return S_OK;
             }),
             [&](auto* h) { return webView_->add_DocumentTitleChanged(h, &token); });
    handOver(ProcessFailed::make([this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*) {
                 // A failed page process counts as a new page: replies still pending for it are
                 // dropped and the window hears that the page is gone.
                 pageReplaced();
                 return S_OK;
             }),
             [&](auto* h) { return webView_->add_ProcessFailed(h, &token); });
}

HRESULT WebViewPage::answerResource(ICoreWebView2WebResourceRequestedEventArgs* args) {
    ICoreWebView2WebResourceRequest* request = nullptr;
    // If the request or its address cannot be read, no response is set and the web view's own
    // handling stands.
    if (FAILED(args->get_Request(&request)) || !request) return S_OK;
    LPWSTR uri = nullptr;
    const HRESULT read = request->get_Uri(&uri);
    request->Release();
    if (FAILED(read)) return S_OK;
    const auto file = answerPageRequest(builtPageAssets(), taken(uri));

    IStream* content = nullptr;
    std::wstring headers;
    // A failed asset lookup is answered with 404 and no body.
    int status = 404;
    const wchar_t* reason = L"Not Found";
    if (file.ok()) {
        const std::string& body = file.value().body;
        content = ::SHCreateMemStream(reinterpret_cast<const BYTE*>(body.data()), static_cast<UINT>(body.size()));
        // The media type rides in the header itself, so WebAssembly compiles while it streams in.
        headers = L"Content-Type: " + widen(file.value().mediaType);
        status = 200;
        reason = L"OK";
    }
    ICoreWebView2WebResourceResponse* response = nullptr;
    if (SUCCEEDED(environment_->CreateWebResourceResponse(content, status, reason, headers.c_str(), &response)) &&
        response) {
        args->put_Response(response);
        response->Release();
    }
    // Only this function's reference to the stream is released, whether or not a response was
    // created.
    if (content) content->Release();
    return S_OK;
}

HRESULT WebViewPage::decideNavigationStart(ICoreWebView2NavigationStartingEventArgs* args) {
    const Destination to = destinationOf(args);
    // The third argument says whether this is a new-window request, here false.
    const Navigation decided = decideNavigation(to.address, to.byUser, false);
    if (decided == Navigation::Show) {
        // A fresh page has no listeners yet, whatever the one before it had.
        pageReplaced();
        return S_OK;
    }
    // Every navigation that is not shown is cancelled. Only OpenInBrowser also passes the address
    // on, and the rest are simply dropped.
    args->put_Cancel(TRUE);
    if (decided == Navigation::OpenInBrowser && !closed_) events_.openInBrowser(to.address);
    return S_OK;
}

HRESULT WebViewPage::decideNewWindow(ICoreWebView2NewWindowRequestedEventArgs* args) {
    const Destination to = destinationOf(args);
    // Handled without a window given: the web view opens none.
    args->put_Handled(TRUE);
    // The same rule applies with the new-window flag set. The address goes on only when the
    // decision is OpenInBrowser.
    if (decideNavigation(to.address, to.byUser, true) == Navigation::OpenInBrowser && !closed_)
        events_.openInBrowser(to.address);
    return S_OK;
}

void WebViewPage::pageReplaced() {
    // The counter only grows, and each reply captures its value when its call arrives.
    ++pageGeneration_;
    if (!closed_) events_.pageGone();
}

HRESULT WebViewPage::receiveMessage(ICoreWebView2WebMessageReceivedEventArgs* args) {
    LPWSTR source = nullptr;
    LPWSTR text = nullptr;
    args->get_Source(&source);
    const std::string from = taken(source);
    // Messages posted as JSON rather than as a string fail here.
    if (FAILED(args->TryGetWebMessageAsString(&text))) return S_OK;  // not text: nothing to answer
    auto message = parseChannelCall(taken(text));
    if (!message.ok() || closed_) return S_OK;  // without a number there is nobody to answer

    const double id = message.value().id;
    // The reply may run later. It is dropped if the page is closed, the web view is gone or a
    // newer page has loaded since: a call made under generation 3 and answered after a navigation
    // to generation 4 is never posted.
    const unsigned long long generation = pageGeneration_;
    auto reply = [this, id, generation](const std::string& envelope) {
        if (closed_ || !webView_ || generation != pageGeneration_) return;
        webView_->PostWebMessageAsJson(widen(channelReplyJson(id, envelope)).c_str());
    };
    // Only the app's own page may call the host.
    if (!isPageAddress(from)) {
        // A refused call still gets a failure reply, so the page's waiting call ends.
        reply(bridgeReplyJson({false, {}, "the host answers only the app's own page"}));
        return S_OK;
    }
    events_.call(message.value().call, std::move(reply));
    return S_OK;
}

void WebViewPage::setBounds(RECT bounds) {
    // Kept so that a controller created later starts with the same bounds.
    bounds_ = bounds;
    if (controller_) controller_->put_Bounds(bounds);
}

void WebViewPage::focus() {
    if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

void WebViewPage::runScript(const std::string& script) {
    if (webView_ && !closed_) webView_->ExecuteScript(widen(script).c_str(), nullptr);
}

void WebViewPage::close() {
    // Later calls, including the destructor's, return here.
    if (closed_) return;
    // Set first, so any callback arriving during teardown finds the page already closed.
    closed_ = true;
    release(webView_);
    if (controller_) controller_->Close();
    release(controller_);
}

void WebViewPage::fail(const std::string& problem) {
    // Failures after close are not reported.
    if (!closed_) events_.failed(problem);
}

}  // namespace tavrin::win32
