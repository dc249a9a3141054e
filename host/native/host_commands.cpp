/*
 * Runs the host's file, recent-file, exit-flag and apps-folder commands: runHostCommand finds the
 * command's row in a table built once, checks the JSON arguments against the row's spec and calls
 * its handler with the parsed arguments and the caller's HostFlags. Handlers return a HostReply
 * whose JSON is built here by hand, file bytes as arrays of numbers 0..255 and recent files as
 * compact objects. Three handlers change the flags; the others work on the file system and the
 * environment.
 */
#include "host/native/host_commands.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "host/native/command_args.hpp"
#include "host/native/file_io.hpp"
#include "host/native/file_system.hpp"
#include "host/native/recent_files.hpp"
#include "model/json_reader.hpp"
#include "model/json_writer.hpp"
#include "model/number_text.hpp"
#include "model/read_limits.hpp"

namespace tavrin {

namespace {

// read_file_if_exists refuses anything larger; exactly this many bytes is still read.
constexpr std::size_t kMaxOptionalRead = 2'000'000;

// Shorthands for the reply shapes; null answers the commands that return nothing.
HostReply failed(std::string message) { return {false, {}, std::move(message)}; }
HostReply replied(std::string json) { return {true, std::move(json), {}}; }
HostReply nullReply() { return replied("null"); }

// Each byte goes through unsigned char, so 0xFF becomes 255 rather than -1: the bytes 01 FF give
// [1,255]; the reserve allows three digits and a comma per byte plus the brackets.
std::string bytesJson(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 4 + 2);
    out += '[';
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string(static_cast<unsigned char>(bytes[i]));
    }
    out += ']';
    return out;
}

// The compact reply form, [{"path":...,"name":...}] in list order; the file on disk is written in
// an indented form elsewhere.
std::string recentFilesJson(const std::vector<RecentFile>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += ',';
        out += "{\"path\":";
        appendJsonString(out, list[i].path);
        out += ",\"name\":";
        appendJsonString(out, list[i].name);
        out += '}';
    }
    out += ']';
    return out;
}

bool isFolder(const std::string& path) {
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception.
    std::error_code ec;
    return std::filesystem::is_directory(fsPath(path), ec);
}

std::optional<std::string> homeFolder() {
    // HOME is tried before USERPROFILE; the first one set is used.
    for (const char* name : {"HOME", "USERPROFILE"})
        if (auto value = environmentText(name)) return value;
    return std::nullopt;
}

HostReply writeFileBytes(const std::string& path, const std::string& contents) {
    namespace fs = std::filesystem;
    // A bare file name has an empty parent, and no folders are made for it.
    const fs::path parent = fsPath(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        // This failure carries only the system's text, without the "Could not write" prefix used
        // below.
        if (ec) return failed(osErrorText(ec.value()));
    }
    // Replaced through a temporary file and a rename rather than truncated in place, so a failed
    // or interrupted save leaves the previous content whole instead of a cut-off document.
    auto written = replaceFileContents(path, contents);
    if (!written.ok()) return failed("Could not write " + path + ": " + written.message());
    return nullReply();
}

HostReply fileStat(const std::string& path) {
    // A missing file, or one whose facts cannot be read, replies null rather than failing.
    const auto facts = fileFacts(path);
    if (!facts) return nullReply();
    std::string out = "{\"mtime_ms\":";
    // The modification time keeps its fraction: 250 ms past a whole second gives 1700000000250;
    // the size is written as an integer.
    appendNumber(out, facts->mtimeMs);
    out += ",\"size\":" + std::to_string(facts->size) + "}";
    return replied(std::move(out));
}

// Diagrams only travel through here (the apps folder's small files use read_file_if_exists), so a
// file over the document limit is refused with the sentence the page shows for one it read.
HostReply readFileBytes(const std::string& path) {
    auto bytes = readFileUpTo(path, kMaxDiagramFileBytes);
    // A read error fails with the path and system text; an empty optional means the file passed
    // kMaxDiagramFileBytes and fails with kTooLarge; otherwise the bytes go out as an array.
    if (!bytes.ok()) return failed("Could not read " + path + ": " + bytes.message());
    if (!bytes.value()) return failed(std::string(kTooLarge));
    return replied(bytesJson(*bytes.value()));
}

HostReply readFileIfExists(const std::string& path) {
    auto bytes = readFileUpTo(path, kMaxOptionalRead);
    // A read error and an oversized file both reply null, the same as a missing file.
    if (!bytes.ok() || !bytes.value()) return nullReply();
    return replied(bytesJson(*bytes.value()));
}

HostReply appsDefaultRoots() {
    std::vector<std::string> candidates;
    // The home-based candidate comes first and only when a home folder is known; the fixed drive
    // path is always tried, and without drive letters it is a path relative to the working folder.
    if (auto home = homeFolder()) candidates.push_back(pathText(fsPath(*home) / "pCloud Drive" / "ZO Doza"));
    candidates.push_back("P:\\ZO Doza");
    std::string out = "[";
    bool first = true;
    for (const auto& c : candidates) {
        // Only existing folders are listed, in candidate order; a plain file of the same name is
        // skipped.
        if (!isFolder(c)) continue;
        if (!first) out += ',';
        first = false;
        appendJsonString(out, c);
    }
    out += ']';
    return replied(std::move(out));
}

HostReply recentFilesReply(const Result<std::vector<RecentFile>>& list) {
    if (!list.ok()) return failed(list.message());
    return replied(recentFilesJson(list.value()));
}

HostReply appDataFile(const std::string& name) {
    auto folder = appDataFolder();
    if (!folder.ok()) return failed(folder.message());
    std::string out;
    // Only the path is replied; the named file itself is not made here.
    appendJsonString(out, pathText(fsPath(folder.value()) / fsPath(name)));
    return replied(std::move(out));
}

// One row per command: its name, the arguments it takes (checked before it runs) and what it does.
struct CommandRow {
    std::string_view name;
    std::vector<ArgSpec> args;
    // Every handler is a captureless lambda that gets the parsed arguments and the caller's flags.
    HostReply (*run)(const CommandArgs& args, HostFlags& flags);
};

const std::vector<CommandRow>& commandTable() {
    // Built on first use and kept; lookups are linear by name.
    static const std::vector<CommandRow> table = {
        {"read_file_bytes",
         {{"path", ArgType::Text}},
         [](const CommandArgs& a, HostFlags&) { return readFileBytes(a.text("path")); }},
        {"write_file_bytes",
         {{"path", ArgType::Text}, {"contents", ArgType::Bytes}},
         [](const CommandArgs& a, HostFlags&) { return writeFileBytes(a.text("path"), a.text("contents")); }},
        {"file_stat",
         {{"path", ArgType::Text}},
         [](const CommandArgs& a, HostFlags&) { return fileStat(a.text("path")); }},
        {"read_file_if_exists",
         {{"path", ArgType::Text}},
         [](const CommandArgs& a, HostFlags&) { return readFileIfExists(a.text("path")); }},
        {"remove_file_quiet",
         {{"path", ArgType::Text}},
         [](const CommandArgs& a, HostFlags&) {
             // Any failure to remove is ignored, so a missing file still replies null.
             removeFileQuietly(a.text("path"));
             return nullReply();
         }},
        {"set_document_dirty",
         {{"dirty", ArgType::Boolean}},
         [](const CommandArgs& a, HostFlags& flags) {
             flags.documentDirty = a.flag("dirty");
             return nullReply();
         }},
        {"permit_exit",
         {},
         [](const CommandArgs&, HostFlags& flags) {
             // Only permits the exit; unlike allow_app_exit it asks for none, so the program keeps
             // running.
             flags.exitPermitted = true;
             return nullReply();
         }},
        {"allow_app_exit",
         {},
         [](const CommandArgs&, HostFlags& flags) {
             // Sets both flags; HostApp::call sees exitRequested after replying and ends the
             // program, the permission letting the exit guard pass.
             flags.exitPermitted = true;
             flags.exitRequested = true;
             return nullReply();
         }},
        {"get_recent_files", {}, [](const CommandArgs&, HostFlags&) { return recentFilesReply(loadRecentFiles()); }},
        {"add_recent_file",
         {{"path", ArgType::Text}},
         [](const CommandArgs& a, HostFlags&) { return recentFilesReply(addRecentFile(a.text("path"))); }},
        {"app_data_file",
         {{"name", ArgType::Text}},
         [](const CommandArgs& a, HostFlags&) { return appDataFile(a.text("name")); }},
        {"qv_apps_default_roots", {}, [](const CommandArgs&, HostFlags&) { return appsDefaultRoots(); }},
    };
    return table;
}

}  // namespace

HostReply runHostCommand(std::string_view command, std::string_view argsJson, HostFlags& flags) {
    const auto& table = commandTable();
    const auto row = std::find_if(table.begin(), table.end(), [&](const CommandRow& r) { return r.name == command; });
    // An unknown name fails before any argument is read.
    if (row == table.end()) return failed("unknown command " + std::string(command));
    auto parsed = parseCommandArgs(row->name, row->args, argsJson);
    // Argument errors fail here, before the handler runs, so no file or flag is touched.
    if (!parsed.ok()) return failed(parsed.message());
    return row->run(parsed.value(), flags);
}

}  // namespace tavrin
