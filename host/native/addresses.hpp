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

}  // namespace tavrin
