#include "FigureLabel.h"
#include "TRxCalcEdit.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QLabel>
#include <QTabWidget>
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
    Fields().SetSeparators({u',', u'.'});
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
}

// A screen reader reads a label by its name alone, in flat review too: each
// figure's name is the figure as it is seen, between its scale and its unit
// (which are labels of their own), and follows the field.
TEST_F(SpeedPage, FiguresAreNamedByTheFigureAlone)
{
    QStringList names;
    for (const FigureLabel* figure : {m_form->Zed, m_form->HOed, m_form->Ged})
        names << QAccessible::queryAccessibleInterface(const_cast<FigureLabel*>(figure))
                     ->text(QAccessible::Name);
    EXPECT_EQ(names, QStringList({"0.0", "0.0", "0.0"}));
    Type(m_form->origed, QStringLiteral("100"));
    EXPECT_EQ(m_form->Zed->accessibleName(), QStringLiteral("12.6"));
    EXPECT_EQ(m_form->Ged->accessibleName(), QStringLiteral("123.5"));
    // The padded exponent form is spoken without its leading blank.
    Clear(m_form->origed);
    QTest::keyClicks(m_form->origed, QStringLiteral("1e4932"));
    EXPECT_EQ(m_form->Zed->text(), QStringLiteral(" 1.3E+4931"));
    EXPECT_EQ(m_form->Zed->accessibleName(), QStringLiteral("1.3E+4931"));
}

// The labels of the page behind the tabs are laid out only when it is shown:
// by then each must fit its text, the figures flush right at x = 266, even a
// figure whose text changed while the page was hidden.
TEST_F(SpeedPage, LabelsFitTheirTextWhenThePageIsFirstShown)
{
    ASSERT_EQ(m_form->PageControl1->currentWidget(), m_form->TabSheet1);
    m_form->Ged->SetCaption(QStringLiteral(" 1234567.8"));
    m_form->PageControl1->setCurrentWidget(m_form->TabSheet2);
    const QList<QLabel*> labels = m_form->TabSheet2->findChildren<QLabel*>();
    ASSERT_GE(labels.size(), 23);
    for (QLabel* label : labels) {
        EXPECT_TRUE(label->isVisible()) << label->objectName().toStdString();
        EXPECT_EQ(label->size(), label->sizeHint()) << label->objectName().toStdString();
    }
    for (FigureLabel* figure : {m_form->Zed, m_form->Ged})
        EXPECT_EQ(figure->geometry().right() + 1, 266) << figure->objectName().toStdString();
    EXPECT_GT(m_form->Ged->width(), m_form->Zed->width());

    // Hidden again, it catches up the next time it is shown.
    m_form->PageControl1->setCurrentWidget(m_form->TabSheet1);
    m_form->Ged->SetCaption(QStringLiteral("0.0"));
    m_form->PageControl1->setCurrentWidget(m_form->TabSheet2);
    EXPECT_EQ(m_form->Ged->size(), m_form->Zed->size());
    EXPECT_EQ(m_form->Ged->geometry().right() + 1, 266);
}
