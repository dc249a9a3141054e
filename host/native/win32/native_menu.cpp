/*
 * Turns the shared application menu table into a Win32 menu bar and accelerator table, and maps
 * chosen ids back again. Command rows get consecutive ids from kFirstCommandId in table order,
 * recorded in commandIds so that commandName can index them. Standard rows get kFirstStandardId
 * plus their enum value. Only command rows get an accelerator entry and a shortcut after the tab
 * in their text.
 */
#include "host/native/win32/native_menu.hpp"

#include "host/native/app_menu.hpp"
#include "host/native/win32/accelerator_keys.hpp"
#include "host/native/win32/wide_text.hpp"

namespace tavrin::win32 {

namespace {

// "Save As…\tCtrl+Shift+S": the text after the tab is shown right-aligned as the shortcut.
std::wstring itemText(const MenuRow& row, const std::optional<AcceleratorKey>& key) {
    std::string text(row.label);
    if (key) text += "\t" + key->text;
    return widen(text);
}

}  // namespace

NativeMenu buildNativeMenu() {
    NativeMenu out;
    out.bar = ::CreateMenu();
    std::vector<ACCEL> table;
    for (const Menu& menu : applicationMenu()) {
        HMENU popup = ::CreatePopupMenu();
        for (const MenuRow& row : menu.rows) {
            if (row.kind == MenuRow::Kind::Separator) {
                ::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
                continue;
            }
            const auto key = acceleratorKey(row.accelerator);
            unsigned id = standardItemId(row.standard);
            if (row.kind == MenuRow::Kind::Command) {
                // The id and the index stay in step: the third command row gets kFirstCommandId +
                // 2, and its table id sits at index 2.
                id = kFirstCommandId + static_cast<unsigned>(out.commandIds.size());
                out.commandIds.push_back(row.id);
                if (key) table.push_back(ACCEL{key->flags, key->key, static_cast<WORD>(id)});
            }
            ::AppendMenuW(popup, MF_STRING, id,
                          itemText(row, row.kind == MenuRow::Kind::Command ? key : std::nullopt).c_str());
        }
        ::AppendMenuW(out.bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), widen(menu.label).c_str());
    }
    out.accelerators = ::CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
    return out;
}

unsigned standardItemId(StandardItem item) {
    return item == StandardItem::None ? 0 : kFirstStandardId + static_cast<unsigned>(item);
}

StandardItem standardItemOf(unsigned id) {
    // kFirstStandardId itself is excluded because None maps there. Ids from kFirstStandardId + 1
    // up to the CloseWindow item are mapped back, and anything beyond gives None.
    if (id <= kFirstStandardId || id > kFirstStandardId + static_cast<unsigned>(StandardItem::CloseWindow))
        return StandardItem::None;
    return static_cast<StandardItem>(id - kFirstStandardId);
}

std::string_view commandName(const NativeMenu& menu, unsigned id) {
    // The subtraction is only done once id is known not to be below kFirstCommandId, so a small id
    // cannot wrap to a huge index.
    if (id < kFirstCommandId || id - kFirstCommandId >= menu.commandIds.size()) return {};
    return menu.commandIds[id - kFirstCommandId];
}

}  // namespace tavrin::win32
