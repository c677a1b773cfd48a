/*
 * Drives the field through keys, clipboard, drag and drop, focus and painting, and checks the
 * events, beeps, errors, text and value the fixture collects. Tests focus with enter and key in
 * text with type, then compare event strings that record each KeyDown with its Qt key code in
 * hexadecimal and each Change with the text at that moment. Groups cover when Change and KeyDown
 * are raised, the per-key typing rule, paste and drop, what entering and leaving do to the text,
 * how it is drawn, and the accessible value and locale change.
 */
#include "FieldFixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QWindow>

using ruvello::Extended;
using ruvello::Separators;
using namespace ruvello::literals;
using ruvello::TRxCalcEdit;

namespace {

using fieldtests::PrintTo;

class Field : public FieldFixture
{
};

// --- Change and KeyDown ---------------------------------------------------

TEST_F(Field, TypingRaisesKeyDownThenChangeForEachKey)
{
    enter(field);
    type(QStringLiteral("10"));
    // Qt::Key_1 is 0x31 and Qt::Key_0 is 0x30, shown in hexadecimal; each key's KeyDown comes
    // before the Change its character causes.
    EXPECT_EQ(events, QStringList({"KeyDown field 31", "Change field 1", "KeyDown field 30",
                                   "Change field 10"}));
    EXPECT_EQ(field->Value(), 10.0_ext);
    EXPECT_EQ(beeps, 0);
}

TEST_F(Field, EditingKeysRaiseChangeAndAreNotFiltered)
{
    enter(field);
    type(QStringLiteral("1e5"));
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Delete); // deleting may leave text that does not parse
    EXPECT_EQ(field->text(), "e5");
    // Ctrl+Z undoes the delete, bringing back 1e5 with its own Change.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "1e5");
    field->selectAll();
    // Ctrl+X on the whole selection cuts the text to empty.
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "");
    QTest::keyClick(field, Qt::Key_Backspace); // nothing left: no change
    // Six Change events: three while typing, then delete, undo and cut; the Backspace on the empty
    // text adds none.
    EXPECT_EQ(events.filter("Change"),
              QStringList({"Change field 1", "Change field 1e", "Change field 1e5",
                           "Change field e5", "Change field 1e5", "Change field "}));
    EXPECT_EQ(beeps, 0);
}

TEST_F(Field, EnterIsReportedThenSwallowed)
{
    enter(field);
    type(QStringLiteral("7"));
    events.clear();
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
    // 0x1000004 is Qt::Key_Return and 0x1000005 Qt::Key_Enter; both reach KeyDown and neither
    // alters the text.
    EXPECT_EQ(events, QStringList({"KeyDown field 1000004", "KeyDown field 1000005"}));
    EXPECT_EQ(field->text(), "7");
    EXPECT_EQ(beeps, 0);
}

TEST_F(Field, TabIsReportedBeforeTheFocusMoves)
{
    // Records whether the field still has the focus at the moment KeyDown is raised.
    QObject::connect(field, &TRxCalcEdit::KeyDown, field, [this] {
        events << QStringLiteral("focus on field: %1").arg(field->hasFocus());
    });
    enter(field);
    QTest::keyClick(field, Qt::Key_Tab);
    // 0x1000001 is Qt::Key_Tab; the handler saw the field still focused.
    EXPECT_EQ(events, QStringList({"KeyDown field 1000001", "focus on field: 1"}));
    // Only after KeyDown has run does the focus reach the other field.
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(Field, AssignmentRaisesChangeOnlyWhenTheTextChanges)
{
    // 4.545454 is shown rounded to two decimals, 4.55.
    field->SetValue(4.545454_ext);
    EXPECT_EQ(events, QStringList({"Change field 4.55"})); // the new text, before SetValue returns
    field->SetValue(4.545454_ext);                         // equal value
    // 4.5461 also rounds to 4.55, so neither this nor the equal value raises Change.
    field->SetValue(4.5461_ext);                           // other value, same text
    EXPECT_EQ(events.size(), 1);
    EXPECT_EQ(field->Value(), 4.55_ext); // reads go through the text
    // Zero is shown as an empty text, which still counts as a change from 4.55.
    field->SetValue(0);
    EXPECT_EQ(events.last(), "Change field ");
    EXPECT_EQ(events.size(), 2);
}

TEST_F(Field, AssignmentFromInsideKeyDownReentersThroughTheOtherFieldsChange)
{
    // The window's back conversion: Enter in a scale field assigns the
    // prototype field, whose change handler rewrites the scale field.
    QObject::connect(field, &TRxCalcEdit::KeyDown, field, [this](int key, Qt::KeyboardModifiers) {
        // On Return the other field gets field * 220, and the other's Change sets this field to
        // that / 160.
        if (key == Qt::Key_Return)
            other->SetValue(field->Value() * 220);
        events << QStringLiteral("KeyDown handler done");
    });
    QObject::connect(other, &TRxCalcEdit::Change, other,
                     [this] { field->SetValue(other->Value() / 160); });
    enter(field);
    type(QStringLiteral("4.55"));
    events.clear();
    QTest::keyClick(field, Qt::Key_Return);
    // The nested Change events come before the handler finishes: 4.55 * 220 = 1001, and 1001 / 160
    // = 6.25625, shown as 6.26.
    EXPECT_EQ(events, QStringList({"KeyDown field 1000004", "Change other 1001",
                                   "Change field 6.26", "KeyDown handler done"}));
    EXPECT_EQ(field->text(), "6.26");
    events.clear();
    QTest::keyClick(field, Qt::Key_Return); // 6.26 * 220 = 1377.2: converts again
    EXPECT_EQ(other->text(), "1377.2");
    // 1377.2 / 160 = 8.6075, shown as 8.61.
    EXPECT_EQ(field->text(), "8.61");
}

TEST_F(Field, EscapeRestoresTheHeldValueAndSelectsAll)
{
    // 4.55 becomes the held value that Escape returns to.
    field->SetValue(4.545454_ext);
    enter(field);
    field->setCursorPosition(4);
    // With the caret at the end, two backspaces delete both 5s and the 1 follows the point, giving
    // 4.1.
    type(QStringLiteral("\b\b1"));
    EXPECT_EQ(field->text(), "4.1");
    events.clear();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->text(), "4.55");
    EXPECT_EQ(field->selectedText(), "4.55");
    QTest::keyClick(field, Qt::Key_Escape); // same text again: no change
    // 0x1000000 is Qt::Key_Escape; the second Escape raises only KeyDown, as the text is already
    // 4.55.
    EXPECT_EQ(events,
              QStringList({"KeyDown field 1000000", "Change field 4.55", "KeyDown field 1000000"}));
}

// --- Typing rule ----------------------------------------------------------

struct TypingCase
{
    const char* name;
    Separators separators;
    const char* start;
    int cursor; // -1: all selected
    const char* typed;
    const char* expected;
    // How many beeps typing the row's keys must cause; each refused key beeps once.
    int beeps;
};

class Typing : public FieldFixture, public ::testing::WithParamInterface<TypingCase>
{
};

// ThirdDecimalRefused, for example: with 4.55 and the caret at 4, typing 5 would make a third
// decimal, so the text stays and one beep sounds; ThirdDecimalAfterExponent shows digits after an
// e are not counted as decimals.
TEST_P(Typing, KeepsTheTextANumberWithTwoDecimalsAtMost)
{
    const TypingCase& c = GetParam();
    // Separators are set before anything is put in the field, so every row's keys are judged by
    // its own separators.
    fields().SetSeparators(c.separators);
    enter(field);
    fieldtests::PutPastTheGate(field, QString::fromUtf8(c.start));
    // A cursor of -1 selects the whole text, so the typed keys replace it.
    if (c.cursor < 0)
        field->selectAll();
    else
        field->setCursorPosition(c.cursor);
    // Cleared after setup so that only Change events from the typed keys remain.
    events.clear();
    type(QString::fromUtf8(c.typed));
    EXPECT_EQ(field->text(), QString::fromUtf8(c.expected));
    EXPECT_EQ(beeps, c.beeps);
    // Where a key was refused and the text is unchanged, no Change may have been raised either.
    if (c.beeps > 0 && QString::fromUtf8(c.expected) == QString::fromUtf8(c.start)) {
        EXPECT_TRUE(events.filter("Change").isEmpty()) << "a refused key changed the text";
    }
}

// kEnglish takes '.' for decimals and ',' for grouping; kGerman swaps them.
constexpr Separators kEnglish{u'.', u','};
constexpr Separators kGerman{u',', u'.'};

INSTANTIATE_TEST_SUITE_P(
    Field, Typing,
    ::testing::Values(
        // name                    separators start     cursor typed   expected  beeps
        TypingCase{"ThirdDecimalRefused", kEnglish, "4.55", 4, "5", "4.55", 1},
        TypingCase{"CommaKeyEntersDecimal", kEnglish, "", 0, "4,5", "4.5", 0},
        TypingCase{"FullStopKeyEntersComma", kGerman, "", 0, "4.5", "4,5", 0},
        TypingCase{"SecondDecimalRefused", kEnglish, "4.5", 3, ".", "4.5", 1},
        TypingCase{"BlankInsideRefused", kEnglish, "12", 1, " ", "12", 1},
        TypingCase{"BlankAtEitherEnd", kEnglish, "12", 2, " ", "12 ", 0},
        TypingCase{"LetterRefused", kEnglish, "12", 2, "x", "12", 1},
        TypingCase{"SelectionReplaced", kEnglish, "4.55", -1, "7", "7", 0},
        TypingCase{"DecimalBeforeTwoDigitsRefused", kEnglish, "4555", 1, ".", "4555", 1},
        TypingCase{"ExponentTyped", kEnglish, "", 0, "-1e-5", "-1e-5", 0},
        TypingCase{"ThirdDecimalAfterExponent", kEnglish, "1.25", 4, "e3", "1.25e3", 0},
        TypingCase{"ThousandsSeparatorRefused", kGerman, "1", 1, "'", "1", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A drag arrives at the window, which hands it to the widget under the
// pointer that accepts drops: dropped text would bypass the typing rule.
TEST_F(Field, RefusesDroppedText)
{
    field->SetValue(12);
    events.clear();
    QMimeData dragged;
    dragged.setText(QStringLiteral("x3"));
    // A point 10 pixels into the field at half its height, in window coordinates, so the window
    // routes the drag to the field.
    const QPoint onText = field->mapTo(window.get(), QPoint(10, field->height() / 2));
    QWindow* target = window->windowHandle();
    ASSERT_NE(target, nullptr);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    // Enter, move and drop are sent in the order a real drag delivers them.
    QDragEnterEvent enter(onText, actions, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(onText, actions, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(onText, actions, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Neither the enter nor the drop is accepted, and the refusal is silent: text 12, no events,
    // no beep.
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(field->text(), "12");
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(beeps, 0);
}

// --- Paste ----------------------------------------------------------------

struct PasteKey
{
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class Paste : public FieldFixture, public ::testing::WithParamInterface<PasteKey>
{
protected:
    // Puts the clip on the clipboard and presses the row's paste shortcut.
    void paste(const QString& clip)
    {
        QGuiApplication::clipboard()->setText(clip);
        QTest::keyClick(field, GetParam().key, GetParam().modifiers);
    }
};

TEST_P(Paste, TextThatDoesNotParseIsTakenBackWithABeep)
{
    enter(field);
    type(QStringLiteral("12"));
    events.clear();
    paste(QStringLiteral("x3"));
    // The pasted 12x3 first raises its own Change, then is taken back to 12 with a second Change;
    // the restored text is selected, and errors stays empty.
    EXPECT_EQ(events.filter("Change"), QStringList({"Change field 12x3", "Change field 12"}));
    EXPECT_EQ(field->selectedText(), "12");
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(errors.isEmpty());
}

// Paste is judged only on whether the result parses, so three decimals and grouping, refused when
// typed, are taken with one Change.
TEST_P(Paste, NumberIsTakenEvenWithThreeDecimalsOrGrouping)
{
    enter(field);
    paste(QStringLiteral("1,234.567"));
    EXPECT_EQ(field->text(), "1,234.567");
    EXPECT_EQ(events.filter("Change").size(), 1);
    EXPECT_EQ(beeps, 0);
}

TEST_P(Paste, LongNumberIsKeptWholeAndTypingGoesOn)
{
    enter(field);
    // Longer than QLineEdit's default limit, which would have cut it to zeros.
    paste(QString(40'000, u'0') + u'1');
    EXPECT_EQ(field->text().size(), 40'001);
    // Leading zeros do not count, so 40,000 zeros followed by 1 reads as 1.
    EXPECT_EQ(field->Value(), 1.0_ext);
    field->setCursorPosition(static_cast<int>(field->text().size()));
    // Typing 6 at the end makes the value 16, with no beep.
    type(QStringLiteral("6"));
    EXPECT_EQ(field->Value(), 16.0_ext);
    EXPECT_EQ(beeps, 0);
}

INSTANTIATE_TEST_SUITE_P(Field, Paste,
                         ::testing::Values(PasteKey{"CtrlV", Qt::Key_V, Qt::ControlModifier},
                                           PasteKey{"ShiftInsert", Qt::Key_Insert,
                                                    Qt::ShiftModifier}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Focus ----------------------------------------------------------------

TEST_F(Field, EnteringRebuildsAndSelectsAllWithoutChange)
{
    // Held while the other field has the focus, so entering the field is what is tested.
    field->SetValue(1234.5_ext);
    enter(other);
    events.clear();
    // Entering by keyboard selects the whole rebuilt text.
    enter(field);
    EXPECT_EQ(field->text(), "1234.5");
    EXPECT_EQ(field->selectedText(), "1234.5");
    enter(other);
    // Entering by mouse leaves no selection, and neither entry raises Change.
    field->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(field->hasSelectedText()); // a click places the caret instead
    EXPECT_TRUE(events.isEmpty());
}

struct LeavingCase
{
    const char* name;
    const char* typed;
    // The text expected after leaving, for example 1e3 becomes 1000 and a lone minus becomes empty
    // with value 0.
    const char* text;
    Extended value;
};

class Leaving : public FieldFixture, public ::testing::WithParamInterface<LeavingCase>
{
};

TEST_P(Leaving, ParsesAndRebuildsWithoutChange)
{
    const LeavingCase& c = GetParam();
    field->SetValue(99); // something to be replaced
    enter(field);
    // Entering selected 99, so the typed text replaces it.
    type(QString::fromUtf8(c.typed));
    events.clear();
    // Leaving normalises the text without raising Change or reporting an error.
    enter(other);
    EXPECT_EQ(field->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(field->Value(), c.value);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Field, Leaving,
                         ::testing::Values(LeavingCase{"TrailingZeroDecimal", "5.0", "5", 5.0_ext},
                                           LeavingCase{"TrailingZero", "4.50", "4.5", 4.5_ext},
                                           LeavingCase{"BlanksAndBareSeparator", " 7. ", "7",
                                                       7.0_ext},
                                           LeavingCase{"Exponent", "1e3", "1000", 1000.0_ext},
                                           LeavingCase{"LoneMinus", "-", "", 0.0_ext}),
                         [](const auto& info) { return std::string(info.param.name); });

// Tab is refused before the focus moves; a focus moved from code is taken
// back once that event is over. Both end the same way.
TEST_F(Field, LeavingWithTextThatDoesNotParseKeepsTheFocusAndReports)
{
    // Runs the same checks once leaving by Tab and once by setFocus from code.
    for (const bool byTab : {true, false}) {
        SCOPED_TRACE(byTab ? "Tab" : "setFocus");
        errors.clear();
        field->SetValue(7);
        enter(field);
        // The trailing blank is kept through deletion of the leading 1, leaving e5 followed by a
        // blank.
        type(QStringLiteral("1e5 "));
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_Delete);
        events.clear();
        if (byTab)
            QTest::keyClick(field, Qt::Key_Tab);
        else
            other->setFocus(Qt::TabFocusReason);
        // Lets a focus taken back after the event finish before the checks.
        QCoreApplication::processEvents();
        // One error naming the text trimmed of its blank, while the field still holds e5 with the
        // blank.
        EXPECT_EQ(errors, QStringList({"'e5' ist kein gültiger Gleitkommawert"})); // normalised
        EXPECT_TRUE(field->hasFocus());
        EXPECT_EQ(field->selectedText(), "e5 ");
        // Only the Tab path records Tab's KeyDown (0x1000001); mid(1) drops it for setFocus.
        EXPECT_EQ(events, QStringList({"KeyDown field 1000001"}).mid(byTab ? 0 : 1));
        // Escape returns to the held 7, clearing the text that does not parse.
        QTest::keyClick(field, Qt::Key_Escape); // back to the held value
        EXPECT_EQ(field->text(), "7");
    }
}

TEST_F(Field, TwoFieldsThatDoNotParseNeverHandTheFocusBackAndForth)
{
    // The other field already holds e5, which does not parse either.
    fieldtests::PutPastTheGate(other, QStringLiteral("e5"));
    enter(field);
    type(QStringLiteral("1e5"));
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Delete);
    other->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    // Only one error, for the field being left; the focus stays there and the other field's text
    // is untouched.
    EXPECT_EQ(errors, QStringList({"'e5' ist kein gültiger Gleitkommawert"}));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(other->text(), "e5");
}

TEST_F(Field, CalculatorOfAnotherFieldStaysShutWhileTheTextDoesNotParse)
{
    enter(field);
    type(QStringLiteral("1e5"));
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Delete);
    // Opening another field's calculator would move the focus, so it stays shut while the focused
    // text does not parse, with one error reported.
    other->DropDown();
    QCoreApplication::processEvents();
    EXPECT_FALSE(other->IsCalculatorOpen());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(errors.size(), 1);
}

// --- Look -----------------------------------------------------------------

// The columns of the field's inner area that hold the text's ink.
std::pair<int, int> inkColumns(TRxCalcEdit* edit)
{
    // Reads the field as rendered, button and frame included.
    const QImage image = edit->grab().toImage();
    const QColor text = edit->palette().color(QPalette::Text);
    int first = image.width();
    int last = -1;
    // The margins keep the frame and the right-hand button out of the columns searched.
    for (int x = 3; x < image.width() - 24; ++x) {
        for (int y = 4; y < image.height() - 4; ++y) {
            const QColor pixel = image.pixelColor(x, y);
            // A pixel counts as ink when its lightness is within 100 of the text colour's.
            if (qAbs(pixel.lightness() - text.lightness()) < 100) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    // With no ink found, first stays at the width and last at -1, so first > last.
    return {first, last};
}

TEST_F(Field, DrawsGroupedAndRightAlignedWhileUnfocused)
{
    field->SetValue(1234567.891_ext);
    // The drawn text is grouped while the edit text stays plain, both rounded to 1234567.89.
    EXPECT_EQ(field->DrawnText(), "1,234,567.89");
    EXPECT_EQ(field->text(), "1234567.89");
    field->SetValue(0);
    // Zero is drawn as 0 though the edit text is empty.
    EXPECT_EQ(field->DrawnText(), "0");
    EXPECT_EQ(field->text(), "");

    field->SetValue(5);
    const auto [unfocusedFirst, unfocusedLast] = inkColumns(field);
    enter(field);
    // Deselecting keeps the selection highlight out of the ink found.
    field->deselect();
    const auto [focusedFirst, focusedLast] = inkColumns(field);
    ASSERT_LE(unfocusedFirst, unfocusedLast) << "nothing drawn";
    ASSERT_LE(focusedFirst, focusedLast) << "nothing drawn";
    // Unfocused ink lies in the right half and focused ink in the left half.
    EXPECT_GT(unfocusedFirst, field->width() / 2);
    EXPECT_LT(focusedLast, field->width() / 2);
}

TEST_F(Field, ButtonAtTheRightEndAndTextFits)
{
    auto* button = field->findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);
    // The button is 20 pixels wide and ends within 3 pixels of the field's right edge.
    EXPECT_EQ(button->width(), 20);
    EXPECT_GE(button->x() + button->width(), field->width() - 3);
    EXPECT_FALSE(button->icon().isNull());
    // A disabled pixmap must exist too, so the button still shows an icon when disabled.
    EXPECT_FALSE(button->icon().pixmap(QSize(14, 12), QIcon::Disabled).isNull());

    QStyleOptionFrame panel;
    panel.initFrom(field);
    panel.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, field);
    const QRect inside = field->style()->subElementRect(QStyle::SE_LineEditContents, &panel, field);
    // The style's content area must be at least one line of the field's font tall.
    EXPECT_GE(inside.height(), field->fontMetrics().height()) << "text clipped at 21 pixels";
}

// A click on the button opens the calculator on the text as typed: the
// focus never leaves the field, so nothing rebuilds the text on the way.
TEST_F(Field, ClickOnTheButtonOpensTheCalculatorWithoutTakingTheFocus)
{
    auto* button = field->findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);
    for (TRxCalcEdit* from : {field, other}) {
        SCOPED_TRACE(from == field ? "from the field" : "from the other field");
        enter(from);
        type(QStringLiteral("4.50"), from);
        events.clear();
        QStringList focusedOnTheWay;
        // Records each widget that gets the focus during the click, by object name or else class
        // name.
        const auto recorder =
            QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) {
                if (now == nullptr)
                    focusedOnTheWay << QStringLiteral("nothing");
                else if (now->objectName().isEmpty())
                    focusedOnTheWay << QString::fromLatin1(now->metaObject()->className());
                else
                    focusedOnTheWay << now->objectName();
            });
        // Clicks the button's centre through the window, as a real mouse click arrives.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(window.get(), button->rect().center()));
        QObject::disconnect(recorder);
        EXPECT_TRUE(field->IsCalculatorOpen());
        // From the field no focus change occurs; from the other field only the field itself
        // receives the focus.
        EXPECT_EQ(focusedOnTheWay, from == field ? QStringList() : QStringList({"field"}));
        field->CloseUp(false);
        // The field keeps 4.50 as typed because it never lost the focus; the other field, left for
        // the field, was rebuilt to 4.5.
        EXPECT_EQ(from->text(), from == field ? "4.50" : "4.5");
        EXPECT_TRUE(events.filter("Change").isEmpty());
    }
}

TEST_F(Field, AccessibleTextIsTheEditTextWhichSaysTheValue)
{
    field->setAccessibleName(QStringLiteral("G size"));
    // The accessible Value is the shown text 4444.44, and a non-empty text leaves the description
    // empty.
    field->SetValue(4444.444_ext);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "G size");
    EXPECT_EQ(accessible->text(QAccessible::Value), "4444.44");
    EXPECT_EQ(accessible->text(QAccessible::Description), "");
    enter(field);
    type(QStringLiteral("12345"));
    // While typing, the Value follows the typed text.
    EXPECT_EQ(accessible->text(QAccessible::Value), "12345");
    EXPECT_EQ(accessible->text(QAccessible::Description), "");
}

TEST_F(Field, LocaleChangeRedrawsInTheNewSeparatorsWithoutChange)
{
    field->SetValue(1234.5_ext);
    other->SetValue(2.25_ext);
    enter(other);
    other->setCursorPosition(0);
    // Typing 1 before 2.25 gives 12.25, which the locale change must leave as typed.
    type(QStringLiteral("1"), other); // typing in progress stays as typed
    events.clear();
    // Switches to ',' for decimals and '.' for grouping before each field receives the
    // LocaleChange event.
    fields().SetSeparators({u',', u'.'});
    QEvent localeChange(QEvent::LocaleChange);
    QApplication::sendEvent(field, &localeChange);
    QApplication::sendEvent(other, &localeChange);
    // The unfocused field is rebuilt with the new decimal comma, the typed text stays, and no
    // Change is raised.
    EXPECT_EQ(field->text(), "1234,5");
    EXPECT_EQ(field->accessibleDescription(), "");
    EXPECT_EQ(other->text(), "12.25");
    EXPECT_TRUE(events.isEmpty());
}

} // namespace
