#pragma once
// The editor page carried inside the executable: each file of the built page stored compressed
// (zlib) and served from memory, so the program reads no asset from disk and a page on disk can
// never stand in for it.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "model/result.hpp"

namespace tavrin {

struct PageAsset {
    std::string_view path;  // relative to the page's root, as the page asks for it ("main.js")
    const unsigned char* deflated;
    std::size_t deflatedSize;
    std::size_t size;  // once inflated
};

// The built page, written into the executable at build time (see scripts/embed-page.mjs).
std::span<const PageAsset> builtPageAssets();

// The asset with that path, or null.
const PageAsset* findPageAsset(std::span<const PageAsset> assets, std::string_view path);

// The asset's bytes; a failure when the stored data does not inflate to its recorded size.
Result<std::string> inflatePageAsset(const PageAsset& asset);

// The media type the web view is told, by extension: the WebAssembly module must be served as
// application/wasm for the browser to compile it while it streams in.
std::string_view pageAssetMediaType(std::string_view path);

}  // namespace tavrin
