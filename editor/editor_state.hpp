#pragma once
// Everything about how the open document is being edited: the document and its history, the
// file it came from, the selection, the tool, the view, in-place editing and the pointer gesture
// in progress. What is only presentation or waits on something (dialogs, the status line, the
// recent files, preferences) belongs to the page, not here.
//
// One EditorState lives as long as the window. Its document changes only through the commit
// step (commit.hpp), undo and redo, page switching and starting or opening a document.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "geometry/snapping.hpp"
#include "model/edit_history.hpp"
#include "model/geometry_types.hpp"
#include "model/records.hpp"
#include "model/updates.hpp"

namespace tavrin {

enum class Tool { Select, Pan, Shape, Text, Connector };
std::string_view toolName(Tool t);
std::optional<Tool> toolFromName(std::string_view name);

inline constexpr double kMinZoom = 0.25;
inline constexpr double kMaxZoom = 3;
inline constexpr Point kStartPan = {48, 32};
inline constexpr std::string_view kUntitledName = "Untitled.tavrin";

// The pointer gestures. Shapes "as they were at the press" are read from the page of that
// moment, which the gesture keeps alive.
struct PanGesture {
    Point lastScreen;
};
struct DrawGesture {
    Point start, current;
};
struct ConnectGesture {
    std::string sourceId;
    Point sourceCentre;  // where the source was when it became the source
    Point current;
};
struct ResizeGesture {
    std::string handle;
    Point start;
    Shape original;
    DocumentPtr began;
};
struct MoveGesture {
    Point start;
    PagePtr pressPage;                 // keeps the shapes below alive
    std::vector<const Shape*> moving;  // as they were at the press
    // Where each moving shape sits, when no other object shares its id: each step of the drag
    // then replaces them in place instead of searching the page.
    std::vector<ObjectLocation> locations;
    std::vector<const Shape*> others;  // the snapping targets, in page order
    DocumentPtr began;
};
struct RubberGesture {
    Point start, current;
};
using Gesture =
    std::variant<std::monostate, PanGesture, DrawGesture, ConnectGesture, ResizeGesture, MoveGesture, RubberGesture>;

struct EditorState {
    EditHistory history;
    DocumentPtr document;
    std::string fileName = std::string(kUntitledName);
    std::optional<std::string> filePath;
    bool dirty = false;

    std::vector<std::string> selection;
    Tool tool = Tool::Select;
    std::string shapeKind = "round-rect";
    std::string connectorKind = "elbow";
    std::optional<std::string> activeStencil;

    double zoom = 1;
    Point pan = kStartPan;
    double viewportWidth = 0;  // the canvas element's inner size in pixels, for zoom to fit
    double viewportHeight = 0;

    std::optional<std::string> editingId;
    DocumentPtr editingBegan;  // the document when in-place editing started

    Gesture gesture;
    std::vector<Guide> guides;  // from the last snapMove of a move gesture
    std::optional<std::string> pendingSource;
    bool spaceMode = false;
};

// A new editor: an untitled document, at the zoom the page read from its preferences.
EditorState initialEditorState(double zoom = 1);

}  // namespace tavrin
