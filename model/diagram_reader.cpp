/*
 * Turns a diagram's JSON text into a Document, filling in defaults for every missing or malformed
 * member instead of refusing the file. parseDiagramBytes checks the size, drops at most one
 * leading byte order mark and repairs bad UTF-8, then parseDiagramJson hands a JsonReader to
 * normalizeDocument, which descends through readPage, readLayer, readObjects and readObject. Each
 * reader gathers members into optionals in whatever order they come and builds its record only
 * after the object closes. A single Budget, passed down by reference, counts every record built;
 * once it is exceeded, the remaining elements are skipped but still parsed, so the whole text must
 * remain JSON.
 */
#include "model/diagram_reader.hpp"

#include <algorithm>
#include <cmath>

#include "model/blank_text.hpp"
#include "model/constructors.hpp"
#include "model/ids.hpp"
#include "model/read_limits.hpp"

namespace tavrin {
namespace {

using Kind = JsonReader::Kind;

// Counts the records a document builds so that a crafted file cannot exhaust memory.
struct Budget {
    std::size_t records = 0;
    bool exceeded = false;
    // Called once per record actually built. With the cap at N, one page holding N-1 layers spends
    // N and passes, while N layers spend N+1 and set exceeded.
    void spend() {
        if (++records > kMaxDocumentRecords) exceeded = true;
    }
};

// Any value that is not a finite number counts as absent, so a member written as 1e400 leaves its
// field at the default rather than storing an infinity.
std::optional<double> finite(JsonReader& r) {
    std::optional<double> v = r.number();
    if (v && !std::isfinite(*v)) return std::nullopt;
    return v;
}

// A member that is read as a whole value: a later duplicate replaces an earlier one entirely.
template <class T>
void assign(std::optional<T>& slot, std::optional<T> value) {
    // An absent value also overwrites the slot, so a malformed later duplicate empties it:
    // "x":1,"x":"2" leaves x absent, and the shape sits at 40.
    slot = std::move(value);
}

// Keeps an empty text, which is why a page background of "" stays empty.
std::string orText(const std::optional<std::string>& v, std::string_view fallback) {
    return v ? *v : std::string(fallback);
}

// Unlike orText, an empty text counts as absent, so a fill of "" falls back to the default colour.
std::string nonEmptyOr(const std::optional<std::string>& v, std::string_view fallback) {
    return v && !v->empty() ? *v : std::string(fallback);
}

// The index is zero-based, so the first element is named "Layer 1" or "Page 1".
std::string indexedName(std::string_view word, std::size_t index) {
    return std::string(word) + " " + std::to_string(index + 1);
}

// Style members of shapes and connectors, as found; each kind of object takes the ones it has.
struct StyleFields {
    // Fields are optional so each style builder can tell a missing member from a present one and
    // take the default only for the missing ones.
    std::optional<std::string> fill, stroke, fontFamily, color, fontStyle, align;
    std::optional<double> strokeWidth, fontSize, fontWeight;
};

StyleFields readStyle(JsonReader& r) {
    StyleFields s;
    // Each branch either reads or skips the member's value, so the reader moves on to the next
    // key; unknown names are skipped without looking inside them.
    r.object([&](std::string_view key) {
        if (key == "fill") assign(s.fill, r.text());
        else if (key == "stroke") assign(s.stroke, r.text());
        else if (key == "fontFamily") assign(s.fontFamily, r.text());
        else if (key == "color") assign(s.color, r.text());
        else if (key == "fontStyle") assign(s.fontStyle, r.text());
        else if (key == "align") assign(s.align, r.text());
        else if (key == "strokeWidth") assign(s.strokeWidth, finite(r));
        else if (key == "fontSize") assign(s.fontSize, finite(r));
        else if (key == "fontWeight") assign(s.fontWeight, finite(r));
        else r.skip();
    });
    return s;
}

ShapeStyle shapeStyle(const StyleFields& f) {
    const ShapeStyle& d = DEFAULT_SHAPE_STYLE();
    ShapeStyle s;
    s.fill = nonEmptyOr(f.fill, d.fill);
    s.stroke = nonEmptyOr(f.stroke, d.stroke);
    s.strokeWidth = f.strokeWidth.value_or(d.strokeWidth);
    s.fontFamily = nonEmptyOr(f.fontFamily, d.fontFamily);
    s.fontSize = f.fontSize.value_or(d.fontSize);
    s.fontWeight = f.fontWeight.value_or(d.fontWeight);
    // Only the exact word "italic" counts; "Italic", "oblique", a non-text value or an absent
    // member all give "normal".
    s.fontStyle = f.fontStyle == "italic" ? "italic" : "normal";
    s.color = nonEmptyOr(f.color, d.color);
    // *f.align is dereferenced only after it has compared equal to a word, and that comparison is
    // false for an empty optional.
    s.align = (f.align == "left" || f.align == "right") ? *f.align : "center";
    return s;
}

// Only these five members apply: fill, fontWeight, fontStyle or align, even when present in the
// style, are ignored for connectors.
ConnectorStyle connectorStyle(const StyleFields& f) {
    const ConnectorStyle& d = DEFAULT_CONNECTOR_STYLE();
    ConnectorStyle s;
    s.stroke = nonEmptyOr(f.stroke, d.stroke);
    s.strokeWidth = f.strokeWidth.value_or(d.strokeWidth);
    s.fontFamily = nonEmptyOr(f.fontFamily, d.fontFamily);
    s.fontSize = f.fontSize.value_or(d.fontSize);
    s.color = nonEmptyOr(f.color, d.color);
    return s;
}

// An endpoint is usable only as an object with a text shapeId.
std::optional<Endpoint> readEndpoint(JsonReader& r) {
    std::optional<std::string> shapeId, port;
    // When object() fails, as for "a" or ["a"], the endpoint is absent and connectorFrom drops the
    // connector.
    if (!r.object([&](std::string_view key) {
            if (key == "shapeId") assign(shapeId, r.text());
            else if (key == "port") assign(port, r.text());
            else r.skip();
        }))
        return std::nullopt;
    if (!shapeId) return std::nullopt;
    // A missing port compares unequal to every word, so it becomes "auto" just as "north" or "N"
    // does; shapeId may be an empty text.
    const bool known = port == "n" || port == "e" || port == "s" || port == "w" || port == "auto";
    return Endpoint{std::move(*shapeId), known ? *port : "auto"};
}

// How an object's "type" decides which rules read it: missing and false-like values (false, 0,
// null, "") mean a shape, as does "shape"; "connector" a connector; anything else drops it.
enum class ObjectType { Shape, Connector, Unknown };

ObjectType readType(JsonReader& r) {
    switch (r.peek()) {
        // A null is skipped here because nothing else consumes it; boolean(), number() and text()
        // consume their own values.
        case Kind::Null: r.skip(); return ObjectType::Shape;
        case Kind::Boolean: return r.boolean() == false ? ObjectType::Shape : ObjectType::Unknown;
        // -0 also equals 0.0 and so reads as a shape, while 1 or any other number drops the
        // element.
        case Kind::Number: return r.number() == 0.0 ? ObjectType::Shape : ObjectType::Unknown;
        case Kind::String: {
            const std::optional<std::string> t = r.text();
            if (!t || t->empty() || *t == "shape") return ObjectType::Shape;
            return *t == "connector" ? ObjectType::Connector : ObjectType::Unknown;
        }
        // Objects and arrays are skipped whole and drop the element.
        default: r.skip(); return ObjectType::Unknown;
    }
}

// Every member either kind of object may carry; the type, known only at the end, picks the rules.
struct ObjectFields {
    // The field starts as Shape so a missing "type" reads as a shape; each later "type" member
    // overwrites it, so the last one decides.
    ObjectType type = ObjectType::Shape;
    std::optional<std::string> id, kind, text, groupId, startArrow, endArrow, label;
    std::optional<double> x, y, w, h, rotation;
    StyleFields style;
    std::optional<Endpoint> from, to;
};

// Reached only with f.id engaged. Sizes take the default when absent and are then floored at 16,
// so "w":5 gives 16 and "w":1e400 gives 140; the kind's creation minimums are not applied here.
ObjectPtr shapeFrom(ObjectFields& f) {
    Shape s;
    s.id = std::move(*f.id);
    s.kind = f.kind && isShapeKind(*f.kind) ? *f.kind : "rect";
    s.x = f.x.value_or(40);
    s.y = f.y.value_or(40);
    s.w = std::max(16.0, f.w.value_or(140));
    s.h = std::max(16.0, f.h.value_or(64));
    s.rotation = f.rotation.value_or(0);
    s.text = orText(f.text, "");
    s.style = shapeStyle(f.style);
    s.groupId = std::move(f.groupId);
    return shareObject(std::move(s));
}

ObjectPtr connectorFrom(ObjectFields& f) {
    // Without both endpoints the connector yields null, and readObjects neither keeps nor counts
    // it.
    if (!f.from || !f.to) return nullptr;
    Connector c;
    c.id = std::move(*f.id);
    c.kind = f.kind && isConnectorKind(*f.kind) ? *f.kind : "elbow";
    c.from = std::move(*f.from);
    c.to = std::move(*f.to);
    // The start gets an arrow only for the exact word "arrow", and the end loses its arrow only
    // for the exact word "none"; any other value takes the default.
    c.startArrow = f.startArrow == "arrow" ? "arrow" : "none";
    c.endArrow = f.endArrow == "none" ? "none" : "arrow";
    c.label = orText(f.label, "");
    c.style = connectorStyle(f.style);
    return shareObject(std::move(c));
}

// An element of a layer's objects: the record it yields, or null when it is dropped.
ObjectPtr readObject(JsonReader& r) {
    ObjectFields f;
    // Members of both kinds are gathered because "type" may come after all of them; when the
    // element is not an object, it is dropped.
    if (!r.object([&](std::string_view key) {
            if (key == "type") f.type = readType(r);
            else if (key == "id") assign(f.id, r.text());
            else if (key == "kind") assign(f.kind, r.text());
            else if (key == "x") assign(f.x, finite(r));
            else if (key == "y") assign(f.y, finite(r));
            else if (key == "w") assign(f.w, finite(r));
            else if (key == "h") assign(f.h, finite(r));
            else if (key == "rotation") assign(f.rotation, finite(r));
            else if (key == "text") assign(f.text, r.text());
            else if (key == "style") f.style = readStyle(r);
            else if (key == "groupId") assign(f.groupId, r.text());
            else if (key == "from") f.from = readEndpoint(r);
            else if (key == "to") f.to = readEndpoint(r);
            else if (key == "startArrow") assign(f.startArrow, r.text());
            else if (key == "endArrow") assign(f.endArrow, r.text());
            else if (key == "label") assign(f.label, r.text());
            else r.skip();
        }))
        return nullptr;
    // Both rules require the id to be a text, though an empty one is accepted.
    if (!f.id || f.type == ObjectType::Unknown) return nullptr;
    return f.type == ObjectType::Connector ? connectorFrom(f) : shapeFrom(f);
}

ObjectList readObjects(JsonReader& r, Budget& budget) {
    ObjectList::Builder objects;
    r.array([&](std::size_t) {
        // Past the cap, elements are skipped rather than read, but skipping still parses them.
        if (budget.exceeded) return r.skip();
        if (ObjectPtr o = readObject(r)) {
            budget.spend();
            objects.push_back(std::move(o));
        }
    });
    return std::move(objects).build();
}

LayerPtr readLayer(JsonReader& r, std::size_t index, Budget& budget) {
    std::optional<std::string> id, name;
    std::optional<bool> visible, locked;
    ObjectList objects;
    // The result of object() is ignored: a null or a number in the layer list still yields a
    // default layer, named by its index.
    r.object([&](std::string_view key) {
        if (key == "id") assign(id, r.text());
        else if (key == "name") assign(name, r.text());
        else if (key == "visible") assign(visible, r.boolean());
        else if (key == "locked") assign(locked, r.boolean());
        else if (key == "objects") objects = readObjects(r, budget);
        else r.skip();
    });
    // Spent after the layer's objects have spent their own share, so a layer and its contents all
    // count.
    budget.spend();
    Layer l;
    // An empty text id is kept; only a missing or non-text id gets a new one.
    l.id = id ? std::move(*id) : newId("l");
    // The index counts every element of the list, including those that were not objects, so
    // [1,2,{}] names its third layer "Layer 3".
    l.name = name && !isBlankText(*name) ? std::move(*name) : indexedName("Layer", index);
    l.visible = visible.value_or(true);
    l.locked = locked.value_or(false);
    l.objects = std::move(objects);
    return share(std::move(l));
}

GridSettings readGrid(JsonReader& r) {
    GridSettings g;
    r.object([&](std::string_view key) {
        // Each call starts from a fresh GridSettings, so a later "grid" replaces an earlier one
        // whole; an invalid size, visible or snap value falls back to its default.
        if (key == "size") g.size = finite(r).value_or(DEFAULT_GRID_SIZE);
        else if (key == "visible") g.visible = r.boolean().value_or(true);
        else if (key == "snap") g.snap = r.boolean().value_or(true);
        else r.skip();
    });
    return g;
}

PagePtr readPage(JsonReader& r, std::size_t index, Budget& budget) {
    std::optional<std::string> id, name, background;
    std::optional<double> width, height;
    std::optional<bool> guides;
    GridSettings grid;
    std::vector<LayerPtr> layers;
    r.object([&](std::string_view key) {
        if (key == "id") assign(id, r.text());
        else if (key == "name") assign(name, r.text());
        else if (key == "width") assign(width, finite(r));
        else if (key == "height") assign(height, finite(r));
        else if (key == "background") assign(background, r.text());
        else if (key == "grid") grid = readGrid(r);
        else if (key == "guides") assign(guides, r.boolean());
        else if (key == "layers") {
            // Cleared so that a later "layers" member replaces an earlier one; if the later one is
            // not an array, the list stays empty and the page gets its single default layer.
            layers.clear();
            r.array([&](std::size_t j) {
                if (budget.exceeded) return r.skip();
                layers.push_back(readLayer(r, j, budget));
            });
        } else r.skip();
    });
    budget.spend();
    Page p;
    p.id = id ? std::move(*id) : newId("p");
    p.name = name && !isBlankText(*name) ? std::move(*name) : indexedName("Page", index);
    p.width = width.value_or(DEFAULT_PAGE_WIDTH);
    p.height = height.value_or(DEFAULT_PAGE_HEIGHT);
    p.background = orText(background, DEFAULT_PAGE_BACKGROUND);
    p.grid = grid;
    p.guides = guides.value_or(true);
    // Every page leaves here with at least one layer, so code using the document can take
    // layers.front() safely.
    if (layers.empty()) layers.push_back(share(createLayer("Layer 1")));
    p.layers = std::move(layers);
    return share(std::move(p));
}

// Whether a "format" member lets the file through: "tavrin", or a value that counts as absent
// (an empty text, false, 0, null).
bool acceptableFormat(JsonReader& r) {
    // Uses the same false-like values as readType: null, false, 0 and "" count as absent.
    switch (r.peek()) {
        case Kind::Null: r.skip(); return true;
        case Kind::Boolean: return r.boolean() == false;
        // 0, -0 and 0.0e5 all compare equal to 0.0; 1, -1 and 1e400 do not.
        case Kind::Number: return r.number() == 0.0;
        case Kind::String: {
            const std::optional<std::string> f = r.text();
            return f && (f->empty() || *f == "tavrin");
        }
        default: r.skip(); return false;
    }
}

}  // namespace

Result<DocumentPtr> normalizeDocument(JsonReader& r) {
    const Kind top = r.peek();
    // An array passes this check but holds no members, so it reads as an empty document with one
    // default page.
    if (top != Kind::Object && top != Kind::Array) {
        r.skip();
        return Result<DocumentPtr>::failure(std::string(kNotADiagram));
    }
    Budget budget;
    bool formatOk = true;
    std::optional<std::string> appVersion, currentPageId;
    std::vector<PagePtr> pages;
    r.object([&](std::string_view key) {
        // Only the last "format" member decides, and it is checked after every page is read, so a
        // bad format placed after the pages still refuses the file.
        if (key == "format") formatOk = acceptableFormat(r);
        else if (key == "appVersion") assign(appVersion, r.text());
        else if (key == "currentPageId") assign(currentPageId, r.text());
        else if (key == "pages") {
            pages.clear();
            r.array([&](std::size_t i) {
                if (budget.exceeded) return r.skip();
                pages.push_back(readPage(r, i, budget));
            });
        } else r.skip();
    });
    // Broken JSON is reported before the record cap, and the cap before a foreign format.
    if (r.failed()) return Result<DocumentPtr>::failure(std::string(kNotADiagram));
    if (budget.exceeded) return Result<DocumentPtr>::failure(std::string(kTooLarge));
    if (!formatOk) return Result<DocumentPtr>::failure(std::string(kNotADiagram));

    Document d;
    d.format = "tavrin";
    d.version = 1;
    // A document always has at least one page, so pages.front() below exists.
    if (pages.empty()) pages.push_back(share(createPage("Page 1")));
    d.appVersion = orText(appVersion, APP_VERSION);
    // Checked only after all pages are read, so currentPageId may stand before or after "pages";
    // an empty id can match a page whose id is an empty text.
    const bool named = currentPageId && std::any_of(pages.begin(), pages.end(),
                                                    [&](const PagePtr& p) { return p->id == *currentPageId; });
    d.currentPageId = named ? *currentPageId : pages.front()->id;
    d.pages = std::move(pages);
    return Result<DocumentPtr>::success(share(std::move(d)));
}

Result<DocumentPtr> parseDiagramJson(std::string_view text) {
    // Checked before any parsing, so an oversized text is refused without being read.
    if (text.size() > kMaxDocumentTextBytes) return Result<DocumentPtr>::failure(std::string(kTooLarge));
    JsonReader reader(text);
    Result<DocumentPtr> doc = normalizeDocument(reader);
    // The whole text must be JSON, even past a value that was already refused.
    if (!reader.finish()) return Result<DocumentPtr>::failure(std::string(kNotADiagram));
    return doc;
}

Result<DocumentPtr> parseDiagramBytes(std::string_view bytes, ByteOrderMark bom) {
    if (bytes.size() > kMaxDocumentTextBytes) return Result<DocumentPtr>::failure(std::string(kTooLarge));
    // At most one mark is removed, and only at the very start: a second mark, or one after a
    // space, stays and makes the text fail as JSON.
    if (bom == ByteOrderMark::Remove && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // Invalid bytes are replaced with U+FFFD by decodeUtf8. Keep is passed because any mark has
    // already been handled above.
    if (isValidUtf8(bytes)) return parseDiagramJson(bytes);  // nothing to replace: read in place
    return parseDiagramJson(decodeUtf8(bytes, ByteOrderMark::Keep));
}

}  // namespace tavrin
