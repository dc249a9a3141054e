/*
 * Turns a Document into JSON text. documentJson walks pages, layers and objects through the write
 * functions, and each of them opens an object or array on one JsonOut, writes members in a fixed
 * order and closes it. JsonOut holds the only layout state: the depth, and whether a comma or line
 * break is owed. Writes must therefore nest as begin, members, end, and every key must be followed
 * by exactly one value or begin call. appendJsonString escapes every key and string value, and
 * stampedForSave returns a copy carrying the save's format, version and appVersion.
 */
#include "model/json_writer.hpp"

#include <cstdint>

#include "model/number_text.hpp"
#include "model/surrogates.hpp"

namespace tavrin {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Writes members and elements with the separators and indentation of the chosen layout.
class JsonOut {
public:
    // Only Pretty adds line breaks and indents. With Compact, pretty_ is false, so newline()
    // writes nothing and keys are followed by a bare colon.
    JsonOut(std::string& out, JsonLayout layout) : out_(out), pretty_(layout == JsonLayout::Pretty) {}

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    // Sets afterKey_ so the value that follows sits right after the colon with no comma or line
    // break of its own. Every key must therefore be followed by one value or one begin call.
    void key(std::string_view k) {
        separate();
        appendJsonString(out_, k);
        out_ += pretty_ ? ": " : ":";
        afterKey_ = true;
    }
    void value(std::string_view s) {
        separate();
        appendJsonString(out_, s);
    }
    void value(double d) {
        separate();
        appendNumber(out_, d);
    }
    void value(bool b) {
        separate();
        out_ += b ? "true" : "false";
    }

    // T picks the value overload at compile time. There is no integer or C-string overload, so
    // callers pass double, bool or types that convert to string_view, and cast or wrap anything
    // else.
    template <class T>
    void member(std::string_view k, const T& v) {
        key(k);
        value(v);
    }

private:
    // Places the comma and line break owed before the next member or element.
    void separate() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        // Example: at depth 1 with first_ false in Pretty layout, a new key gets a comma, then a
        // line feed and two spaces; straight after a key, the early return above writes nothing.
        if (!first_) out_ += ',';
        first_ = false;
        if (depth_ > 0) newline();  // the top-level value starts the text
    }
    void open(char c) {
        separate();
        out_ += c;
        // Raising depth before the first member makes its newline indent one level deeper. Setting
        // first_ true keeps that first member from getting a comma.
        ++depth_;
        first_ = true;
    }
    void close(char c) {
        // Depth drops before the newline so the closing bracket lines up with the line that opened
        // it. Setting first_ false afterwards gives the next sibling its comma.
        --depth_;
        if (!first_) newline();  // an empty list or object stays "[]" or "{}"
        out_ += c;
        first_ = false;
    }
    void newline() {
        if (!pretty_) return;
        out_ += '\n';
        // Two spaces per level: a member at depth 3 starts after six spaces.
        out_.append(static_cast<std::size_t>(depth_) * 2, ' ');
    }

    // out_ refers to the caller's string, which must outlive this writer. depth_ counts open
    // containers, first_ says nothing has been written yet in the innermost one, and afterKey_
    // says a key is waiting for its value.
    std::string& out_;
    bool pretty_;
    int depth_ = 0;
    bool first_ = true;
    bool afterKey_ = false;
};

void writeShapeStyle(JsonOut& j, const ShapeStyle& s) {
    j.beginObject();
    j.member("fill", s.fill);
    j.member("stroke", s.stroke);
    j.member("strokeWidth", s.strokeWidth);
    j.member("fontFamily", s.fontFamily);
    j.member("fontSize", s.fontSize);
    j.member("fontWeight", s.fontWeight);
    j.member("fontStyle", s.fontStyle);
    j.member("color", s.color);
    j.member("align", s.align);
    j.endObject();
}

void writeShape(JsonOut& j, const Shape& s) {
    j.beginObject();
    // The literal is wrapped in string_view because member deduces T from its argument. A bare
    // string literal would decay to a pointer, which converts to bool ahead of string_view, and
    // "true" would be written.
    j.member("type", std::string_view("shape"));
    j.member("id", s.id);
    j.member("kind", s.kind);
    j.member("x", s.x);
    j.member("y", s.y);
    j.member("w", s.w);
    j.member("h", s.h);
    j.member("rotation", s.rotation);
    j.member("text", s.text);
    // Uses key and then writeShapeStyle: afterKey_ puts the style object's opening brace on the
    // key's own line.
    j.key("style");
    writeShapeStyle(j, s.style);
    // When unset, groupId is left out entirely rather than written as null.
    if (s.groupId) j.member("groupId", *s.groupId);
    j.endObject();
}

void writeEndpoint(JsonOut& j, const Endpoint& e) {
    j.beginObject();
    j.member("shapeId", e.shapeId);
    j.member("port", e.port);
    j.endObject();
}

void writeConnector(JsonOut& j, const Connector& c) {
    j.beginObject();
    j.member("type", std::string_view("connector"));
    j.member("id", c.id);
    j.member("kind", c.kind);
    j.key("from");
    writeEndpoint(j, c.from);
    j.key("to");
    writeEndpoint(j, c.to);
    j.member("startArrow", c.startArrow);
    j.member("endArrow", c.endArrow);
    j.member("label", c.label);
    // The connector style is written inline with its own five members, not through
    // writeShapeStyle.
    j.key("style");
    j.beginObject();
    j.member("stroke", c.style.stroke);
    j.member("strokeWidth", c.style.strokeWidth);
    j.member("fontFamily", c.style.fontFamily);
    j.member("fontSize", c.style.fontSize);
    j.member("color", c.style.color);
    j.endObject();
    j.endObject();
}

void writeLayer(JsonOut& j, const Layer& l) {
    j.beginObject();
    j.member("id", l.id);
    j.member("name", l.name);
    j.member("visible", l.visible);
    j.member("locked", l.locked);
    j.key("objects");
    j.beginArray();
    // Objects that are not shapes are written as connectors, and each keeps its position in the
    // layer.
    for (const ObjectPtr& o : l.objects) {
        if (const Shape* s = asShape(*o)) writeShape(j, *s);
        else writeConnector(j, *asConnector(*o));
    }
    j.endArray();
    j.endObject();
}

void writePage(JsonOut& j, const Page& p) {
    j.beginObject();
    j.member("id", p.id);
    j.member("name", p.name);
    j.member("width", p.width);
    j.member("height", p.height);
    j.member("background", p.background);
    j.key("grid");
    j.beginObject();
    j.member("size", p.grid.size);
    j.member("visible", p.grid.visible);
    j.member("snap", p.grid.snap);
    j.endObject();
    j.member("guides", p.guides);
    j.key("layers");
    j.beginArray();
    for (const LayerPtr& l : p.layers) writeLayer(j, *l);
    j.endArray();
    j.endObject();
}

// Rough size of the text, so the output string grows once or twice rather than many times.
std::size_t estimatedSize(const Document& doc) {
    std::size_t objects = 0;
    for (const PagePtr& p : doc.pages)
        for (const LayerPtr& l : p->layers) objects += l->objects.size();
    // Example: 10 objects across all pages reserve 1024 + 10 × 640 = 7424 bytes; the string still
    // grows past this if the text is longer.
    return 1024 + objects * 640;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view s) {
    out += '"';
    std::size_t run = 0;  // start of the stretch of bytes that need no escaping
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Only a 0xED lead byte can start the three-byte form of a surrogate, so surrogateAt is
        // consulted just there; a nonzero unit marks a surrogate.
        const std::uint32_t unit = c == 0xED ? surrogateAt(s, i) : 0;
        // Ordinary bytes stay in the pending run and are copied in one append. This includes 0x7F
        // and all other multi-byte UTF-8.
        if (c >= 0x20 && c != '"' && c != '\\' && unit == 0) continue;
        out.append(s.data() + run, i - run);
        if (unit != 0) {
            // A pair held as two units is one character; a lone unit is written as its escape.
            const std::uint32_t low = unit < 0xDC00 ? surrogateAt(s, i + 3) : 0;
            if (low >= 0xDC00) {
                out += wellFormedUtf8(s.substr(i, 6));
                // Skips five of the six bytes; the loop's ++i then passes the last one.
                i += 5;
            } else {
                out += "\\u";
                out += kHex[(unit >> 12) & 0xF];
                out += kHex[(unit >> 8) & 0xF];
                out += kHex[(unit >> 4) & 0xF];
                out += kHex[unit & 0xF];
                i += 2;
            }
        } else {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
            }
        }
        // The next run starts after the last byte consumed, whether that was one, three or six
        // bytes.
        run = i + 1;
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

std::string documentJson(const Document& doc, JsonLayout layout) {
    std::string out;
    out.reserve(estimatedSize(doc));
    JsonOut j(out, layout);
    j.beginObject();
    j.member("format", doc.format);
    // version is cast to double because JsonOut::value has no integer overload; the number then
    // goes through appendNumber.
    j.member("version", static_cast<double>(doc.version));
    j.member("appVersion", doc.appVersion);
    j.key("pages");
    j.beginArray();
    for (const PagePtr& p : doc.pages) writePage(j, *p);
    j.endArray();
    j.member("currentPageId", doc.currentPageId);
    j.endObject();
    return out;
}

Document stampedForSave(const Document& doc) {
    // The copy is taken first, so the caller's document keeps its own format, version and
    // appVersion.
    Document stamped = doc;
    stamped.format = "tavrin";
    stamped.version = 1;
    stamped.appVersion = std::string(APP_VERSION);
    return stamped;
}

}  // namespace tavrin
