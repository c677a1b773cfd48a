/*
 * Checks what the field offers assistive tools through Qt's accessibility interfaces: its role,
 * name and button child, text pieces by boundary kind and offset, attribute runs, caret and
 * selection, character geometry, edits made by a tool, the spoken description and the popup
 * calculator's keys found by name. Each test reads the field through
 * QAccessible::queryAccessibleInterface and compares the answers with the field's own text, caret
 * and the events the fixture records. ask folds each text query into an Answer, so one equality
 * check covers the piece and both offsets. Parameterised suites hold the expected pieces,
 * descriptions and key sequences as tables.
 */
#include "FieldFixture.h"
#include "PopupCalculator.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QSignalSpy>
#include <QToolButton>
#include <array>
#include <map>
#include <vector>

using ruvello::TRxCalcEdit;
using namespace ruvello::literals;

namespace {

using fieldtests::PrintTo;

using Kind = QAccessible::TextBoundaryType;
// The boundary kinds the exhaustive test loops over for every text and offset, in a fixed order so
// that failure traces repeat from run to run.
constexpr std::array kKinds{QAccessible::CharBoundary, QAccessible::WordBoundary,
                            QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
                            QAccessible::LineBoundary};

// Shortcuts shared by every test below; they hold no state and go through Qt on each call instead
// of keeping an interface pointer.
class FieldAccessible : public FieldFixture
{
protected:
    QAccessibleInterface* accessible() const
    {
        return QAccessible::queryAccessibleInterface(field);
    }

    // Dereferences accessible() without a check, so it relies on the field having an interface;
    // IsTheFieldsOwnEditableTextUnderItsName asserts that separately.
    QAccessibleTextInterface* textOf() const { return accessible()->textInterface(); }
};

// What a text call returned: the piece and its offsets.
struct Answer
{
    // start and end form a half-open range, as PrintTo's "[start, end)" shows; -1 in both means
    // the call found no piece.
    QString text;
    int start;
    int end;

    // Defaulted equality compares the text and both offsets, so a wrong offset fails even when the
    // text is right.
    bool operator==(const Answer&) const = default;
};

// Lets googletest print an Answer in failure messages, for example "5" [3, 4) for the last
// character of 4.55.
void PrintTo(const Answer& answer, std::ostream* out)
{
    *out << '"' << answer.text.toStdString() << "\" [" << answer.start << ", " << answer.end << ')';
}

// Selects which of the three QAccessibleTextInterface queries ask makes.
enum class Call
{
    Before,
    At,
    After
};

Answer ask(QAccessibleTextInterface* text, Call call, int offset, Kind kind)
{
    // Both offsets start at -7, a value no query should leave behind, so a query that never writes
    // them fails the comparison instead of passing with stale zeros.
    Answer answer{{}, -7, -7};
    switch (call) {
    case Call::Before:
        answer.text = text->textBeforeOffset(offset, kind, &answer.start, &answer.end);
        break;
    case Call::At:
        answer.text = text->textAtOffset(offset, kind, &answer.start, &answer.end);
        break;
    case Call::After:
        answer.text = text->textAfterOffset(offset, kind, &answer.start, &answer.end);
        break;
    }
    return answer;
}

// The field must present itself as editable, focusable text under the name set with
// setAccessibleName, and must expose both text interfaces that the remaining tests rely on.
TEST_F(FieldAccessible, IsTheFieldsOwnEditableTextUnderItsName)
{
    field->setAccessibleName(QStringLiteral("Z size"));
    QAccessibleInterface* iface = accessible();
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_EQ(iface->text(QAccessible::Name), "Z size");
    EXPECT_TRUE(iface->state().editable);
    EXPECT_TRUE(iface->state().focusable);
    ASSERT_NE(iface->textInterface(), nullptr);
    ASSERT_NE(iface->editableTextInterface(), nullptr);
    // The calculator button is the field's one child, and says what it is.
    ASSERT_EQ(iface->childCount(), 1);
    EXPECT_EQ(iface->child(0)->role(), QAccessible::Button);
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), "Calculator");
}

// One row of the piece table: name becomes the test's suffix, text is put in the field, and
// offset, kind and call go to ask.
struct TextCall
{
    const char* name;
    QString text;
    int offset;
    Kind kind;
    Call call;
    Answer expected;
};

class FieldAccessibleText : public FieldAccessible, public ::testing::WithParamInterface<TextCall>
{
};

// Expected pieces follow Unicode's segmentation: a number with its decimal
// or grouping separators is one word, a sign before it is a word of its own.
INSTANTIATE_TEST_SUITE_P(
    Pieces, FieldAccessibleText,
    ::testing::Values(
        // QLineEdit's interface never returns from this one.
        TextCall{"WordAtTheEnd", "4.55", 4, QAccessible::WordBoundary, Call::At, {"4.55", 0, 4}},
        TextCall{"WordAtTheEndGivenAsMinusOne",
                 "4.55",
                 -1,
                 QAccessible::WordBoundary,
                 Call::At,
                 {"4.55", 0, 4}},
        TextCall{"NoCharacterAtTheEnd", "4.55", 4, QAccessible::CharBoundary, Call::At, {"", 4, 4}},
        TextCall{"LastCharacterBeforeTheEnd",
                 "4.55",
                 4,
                 QAccessible::CharBoundary,
                 Call::Before,
                 {"5", 3, 4}},
        TextCall{"CharacterInside", "4.55", 1, QAccessible::CharBoundary, Call::At, {".", 1, 2}},
        TextCall{"NothingBeforeTheStart",
                 "4.55",
                 0,
                 QAccessible::CharBoundary,
                 Call::Before,
                 {"", -1, -1}},
        TextCall{"NothingAfterTheLastWord",
                 "4.55",
                 1,
                 QAccessible::WordBoundary,
                 Call::After,
                 {"", -1, -1}},
        TextCall{"LineAtTheCaretAfterTyping",
                 "1000",
                 4,
                 QAccessible::LineBoundary,
                 Call::At,
                 {"1000", 0, 4}},
        TextCall{"ParagraphIsTheLine",
                 "1000",
                 2,
                 QAccessible::ParagraphBoundary,
                 Call::At,
                 {"1000", 0, 4}},
        TextCall{"SentenceIsTheNumber",
                 "12,5",
                 2,
                 QAccessible::SentenceBoundary,
                 Call::At,
                 {"12,5", 0, 4}},
        TextCall{
            "SignIsAWordOfItsOwn", "-160", 2, QAccessible::WordBoundary, Call::At, {"160", 1, 4}},
        TextCall{
            "SignBeforeTheNumber", "-160", 3, QAccessible::WordBoundary, Call::Before, {"-", 0, 1}},
        TextCall{
            "NumberAfterTheSign", "-160", 0, QAccessible::WordBoundary, Call::After, {"160", 1, 4}},
        TextCall{
            "ExponentStaysInTheWord", "1e5", 1, QAccessible::WordBoundary, Call::At, {"1e5", 0, 3}},
        TextCall{"EmptyTextHasAnEmptyLine", "", 0, QAccessible::LineBoundary, Call::At, {"", 0, 0}},
        TextCall{"EmptyTextHasNoWordBefore",
                 "",
                 0,
                 QAccessible::WordBoundary,
                 Call::Before,
                 {"", -1, -1}},
        TextCall{
            "BeyondTheEndIsNoPiece", "4.55", 5, QAccessible::WordBoundary, Call::At, {"", -1, -1}},
        TextCall{"FarBeforeTheStartIsNoPiece",
                 "4.55",
                 -3,
                 QAccessible::LineBoundary,
                 Call::At,
                 {"", -1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Offsets -1 and 4 both name the end of 4.55, which is why the two WordAtTheEnd rows expect the
// same piece [0, 4).
TEST_P(FieldAccessibleText, AnswersThePiece)
{
    const TextCall& c = GetParam();
    fieldtests::PutPastTheGate(field, c.text);
    // One comparison checks text and offsets together; on failure both sides are printed through
    // PrintTo.
    EXPECT_EQ(ask(textOf(), c.call, c.offset, c.kind), c.expected);
}

// Offset -2 stands for the caret: with the caret at 1 in 4.55, the character there is "." at [1,
// 2), the same answer as asking at offset 1.
TEST_F(FieldAccessible, MinusTwoIsTheCaret)
{
    fieldtests::PutPastTheGate(field, QStringLiteral("4.55"));
    field->setCursorPosition(1);
    EXPECT_EQ(ask(textOf(), Call::At, -2, QAccessible::CharBoundary), (Answer{".", 1, 2}));
}

// Every offset from before the start to past the end, every kind of piece and
// every direction: each call returns (a call that never does fails by the
// test's time limit) with a piece that is really there, the pieces at
// consecutive places tile the text, and the pieces before and after border
// on the one at the offset.
TEST_F(FieldAccessible, EveryOffsetAndKindAnswersWithPiecesThatTileTheText)
{
    // The texts cover empty, one digit, a decimal, a sign, a lone exponent, sign with exponent,
    // blanks at both ends around a grouping separator, and 2000 digits.
    const QString texts[] = {QString(),
                             QStringLiteral("0"),
                             QStringLiteral("4.55"),
                             QStringLiteral("-160"),
                             QStringLiteral("e5"),
                             QStringLiteral("-1.5E-7"),
                             QStringLiteral(" 12,5 "),
                             QString(2000, u'9')};
    for (const QString& text : texts) {
        fieldtests::PutPastTheGate(field, text);
        const int length = static_cast<int>(text.size());
        // A long text checks only its ends and middle, where the pieces change.
        std::vector<int> offsets;
        // Offsets run from -1 (the end) to length + 1 (past the end). For the 2000-digit text only
        // -1 to 2, 1998 to 2001 and 1000 remain; every shorter text keeps all its offsets.
        for (int offset = -1; offset <= length + 1; ++offset) {
            if (length < 50 || offset < 3 || offset > length - 3 || offset == length / 2)
                offsets.push_back(offset);
        }
        for (Kind kind : kKinds) {
            for (int offset : offsets) {
                // Tags each failure with the first 12 characters, the offset and the kind, so one
                // bad combination can be picked out among thousands.
                SCOPED_TRACE(QStringLiteral("'%1' offset %2 kind %3")
                                 .arg(text.left(12))
                                 .arg(offset)
                                 .arg(kind)
                                 .toStdString());
                std::map<Call, Answer> answers;
                for (Call call : {Call::Before, Call::At, Call::After}) {
                    answers[call] = ask(textOf(), call, offset, kind);
                    const Answer& a = answers[call];
                    // A start of -1 means no piece; then the end must be -1 too and the text
                    // empty, and the range checks below do not apply.
                    if (a.start == -1) {
                        EXPECT_EQ(a.end, -1);
                        EXPECT_TRUE(a.text.isEmpty());
                        continue;
                    }
                    EXPECT_LE(0, a.start);
                    EXPECT_LE(a.start, a.end);
                    EXPECT_LE(a.end, length);
                    // The returned text must be exactly the slice [start, end) of the field's
                    // text, so a piece cannot report offsets that point elsewhere.
                    EXPECT_EQ(a.text, text.mid(a.start, a.end - a.start));
                }
                const Answer& at = answers[Call::At];
                // -1 means the end, so for 4.55 the place is 4; only length + 1 can lie past the
                // end.
                const int place = offset == -1 ? length : offset;
                // Past the end the At query must return no piece, and the border checks are
                // skipped.
                if (place > length) {
                    EXPECT_EQ(at.start, -1);
                    continue;
                }
                ASSERT_NE(at.start, -1);
                EXPECT_LE(at.start, place);
                // The piece must contain the place, except at the end: for 4.55 at place 4, the
                // empty character piece [4, 4) and the word [0, 4) both pass.
                EXPECT_TRUE(place < at.end || place == length);
                // With no piece before, the piece at the offset must start the text; otherwise the
                // piece before must end exactly where it starts, leaving no gap. At the end of
                // 4.55 by character, "5" [3, 4) borders [4, 4).
                if (answers[Call::Before].start != -1) {
                    EXPECT_EQ(answers[Call::Before].end, at.start);
                } else {
                    EXPECT_EQ(at.start, 0);
                }
                // A missing After piece is allowed anywhere; a present one must start where the
                // piece at the offset ends.
                if (answers[Call::After].start != -1) {
                    EXPECT_EQ(answers[Call::After].start, at.end);
                }
            }
            // Walking from piece to piece reads the whole text once.
            if (length < 50) {
                QString walked;
                // Steps from each piece's end to the next; the assertion that the end moves
                // forward stops an empty piece from looping forever. For 4.55 by character the
                // walk reads 4, ., 5, 5.
                for (int offset = 0; offset < length;) {
                    const Answer piece = ask(textOf(), Call::At, offset, kind);
                    ASSERT_GT(piece.end, offset);
                    walked += piece.text;
                    offset = piece.end;
                }
                // Joining the pieces must give the text back, so they neither overlap nor skip
                // characters.
                EXPECT_EQ(walked, text) << "kind " << kind;
            }
        }
    }
}

// A screen reader joins the attribute runs from the start to read the text
// in its languages; a run that ends where it starts cut the last character.
TEST_F(FieldAccessible, OneAttributeRunCoversTheWholeText)
{
    // The texts include one that does not parse and the empty text, whose only offset is 0.
    for (const QString& text : {QStringLiteral("4.55"), QStringLiteral("e5"), QString()}) {
        fieldtests::PutPastTheGate(field, text);
        const int length = static_cast<int>(text.size());
        // The offset runs up to length inclusive, so the end position must still report the full
        // run [0, length).
        for (int offset = 0; offset <= length; ++offset) {
            int start = -7;
            int end = -7;
            const QString attributes = textOf()->attributes(offset, &start, &end);
            // Every offset reports the same single run, from 0 to the text's length.
            EXPECT_EQ(start, 0) << text.toStdString() << " at " << offset;
            EXPECT_EQ(end, length) << text.toStdString() << " at " << offset;
            // Each attribute is name:value, as the AT-SPI bridge splits them.
            for (const QString& attribute : attributes.split(u';', Qt::SkipEmptyParts))
                EXPECT_EQ(attribute.split(u':', Qt::SkipEmptyParts).size(), 2)
                    << attribute.toStdString();
        }
        // One past the end has no run, so both bounds must come back -1.
        int start = 0;
        int end = 0;
        textOf()->attributes(length + 1, &start, &end);
        EXPECT_EQ(start, -1);
        EXPECT_EQ(end, -1);
    }
}

// Caret and selection set through the text interface act on the field itself, read back the same,
// and out-of-range offsets are clamped rather than refused.
TEST_F(FieldAccessible, CaretAndSelectionAreTheFields)
{
    fieldtests::PutPastTheGate(field, QStringLiteral("1000"));
    // Selection 0 from offset 1 to 3 of 1000 covers the middle two zeros.
    textOf()->setSelection(0, 1, 3);
    EXPECT_EQ(field->selectedText(), "00");
    int start = 0;
    int end = 0;
    textOf()->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(1, 3));
    EXPECT_EQ(textOf()->selectionCount(), 1);
    textOf()->removeSelection(0);
    EXPECT_EQ(textOf()->selectionCount(), 0);
    textOf()->setCursorPosition(99); // kept inside the text
    EXPECT_EQ(field->cursorPosition(), 4);
    // Both ends are clamped: -5 to 99 reads the whole 1000, and a start after the end reads
    // nothing.
    EXPECT_EQ(textOf()->text(-5, 99), "1000");
    EXPECT_EQ(textOf()->text(3, 1), "");
}

// Each character's rectangle, probed one pixel inside its top-left corner, maps back to its own
// offset; the characters run left to right, and a point outside the field has no offset.
TEST_F(FieldAccessible, CharacterPlacesReadBackAsTheirOffsets)
{
    // Entered first, so the text is laid out as it is while editing;
    // DrawsGroupedAndRightAlignedWhileUnfocused shows it is drawn elsewhere while unfocused.
    enter(field);
    fieldtests::PutPastTheGate(field, QStringLiteral("12345"));
    for (int offset = 0; offset < 5; ++offset) {
        const QRect place = textOf()->characterRect(offset);
        ASSERT_TRUE(place.isValid()) << offset;
        EXPECT_EQ(textOf()->offsetAtPoint(place.topLeft() + QPoint(1, 1)), offset);
    }
    EXPECT_LT(textOf()->characterRect(0).left(), textOf()->characterRect(4).left());
    // (-5, -5) in field coordinates lies above and to the left of the field.
    EXPECT_EQ(textOf()->offsetAtPoint(field->mapToGlobal(QPoint(-5, -5))), -1);
    // The field's very corner is before the first character, wherever the caret is.
    EXPECT_EQ(field->cursorPosition(), 5);
    EXPECT_EQ(textOf()->offsetAtPoint(field->mapToGlobal(QPoint(0, 0))), 0);
}

// Text a tool puts in is a paste: it raises Change() like one and the result
// must parse. Deleting is open as it is to the Delete key.
TEST_F(FieldAccessible, EditingByAToolFollowsThePasteRule)
{
    QAccessibleEditableTextInterface* edit = accessible()->editableTextInterface();
    fieldtests::PutPastTheGate(field, QStringLiteral("12"));
    // Cleared so that only Change events from the tool's edits are counted.
    events.clear();
    // Inserting ".5" at the end gives 12.5, which parses and is kept.
    edit->insertText(2, QStringLiteral(".5"));
    EXPECT_EQ(field->text(), "12.5");
    // Replacing offsets 0 to 2 with "x" would give x.5, which does not parse: the text stays 12.5
    // and one beep sounds.
    edit->replaceText(0, 2, QStringLiteral("x"));
    EXPECT_EQ(field->text(), "12.5");
    EXPECT_EQ(beeps, 1);
    // Deleting the first character turns 12.5 into 2.5.
    edit->deleteText(0, 1);
    EXPECT_EQ(field->text(), "2.5");
    accessible()->setText(QAccessible::Value, QStringLiteral("-7"));
    EXPECT_EQ(field->text(), "-7");
    // Exactly three Change events: the refused replace raised none.
    EXPECT_EQ(events, QStringList({"Change field 12.5", "Change field 2.5", "Change field -7"}));
    EXPECT_EQ(field->Value(), -7.0L);
}

// While the calculator is open, a tool's insert is refused with a beep, and the text is still
// empty once CloseUp(false) has run.
TEST_F(FieldAccessible, EditingIsRefusedWhileTheCalculatorShowsItsDisplay)
{
    enter(field);
    field->DropDown();
    ASSERT_TRUE(field->IsCalculatorOpen());
    accessible()->editableTextInterface()->insertText(0, QStringLiteral("5"));
    EXPECT_EQ(beeps, 1);
    field->CloseUp(false);
    EXPECT_EQ(field->text(), "");
}

// A screen reader says a field's text and then its description: the
// description holds only what the text leaves unsaid, the zero of an empty
// text, so that the value is said once.
struct DescriptionCase
{
    const char* name;
    // Brings the fixture to the state under test; a plain function pointer, so each row's
    // captureless lambda fits.
    void (*reach)(FieldFixture&);
    // Expected accessible Value; spoken is the expected Description.
    const char* text;
    const char* spoken; // the description as speech has it, blanks skipped
};

class FieldDescription : public FieldAccessible,
                         public ::testing::WithParamInterface<DescriptionCase>
{
};

TEST_P(FieldDescription, SaysOnlyTheZeroOfAnEmptyText)
{
    const DescriptionCase& c = GetParam();
    c.reach(*this);
    EXPECT_EQ(accessible()->text(QAccessible::Value), QString::fromUtf8(c.text));
    // Trimmed, so blanks around the description do not count.
    EXPECT_EQ(accessible()->text(QAccessible::Description).trimmed(), QString::fromUtf8(c.spoken));
    // Shuts the popup that CalculatorOpenOnZero leaves open.
    field->CloseUp(false);
}

INSTANTIATE_TEST_SUITE_P(
    Reached, FieldDescription,
    ::testing::Values(DescriptionCase{"ZeroAtStart", [](FieldFixture&) {}, "", "0"},
                      DescriptionCase{"Assigned",
                                      [](FieldFixture& f) { f.field->SetValue(4.545454_ext); },
                                      "4.55", ""},
                      DescriptionCase{"GroupedWhenDrawn",
                                      [](FieldFixture& f) { f.field->SetValue(1000.0_ext); },
                                      "1000", ""},
                      DescriptionCase{"Typed",
                                      [](FieldFixture& f) {
                                          f.field->setFocus(Qt::TabFocusReason);
                                          QTest::keyClicks(f.field, QStringLiteral("12"));
                                      },
                                      "12", ""},
                      DescriptionCase{"Cleared",
                                      [](FieldFixture& f) {
                                          // Setting 5 and then clearing leaves an empty text,
                                          // which must again carry the spoken zero.
                                          f.field->SetValue(5.0_ext);
                                          f.field->clear();
                                      },
                                      "", "0"},
                      DescriptionCase{"LeftNotParsing",
                                      [](FieldFixture& f) {
                                          // Types 1e5 and deletes the 1, leaving e5, which does
                                          // not parse, then moves the focus away; processEvents
                                          // lets the focus handling run to its end. The text stays
                                          // e5 with an empty description.
                                          f.field->setFocus(Qt::TabFocusReason);
                                          QTest::keyClicks(f.field, QStringLiteral("1e5"));
                                          QTest::keyClick(f.field, Qt::Key_Home);
                                          QTest::keyClick(f.field, Qt::Key_Delete);
                                          f.other->setFocus(Qt::TabFocusReason);
                                          QCoreApplication::processEvents();
                                      },
                                      "e5", ""},
                      DescriptionCase{"CalculatorOpenOnZero",
                                      [](FieldFixture& f) {
                                          f.field->setFocus(Qt::TabFocusReason);
                                          // Opening the calculator on an empty text shows 0 as the
                                          // Value, so the description stays empty.
                                          f.field->DropDown();
                                      },
                                      "0", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A screen reader finds the calculator's keys by their names and presses
// them: each row presses keys by name only, and together the rows press
// every key. A key named after another's work, or named by its symbol,
// fails its row.
struct SpokenKeys
{
    const char* name;
    // Key names in the order pressed; every row ends with Equals, after which the calculator must
    // be closed.
    std::vector<const char*> pressed;
    // The field's text expected once the keys are pressed, for example 5, Clear, 3, Equals gives
    // 3.
    const char* result;
};

class KeypadByName : public FieldAccessible, public ::testing::WithParamInterface<SpokenKeys>
{
protected:
    // Through the popup's accessible children, as a screen reader walks them.
    static QAccessibleInterface* keyNamed(ruvello::PopupCalculator* popup, const QString& name)
    {
        // With no interface for the popup the loop does not run and the search returns null.
        QAccessibleInterface* keypad = QAccessible::queryAccessibleInterface(popup);
        for (int i = 0; keypad != nullptr && i < keypad->childCount(); ++i) {
            QAccessibleInterface* key = keypad->child(i);
            // Matches role and the exact name; the first matching child wins.
            if (key->role() == QAccessible::Button && key->text(QAccessible::Name) == name)
                return key;
        }
        return nullptr;
    }
};

TEST_P(KeypadByName, PressesTheKeysThatSayWhatTheyDo)
{
    enter(field);
    field->DropDown();
    // The popup is looked up among the field's children after DropDown.
    auto* popup = field->findChild<ruvello::PopupCalculator*>();
    ASSERT_NE(popup, nullptr);
    for (const char* name : GetParam().pressed) {
        SCOPED_TRACE(name);
        QAccessibleInterface* key = keyNamed(popup, QString::fromUtf8(name));
        ASSERT_NE(key, nullptr) << "no key named so";
        ASSERT_NE(key->actionInterface(), nullptr);
        // The press is animated: the click comes once the key has shown itself down.
        QSignalSpy clicked(qobject_cast<QAbstractButton*>(key->object()),
                           &QAbstractButton::clicked);
        // Presses through the action interface, as a screen reader would, rather than clicking the
        // widget.
        key->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // count() > 0 covers a click delivered during doAction; otherwise wait() runs the event
        // loop until clicked arrives or its timeout fails the assertion.
        ASSERT_TRUE(clicked.count() > 0 || clicked.wait());
    }
    // The row's last key, Equals, must have closed the calculator and put the result in the field.
    EXPECT_FALSE(field->IsCalculatorOpen());
    EXPECT_EQ(field->text(), QString::fromUtf8(GetParam().result));
    field->CloseUp(false);
}

INSTANTIATE_TEST_SUITE_P(
    Popup, KeypadByName,
    ::testing::Values(SpokenKeys{"Digits",
                                 {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Equals"},
                                 "1234567890"},
                      SpokenKeys{"Add", {"1", "Add", "2", "Equals"}, "3"},
                      SpokenKeys{"Subtract", {"9", "Subtract", "4", "Equals"}, "5"},
                      SpokenKeys{"Multiply", {"6", "Multiply", "7", "Equals"}, "42"},
                      SpokenKeys{"Divide", {"8", "Divide", "2", "Equals"}, "4"},
                      SpokenKeys{"DecimalAndSign",
                                 {"1", "Decimal separator", "5", "Change sign", "Equals"},
                                 "-1.5"},
                      SpokenKeys{"Backspace", {"1", "2", "Backspace", "Equals"}, "1"},
                      SpokenKeys{"Clear", {"5", "Clear", "3", "Equals"}, "3"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
