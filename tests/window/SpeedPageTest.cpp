#include "FigureLabel.h"
#include "LocaleSeparators.h"
#include "TRxCalcEdit.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QTest>

using namespace ruvello;

using SpeedPage = WindowFixture;

struct SpeedCase
{
    const char* typed;
    QStringList figures; // Z, N, TT, H0, 0, 1, G
};

// Rows are listed by what is typed, not as bytes.
void PrintTo(const SpeedCase& row, std::ostream* out)
{
    *out << '"' << row.typed << '"';
}

class SpeedTable : public WindowFixture, public ::testing::WithParamInterface<SpeedCase>
{
};

// Worked out by hand from the scale factors; 5.4 and 36 hit exact halves.
INSTANTIATE_TEST_SUITE_P(
    KilometresPerHour, SpeedTable,
    ::testing::Values(SpeedCase{"1", {"0.1", "0.2", "0.2", "0.3", "0.6", "0.9", "1.2"}},
                      SpeedCase{"5.4", {"0.7", "0.9", "1.3", "1.7", "3.3", "4.7", "6.7"}},
                      SpeedCase{"36", {"4.5", "6.3", "8.3", "11.5", "22.2", "31.3", "44.4"}},
                      SpeedCase{"100", {"12.6", "17.4", "23.1", "31.9", "61.7", "86.8", "123.5"}},
                      SpeedCase{"160", {"20.2", "27.8", "37.0", "51.1", "98.8", "138.9", "197.5"}},
                      SpeedCase{"-10", {"-1.3", "-1.7", "-2.3", "-3.2", "-6.2", "-8.7", "-12.3"}},
                      SpeedCase{"-0.1", {"-0.0", "-0.0", "-0.0", "-0.0", "-0.1", "-0.1", "-0.1"}},
                      SpeedCase{"-", {"-0.0", "-0.0", "-0.0", "-0.0", "-0.0", "-0.0", "-0.0"}}));

TEST_P(SpeedTable, TypedSpeedShowsEveryScale)
{
    Type(m_form->origed, QString::fromLatin1(GetParam().typed));
    EXPECT_EQ(SpeedFigures(), GetParam().figures);
}

TEST_F(SpeedPage, FiguresFollowEachKeystroke)
{
    Type(m_form->origed, QStringLiteral("1"));
    EXPECT_EQ(m_form->Ged->text(), QStringLiteral("1.2"));
    QTest::keyClick(m_form->origed, Qt::Key_0);
    EXPECT_EQ(SpeedFigures(), QStringList({"1.3", "1.7", "2.3", "3.2", "6.2", "8.7", "12.3"}));
}

TEST_F(SpeedPage, ClearingShowsZeroEverywhere)
{
    Type(m_form->origed, QStringLiteral("100"));
    Clear(m_form->origed);
    EXPECT_EQ(SpeedFigures(), QStringList({"0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0"}));
}

TEST_F(SpeedPage, FiguresKeepAFullStopInACommaLocale)
{
    LocaleSeparators::Set({u',', u'.'});
    Type(m_form->origed, QStringLiteral("12,5"));
    EXPECT_EQ(m_form->origed->text(), QStringLiteral("12,5"));
    EXPECT_EQ(m_form->Zed->text(), QStringLiteral("1.6"));
}

TEST_F(SpeedPage, HugeSpeedsUseTheExponentForm)
{
    Type(m_form->origed, QStringLiteral("1e40"));
    EXPECT_EQ(m_form->Zed->text(), QStringLiteral(" 1.3E+0039"));
    EXPECT_EQ(m_form->Ged->text(), QStringLiteral(" 1.2E+0040"));
}

TEST_F(SpeedPage, OverflowStopsAtTheFirstScaleThatOverflows)
{
    Type(m_form->origed, QStringLiteral("100"));
    Clear(m_form->origed);
    m_errors.clear();
    QTest::keyClicks(m_form->origed, QStringLiteral("1e4932"));
    ASSERT_EQ(m_errors, QStringList({QStringLiteral("Überlauf bei Gleitkomma-Operation")}));
    // Only G's factor exceeds 1: the six before it are updated, G keeps its old figure.
    EXPECT_EQ(m_form->Zed->text(), QStringLiteral(" 1.3E+4931"));
    EXPECT_EQ(m_form->Ied->text(), QStringLiteral(" 8.7E+4931"));
    EXPECT_EQ(m_form->Ged->text(), QStringLiteral(" 1.2E+0493"));
}

TEST_F(SpeedPage, FiguresAlignOnTheRightAndDescribeThemselves)
{
    Type(m_form->origed, QStringLiteral("160"));
    for (FigureLabel* figure : {m_form->Zed, m_form->Ged}) {
        EXPECT_EQ(figure->geometry().right() + 1, 266);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(figure);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Description), figure->text());
    }
    EXPECT_EQ(m_form->Zed->accessibleName(), QStringLiteral("Z speed"));
    EXPECT_EQ(m_form->HOed->accessibleName(), QStringLiteral("H0 speed"));
}
