#include "host/native/updater/win32/command_line.hpp"

namespace tavrin::win32 {

namespace {

// Backslashes are literal except before a quote, where each pair stands for one backslash: so a
// run of them is doubled where a quote follows (an escaped quote, or the closing one).
void appendQuoted(std::wstring& out, const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        out += argument;
        return;
    }
    out += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
}

}  // namespace

std::wstring commandLine(const std::vector<std::wstring>& arguments) {
    std::wstring out;
    for (const std::wstring& argument : arguments) {
        if (!out.empty()) out += L' ';
        appendQuoted(out, argument);
    }
    return out;
}

}  // namespace tavrin::win32
