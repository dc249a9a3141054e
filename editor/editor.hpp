#pragma once
// The editor as the page drives it: one call per input event or command, each answering with
// what changed. The page forwards input and draws; every rule lives here or below.
//
// Screen points are relative to the canvas element's top-left corner, in CSS pixels.

#include <optional>
#include <string>
#include <string_view>

#include "editor/change_report.hpp"
#include "editor/commit.hpp"
#include "editor/editor_state.hpp"
#include "editor/shortcuts.hpp"
#include "geometry/canvas_scene.hpp"

namespace tavrin {

class Editor {
public:
    explicit Editor(double zoom = 1);

    const EditorState& state() const noexcept { return s_; }

    ChangeReport pointerDown(Point screen, int button, bool shift);
    ChangeReport pointerMove(Point screen);
    ChangeReport pointerUp(Point screen, bool shift);  // pointer cancel too
    ChangeReport doubleClick(Point screen);
    ChangeReport wheel(Point screen, double deltaX, double deltaY, bool ctrlOrMeta);
    // repeat: an auto-repeated key-down. hostPresent: running inside the desktop host.
    ChangeReport keyDown(const KeyEvent& e, bool repeat, bool hostPresent);
    ChangeReport keyUp(std::string_view key);

    // A menu item id (the host's app-menu, the toolbar, the right-click menu's commands).
    ChangeReport runCommand(std::string_view id);
    // An entry of the right-click menu by its entry id; disabled entries do nothing.
    ChangeReport contextMenuChoice(std::string_view entryId);

    // The format panel. field for shapes: "text", "fill", "stroke", "lineWidth", "fontSize" (the
    // field's text), "bold", "italic" (value unused); for connectors: "label", "kind",
    // "endArrow". Unknown fields change nothing.
    ChangeReport formatShapes(std::string_view field, const std::string& value);
    ChangeReport formatConnectors(std::string_view field, const std::string& value);
    // The layer list: action "visible", "locked", "name" (value: the new name), "up", "down",
    // "add" (layerId unused).
    ChangeReport layerAction(std::string_view action, const std::string& layerId, const std::string& value);
    ChangeReport renamePage(const std::string& pageId, const std::string& typed);
    ChangeReport deletePage();

    ChangeReport editText(const std::string& text);
    ChangeReport endEditing();
    // A tool chosen from the toolbar; any tool but the shape tool also clears the active stencil.
    ChangeReport setTool(Tool tool);
    ChangeReport setShapeKind(std::string_view kind);
    // A stencil of the palette arms the canvas (stencils.hpp); an unknown id changes nothing.
    ChangeReport pickStencil(std::string_view id);
    ChangeReport setViewport(double width, double height);
    ChangeReport showPage(const std::string& pageId);
    // New, open, a template: the document replaces the current one and the history is cleared.
    ChangeReport startDocument(const DocumentPtr& doc, std::string fileName, std::optional<std::string> filePath,
                               DocumentOrigin origin = DocumentOrigin::Opened);
    // The open file read again after a change on disk, as one undoable step (commit.hpp).
    ChangeReport reloadDocument(const DocumentPtr& loaded);
    // Counts the changes of the document, so that a save can tell which document it wrote.
    std::uint64_t documentRevision() const { return revision_; }
    // After a save: the file's name and path, and the document no longer unsaved if it is still
    // the one the save wrote (writtenRevision, read when its bytes were made). An edit made
    // while the write was under way keeps the document unsaved, so closing still asks about it.
    // Without a revision the document is taken to be the one written.
    ChangeReport markSaved(std::string fileName, std::optional<std::string> filePath,
                           std::optional<std::uint64_t> writtenRevision = std::nullopt);

    // Drawing: the whole scene; the fragments of the given objects (an empty markup for an id
    // that is gone or not drawn); the editing aids.
    CanvasScene scene(const std::optional<Rect>& within = std::nullopt) const;
    std::vector<CanvasFragment> fragments(const std::vector<std::string>& ids) const;
    std::string aids() const;
    // The selected objects of the shown page in document order, found without a scan of the page.
    std::vector<const DiagramObject*> selectedObjects() const;

private:
    template <class F>
    ChangeReport track(F&& apply);

    EditorState s_;
    mutable PageIndex index_;  // a cache over the shown page; it changes no answer
    std::uint64_t revision_ = 0;
};

}  // namespace tavrin
