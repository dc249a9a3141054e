#pragma once
// Bounds on what reading a file may cost. A real diagram of 10,000 shapes is about 7 MB of text;
// the limits sit far above that so that no real file meets them, and far enough below the
// machine's (and WebAssembly's 4 GB) memory that no crafted file can exhaust it.

#include <cstddef>
#include <string_view>

namespace tavrin {

// Largest document text, in bytes, read from a file or inflated from an archive.
inline constexpr std::size_t kMaxDocumentTextBytes = 256u * 1024 * 1024;
// Largest diagram file read from disk, before it is decoded. A plain JSON file is its own text, and
// an archive's compressed text is smaller than the text, so a file over this bound could only
// be refused after reading; readers stop at it instead of reading a device or a pipe that never
// ends, or a sparse file of gigabytes, into memory.
inline constexpr std::size_t kMaxDiagramFileBytes = kMaxDocumentTextBytes;
// Most records (pages, layers, shapes and connectors together) reading may build for one file,
// counting those that a later duplicate member throws away: it bounds the work as well as what
// the document holds.
inline constexpr std::size_t kMaxDocumentRecords = 1'000'000;

inline constexpr std::string_view kNotADiagram = "This file is not a Tavrin diagram.";
inline constexpr std::string_view kTooLarge = "This diagram is too large to open.";

}  // namespace tavrin
