#pragma once
// The editor page inside the main window, on WebView2. The runtime is reached through
// WebView2Loader.dll, loaded at run time from the program's own folder (never from the search
// path, where another folder's copy could stand in for it). The page is served from memory on its
// own origin, only that page is ever shown (decideNavigation), and calls and replies cross on the
// web view's message channel, numbered (bridge_message.hpp).

#include <windows.h>

#include <functional>
#include <string>

#include "host/native/win32/webview2_interfaces.hpp"

namespace tavrin::win32 {

struct WebViewPageEvents {
    using Reply = std::function<void(const std::string& envelopeJson)>;
    // A call from the app's own page; calls from anything else are refused here.
    std::function<void(const std::string& callJson, Reply reply)> call;
    // The page was replaced or its process died.
    std::function<void()> pageGone;
    std::function<void(const std::string& title)> titleChanged;
    std::function<void(const std::string& url)> openInBrowser;
    // The web view could not be started; the sentence says why, for the window to show.
    std::function<void(const std::string& problem)> failed;
};

class WebViewPage {
public:
    WebViewPage(HWND parent, WebViewPageEvents events);
    ~WebViewPage();
    WebViewPage(const WebViewPage&) = delete;
    WebViewPage& operator=(const WebViewPage&) = delete;

    // Creates the web view (asynchronously, on this thread's message loop) with its data in
    // dataFolder, and loads the page once it is ready.
    void start(const std::string& dataFolder);
    void setBounds(RECT bounds);
    void focus();
    void runScript(const std::string& script);
    // Closes the web view; nothing reaches the events afterwards.
    void close();

private:
    HRESULT environmentReady(HRESULT result, ICoreWebView2Environment* environment);
    HRESULT controllerReady(HRESULT result, ICoreWebView2Controller* controller);
    void listen();
    HRESULT answerResource(ICoreWebView2WebResourceRequestedEventArgs* args);
    HRESULT decideNavigationStart(ICoreWebView2NavigationStartingEventArgs* args);
    HRESULT decideNewWindow(ICoreWebView2NewWindowRequestedEventArgs* args);
    HRESULT receiveMessage(ICoreWebView2WebMessageReceivedEventArgs* args);
    // The page was replaced or its process died: late replies are dropped, the host is told.
    void pageReplaced();
    void fail(const std::string& problem);

    HWND parent_;
    WebViewPageEvents events_;
    HMODULE loader_ = nullptr;
    ICoreWebView2Environment* environment_ = nullptr;
    ICoreWebView2Controller* controller_ = nullptr;
    ICoreWebView2* webView_ = nullptr;
    RECT bounds_{};
    bool closed_ = false;
    // Replies may come after the page they were for has gone; each load counts up, so a late
    // reply is dropped instead of reaching the next page.
    unsigned long long pageGeneration_ = 0;
};

}  // namespace tavrin::win32
