// The Windows regional settings reach the fields: read as the user set them,
// and read again when Windows announces a change with WM_SETTINGCHANGE,
// broadcast to every top-level window as Control Panel does after it writes
// them. The settings are the wine prefix's (or the user's), put back
// afterwards.

#include "LocaleSeparators.h"
#include "TRxCalcEdit.h"
#include "WindowFixture.h"

#include <QCoreApplication>
#include <string>
#include <windows.h>

using namespace ruvello;

namespace {

std::wstring userSetting(LCTYPE type)
{
    wchar_t symbol[8] = {};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, symbol, 8);
    return symbol;
}

class RegionalSettings : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        m_decimal = userSetting(LOCALE_SDECIMAL);
        m_thousands = userSetting(LOCALE_STHOUSAND);
    }

    void TearDown() override
    {
        SetRegional(m_decimal.c_str(), m_thousands.c_str());
        Announce(L"intl");
        WindowFixture::TearDown();
    }

    static void SetRegional(const wchar_t* decimal, const wchar_t* thousands)
    {
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal));
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousands));
    }

    // To every top-level window, this program's through its window procedure.
    static void Announce(const wchar_t* what)
    {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(what),
                            SMTO_ABORTIFHUNG, 2000, &result);
        QCoreApplication::processEvents();
    }

private:
    std::wstring m_decimal;
    std::wstring m_thousands;
};

TEST_F(RegionalSettings, AChangeWhileRunningReachesTheFields)
{
    SetRegional(L".", L",");
    Announce(L"intl");
    Type(m_form->orig, QStringLiteral("100000"));
    EXPECT_EQ(m_form->gedi->DrawnText(), QStringLiteral("4,444.44"));

    SetRegional(L",", L".");
    Announce(L"intl");
    EXPECT_EQ(m_form->gedi->DrawnText(), QStringLiteral("4.444,44"));
    EXPECT_EQ(m_form->orig->DrawnText(), QStringLiteral("100.000"));

    // Another setting's announcement reads nothing.
    SetRegional(L".", L",");
    Announce(L"ImmersiveColorSet");
    EXPECT_EQ(m_form->gedi->DrawnText(), QStringLiteral("4.444,44"));
    // One that names none stands for all of them.
    Announce(nullptr);
    EXPECT_EQ(m_form->gedi->DrawnText(), QStringLiteral("4,444.44"));
}

// Typing follows the new decimal separator at once: "," is the decimal
// separator after the change, so "1,5" is one and a half.
TEST_F(RegionalSettings, TypingFollowsTheChange)
{
    SetRegional(L",", L".");
    Announce(L"intl");
    Type(m_form->orig, QStringLiteral("1000,5"));
    EXPECT_EQ(m_form->orig->DrawnText(), QStringLiteral("1.000,5"));
    EXPECT_EQ(m_form->zedi->DrawnText(), QStringLiteral("4,55"));
}

TEST_F(RegionalSettings, TheUsersSymbolsAreRead)
{
    SetRegional(L"'", L" ");
    EXPECT_EQ(LocaleSeparators::FromSystem(), (Separators{u'\'', u' '}));
}

} // namespace
