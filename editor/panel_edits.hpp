#pragma once
// The edits made from the panels around the canvas: the format panel, the layer list and the
// page tabs. Each is one recorded commit (every keystroke in a text field is its own undo
// step); switching pages is not an edit at all (commit.hpp, showPage).

#include <string>
#include <string_view>

#include "editor/editor_state.hpp"

namespace tavrin {

// Format panel, shape section: every selected shape gets the value.
void setShapesText(EditorState& s, const std::string& text);
void setShapesFill(EditorState& s, const std::string& colour);
void setShapesStroke(EditorState& s, const std::string& colour);
// The number typed; 0 when the field is empty or not a number.
void setShapesLineWidth(EditorState& s, std::string_view fieldText);
// The number typed; 13 when the field is empty, 0 or not a number.
void setShapesFontSize(EditorState& s, std::string_view fieldText);
// Every selected shape gets the opposite of the first one's weight (or style), unlike the
// Toggle bold command, which flips each shape separately.
void panelBold(EditorState& s);
void panelItalic(EditorState& s);

// Format panel, connector section: every selected connector gets the value. The line style
// leaves the kind of new connectors alone.
void setConnectorsLabel(EditorState& s, const std::string& label);
void setConnectorsKind(EditorState& s, std::string_view kind);
void setConnectorsEndArrow(EditorState& s, std::string_view endArrow);

// Layer list of the current page.
void toggleLayerVisible(EditorState& s, const std::string& layerId);
void toggleLayerLocked(EditorState& s, const std::string& layerId);
void renameLayer(EditorState& s, const std::string& layerId, const std::string& name);  // untrimmed, empty allowed
void moveLayerUp(EditorState& s, const std::string& layerId);  // towards the top of the drawing
void moveLayerDown(EditorState& s, const std::string& layerId);
void addLayer(EditorState& s);

// Page tabs.
// The typed name with surrounding white space removed; a name that leaves nothing changes nothing.
void renamePage(EditorState& s, const std::string& pageId, std::string_view typed);
// Deletes the current page (never the last one); the first remaining page becomes current.
void deleteCurrentPage(EditorState& s);

// What the panels mark or allow, by the same rules the edits above and the commands follow.
bool isBold(const ShapeStyle& style);    // a weight of 700 or more
bool isItalic(const ShapeStyle& style);  // the style "italic"
// Whether the layer at index has a neighbour `step` places further in the list (+1: up).
bool canMoveLayer(const Page& page, std::size_t index, int step);
bool canDeletePage(const Document& doc);  // never the last page

// The value a number field yields: JavaScript's Number() of the text, or nothing when that is
// not a finite number ("" counts as nothing here).
std::optional<double> fieldNumber(std::string_view text);

}  // namespace tavrin
