// A refused key rings the system's beep, MessageBeep(MB_OK), which the
// windows plugin calls for QApplication::beep(). The keys come through the
// system's input queue; the call is taken from the plugin's import table, so
// nothing sounds.

#include "ImportPatch.h"
#include "NativeInput.h"
#include "TRxCalcEdit.h"
#include "WindowFixture.h"

#include <QGuiApplication>
#include <QTest>
#include <vector>
#include <windows.h>

using namespace ruvello;
using ruvello::testing::PressKeys;

namespace {

std::vector<UINT>* g_beeps = nullptr;

BOOL WINAPI recordBeep(UINT type)
{
    if (g_beeps != nullptr)
        g_beeps->push_back(type);
    return TRUE;
}

struct BeepCase
{
    const char* name;
    std::vector<std::vector<WORD>> before; // key chords that lead up to the key
    std::vector<WORD> key;
    QString text; // the field's text afterwards
    bool calculatorOpen;
    std::vector<UINT> beeps;
};

void PrintTo(const BeepCase& row, std::ostream* out)
{
    *out << row.name;
}

class SystemBeep : public WindowFixture, public ::testing::WithParamInterface<BeepCase>
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The environment's own beep, not the fixture's counter.
        Fields().SetBeep({});
        g_beeps = &m_beepCalls;
    }

    void TearDown() override
    {
        g_beeps = nullptr;
        WindowFixture::TearDown();
    }

    std::vector<UINT> m_beepCalls;
};

TEST_P(SystemBeep, RingsForARefusedKeyOnly)
{
    const ImportPatch patch(L"qwindows.dll", "user32.dll", "MessageBeep",
                            reinterpret_cast<void*>(&recordBeep));
    ASSERT_TRUE(patch.Applied()) << "qwindows.dll does not import MessageBeep (platform "
                                 << QGuiApplication::platformName().toStdString() << ")";
    ASSERT_EQ(GetForegroundWindow(), reinterpret_cast<HWND>(m_form->winId()));
    m_form->orig->setFocus(Qt::OtherFocusReason);

    const BeepCase& row = GetParam();
    for (const std::vector<WORD>& chord : row.before)
        PressKeys(chord);
    PressKeys(row.key);
    const auto settled = [&] {
        return m_form->orig->text() == row.text &&
               m_form->orig->IsCalculatorOpen() == row.calculatorOpen &&
               m_beepCalls.size() >= row.beeps.size();
    };
    EXPECT_TRUE(QTest::qWaitFor(settled, 5000));
    EXPECT_EQ(m_form->orig->text(), row.text);
    EXPECT_EQ(m_form->orig->IsCalculatorOpen(), row.calculatorOpen);
    EXPECT_EQ(m_beepCalls, row.beeps);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SystemBeep,
    ::testing::Values(
        BeepCase{"ALetterInTheField", {}, {'X'}, "", false, {MB_OK}},
        BeepCase{"ADigitInTheField", {}, {'5'}, "5", false, {}},
        BeepCase{"ALetterInItsCalculator", {{VK_MENU, VK_DOWN}}, {'X'}, "0", true, {MB_OK}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
