#pragma once
// The .tavrin file: a ZIP archive of document.json (the pretty JSON text) and mimetype, both
// DEFLATE level 6, entry times in UTC. Plain JSON files are read too. Native only: the page opens
// and builds the same archive with its own ZIP library around the core's JSON text.

#include <ctime>
#include <string>
#include <string_view>

#include "model/records.hpp"
#include "model/result.hpp"

namespace tavrin {

inline constexpr std::string_view kDiagramMediaType = "application/vnd.tavrin.diagram";

// The bytes of a .tavrin file for doc, stamped with this release's format, version and
// appVersion; savedAt is the time written on the entries. doc itself is not changed.
Result<std::string> serializeDiagram(const Document& doc, std::time_t savedAt = std::time(nullptr));

// Any bytes to a document, or the sentence that says why not.
Result<DocumentPtr> readDiagram(std::string_view bytes);

}  // namespace tavrin
