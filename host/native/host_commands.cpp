#include "host/native/host_commands.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "host/native/command_args.hpp"
#include "host/native/file_io.hpp"
#include "host/native/recent_files.hpp"
#include "model/json_reader.hpp"
#include "model/json_writer.hpp"
#include "model/number_text.hpp"
#include "model/utf8_decode.hpp"

namespace tavrin {

namespace {

// read_file_if_exists refuses anything larger; exactly this many bytes is still read.
constexpr off_t kMaxOptionalRead = 2'000'000;

struct CommandSpec {
    std::string_view name;
    std::vector<ArgSpec> args;
};

const std::vector<CommandSpec>& commandTable() {
    static const std::vector<CommandSpec> table = {
        {"read_file_bytes", {{"path", ArgType::Text}}},
        {"write_file_bytes", {{"path", ArgType::Text}, {"contents", ArgType::Bytes}}},
        {"file_stat", {{"path", ArgType::Text}}},
        {"read_file_if_exists", {{"path", ArgType::Text}}},
        {"remove_file_quiet", {{"path", ArgType::Text}}},
        {"set_document_dirty", {{"dirty", ArgType::Boolean}}},
        {"permit_exit", {}},
        {"allow_app_exit", {}},
        {"get_recent_files", {}},
        {"add_recent_file", {{"path", ArgType::Text}}},
        {"app_data_file", {{"name", ArgType::Text}}},
        {"qv_apps_default_roots", {}},
    };
    return table;
}

HostReply failed(std::string message) { return {false, {}, std::move(message)}; }
HostReply replied(std::string json) { return {true, std::move(json), {}}; }
HostReply nullReply() { return replied("null"); }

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
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> homeFolder() {
    for (const char* name : {"HOME", "USERPROFILE"}) {
        const char* value = std::getenv(name);
        if (value && isValidUtf8(value)) return std::string(value);
    }
    return std::nullopt;
}

HostReply writeFileBytes(const std::string& path, const std::string& contents) {
    namespace fs = std::filesystem;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        if (ec) return failed(osErrorText(ec.value()));
    }
    // Replaced through a temporary file and a rename rather than truncated in place, so a failed
    // or interrupted save leaves the previous content whole instead of a cut-off document.
    auto written = replaceFileContents(path, contents);
    if (!written.ok()) return failed("Could not write " + path + ": " + written.message());
    return nullReply();
}

HostReply fileStat(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || st.st_mtim.tv_sec < 0) return nullReply();
    const double ms = (static_cast<double>(st.st_mtim.tv_sec) +
                       static_cast<double>(st.st_mtim.tv_nsec) / 1e9) * 1000;
    std::string out = "{\"mtime_ms\":";
    appendNumber(out, ms);
    out += ",\"size\":" + std::to_string(static_cast<long long>(st.st_size)) + "}";
    return replied(std::move(out));
}

HostReply readFileIfExists(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || st.st_size > kMaxOptionalRead) return nullReply();
    auto bytes = readWholeFile(path);
    if (!bytes.ok()) return nullReply();
    return replied(bytesJson(bytes.value()));
}

HostReply appsDefaultRoots() {
    std::vector<std::string> candidates;
    if (auto home = homeFolder())
        candidates.push_back((std::filesystem::path(*home) / "pCloud Drive" / "ZO Doza").string());
    candidates.push_back("P:\\ZO Doza");
    std::string out = "[";
    bool first = true;
    for (const auto& c : candidates) {
        if (!isFolder(c)) continue;
        if (!first) out += ',';
        first = false;
        appendJsonString(out, c);
    }
    out += ']';
    return replied(std::move(out));
}

}  // namespace

HostReply runHostCommand(std::string_view command, std::string_view argsJson, HostFlags& flags) {
    const CommandSpec* spec = nullptr;
    for (const auto& c : commandTable())
        if (c.name == command) spec = &c;
    if (!spec) return failed("unknown command " + std::string(command));
    auto parsed = parseCommandArgs(spec->name, spec->args, argsJson);
    if (!parsed.ok()) return failed(parsed.message());
    const CommandArgs& args = parsed.value();

    if (command == "read_file_bytes") {
        const std::string& path = args.text("path");
        auto bytes = readWholeFile(path);
        if (!bytes.ok()) return failed("Could not read " + path + ": " + bytes.message());
        return replied(bytesJson(bytes.value()));
    }
    if (command == "write_file_bytes") return writeFileBytes(args.text("path"), args.text("contents"));
    if (command == "file_stat") return fileStat(args.text("path"));
    if (command == "read_file_if_exists") return readFileIfExists(args.text("path"));
    if (command == "remove_file_quiet") {
        ::unlink(args.text("path").c_str());  // any failure, a missing file included, is ignored
        return nullReply();
    }
    if (command == "set_document_dirty") {
        flags.documentDirty = args.flag("dirty");
        return nullReply();
    }
    if (command == "permit_exit") {
        flags.exitPermitted = true;
        return nullReply();
    }
    if (command == "allow_app_exit") {
        flags.exitPermitted = true;
        flags.exitRequested = true;
        return nullReply();
    }
    if (command == "get_recent_files" || command == "add_recent_file") {
        auto list = command == "get_recent_files" ? loadRecentFiles() : addRecentFile(args.text("path"));
        if (!list.ok()) return failed(list.message());
        return replied(recentFilesJson(list.value()));
    }
    if (command == "app_data_file") {
        auto folder = appDataFolder();
        if (!folder.ok()) return failed(folder.message());
        return replied([&] {
            std::string out;
            appendJsonString(out, (std::filesystem::path(folder.value()) / args.text("name")).string());
            return out;
        }());
    }
    if (command == "qv_apps_default_roots") return appsDefaultRoots();
    return failed("unknown command " + std::string(command));
}

}  // namespace tavrin
