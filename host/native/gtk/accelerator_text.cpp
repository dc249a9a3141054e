#include "host/native/gtk/accelerator_text.hpp"

#include <cctype>
#include <utility>

namespace tavrin {

namespace {

// GTK's key names for the keys the menu uses that are not plain letters or digits.
std::string keyName(std::string_view key) {
    static const std::pair<std::string_view, std::string_view> names[] = {
        {"Plus", "plus"},           {"-", "minus"},       {"]", "bracketright"}, {"[", "bracketleft"},
        {"Backspace", "BackSpace"}, {"Delete", "Delete"},
    };
    for (const auto& [from, to] : names)
        if (key == from) return std::string(to);
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])))
        return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(key[0]))));
    return {};
}

}  // namespace

std::string gtkAcceleratorText(std::string_view accelerator) {
    std::string modifiers;
    while (true) {
        // "CmdOrCtrl+-" ends in the key "-": a "+" as the last character is never a separator.
        const std::size_t plus = accelerator.find('+');
        if (plus == std::string_view::npos || plus + 1 == accelerator.size()) break;
        const std::string_view word = accelerator.substr(0, plus);
        if (word == "CmdOrCtrl" || word == "Ctrl") modifiers += "<Control>";
        else if (word == "Shift") modifiers += "<Shift>";
        else if (word == "Alt") modifiers += "<Alt>";
        else return {};
        accelerator.remove_prefix(plus + 1);
    }
    const std::string key = keyName(accelerator);
    return key.empty() ? std::string() : modifiers + key;
}

}  // namespace tavrin
