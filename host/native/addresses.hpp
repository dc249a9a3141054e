#pragma once
// Which addresses the host treats as its own page and which as the web: the page is the only
// thing the web view shows and the only caller the host answers; web addresses are the only ones
// handed to the user's browser.

#include <string_view>

#include "host/native/app_config.hpp"

namespace tavrin {

inline bool isPageAddress(std::string_view uri) {
    return uri.starts_with(app_config::kPageOrigin) && uri.substr(app_config::kPageOrigin.size()).starts_with('/');
}

inline bool isWebAddress(std::string_view uri) { return uri.starts_with("https://") || uri.starts_with("http://"); }

// What the web view does with a navigation: only the app's page is ever shown in the window. Any
// other address, from a link or a script, goes to the user's browser when it is a web address
// the user chose (a click, not a script acting alone), and nowhere otherwise; no second window is
// ever opened.
enum class Navigation { Show, OpenInBrowser, Refuse };

inline Navigation decideNavigation(std::string_view uri, bool userGesture, bool newWindow) {
    if (!newWindow && isPageAddress(uri)) return Navigation::Show;
    if (!isPageAddress(uri) && isWebAddress(uri) && userGesture) return Navigation::OpenInBrowser;
    return Navigation::Refuse;
}

}  // namespace tavrin
