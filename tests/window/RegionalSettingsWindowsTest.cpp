// The Windows regional settings reach the fields: read as the user set them,
// and read again when Windows announces a change with WM_SETTINGCHANGE. The
// announcement is handed to the application's native event filters as the
// windows plugin hands them every message; the settings are the wine
// prefix's (or the user's), put back afterwards.

#include "LocaleSeparators.h"
#include "TRxCalcEdit.h"
#include "WindowFixture.h"

#include <QAbstractEventDispatcher>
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

    // As broadcast to each top-level window: the main window and the About box.
    static void Announce(const wchar_t* what)
    {
        for (int window = 0; window < 2; ++window) {
            MSG message{};
            message.message = WM_SETTINGCHANGE;
            message.lParam = reinterpret_cast<LPARAM>(what);
            qintptr result = 0;
            QAbstractEventDispatcher::instance()->filterNativeEvent("windows_generic_MSG", &message,
                                                                    &result);
        }
        QCoreApplication::processEvents();
    }

private:
    std::wstring m_decimal;
    std::wstring m_thousands;
};

TEST_F(RegionalSettings, AChangeWhileRunningReachesTheFields)
{
    Type(m_form->orig, QStringLiteral("100000"));
    EXPECT_EQ(m_form->gedi->DrawnText(), QStringLiteral("4,444.44"));

    SetRegional(L",", L".");
    Announce(L"intl");
    EXPECT_EQ(FieldEnvironment::Installed()->CurrentSeparators(), (Separators{u',', u'.'}));
    EXPECT_EQ(m_form->gedi->DrawnText(), QStringLiteral("4.444,44"));

    // Another setting's announcement reads nothing.
    SetRegional(L".", L",");
    Announce(L"ImmersiveColorSet");
    EXPECT_EQ(FieldEnvironment::Installed()->CurrentSeparators(), (Separators{u',', u'.'}));
    // One that names none stands for all of them.
    Announce(nullptr);
    EXPECT_EQ(FieldEnvironment::Installed()->CurrentSeparators(), (Separators{u'.', u','}));
    EXPECT_EQ(m_form->gedi->DrawnText(), QStringLiteral("4,444.44"));
}

TEST_F(RegionalSettings, TheUsersSymbolsAreRead)
{
    SetRegional(L"'", L" ");
    EXPECT_EQ(LocaleSeparators::FromSystem(), (Separators{u'\'', u' '}));
}

} // namespace
