// The test build's updater settings (the tavrin-update-test program only; the shipped program is
// linked with update_settings.cpp instead). The tests start their own HTTPS server with a
// certificate authority and a signing key made for the run, so this build reads the endpoint, the
// key, the authority's certificate and shorter time limits from update-test-settings.json beside
// the program, and reports each step of the updater on its error output.

#include <cstdio>
#include <filesystem>
#include <string>

#include "host/native/file_io.hpp"
#include "host/native/updater/program_file.hpp"
#include "host/native/updater/update_settings.hpp"
#include "model/json_reader.hpp"

namespace tavrin {

UpdateSettings builtInUpdateSettings() {
    UpdateSettings settings;
    settings.trace = [](std::string_view line) {
        std::fprintf(stderr, "tavrin-updater: %.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(stderr);
    };
    const auto program = runningProgramPath();
    if (!program.ok()) return settings;
    const auto file = std::filesystem::path(program.value()).parent_path() / "update-test-settings.json";
    const auto text = readWholeFile(file.string());
    if (!text.ok()) return settings;
    JsonReader reader(text.value());
    reader.object([&](std::string_view key) {
        if (key == "endpoint") settings.endpoint = reader.text().value_or("");
        else if (key == "publicKey") settings.publicKey = reader.text().value_or("");
        else if (key == "caFile") settings.caFile = reader.text().value_or("");
        else if (key == "checkTimeoutMs") settings.checkTimeoutMs = static_cast<long>(reader.number().value_or(15000));
        else if (key == "stallSeconds") settings.stallSeconds = static_cast<long>(reader.number().value_or(30));
        else reader.skip();
    });
    return settings;
}

}  // namespace tavrin
