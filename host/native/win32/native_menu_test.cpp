// The Win32 menu bar built from the menu table: every row in place, each command's id leading
// back to the table's id, each standard item with an id of its own that the window recognises.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "host/native/app_menu.hpp"
#include "host/native/win32/native_menu.hpp"
#include "host/native/win32/wide_text.hpp"

namespace tavrin::win32 {
namespace {

TEST(NativeMenu, EveryRowHasItsItemAndEveryItemLeadsBack) {
    const NativeMenu menu = buildNativeMenu();
    ASSERT_NE(menu.bar, nullptr);
    ASSERT_NE(menu.accelerators, nullptr);
    const auto& table = applicationMenu();
    ASSERT_EQ(::GetMenuItemCount(menu.bar), static_cast<int>(table.size()));
    int standard = 0;
    for (std::size_t m = 0; m < table.size(); ++m) {
        HMENU popup = ::GetSubMenu(menu.bar, static_cast<int>(m));
        ASSERT_EQ(::GetMenuItemCount(popup), static_cast<int>(table[m].rows.size())) << table[m].label;
        for (std::size_t r = 0; r < table[m].rows.size(); ++r) {
            const MenuRow& row = table[m].rows[r];
            const unsigned id = ::GetMenuItemID(popup, static_cast<int>(r));
            if (row.kind == MenuRow::Kind::Command) {
                EXPECT_EQ(commandName(menu, id), row.id) << row.label;
            } else if (row.kind == MenuRow::Kind::Standard) {
                ++standard;
                EXPECT_EQ(standardItemOf(id), row.standard) << row.label;
                EXPECT_EQ(commandName(menu, id), "") << row.label;
            }
            if (row.kind == MenuRow::Kind::Separator) continue;
            wchar_t text[256] = {};
            ::GetMenuStringW(popup, static_cast<UINT>(r), text, 256, MF_BYPOSITION);
            EXPECT_EQ(narrow(text).substr(0, narrow(text).find('\t')), row.label);
        }
    }
    EXPECT_GT(standard, 0);
    EXPECT_EQ(standardItemOf(0), StandardItem::None);
    EXPECT_EQ(standardItemOf(kFirstCommandId), StandardItem::None);
}

}  // namespace
}  // namespace tavrin::win32
