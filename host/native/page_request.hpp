#pragma once
// Answers the web view's request for one file of the page from the assets carried in memory. Both
// web views ask by address: WebKitGTK through its scheme handler, WebView2 through its resource
// requests, so the address is taken apart here, once.

#include <span>
#include <string>
#include <string_view>

#include "host/native/page_assets.hpp"
#include "model/result.hpp"

namespace tavrin {

struct PageFile {
    std::string body;
    std::string_view mediaType;
};

// The file the address names: the path after the page's origin, without its query or fragment;
// an empty path is index.html. A failure says why (an address outside the page, no such file, a
// stored file that does not inflate).
Result<PageFile> answerPageRequest(std::span<const PageAsset> assets, std::string_view uri);

}  // namespace tavrin
