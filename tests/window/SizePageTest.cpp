/*
 * Drives the size page the way a user would. A prototype size typed into orig is divided by each
 * scale's factor into the seven scale fields. Enter in a scale field multiplies its shown figure
 * back into orig, which then refreshes the other scales. Figures keep at most two decimals and
 * drop trailing zeros, zero shows as an empty text, and large figures are drawn with group
 * separators but edited plain. The fixture collects reported errors in m_errors and refusal beeps
 * in m_beeps, so a test can check that a step failed or passed quietly.
 */
#include "TRxCalcEdit.h"
#include "WindowFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace ruvello;

using SizePage = WindowFixture;

TEST_F(SizePage, TypingAPrototypeSizeFillsEveryScale)
{
    // Each scale divides by its own factor: 1000 / 220 rounds to 4.55 for Z, and 1000 / 22.5 gives
    // 44.44 for G.
    Type(m_form->orig, QStringLiteral("1000"));
    EXPECT_EQ(ScaleTexts(),
              QStringList({"4.55", "6.25", "8.33", "11.49", "22.22", "31.25", "44.44"}));
    EXPECT_EQ(m_form->zedi->DrawnText(), QStringLiteral("4.55"));
    EXPECT_EQ(m_form->gedi->DrawnText(), QStringLiteral("44.44"));
}

TEST_F(SizePage, LargeModelSizesAreDrawnGroupedButEditedPlain)
{
    // 100000 / 220 is 454.545, rounded to 454.55, which stays below a thousand; G's 4444.44 gains
    // a group separator only where it is drawn.
    Type(m_form->orig, QStringLiteral("100000"));
    EXPECT_EQ(m_form->zedi->text(), QStringLiteral("454.55"));
    EXPECT_EQ(m_form->zedi->DrawnText(), QStringLiteral("454.55"));
    EXPECT_EQ(m_form->gedi->text(), QStringLiteral("4444.44"));
    EXPECT_EQ(m_form->gedi->DrawnText(), QStringLiteral("4,444.44"));
}

TEST_F(SizePage, EnterInAScaleFieldConvertsBackThroughTheShownFigure)
{
    Type(m_form->orig, QStringLiteral("1000"));
    PressEnter(m_form->zedi);
    // 4.55 × 220, not 1000: the value travels as the text shows it.
    EXPECT_EQ(m_form->orig->text(), QStringLiteral("1001"));
    EXPECT_EQ(m_form->orig->DrawnText(), QStringLiteral("1,001"));
    // Every scale is recomputed from 1001: for example, 1001 / 160 is 6.256, shown as 6.26 where
    // 6.25 stood.
    EXPECT_EQ(ScaleTexts(),
              QStringList({"4.55", "6.26", "8.34", "11.51", "22.24", "31.28", "44.49"}));
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(SizePage, BackConversionRefreshesTheOtherScalesAndKeepsTheEditedOne)
{
    Type(m_form->gedi, QStringLiteral("10"));
    // 10 × 22.5 gives 225, and the others are divided from it again, 225 / 220 as 1.02; G keeps
    // 10, without trailing zeros.
    PressEnter(m_form->gedi);
    EXPECT_EQ(m_form->orig->text(), QStringLiteral("225"));
    EXPECT_EQ(ScaleTexts(), QStringList({"1.02", "1.41", "1.88", "2.59", "5", "7.03", "10"}));
}

TEST_F(SizePage, ModifiersDoNotMatterForEnter)
{
    Type(m_form->hoedi, QStringLiteral("1"));
    m_form->hoedi->setFocus();
    // Shift+Return still converts H0's 1 into 1 × 87; below, Ctrl with keypad Enter turns N's 10
    // into 1600.
    QTest::keyClick(m_form->hoedi, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(m_form->orig->text(), QStringLiteral("87"));

    Type(m_form->nedi, QStringLiteral("10"));
    QTest::keyClick(m_form->nedi, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(m_form->orig->text(), QStringLiteral("1600"));
}

TEST_F(SizePage, SecondEnterWithTheSameResultRecomputesNothing)
{
    Type(m_form->orig, QStringLiteral("1000"));
    PressEnter(m_form->zedi);
    QSignalSpy origChanges(m_form->orig, &TRxCalcEdit::Change);
    QSignalSpy gChanges(m_form->gedi, &TRxCalcEdit::Change);
    // The second Enter yields 1001 again, so orig's value is unchanged and no field emits Change.
    PressEnter(m_form->zedi);
    EXPECT_EQ(origChanges.count(), 0);
    EXPECT_EQ(gChanges.count(), 0);
    EXPECT_EQ(m_form->orig->text(), QStringLiteral("1001"));
}

TEST_F(SizePage, OtherKeysInAScaleFieldConvertNothing)
{
    Type(m_form->orig, QStringLiteral("1000"));
    Type(m_form->zedi, QStringLiteral("7"));
    // Neither Tab nor Escape converts the 7; only Enter starts a back conversion.
    QTest::keyClick(m_form->zedi, Qt::Key_Tab);
    QTest::keyClick(m_form->zedi, Qt::Key_Escape);
    EXPECT_EQ(m_form->orig->text(), QStringLiteral("1000"));
}

TEST_F(SizePage, AScaleFieldLeftWithoutEnterConvertsNothing)
{
    Type(m_form->orig, QStringLiteral("1000"));
    m_form->zedi->setFocus(Qt::TabFocusReason);
    m_form->zedi->selectAll();
    QTest::keyClicks(m_form->zedi, QStringLiteral("4.50"));
    m_form->nedi->setFocus(Qt::TabFocusReason);
    // Leaving the field reformats 4.50 as 4.5, but orig and N keep the figures they had from 1000.
    EXPECT_EQ(m_form->zedi->text(), QStringLiteral("4.5"));
    EXPECT_EQ(m_form->orig->text(), QStringLiteral("1000"));
    EXPECT_EQ(m_form->nedi->text(), QStringLiteral("6.25"));
}

TEST_F(SizePage, ClearingThePrototypeZeroesEveryScale)
{
    Type(m_form->orig, QStringLiteral("1000"));
    Clear(m_form->orig);
    // An empty prototype reads as zero, which each scale shows as an empty text while still
    // drawing 0.
    EXPECT_EQ(ScaleTexts(), QStringList({"", "", "", "", "", "", ""}));
    EXPECT_EQ(m_form->zedi->DrawnText(), QStringLiteral("0"));
}

TEST_F(SizePage, NegativeSizesKeepTheirSign)
{
    // -160 / 160 is exactly -1, and -160 / 220 is -0.727, rounded to -0.73.
    Type(m_form->orig, QStringLiteral("-160"));
    EXPECT_EQ(m_form->nedi->text(), QStringLiteral("-1"));
    EXPECT_EQ(m_form->zedi->text(), QStringLiteral("-0.73"));
}

TEST_F(SizePage, ALoneMinusReadsAsZero)
{
    // A lone minus yields zero scales without reporting an error.
    Type(m_form->orig, QStringLiteral("-"));
    EXPECT_EQ(ScaleTexts(), QStringList({"", "", "", "", "", "", ""}));
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(SizePage, OverflowInABackConversionLeavesThePrototypeAlone)
{
    Type(m_form->orig, QStringLiteral("1000"));
    Clear(m_form->gedi);
    // Multiplying 1e4932 by G's 22.5 overflows, so the error is reported once and neither orig nor
    // Z is written.
    QTest::keyClicks(m_form->gedi, QStringLiteral("1e4932"));
    PressEnter(m_form->gedi);
    ASSERT_EQ(m_errors, QStringList({QStringLiteral("Überlauf bei Gleitkomma-Operation")}));
    EXPECT_EQ(m_form->orig->text(), QStringLiteral("1000"));
    EXPECT_EQ(m_form->zedi->text(), QStringLiteral("4.55"));
}

TEST_F(SizePage, AThirdDecimalIsRefusedWithABeep)
{
    // The third 5 is refused, so the text stops at 4.55 and one beep sounds.
    Type(m_form->orig, QStringLiteral("4.555"));
    EXPECT_EQ(m_form->orig->text(), QStringLiteral("4.55"));
    EXPECT_EQ(m_beeps, 1);
}

TEST_F(SizePage, CommaLocaleReadsAndWritesWithACommaAndGroupsWithStops)
{
    Fields().SetSeparators({u',', u'.'});
    Type(m_form->orig, QStringLiteral("100000"));
    EXPECT_EQ(m_form->zedi->text(), QStringLiteral("454,55"));
    EXPECT_EQ(m_form->gedi->DrawnText(), QStringLiteral("4.444,44"));
    Clear(m_form->orig);
    // A typed full stop enters the decimal comma, and 12.5 / 160 = 0.078 shows as 0,08.
    Type(m_form->orig, QStringLiteral("12.5"));
    EXPECT_EQ(m_form->orig->text(), QStringLiteral("12,5"));
    EXPECT_EQ(m_form->nedi->text(), QStringLiteral("0,08"));
}

TEST_F(SizePage, AcceptedCalculatorResultConvertsOnce)
{
    m_form->orig->setFocus(Qt::TabFocusReason);
    QSignalSpy changes(m_form->orig, &TRxCalcEdit::Change);
    // Alt+Down opens the calculator. Keys go to it without a Change until Return accepts 32, which
    // converts once and gives I 32 / 32 = 1.
    QTest::keyClick(m_form->orig, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(m_form->orig->IsCalculatorOpen());
    QTest::keyClicks(m_form->orig, QStringLiteral("8*4"));
    EXPECT_EQ(changes.count(), 0);
    QTest::keyClick(m_form->orig, Qt::Key_Return);
    EXPECT_FALSE(m_form->orig->IsCalculatorOpen());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(m_form->orig->text(), QStringLiteral("32"));
    EXPECT_EQ(m_form->iedi->text(), QStringLiteral("1"));
}

TEST_F(SizePage, EnterWhileTheCalculatorIsOpenConvertsTheOldTextFirst)
{
    Type(m_form->orig, QStringLiteral("1000"));
    m_form->zedi->setFocus(Qt::TabFocusReason);
    QTest::keyClick(m_form->zedi, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(m_form->zedi->IsCalculatorOpen());
    QTest::keyClicks(m_form->zedi, QStringLiteral("*2"));
    // Return first converts the old 4.55 into 1001, then the calculator writes 4.55 × 2. The next
    // Enter converts 9.1 × 220 = 2002.
    QTest::keyClick(m_form->zedi, Qt::Key_Return);
    // The back conversion saw 4.55; the calculator then wrote 9.1.
    EXPECT_EQ(m_form->orig->text(), QStringLiteral("1001"));
    EXPECT_EQ(m_form->zedi->text(), QStringLiteral("9.1"));
    PressEnter(m_form->zedi);
    EXPECT_EQ(m_form->orig->text(), QStringLiteral("2002"));
}
