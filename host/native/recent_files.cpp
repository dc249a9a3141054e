/*
 * Keeps the recent-files list: derives a display name from each path, parses the stored JSON with
 * exact error positions, updates the list in memory and writes it back as indented JSON.
 * addRecentFile runs the whole cycle: loadRecentFiles reads and checks the file, withRecentFile
 * moves the path to the front, and recentFilesText produces the text that replaceFileContents
 * writes.
 */
#include "host/native/recent_files.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "host/native/file_io.hpp"
#include "host/native/file_system.hpp"
#include "model/json_reader.hpp"
#include "model/json_writer.hpp"
#include "model/utf8_decode.hpp"

namespace tavrin {

namespace {

// The last separator before end, or npos.
std::size_t lastSeparator(std::string_view path, std::size_t end) {
    // A reverse iterator built at end walks back from the character just before end. Converting
    // the result back gives the separator's index, so for "a/b" with end 3 the result is 1.
    const auto rbegin = std::make_reverse_iterator(path.begin() + static_cast<std::ptrdiff_t>(end));
    const auto found = std::find_if(rbegin, path.rend(), isPathSeparator);
    return found == path.rend() ? std::string_view::npos : static_cast<std::size_t>(path.rend() - found) - 1;
}

// A Windows drive ("C:") names a volume, not a file.
bool isDrive(std::string_view component, std::size_t begin) {
#ifdef _WIN32
    // Only a two-character first component ending in a colon counts. So "C:" in "C:\" ends the
    // walk, while a later component such as "x:" can still be returned as the name.
    return begin == 0 && component.size() == 2 && component[1] == ':';
#else
    (void)component;
    (void)begin;
    return false;
#endif
}

}  // namespace

std::string recentFileName(std::string_view path) {
    // Walk the components from the end: empty ones (doubled or trailing separators) and "."
    // say nothing about the name; "..", a drive or running out means there is no name.
    std::size_t end = path.size();
    while (end > 0) {
        const std::size_t slash = lastSeparator(path, end);
        const std::size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
        const std::string_view component = path.substr(begin, end - begin);
        if (component == ".." || isDrive(component, begin)) break;
        // For "/home/a/", the first component is empty because of the trailing slash, so end moves
        // back to 7 and "a" is returned. For "/" the walk runs out, and for "x/.." it stops at
        // "..".
        if (!component.empty() && component != ".") return std::string(component);
        if (slash == std::string_view::npos) break;
        end = slash;
    }
    // Reached for an empty path, a root, a bare drive or a path ending in "..". The whole path is
    // then used as the name.
    return std::string(path);
}

namespace {

// " at line L column C" for a byte offset; the column counts characters, not bytes.
std::string positionText(std::string_view text, std::size_t offset) {
    // Offsets past the end are clamped, so an error at the end of the text is placed just after
    // its last character.
    if (offset > text.size()) offset = text.size();
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

}  // namespace

Result<std::vector<RecentFile>> parseRecentFiles(std::string_view text) {
    using Kind = JsonReader::Kind;
    JsonReader reader(text);
    std::vector<RecentFile> list;
    std::string error;  // the first problem with the shape; syntax errors come from the reader
    // Only the first shape problem is kept, so the message points at the earliest fault. The
    // callbacks below skip everything that follows once one has been recorded.
    auto problem = [&](const std::string& what, std::size_t at) {
        if (error.empty()) error = what + positionText(text, at);
    };
    // Reads one string member into out, or records why it is not one.
    auto readString = [&](std::string& out, std::string_view what) {
        const Kind kind = reader.peek();
        const std::size_t at = reader.offset();
        if (kind != Kind::String) {
            reader.skip();
            // A value of the wrong type is still skipped so the reader stays in step. An Invalid
            // kind or a reader failure is not reported as a type problem; the syntax path at the
            // end reports it.
            if (kind != Kind::Invalid && !reader.failed())
                problem("invalid type: expected `" + std::string(what) + "` to be a string", at);
            return;
        }
        if (auto value = reader.text()) out = std::move(*value);
    };

    // The offset is read after peek(), so it marks where the top value starts. The not-a-list
    // message reports that position.
    const std::size_t start = (reader.peek(), reader.offset());
    const Kind top = reader.peek();
    // array() is false when the top value is not an array. Each element callback builds one entry
    // and appends it only when every check passed.
    const bool isArray = reader.array([&](std::size_t) {
        if (!error.empty()) return reader.skip();
        const Kind kind = reader.peek();
        const std::size_t at = reader.offset();
        RecentFile entry;
        if (kind == Kind::Object) {
            bool havePath = false;
            bool haveName = false;
            // Unknown keys are skipped. A repeated path or name key overwrites the earlier value.
            reader.object([&](std::string_view key) {
                if (!error.empty()) return reader.skip();
                if (key == "path") {
                    havePath = true;
                    readString(entry.path, "path");
                } else if (key == "name") {
                    haveName = true;
                    readString(entry.name, "name");
                } else {
                    reader.skip();
                }
            });
            if (reader.failed() || !error.empty()) return;
            // After object() returns, the offset is just past the closing brace. One less points
            // at the "}" where a missing field is reported, and path is checked before name.
            const std::size_t close = reader.offset() - 1;  // the closing brace
            if (!havePath) return problem("missing field `path`", close);
            if (!haveName) return problem("missing field `name`", close);
        } else if (kind == Kind::Array) {
            std::size_t count = 0;
            reader.array([&](std::size_t i) {
                count = i + 1;
                // Elements after the second are still counted but skipped. So [a, b, c] reports
                // "invalid length 3", and [a] reports length 1.
                if (!error.empty() || i >= 2) return reader.skip();
                readString(i == 0 ? entry.path : entry.name, i == 0 ? "path" : "name");
            });
            if (reader.failed() || !error.empty()) return;
            if (count != 2)
                return problem("invalid length " + std::to_string(count) + ", expected a [path, name] pair",
                               reader.offset() - 1);
        } else {
            reader.skip();
            if (kind != Kind::Invalid && !reader.failed())
                problem("invalid type: expected a recent file (an object or a [path, name] pair)", at);
            return;
        }
        list.push_back(std::move(entry));
    });

    // Failures are chosen in this order: a shape problem, then a valid top value that is not an
    // array, then any syntax failure or text that finish() rejects.
    if (!error.empty()) return Result<std::vector<RecentFile>>::failure(error);
    if (!isArray && top != Kind::Invalid && !reader.failed())
        return Result<std::vector<RecentFile>>::failure("invalid type: expected a list of recent files" +
                                                        positionText(text, start));
    if (reader.failed() || !isArray || !reader.finish()) {
        const std::size_t at = reader.offset();
        // The message depends on where the reader stopped. Text cut off mid-array, such as "[{",
        // reports the end of the text; a stray character elsewhere reports a syntax error at that
        // character.
        const std::string what = at >= text.size() ? "unexpected end of the text" : "syntax error";
        return Result<std::vector<RecentFile>>::failure(what + positionText(text, at));
    }
    return Result<std::vector<RecentFile>>::success(std::move(list));
}

std::vector<RecentFile> withRecentFile(std::vector<RecentFile> list, std::string_view path) {
    // Paths are matched byte for byte, so "a" and "./a" stay separate entries. Every earlier copy
    // of the path is removed, not just the first.
    std::erase_if(list, [&](const RecentFile& e) { return e.path == path; });
    list.insert(list.begin(), RecentFile{std::string(path), recentFileName(path)});
    // When the list already holds 12 entries and a new path is added, the last and oldest entry is
    // dropped.
    if (list.size() > kMaxRecentFiles) list.resize(kMaxRecentFiles);
    return list;
}

std::string recentFilesText(const std::vector<RecentFile>& list) {
    // An empty list is written as "[]" on a single line, not with the brackets on separate lines.
    if (list.empty()) return "[]";
    std::string out = "[\n";
    for (std::size_t i = 0; i < list.size(); ++i) {
        out += "  {\n    \"path\": ";
        appendJsonString(out, list[i].path);
        out += ",\n    \"name\": ";
        appendJsonString(out, list[i].name);
        out += "\n  }";
        // Commas go only between entries, never after the last one, so the output stays valid
        // JSON.
        if (i + 1 < list.size()) out += ',';
        out += '\n';
    }
    out += ']';
    return out;
}

Result<std::string> recentFilesPath() {
    auto folder = appDataFolder();
    if (!folder.ok()) return folder;
    return Result<std::string>::success(pathText(fsPath(folder.value()) / "recent-files.json"));
}

Result<std::vector<RecentFile>> loadRecentFiles() {
    using R = Result<std::vector<RecentFile>>;
    auto path = recentFilesPath();
    if (!path.ok()) return R::failure(path.message());
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link is read and fails rather than being
    // taken as no file. If the check itself errors, the code also goes on to the read.
    if (std::filesystem::symlink_status(fsPath(path.value()), ec).type() == std::filesystem::file_type::not_found)
        return R::success({});
    auto bytes = readWholeFile(path.value());
    if (!bytes.ok()) return R::failure(bytes.message());
    // The bytes are checked as UTF-8 before parsing, so malformed text fails with this message
    // instead of a parse position.
    if (!isValidUtf8(bytes.value())) return R::failure("stream did not contain valid UTF-8");
    return parseRecentFiles(bytes.value());
}

Result<std::vector<RecentFile>> addRecentFile(std::string_view path) {
    using R = Result<std::vector<RecentFile>>;
    auto loaded = loadRecentFiles();
    if (!loaded.ok()) return loaded;  // a corrupt file is left for the user to fix or delete
    auto list = withRecentFile(std::move(loaded).value(), path);
    auto file = recentFilesPath();
    if (!file.ok()) return R::failure(file.message());
    auto written = replaceFileContents(file.value(), recentFilesText(list));
    if (!written.ok()) return R::failure(written.message());
    // The reply is the list just written, not one read back from disk.
    return R::success(std::move(list));
}

}  // namespace tavrin
