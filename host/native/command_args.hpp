#pragma once
// The named arguments of one call from the page, checked against what the command takes: a
// missing argument, one of the wrong JSON type, or text that is not one JSON object fails the call
// before any work is done, with the same wording for every command. Keys a command does not take
// are ignored.

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/native/host_shell.hpp"
#include "model/result.hpp"

namespace tavrin {

enum class ArgType {
    Text,
    Boolean,
    Number,       // a finite JSON number
    Bytes,        // an array of integers 0..255, held as a string of raw bytes
    FileFilters,  // an array of {name, extensions: [string]} objects
};

struct ArgSpec {
    std::string_view name;
    ArgType type;
};

class CommandArgs {
public:
    // Each is present once parsing succeeded for a spec naming it with that type.
    const std::string& text(std::string_view name) const { return strings_.find(name)->second; }
    bool flag(std::string_view name) const { return booleans_.find(name)->second; }
    double number(std::string_view name) const { return numbers_.find(name)->second; }
    const std::vector<FileFilter>& filters(std::string_view name) const { return filters_.find(name)->second; }

private:
    friend Result<CommandArgs> parseCommandArgs(std::string_view, std::span<const ArgSpec>, std::string_view);
    std::map<std::string, std::string, std::less<>> strings_;
    std::map<std::string, bool, std::less<>> booleans_;
    std::map<std::string, double, std::less<>> numbers_;
    std::map<std::string, std::vector<FileFilter>, std::less<>> filters_;
};

// The failure reads "invalid arguments for command <command>: " and what is wrong.
Result<CommandArgs> parseCommandArgs(std::string_view command, std::span<const ArgSpec> specs, std::string_view json);

}  // namespace tavrin
