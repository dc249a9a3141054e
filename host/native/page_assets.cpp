/*
 * Finds embedded page files by exact path, inflates one with zlib into a string of its recorded
 * size, and chooses a media type from the path's extension.
 */
#include "host/native/page_assets.hpp"

#include <zlib.h>

#include <utility>

namespace tavrin {

const PageAsset* findPageAsset(std::span<const PageAsset> assets, std::string_view path) {
    for (const auto& asset : assets)
        if (asset.path == path) return &asset;
    return nullptr;
}

Result<std::string> inflatePageAsset(const PageAsset& asset) {
    // The buffer is sized from the recorded inflated size. uncompress fails if the data would
    // inflate to more than that, and the length check catches data that inflates to less.
    std::string out(asset.size, '\0');
    uLongf length = static_cast<uLongf>(asset.size);
    const int status = ::uncompress(reinterpret_cast<Bytef*>(out.data()), &length, asset.deflated,
                                    static_cast<uLong>(asset.deflatedSize));
    if (status != Z_OK || length != asset.size)
        return Result<std::string>::failure("the page file " + std::string(asset.path) + " is damaged");
    return Result<std::string>::success(std::move(out));
}

std::string_view pageAssetMediaType(std::string_view path) {
    static const std::pair<std::string_view, std::string_view> types[] = {
        {".html", "text/html"},        {".js", "text/javascript"},   {".css", "text/css"},
        {".wasm", "application/wasm"}, {".png", "image/png"},        {".svg", "image/svg+xml"},
        {".json", "application/json"}, {".map", "application/json"},
    };
    // The first listed extension that matches wins. A path with no listed extension, or with no
    // extension at all, is served as a generic byte stream.
    for (const auto& [extension, type] : types)
        if (path.size() >= extension.size() && path.ends_with(extension)) return type;
    return "application/octet-stream";
}

}  // namespace tavrin
