// The menu table's accelerators as Windows' accelerator entries and menu texts.

#include "host/native/win32/accelerator_keys.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include "host/native/app_menu.hpp"

namespace tavrin::win32 {
namespace {

// The lowercase "s" case checks uppercasing, and "CmdOrCtrl+-" checks that a final "+" or "-" is
// read as the key.
TEST(AcceleratorKeys, SpelledAsWindowsTakesThem) {
    struct Case {
        std::string_view accelerator;
        unsigned char flags;
        unsigned short key;
        std::string_view text;
    };
    const Case cases[] = {
        {"CmdOrCtrl+S", FVIRTKEY | FCONTROL, 'S', "Ctrl+S"},
        {"CmdOrCtrl+Shift+s", FVIRTKEY | FCONTROL | FSHIFT, 'S', "Ctrl+Shift+S"},
        {"CmdOrCtrl+-", FVIRTKEY | FCONTROL, VK_OEM_MINUS, "Ctrl+Minus"},
        {"CmdOrCtrl+Plus", FVIRTKEY | FCONTROL, VK_OEM_PLUS, "Ctrl+Plus"},
        {"Alt+Delete", FVIRTKEY | FALT, VK_DELETE, "Alt+Del"},
        {"Ctrl+0", FVIRTKEY | FCONTROL, '0', "Ctrl+0"},
    };
    for (const Case& c : cases) {
        const auto key = acceleratorKey(c.accelerator);
        // ASSERT stops at the first case that fails to parse, so key-> is never used on an empty
        // result.
        ASSERT_TRUE(key) << c.accelerator;
        EXPECT_EQ(key->flags, c.flags) << c.accelerator;
        EXPECT_EQ(key->key, c.key) << c.accelerator;
        EXPECT_EQ(key->text, c.text) << c.accelerator;
    }
    // These fail for different reasons: the string is empty, the modifier is unknown, the key is
    // neither in the table nor one character, or no key follows the "+".
    for (std::string_view unknown : {"", "Hyper+S", "CmdOrCtrl+F13", "CmdOrCtrl+"})
        EXPECT_FALSE(acceleratorKey(unknown)) << unknown;
}

// Every accelerator the menu carries has a Windows form, so none is silently dropped.
TEST(AcceleratorKeys, EveryMenuAcceleratorIsKnown) {
    // Rows with no accelerator are skipped.
    for (const Menu& menu : applicationMenu())
        for (const MenuRow& row : menu.rows)
            if (!row.accelerator.empty()) EXPECT_TRUE(acceleratorKey(row.accelerator)) << row.accelerator;
}

}  // namespace
}  // namespace tavrin::win32
