#pragma once
// The window's menu bar and accelerator table built from the application menu's table. Command
// items get ids from kFirstCommandId on, in table order; commandName turns one back into the
// table's id, which the host hands to the page and never interprets itself.

#include <windows.h>

#include <string_view>
#include <vector>

#include "host/native/app_menu.hpp"

namespace tavrin::win32 {

constexpr unsigned kFirstCommandId = 1000;
// The platform's standard items (Cut ... Close Window) have ids of their own below the commands;
// the window carries them out itself.
constexpr unsigned kFirstStandardId = 900;
unsigned standardItemId(StandardItem item);
StandardItem standardItemOf(unsigned id);  // None for any other id

struct NativeMenu {
    HMENU bar = nullptr;
    HACCEL accelerators = nullptr;
    std::vector<std::string_view> commandIds;  // index = menu id - kFirstCommandId
};

NativeMenu buildNativeMenu();

// The table's id of a chosen menu id; empty for ids that are not command items.
std::string_view commandName(const NativeMenu& menu, unsigned id);

}  // namespace tavrin::win32
