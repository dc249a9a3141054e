/*
 * Maps a web view address to one embedded page file: it rejects addresses outside the page, cuts
 * the address down to a stored path, then finds and inflates that asset.
 */
#include "host/native/page_request.hpp"

#include "host/native/addresses.hpp"
#include "host/native/app_config.hpp"

namespace tavrin {

Result<PageFile> answerPageRequest(std::span<const PageAsset> assets, std::string_view uri) {
    using R = Result<PageFile>;
    if (!isPageAddress(uri)) return R::failure("not part of the page: " + std::string(uri));
    std::string_view path = uri.substr(app_config::kPageOrigin.size());
    // Cutting at the first "?" or "#" turns "/main.js?v=2#top" into "/main.js". The loop below
    // then strips every leading slash, leaving "main.js", the form stored in the assets.
    path = path.substr(0, path.find_first_of("?#"));
    while (path.starts_with('/')) path.remove_prefix(1);
    if (path.empty()) path = "index.html";

    const PageAsset* asset = findPageAsset(assets, path);
    if (!asset) return R::failure("no such page file: " + std::string(path));
    auto bytes = inflatePageAsset(*asset);
    if (!bytes.ok()) return R::failure(bytes.message());
    return R::success(PageFile{std::move(bytes).value(), pageAssetMediaType(path)});
}

}  // namespace tavrin
