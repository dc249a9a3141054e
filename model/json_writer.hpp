#pragma once
// The JSON text of a document: members in record order, strings escaped as JSON.stringify
// escapes them, numbers through numberText. Pretty text is what files hold (two-space indent,
// one member or element per line, "[]" for empty lists, no final line feed); compact text has no
// whitespace between tokens.

#include <string>

#include "model/records.hpp"

namespace tavrin {

enum class JsonLayout { Pretty, Compact };

std::string documentJson(const Document& doc, JsonLayout layout = JsonLayout::Pretty);

// The document as a save writes it: format "tavrin", version 1 and this release's appVersion,
// whatever the document held. The document itself is not changed.
Document stampedForSave(const Document& doc);

// Appends s as a JSON string literal. Text is UTF-8; a lone UTF-16 surrogate (kept from a "\ud800"
// escape as its three-byte form) is written back as an escape.
void appendJsonString(std::string& out, std::string_view s);

}  // namespace tavrin
