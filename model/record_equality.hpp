#pragma once
// Content equality of records: true exactly when the two would be written as the same JSON
// text. Records shared by both sides are equal without being looked into, so comparing two
// versions of a big document costs only the parts that differ.

#include "model/records.hpp"

namespace tavrin {

// Numbers compare as the file writes them: 0 equals -0, and every non-finite value is written
// as null, so all of them are equal to each other.
bool sameNumber(double a, double b) noexcept;

bool sameContent(const DiagramObject& a, const DiagramObject& b);
bool sameContent(const Layer& a, const Layer& b);
bool sameContent(const Page& a, const Page& b);
bool sameContent(const Document& a, const Document& b);
bool sameContent(const DocumentPtr& a, const DocumentPtr& b);

}  // namespace tavrin
