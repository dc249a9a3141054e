#pragma once
// Reading a document's JSON text by the lenient rules of the file format: every missing or
// malformed field gets its default, unusable objects are dropped, and only a text that is not
// JSON, or whose top level is not a diagram, is refused.

#include <string_view>

#include "model/json_reader.hpp"
#include "model/records.hpp"
#include "model/result.hpp"
#include "model/utf8_decode.hpp"

namespace tavrin {

// Reads the value at the reader's position as a document. Fails with the file-format message
// when the value is not an object or array, or names a format other than "tavrin".
Result<DocumentPtr> normalizeDocument(JsonReader& reader);

// Parses text as strict JSON and normalises it.
Result<DocumentPtr> parseDiagramJson(std::string_view text);

// Decodes bytes as UTF-8 (bad sequences become U+FFFD; a leading byte order mark removed or
// kept) and parses them. A plain JSON file drops its mark; the text inside an archive keeps it,
// which makes such a text unreadable, as it is for every other reader of the format.
Result<DocumentPtr> parseDiagramBytes(std::string_view bytes, ByteOrderMark bom);

}  // namespace tavrin
