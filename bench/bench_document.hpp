#pragma once
// The diagram the benchmarks measure: one page of a given number of shapes and as many
// connectors, with the variety a real file has (all twelve kinds, texts with line breaks, quotes
// and non-ASCII characters, a handful of styles, some rotated and grouped shapes, fractional
// coordinates, two layers).
//
// The document is the same on every run and every machine: ids come from a fixed-seed generator
// rather than newId, so the native benchmarks and the Node script (which reads the text that
// tavrin-bench-document writes) measure the very same bytes.

#include <cstddef>
#include <string>

#include "model/records.hpp"

namespace tavrin::bench {

DocumentPtr benchDocument(std::size_t shapes);

// The pretty JSON text of benchDocument(shapes), as a file holds it.
std::string benchDocumentText(std::size_t shapes);

}  // namespace tavrin::bench
