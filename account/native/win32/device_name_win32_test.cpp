// This computer's name from COMPUTERNAME, as Windows hands it over in UTF-16.

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "account/native/device_name.hpp"

namespace tavrin {
namespace {

class DeviceNameWin32 : public ::testing::Test {
protected:
    void SetUp() override {
        std::wstring value(32768, L'\0');
        const DWORD n = ::GetEnvironmentVariableW(L"COMPUTERNAME", value.data(), static_cast<DWORD>(value.size()));
        if (n > 0) saved = value.substr(0, n);
    }
    void TearDown() override { ::SetEnvironmentVariableW(L"COMPUTERNAME", saved ? saved->c_str() : nullptr); }
    static void set(const wchar_t* value) { ASSERT_TRUE(::SetEnvironmentVariableW(L"COMPUTERNAME", value)); }
    std::optional<std::wstring> saved;
};

TEST_F(DeviceNameWin32, TheVariableCutTo80CharactersOrTheFallback) {
    set(L"STUDIO-PC");
    EXPECT_EQ(deviceName(), "STUDIO-PC");
    set(L"B\u00fcro-\u6771\u4eac");  // outside ASCII, read as UTF-16
    EXPECT_EQ(deviceName(), "Büro-東京");
    set(std::wstring(100, L'n').c_str());
    EXPECT_EQ(deviceName(), std::string(80, 'n'));
    std::wstring keys;  // 90 characters outside the BMP: two UTF-16 units each, counted as one
    for (int i = 0; i < 90; ++i) keys += L"\U0001F5DD";
    set(keys.c_str());
    std::string expected;
    for (int i = 0; i < 80; ++i) expected += "\U0001F5DD";
    EXPECT_EQ(deviceName(), expected);
    set(L"bad\xD800name");  // a lone surrogate is not valid Unicode
    EXPECT_EQ(deviceName(), "Windows PC");
    set(L"");
    EXPECT_EQ(deviceName(), "Windows PC");
    set(nullptr);  // unset
    EXPECT_EQ(deviceName(), "Windows PC");
}

}  // namespace
}  // namespace tavrin
