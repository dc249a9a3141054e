/*
 * Holds the editor's command table: one CommandSpec per menu, toolbar or key command, with its
 * keys, its enabled and active rules and, for the core's commands, the function that runs it. The
 * rules and run functions are small templates or free functions over EditorState, instantiated per
 * row with a tool, a shape kind or a mode string. findCommand looks up a row by id through a map
 * built on first use. runCommand settles any interaction in progress before a document-changing
 * row runs, and reports Unknown when no row matches and NotMine for rows the page runs itself.
 */
#include "editor/command_table.hpp"

#include <algorithm>
#include <unordered_map>

#include "editor/auto_layout.hpp"
#include "editor/commands.hpp"
#include "editor/commit.hpp"
#include "editor/in_place_editing.hpp"
#include "editor/settle.hpp"
#include "editor/view.hpp"

namespace tavrin {
namespace {

// --- keys --------------------------------------------------------------------------------------

constexpr PageKey kUndoKeys[] = {{"CmdOrCtrl+Z"}};
// Each array lists the keys of one command, and a row points at it through its keys field. That
// lets one command have several keys, as Delete does with Delete and Backspace.
constexpr PageKey kRedoKeys[] = {{"CmdOrCtrl+Shift+Z"}};
constexpr PageKey kSaveKeys[] = {{"CmdOrCtrl+S"}};
constexpr PageKey kSaveAsKeys[] = {{"CmdOrCtrl+Shift+S"}};
// This is the only entry here whose second and third PageKey fields are set, both to true. The
// others keep their defaults or set only the second field.
constexpr PageKey kPrintKeys[] = {{"CmdOrCtrl+P", true, true}};
constexpr PageKey kOpenKeys[] = {{"CmdOrCtrl+O"}};
constexpr PageKey kNewKeys[] = {{"CmdOrCtrl+N"}};
constexpr PageKey kDuplicateKeys[] = {{"CmdOrCtrl+D"}};
constexpr PageKey kGroupKeys[] = {{"CmdOrCtrl+G"}};
constexpr PageKey kUngroupKeys[] = {{"CmdOrCtrl+Shift+G"}};
constexpr PageKey kSelectAllKeys[] = {{"CmdOrCtrl+A"}};
constexpr PageKey kDeleteKeys[] = {{"Delete"}, {"Backspace"}};
// The single letters and Escape set the second PageKey field to false, unlike the CmdOrCtrl
// combinations.
constexpr PageKey kSelectToolKeys[] = {{"v", false}};
constexpr PageKey kPanToolKeys[] = {{"h", false}};
constexpr PageKey kConnectorToolKeys[] = {{"l", false}};
constexpr PageKey kTextToolKeys[] = {{"t", false}};
// Escape is bound to edit-escape, whose run function ends editing as well as choosing the select
// tool.
constexpr PageKey kEscapeKeys[] = {{"Escape", false}};

// --- enabled and active rules ------------------------------------------------------------------

bool canUndo(const EditorState& s) { return s.history.undoCount() > 0; }
// Undo and redo are enabled only while the history holds a step in that direction.
bool canRedo(const EditorState& s) { return s.history.redoCount() > 0; }
bool anySelected(const EditorState& s) { return !s.selection.empty(); }
// Grouping counts any selected objects, connectors included, whereas the shape rules below count
// only shapes.
bool twoSelected(const EditorState& s) { return s.selection.size() >= 2; }
// shapesSelected takes the minimum, so align needs two shapes and distribute needs three.
bool twoShapesSelected(const EditorState& s) { return shapesSelected(s, 2); }
bool threeShapesSelected(const EditorState& s) { return shapesSelected(s, 3); }

// One rule per tool, made by instantiating with the tool value. toolIs<Tool::Pan> is true only
// while the pan tool is chosen, which lights that row's button.
template <Tool T>
bool toolIs(const EditorState& s) {
    return s.tool == T;
}

// A const char* non-type template argument must name an object with static storage, not a literal.
// That is why kStraight, kElbow and kCurve below are named arrays.
template <const char* Kind>
bool kindIs(const EditorState& s) {
    return s.connectorKind == Kind;
}

// --- what the core runs ------------------------------------------------------------------------

template <Tool T>
void chooseTool(EditorState& s) {
    // The tool letters use this alone, so a picked stencil stays, unlike with escape.
    s.tool = T;
}

// Sets the shape kind and the shape tool together, so an insert command leaves the pointer ready
// to draw that kind.
template <const char* Kind>
void armShape(EditorState& s) {
    s.shapeKind = Kind;
    s.tool = Tool::Shape;
}
// Named arrays so that they can be passed to armShape as template arguments.
constexpr char kRect[] = "rect";
constexpr char kRoundRect[] = "round-rect";
constexpr char kEllipse[] = "ellipse";
constexpr char kDiamond[] = "diamond";

// Ends any in-place edit first, then returns to the select tool and drops the picked stencil.
void escape(EditorState& s) {
    endEditing(s);
    s.tool = Tool::Select;
    // Only escape clears activeStencil in this table. Choosing a tool by letter keeps it.
    s.activeStencil.reset();
}

// Short names so that each table row fits on a line or two.
constexpr CommandOwner Page = CommandOwner::Page;
constexpr CommandOwner Core = CommandOwner::Core;

// Adapts a command taking a mode string to the one-argument run signature by fixing the string at
// compile time. For example, withMode<autoLayout, kTopToBottom> calls autoLayout(s, "tb").
template <void (*Align)(EditorState&, std::string_view), const char* Mode>
void withMode(EditorState& s) {
    Align(s, Mode);
}
// The mode strings passed to the commands. tb, lr and mind are the modes autoLayout passes on to
// layoutShapes.
constexpr char kLeft[] = "left", kCenter[] = "center", kRight[] = "right", kTop[] = "top", kMiddle[] = "middle",
               kBottom[] = "bottom", kHorizontal[] = "horizontal", kVertical[] = "vertical", kStraight[] = "straight",
               kElbow[] = "elbow", kCurve[] = "curve", kTopToBottom[] = "tb", kLeftToRight[] = "lr",
               kMindMap[] = "mind";

// One row per command. The page's rows carry nothing for the core to run. Kept as a table, a row
// or two per command, rather than one line per field.
// clang-format off
const CommandSpec kCommands[] = {
    // Files, templates, export and print: the page's, and their keys act while typing.
    {.id = "file-new", .label = "New", .owner = Page, .accelerator = "CmdOrCtrl+N", .keys = kNewKeys,
     .whileTyping = true},
    {.id = "file-new-template", .label = "New from Template…", .owner = Page, .whileTyping = true},
    {.id = "file-open", .label = "Open…", .owner = Page, .accelerator = "CmdOrCtrl+O", .keys = kOpenKeys,
     .whileTyping = true},
    {.id = "file-open-recent", .label = "Open Recent…", .owner = Page, .whileTyping = true},
    {.id = "file-save", .label = "Save", .owner = Page, .accelerator = "CmdOrCtrl+S", .keys = kSaveKeys,
     .whileTyping = true},
    {.id = "file-save-as", .label = "Save As…", .owner = Page, .accelerator = "CmdOrCtrl+Shift+S",
     .keys = kSaveAsKeys, .whileTyping = true},
    {.id = "file-export-png", .label = "Export PNG…", .owner = Page, .whileTyping = true},
    {.id = "file-export-svg", .label = "Export SVG…", .owner = Page, .whileTyping = true},
    {.id = "file-export-pdf", .label = "Export PDF…", .owner = Page, .whileTyping = true},
    {.id = "file-print", .label = "Print…", .owner = Page, .accelerator = "CmdOrCtrl+P", .keys = kPrintKeys,
     .whileTyping = true},

    {.id = "edit-undo", .label = "Undo", .owner = Core, .accelerator = "CmdOrCtrl+Z", .keys = kUndoKeys,
     .changesDocument = true, .enabled = canUndo, .run = [](EditorState& s) { undo(s); }},
    {.id = "edit-redo", .label = "Redo", .owner = Core, .accelerator = "CmdOrCtrl+Shift+Z", .keys = kRedoKeys,
     .changesDocument = true, .enabled = canRedo, .run = [](EditorState& s) { redo(s); }},
    {.id = "edit-duplicate", .label = "Duplicate", .owner = Core, .accelerator = "CmdOrCtrl+D",
     .keys = kDuplicateKeys, .changesDocument = true, .enabled = anySelected, .run = duplicateSelection},
    {.id = "edit-delete", .label = "Delete", .owner = Core, .accelerator = "Backspace", .keys = kDeleteKeys,
     .changesDocument = true, .enabled = anySelected, .run = deleteSelection},
    // The menu's Select All is the platform's own item, which presses Ctrl+A: no id of the menu.
    {.id = "edit-select-all", .label = "Select All", .owner = Core, .keys = kSelectAllKeys, .run = selectAll},
    {.id = "edit-escape", .label = "Stop Editing", .owner = Core, .keys = kEscapeKeys, .run = escape},

    // The view: zoom (its keys act while typing), and the page's grid flags, which change the
    // document without an undo step.
    {.id = "view-zoom-in", .label = "Zoom In", .tooltip = "Zoom in", .owner = Core, .accelerator = "CmdOrCtrl+Plus", .whileTyping = true,
     .run = zoomIn},
    {.id = "view-zoom-out", .label = "Zoom Out", .tooltip = "Zoom out", .owner = Core, .accelerator = "CmdOrCtrl+-", .whileTyping = true,
     .run = zoomOut},
    {.id = "view-zoom-0", .label = "Actual Size", .tooltip = "Actual size", .owner = Core,
     .accelerator = "CmdOrCtrl+0", .whileTyping = true, .run = actualSize},
    {.id = "view-zoom-fit", .label = "Zoom to Fit", .tooltip = "Zoom to fit", .owner = Core,
     .accelerator = "CmdOrCtrl+1", .whileTyping = true, .run = zoomToFit},
    {.id = "view-grid", .label = "Show Grid", .owner = Core, .changesDocument = true, .run = toggleGrid},
    {.id = "view-snap", .label = "Snap to Grid", .owner = Core, .changesDocument = true, .run = toggleSnap},
    {.id = "view-guides", .label = "Smart Guides", .owner = Core, .changesDocument = true, .run = toggleGuides},
    {.id = "view-appearance-light", .label = "Light Appearance", .owner = Page},
    {.id = "view-appearance-dark", .label = "Dark Appearance", .owner = Page},
    {.id = "view-appearance-system", .label = "System Appearance", .owner = Page},
    {.id = "view-palette-quorrel", .label = "Theme: Quorrel", .owner = Page},
    {.id = "view-palette-warm", .label = "Theme: Warm", .owner = Page},
    {.id = "view-palette-windows", .label = "Theme: Windows", .owner = Page},
    {.id = "view-palette-mac", .label = "Theme: Mac", .owner = Page},
    {.id = "view-palette-pineapple", .label = "Theme: Pineapple", .owner = Page},
    {.id = "view-palette-matrix", .label = "Theme: Matrix", .owner = Page},
    {.id = "view-palette-miami", .label = "Theme: Miami", .owner = Page},

    // Tools. The letters only choose the tool; the toolbar's buttons also drop a picked stencil.
    {.id = "tool-select", .label = "Select", .tooltip = "Select (V)", .owner = Core, .keys = kSelectToolKeys,
     .active = toolIs<Tool::Select>, .run = chooseTool<Tool::Select>},
    {.id = "tool-pan", .label = "Hand", .tooltip = "Pan (H or space)", .owner = Core, .keys = kPanToolKeys,
     .active = toolIs<Tool::Pan>, .run = chooseTool<Tool::Pan>},
    {.id = "tool-text", .label = "Text", .tooltip = "Text (T)", .owner = Core, .keys = kTextToolKeys,
     .active = toolIs<Tool::Text>, .run = chooseTool<Tool::Text>},
    {.id = "tool-connector", .label = "Connector", .tooltip = "Connector (L)", .owner = Core,
     .keys = kConnectorToolKeys, .active = toolIs<Tool::Connector>, .run = chooseTool<Tool::Connector>},

    // The insert commands arm a tool; the shape or connector is made with the pointer.
    {.id = "insert-rect", .label = "Rectangle", .owner = Core, .run = armShape<kRect>},
    {.id = "insert-round-rect", .label = "Rounded Rectangle", .owner = Core, .run = armShape<kRoundRect>},
    {.id = "insert-ellipse", .label = "Ellipse", .owner = Core, .run = armShape<kEllipse>},
    {.id = "insert-diamond", .label = "Diamond", .owner = Core, .run = armShape<kDiamond>},
    {.id = "insert-text", .label = "Text", .owner = Core, .run = chooseTool<Tool::Text>},
    {.id = "insert-connector", .label = "Connector", .owner = Core, .run = chooseTool<Tool::Connector>},
    {.id = "insert-page", .label = "Page", .tooltip = "Add page", .owner = Core, .changesDocument = true,
     .run = addPage},

    {.id = "arrange-front", .label = "Bring to Front", .owner = Core, .accelerator = "CmdOrCtrl+Shift+]",
     .changesDocument = true, .run = bringToFront},
    {.id = "arrange-back", .label = "Send to Back", .owner = Core, .accelerator = "CmdOrCtrl+Shift+[",
     .changesDocument = true, .run = sendToBack},
    {.id = "arrange-group", .label = "Group", .owner = Core, .accelerator = "CmdOrCtrl+G", .keys = kGroupKeys,
     .changesDocument = true, .enabled = twoSelected, .run = groupSelection},
    {.id = "arrange-ungroup", .label = "Ungroup", .owner = Core, .accelerator = "CmdOrCtrl+Shift+G",
     .keys = kUngroupKeys, .changesDocument = true, .run = ungroupSelection},
    {.id = "arrange-align-left", .label = "Align Left", .tooltip = "Align left", .owner = Core,
     .changesDocument = true, .enabled = twoShapesSelected, .run = withMode<alignSelection, kLeft>},
    {.id = "arrange-align-center", .label = "Align Center", .tooltip = "Align center", .owner = Core,
     .changesDocument = true, .enabled = twoShapesSelected, .run = withMode<alignSelection, kCenter>},
    {.id = "arrange-align-right", .label = "Align Right", .tooltip = "Align right", .owner = Core,
     .changesDocument = true, .enabled = twoShapesSelected, .run = withMode<alignSelection, kRight>},
    {.id = "arrange-align-top", .label = "Align Top", .tooltip = "Align top", .owner = Core,
     .changesDocument = true, .enabled = twoShapesSelected, .run = withMode<alignSelection, kTop>},
    {.id = "arrange-align-middle", .label = "Align Middle", .tooltip = "Align middle", .owner = Core,
     .changesDocument = true, .enabled = twoShapesSelected, .run = withMode<alignSelection, kMiddle>},
    {.id = "arrange-align-bottom", .label = "Align Bottom", .tooltip = "Align bottom", .owner = Core,
     .changesDocument = true, .enabled = twoShapesSelected, .run = withMode<alignSelection, kBottom>},
    {.id = "arrange-distribute-h", .label = "Distribute Horizontally", .owner = Core, .changesDocument = true,
     .enabled = threeShapesSelected, .run = withMode<distributeSelection, kHorizontal>},
    {.id = "arrange-distribute-v", .label = "Distribute Vertically", .owner = Core, .changesDocument = true,
     .enabled = threeShapesSelected, .run = withMode<distributeSelection, kVertical>},
    {.id = "arrange-layout-tb", .label = "Auto-Layout: Top to Bottom", .tooltip = "Auto-layout top to bottom",
     .owner = Core, .changesDocument = true, .run = withMode<autoLayout, kTopToBottom>},
    {.id = "arrange-layout-lr", .label = "Auto-Layout: Left to Right", .tooltip = "Auto-layout left to right",
     .owner = Core, .changesDocument = true, .run = withMode<autoLayout, kLeftToRight>},
    {.id = "arrange-layout-mind", .label = "Auto-Layout: Mind Map", .tooltip = "Auto-layout mind map",
     .owner = Core, .changesDocument = true, .run = withMode<autoLayout, kMindMap>},

    {.id = "format-bold", .label = "Bold", .owner = Core, .accelerator = "CmdOrCtrl+B", .changesDocument = true,
     .run = toggleBold},
    {.id = "format-italic", .label = "Italic", .owner = Core, .accelerator = "CmdOrCtrl+I", .changesDocument = true,
     .run = toggleItalic},
    {.id = "format-connector-straight", .label = "Straight Connector", .tooltip = "Straight connector",
     .owner = Core, .changesDocument = true, .active = kindIs<kStraight>,
     .run = withMode<setConnectorKind, kStraight>},
    {.id = "format-connector-elbow", .label = "Elbow Connector", .tooltip = "Elbow connector", .owner = Core,
     .changesDocument = true, .active = kindIs<kElbow>, .run = withMode<setConnectorKind, kElbow>},
    {.id = "format-connector-curve", .label = "Curve Connector", .tooltip = "Curve connector", .owner = Core,
     .changesDocument = true, .active = kindIs<kCurve>, .run = withMode<setConnectorKind, kCurve>},

    {.id = "help-tips", .label = "Show Tips", .owner = Page},
    {.id = "help-account", .label = "Corvane Account…", .owner = Page},
    {.id = "help-about", .label = "About Tavrin", .owner = Page},
};
// clang-format on

}  // namespace

// The whole table, in the order its rows are written.
std::span<const CommandSpec> commandTable() { return kCommands; }

const CommandSpec* findCommand(std::string_view id) {
    // Built once on the first call, with initialisation of a function-local static being
    // thread-safe. The keys view the ids stored in kCommands, which live for the whole program. If
    // two rows shared an id, emplace would keep the first.
    static const std::unordered_map<std::string_view, const CommandSpec*> byId = [] {
        std::unordered_map<std::string_view, const CommandSpec*> out;
        for (const CommandSpec& c : kCommands) out.emplace(c.id, &c);
        return out;
    }();
    const auto it = byId.find(id);
    // Null for an unknown id, which runCommand turns into Unknown.
    return it == byId.end() ? nullptr : it->second;
}

// A row without an enabled rule is always enabled.
bool commandEnabled(const CommandSpec& c, const EditorState& s) { return !c.enabled || c.enabled(s); }
// A row without an active rule is never active, the opposite default from enabled.
bool commandActive(const CommandSpec& c, const EditorState& s) { return c.active && c.active(s); }

CommandOutcome runCommand(EditorState& s, std::string_view id) {
    const CommandSpec* c = findCommand(id);
    if (!c) return CommandOutcome::Unknown;
    // Finishes any pointer interaction in progress before a document-changing row runs, so the
    // command starts from a settled state.
    if (c->changesDocument) settleInteractions(s);
    // Page-owned rows have no run function, so NotMine tells the caller to hand the id to the
    // page.
    if (!c->run) return CommandOutcome::NotMine;
    c->run(s);
    // The enabled rule is not checked here. The run function decides for itself, as autoLayout
    // does when fewer than two shapes take part, and Ran is still returned.
    return CommandOutcome::Ran;
}

}  // namespace tavrin
