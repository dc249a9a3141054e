/*
 * Checks a command's argument object against its ArgSpec list and sorts the values into the typed
 * maps of CommandArgs. Each key is matched to a spec by name, read by its ArgType and stored in
 * that type's map; Text and Bytes both go into strings_. Unknown keys are skipped. Errors are
 * reported in a fixed order: broken JSON first, then the first wrongly typed argument, then the
 * first spec with no value.
 */
#include "host/native/command_args.hpp"

#include <cmath>
#include <optional>
#include <utility>

#include "model/json_reader.hpp"

namespace tavrin {

namespace {

// Each text completes "argument X must be ..."; the final return is reached only for a value
// outside the enum.
const char* typeName(ArgType type) {
    switch (type) {
        case ArgType::Text: return "a string";
        case ArgType::Boolean: return "a boolean";
        case ArgType::Number: return "a finite number";
        case ArgType::Bytes: return "an array of integers from 0 to 255";
        case ArgType::FileFilters: return "an array of {name, extensions} objects";
    }
    return "";
}

// The values of the kinds that are arrays; nothing when the value or an element is not one.
std::optional<std::string> readBytes(JsonReader& reader) {
    std::string bytes;
    bool valid = true;
    const bool isArray = reader.array([&](std::size_t) {
        // After the first bad element the rest are skipped, so the reader reaches the array's end
        // and the result is still nothing.
        if (!valid) return reader.skip();
        const auto value = reader.number();
        // The negated test also rejects NaN, for which every comparison is false; 3.5, -1 and 256
        // fail, while 0 and 255 pass.
        if (!value || !(*value >= 0 && *value <= 255 && std::floor(*value) == *value)) {
            valid = false;
            return;
        }
        // Each accepted number becomes one byte, so [72, 0, 255] gives a three-byte string whose
        // middle byte is zero.
        bytes.push_back(static_cast<char>(static_cast<unsigned char>(*value)));
    });
    if (!isArray || !valid) return std::nullopt;
    return bytes;
}

std::optional<std::vector<FileFilter>> readFilters(JsonReader& reader) {
    std::vector<FileFilter> filters;
    bool valid = true;
    const bool isArray = reader.array([&](std::size_t) {
        FileFilter filter;
        bool hasName = false, hasExtensions = false;
        const bool isObject = reader.object([&](std::string_view key) {
            if (key == "name") {
                // A name that is not a string leaves hasName false, which makes the whole list
                // fail below.
                if (auto v = reader.text()) filter.name = std::move(*v), hasName = true;
            } else if (key == "extensions") {
                hasExtensions = reader.array([&](std::size_t) {
                    if (auto v = reader.text()) filter.extensions.push_back(std::move(*v));
                    else valid = false;
                });
            } else {
                reader.skip();
            }
        });
        // valid carries across elements, so one bad filter anywhere makes the whole list nothing.
        // An empty extensions array still counts as present.
        valid = valid && isObject && hasName && hasExtensions;
        filters.push_back(std::move(filter));
    });
    if (!isArray || !valid) return std::nullopt;
    return filters;
}

}  // namespace

Result<CommandArgs> parseCommandArgs(std::string_view command, std::span<const ArgSpec> specs, std::string_view json) {
    const std::string prefix = "invalid arguments for command " + std::string(command) + ": ";
    JsonReader reader(json);
    CommandArgs args;
    std::string error;
    const bool isObject = reader.object([&](std::string_view key) {
        const ArgSpec* spec = nullptr;
        // When two specs share a name, the later one is used.
        for (const auto& a : specs)
            if (a.name == key) spec = &a;
        // Once an error is recorded every later key is skipped, so only the first bad argument is
        // reported. A repeated known key overwrites the earlier value.
        if (!error.empty() || !spec) return reader.skip();
        const std::string name(key);  // key is only valid until the value is read
        bool read = false;
        switch (spec->type) {
            case ArgType::Text:
                if (auto v = reader.text()) args.strings_[name] = std::move(*v), read = true;
                break;
            case ArgType::Boolean:
                if (auto v = reader.boolean()) args.booleans_[name] = *v, read = true;
                break;
            case ArgType::Number:
                if (auto v = reader.number(); v && std::isfinite(*v)) args.numbers_[name] = *v, read = true;
                break;
            case ArgType::Bytes:
                if (auto v = readBytes(reader)) args.strings_[name] = std::move(*v), read = true;
                break;
            case ArgType::FileFilters:
                if (auto v = readFilters(reader)) args.filters_[name] = std::move(*v), read = true;
                break;
        }
        // A value the reader could not read at all is a syntax error, reported below.
        if (!read && !reader.failed()) error = prefix + "argument \"" + name + "\" must be " + typeName(spec->type);
    });
    if (reader.failed() || !isObject || !reader.finish())
        return Result<CommandArgs>::failure(prefix + "expected one JSON object of named arguments");
    if (!error.empty()) return Result<CommandArgs>::failure(error);
    for (const auto& a : specs) {
        // Bytes and Text are both looked up in strings_, where the switch stored them.
        const bool present = a.type == ArgType::Boolean       ? args.booleans_.contains(a.name)
                             : a.type == ArgType::Number      ? args.numbers_.contains(a.name)
                             : a.type == ArgType::FileFilters ? args.filters_.contains(a.name)
                                                              : args.strings_.contains(a.name);
        // Example: with specs path (Text) and data (Bytes), the input {"path":"a"} fails with
        // missing argument "data".
        if (!present) return Result<CommandArgs>::failure(prefix + "missing argument \"" + std::string(a.name) + "\"");
    }
    return Result<CommandArgs>::success(std::move(args));
}

}  // namespace tavrin
