/*
 * Tests the calculator popup of a numeric field. The static Placement() is checked against a fixed
 * 800 x 600 screen. The live popup is then driven through the FieldFixture window: its button
 * grid, typing that shows in the field without a Change(), the ways of accepting and of
 * cancelling, the error state, and the order of KeyDown() against the result. Each Calculator test
 * starts with open(), which enters the field, puts the starting text in past the gate and clears
 * the record before dropping down, so events holds only what the popup causes.
 */
#include "PopupCalculator.h"

#include "FieldFixture.h"

#include <QAbstractButton>
#include <QScreen>
#include <QToolButton>

using ruvello::Extended;
using ruvello::PopupCalculator;
using namespace ruvello::literals;
using ruvello::TRxCalcEdit;

namespace {

using fieldtests::PrintTo;

// --- Placement ------------------------------------------------------------

struct PlacementCase
{
    const char* name;
    QRect anchor;
    QPoint expected;
};

class Placement : public ::testing::TestWithParam<PlacementCase>
{
};

// Only the pure placement rule is tested here, so no widget or fixture is needed, just an anchor
// rectangle in screen coordinates.
TEST_P(Placement, UnderTheFieldRightAlignedAboveWhenNoRoomKeptOnScreen)
{
    const QRect screen(0, 0, 800, 600);
    const PlacementCase& c = GetParam();
    const QRect placed = PopupCalculator::Placement(c.anchor, QSize(104, 127), screen);
    EXPECT_EQ(placed.topLeft(), c.expected);
    EXPECT_EQ(placed.size(), QSize(104, 127));
}

// Worked numbers for the cases: an anchor at x 224, 121 wide, ends at 344, so a right-aligned
// 104-wide popup starts at 241. An anchor at y 452, 21 high, puts the popup at 473, whose last row
// is 599 and still on screen. At 453 the popup would end at 600, so it goes above, at 453 - 127 =
// 326. At x -50 it would start at -33 and is clamped to 0. At x 750 it is clamped to 800 - 104 =
// 696. An anchor reaching y 560 leaves no room below, and above would be -67, so it is clamped to
// 0.
INSTANTIATE_TEST_SUITE_P(
    Popup, Placement,
    ::testing::Values(
        // 121 x 21 fields; the popup is 104 x 127
        PlacementCase{"Below", QRect(224, 40, 121, 21), QPoint(241, 61)},
        PlacementCase{"LastRowThatFitsBelow", QRect(224, 452, 121, 21), QPoint(241, 473)},
        PlacementCase{"AboveWhenNoRoomBelow", QRect(224, 453, 121, 21), QPoint(241, 326)},
        PlacementCase{"ClampedToTheLeftEdge", QRect(-50, 40, 121, 21), QPoint(0, 61)},
        PlacementCase{"ClampedToTheRightEdge", QRect(750, 40, 121, 21), QPoint(696, 61)},
        PlacementCase{"ClampedToTheTopWhenNoRoomEither", QRect(224, 60, 121, 500), QPoint(241, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The popup and its buttons --------------------------------------------

class Calculator : public FieldFixture
{
protected:
    // The start text goes in past the gate so that texts the typing rule would refuse, such as an
    // empty one, can still open the popup. The popup may come back null, so callers assert on it.
    PopupCalculator* open(const QString& startText)
    {
        enter(field);
        fieldtests::PutPastTheGate(field, startText);
        events.clear();
        field->DropDown();
        // The popup is looked up as a child of the field, which is where these tests expect
        // DropDown() to put it.
        auto* popup = field->findChild<PopupCalculator*>();
        EXPECT_TRUE(popup != nullptr && popup->isVisible());
        EXPECT_TRUE(field->IsCalculatorOpen());
        return popup;
    }

    // Matches the label exactly. On a miss it records a failure that does not stop the test and
    // returns null, so the caller's ASSERT_NE is what ends the test.
    QAbstractButton* button(PopupCalculator* popup, const QString& label)
    {
        for (auto* candidate : popup->findChildren<QAbstractButton*>()) {
            if (candidate->text() == label)
                return candidate;
        }
        ADD_FAILURE() << "no button " << label.toStdString();
        return nullptr;
    }

    // Keys as the window system delivers them: to the active popup.
    void typeToPopup(const QString& keys)
    {
        QTest::keyClicks(QApplication::activePopupWidget(), keys);
    }
};

TEST_F(Calculator, HasNineteenButtonsInTheirRowsUnderTheField)
{
    // Comma decimals are set so the decimal button must read "," and not ".".
    fields().SetSeparators({u',', u'.'});
    PopupCalculator* popup = open(QStringLiteral("12"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->size(), QSize(104, 127));
    const QRect fieldRect(field->mapToGlobal(QPoint(0, 0)), field->size());
    // QRect's right() and bottom() are inclusive, so the popup's top is one pixel past the field's
    // bottom.
    EXPECT_EQ(popup->geometry().right(), fieldRect.right());
    EXPECT_EQ(popup->geometry().top(), fieldRect.bottom() + 1);

    const QStringList rows[] = {{"7", "8", "9", "/"},
                                {"4", "5", "6", "*"},
                                {"1", "2", "3", "-"},
                                {"0", ",", QString(u'\u00B1'), "+"},
                                {"C", "<-", "="}};
    // The rows hold 4 + 4 + 4 + 4 + 3 = 19 labels. The second count below shows that the popup has
    // no buttons outside these rows.
    int buttons = 0;
    int previousTop = -1;
    for (const QStringList& row : rows) {
        int previousRight = -1;
        const int top = button(popup, row.front())->y();
        EXPECT_GT(top, previousTop);
        for (const QString& label : row) {
            QAbstractButton* b = button(popup, label);
            ASSERT_NE(b, nullptr);
            ++buttons;
            EXPECT_EQ(b->y(), top) << label.toStdString();
            // Within a row each button must start right of the previous one's inclusive right
            // edge, so no two buttons overlap.
            EXPECT_GT(b->x(), previousRight) << label.toStdString();
            EXPECT_EQ(b->size(), QSize(label == "=" ? 46 : 21, 21)) << label.toStdString();
            EXPECT_TRUE(popup->rect().contains(b->geometry())) << label.toStdString();
            EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
            previousRight = b->geometry().right();
        }
        previousTop = top;
    }
    EXPECT_EQ(buttons, 19);
    EXPECT_EQ(popup->findChildren<QAbstractButton*>().size(), 19);
}

TEST_F(Calculator, OpensFromTheFieldsTextAndShowsItsDisplayWithoutChange)
{
    PopupCalculator* popup = open(QStringLiteral("12"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(field->text(), "12");
    // "+3" begins a new operand, so the display, and with it the field's text, shows 3. "<-" then
    // removes that digit and leaves 0.
    typeToPopup(QStringLiteral("+3"));
    EXPECT_EQ(field->text(), "3");
    button(popup, "<-")->click();
    EXPECT_EQ(field->text(), "0");
    EXPECT_TRUE(events.filter("Change").isEmpty());
    EXPECT_EQ(field->Value(), 12.0_ext); // a read while open sees the text from before
}

struct AcceptCase
{
    const char* name;
    const char* keys; // typed into the popup after "2*3"
    Qt::Key key;      // then pressed, unless Qt::Key_unknown
    const char* result;
};

class Accepting : public Calculator, public ::testing::WithParamInterface<AcceptCase>
{
};

TEST_P(Accepting, PutsTheResultInTheFieldWithOneChange)
{
    const AcceptCase& c = GetParam();
    PopupCalculator* popup = open(QStringLiteral("2"));
    ASSERT_NE(popup, nullptr);
    // Every case types "*3" after the start text "2". Only Key_Down is pressed with Alt, since
    // Alt+Down is the accept key and a plain Down would be another key.
    typeToPopup(QStringLiteral("*3") + QString::fromUtf8(c.keys));
    if (c.key != Qt::Key_unknown)
        QTest::keyClick(popup, c.key, c.key == Qt::Key_Down ? Qt::AltModifier : Qt::NoModifier);
    EXPECT_FALSE(field->IsCalculatorOpen());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(field->text(), QString::fromUtf8(c.result));
    EXPECT_EQ(events.filter("Change"), QStringList("Change field " + QString::fromUtf8(c.result)));
    EXPECT_EQ(beeps, 0);
}

// Worked results: 2*3 gives 6. "+50%" adds 50% of 6, giving 9. Q takes the root of the operand 3,
// and = gives 2 * 1.7320508... = 3.46410161513775. "_" makes the operand -3, R makes it -1/3, and
// = gives -0.666666666666667.
INSTANTIATE_TEST_SUITE_P(
    Popup, Accepting,
    ::testing::Values(AcceptCase{"Enter", "", Qt::Key_Return, "6"},
                      AcceptCase{"KeypadEnter", "", Qt::Key_Enter, "6"},
                      AcceptCase{"EqualsKey", "=", Qt::Key_unknown, "6"},
                      AcceptCase{"AltDownCompletesThePendingOperation", "", Qt::Key_Down, "6"},
                      AcceptCase{"Percent", "+50%", Qt::Key_unknown, "9"},
                      AcceptCase{"SquareRootThenEquals", "Q=", Qt::Key_unknown, "3.46410161513775"},
                      AcceptCase{"ReciprocalAndSign", "_R=", Qt::Key_unknown,
                                 "-0.666666666666667"}),
    [](const auto& info) { return std::string(info.param.name); });

// 6 * 1 is again "6", so accepting writes the same text and the record must hold no Change().
TEST_F(Calculator, ResultWithTheSameTextRaisesNoChange)
{
    PopupCalculator* popup = open(QStringLiteral("6"));
    ASSERT_NE(popup, nullptr);
    typeToPopup(QStringLiteral("*1="));
    EXPECT_EQ(field->text(), "6");
    EXPECT_TRUE(events.filter("Change").isEmpty());
}

TEST_F(Calculator, ButtonsAndTheFieldsButtonAccept)
{
    // An empty start text, which only the gate bypass in open() can give.
    PopupCalculator* popup = open(QString());
    ASSERT_NE(popup, nullptr);
    button(popup, "9")->click();
    button(popup, "=")->click();
    EXPECT_EQ(field->text(), "9");

    auto* fieldButton = field->findChild<QToolButton*>();
    fieldButton->click(); // opens
    ASSERT_TRUE(field->IsCalculatorOpen());
    button(popup, "+")->click();
    button(popup, "1")->click();
    // While open, a press on the field's button goes to the popup, which accepts.
    const QPoint onButton = fieldButton->mapTo(window.get(), fieldButton->rect().center());
    // The click goes to the window handle at the button's position, as a real press does, so it
    // meets the popup's grab and not the button.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, onButton);
    EXPECT_FALSE(field->IsCalculatorOpen());
    EXPECT_EQ(field->text(), "10");
    EXPECT_EQ(events.filter("Change"), QStringList({"Change field 9", "Change field 10"}));
}

struct CancelCase
{
    const char* name;
    void (*cancel)(Calculator&, PopupCalculator*);
};

class Cancelling : public Calculator, public ::testing::WithParamInterface<CancelCase>
{
};

TEST_P(Cancelling, LeavesTheTextAsItWasWithoutChange)
{
    // Cancelling after "*2" must bring back "4.5" and not the shown 9.
    PopupCalculator* popup = open(QStringLiteral("4.5"));
    ASSERT_NE(popup, nullptr);
    typeToPopup(QStringLiteral("*2"));
    GetParam().cancel(*this, popup);
    EXPECT_FALSE(field->IsCalculatorOpen());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(field->text(), "4.5");
    EXPECT_TRUE(events.filter("Change").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Popup, Cancelling,
                         ::testing::Values(CancelCase{"Escape",
                                                      [](Calculator&, PopupCalculator* popup) {
                                                          QTest::keyClick(popup, Qt::Key_Escape);
                                                      }},
                                           CancelCase{"MousePressElsewhere",
                                                      [](Calculator& test, PopupCalculator*) {
                                                          // The window point lies right of both fields and of
                                                          // the popup below the first one.
                                                          QTest::mouseClick(
                                                              test.window->windowHandle(),
                                                              Qt::LeftButton, {}, QPoint(280, 110));
                                                      }},
                                           CancelCase{"FocusMovesAway",
                                                      [](Calculator& test, PopupCalculator*) {
                                                          test.other->setFocus(
                                                              Qt::OtherFocusReason);
                                                      }},
                                           CancelCase{"Tab",
                                                      [](Calculator& test, PopupCalculator* popup) {
                                                          QTest::keyClick(popup, Qt::Key_Tab);
                                                          EXPECT_TRUE(test.other->hasFocus());
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Calculator, ErrorBeepsAndThenTakesOnlyClear)
{
    PopupCalculator* popup = open(QStringLiteral("1"));
    ASSERT_NE(popup, nullptr);
    // 1/0 shows "Error", beeps once and keeps the popup open. The "5", the "+" and Alt+Down are
    // each refused with a beep, giving 4. Only "C" clears the error, and the 7 after it is taken
    // without a beep.
    typeToPopup(QStringLiteral("/0"));
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(field->text(), "Error");
    EXPECT_TRUE(field->IsCalculatorOpen()) << "an error is not a result";
    EXPECT_EQ(beeps, 1);
    typeToPopup(QStringLiteral("5+"));
    QTest::keyClick(popup, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(field->text(), "Error");
    EXPECT_EQ(beeps, 4);
    typeToPopup(QStringLiteral("C7"));
    EXPECT_EQ(field->text(), "7");
    EXPECT_EQ(beeps, 4);
    EXPECT_TRUE(events.filter("Change").isEmpty());
}

TEST_F(Calculator, UnknownKeyBeeps)
{
    PopupCalculator* popup = open(QStringLiteral("1"));
    ASSERT_NE(popup, nullptr);
    // A letter is no calculator key, so it beeps and the display keeps the "1".
    typeToPopup(QStringLiteral("x"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(field->text(), "1");
}

TEST_F(Calculator, EnterWhileOpenRaisesKeyDownFromTheTextBeforeTheResult)
{
    // The window's back conversion: the scale field's Enter assigns the
    // prototype field, whose change rewrites the scale field.
    QList<Extended> valuesSeen;
    // Mirrors a two-way conversion. Enter on this field writes ten times its value to other.
    // Other's Change() writes a quarter of its own value back to this field.
    QObject::connect(field, &TRxCalcEdit::KeyDown, field, [&](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return) {
            valuesSeen << field->Value();
            other->SetValue(field->Value() * 10);
        }
    });
    QObject::connect(other, &TRxCalcEdit::Change, other,
                     [this] { field->SetValue(other->Value() / 4); });
    PopupCalculator* popup = open(QStringLiteral("2"));
    ASSERT_NE(popup, nullptr);
    typeToPopup(QStringLiteral("*3"));
    events.clear();
    // Through the window system, as a real keystroke arrives.
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    ASSERT_EQ(valuesSeen.size(), 1);
    EXPECT_EQ(valuesSeen.front(), 2.0_ext) << "the text before the calculator";
    EXPECT_EQ(events, QStringList({"KeyDown field 1000004", "Change other 20", "Change field 6"}));
    EXPECT_FALSE(field->IsCalculatorOpen());
    EXPECT_EQ(field->Value(), 6.0_ext);
    EXPECT_EQ(other->text(), "20");
}

TEST_F(Calculator, AltDownOpensAndAcceptsAfterKeyDown)
{
    enter(field);
    type(QStringLiteral("8"));
    events.clear();
    // Alt+Down both opens and accepts, and each press raises its own KeyDown(). 1000015 is
    // Qt::Key_Down in hex.
    QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(field->IsCalculatorOpen());
    typeToPopup(QStringLiteral("+1"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(field->IsCalculatorOpen());
    EXPECT_EQ(events.filter("KeyDown field 1000015").size(), 2);
    EXPECT_EQ(events.filter("Change"), QStringList("Change field 9"));
    EXPECT_EQ(events.filter("KeyDown").last(), "KeyDown field 1000015");
    // The one Change(), with 8 + 1 = 9, must come after the second KeyDown().
    EXPECT_TRUE(events.last().startsWith("Change")) << "accepted after the key-down event";
}

TEST_F(Calculator, HidingTheFieldCancels)
{
    PopupCalculator* popup = open(QStringLiteral("3"));
    ASSERT_NE(popup, nullptr);
    typeToPopup(QStringLiteral("9"));
    // Hiding the field closes the popup and drops the typed digit, so the field keeps "3".
    field->hide();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(field->text(), "3");
}

} // namespace
