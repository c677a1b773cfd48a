/*
 * Drives a CalculatorEngine with typed key strings and checks its display, its full-precision
 * result, the keys it refuses and how characters map to keys. Type turns each character into a key
 * through KeyForCharacter under English separators, presses it and counts the refusals. This lets
 * each table row state the start value, the keys, the expected display and the refusal count.
 * Every row builds a fresh engine from its start value, so no state carries from one row to the
 * next. Separate tests cover the error state, Result and the separator that Display is given.
 */
#include "CalculatorEngine.h"

#include "TextCases.h"

#include <gtest/gtest.h>

namespace ruvello {
namespace {

using namespace ruvello::literals;

using Key = CalculatorEngine::Key;

// Decimal separator first, thousands second: Display({u',', u'.'}) below draws 1.5 as "1,5", which
// confirms the order.
const Separators kEnglish{u'.', u','};

// Presses the keys of a string as typed into the field ('\b' is Backspace);
// returns how many were refused.
int Type(CalculatorEngine& engine, const char* keys)
{
    int refused = 0;
    for (const char* c = keys; *c; ++c) {
        // A character with no key fails the expectation, but the loop goes on so the rest of the
        // row still runs; that character is neither pressed nor counted as refused.
        const auto key = CalculatorEngine::KeyForCharacter(QChar::fromLatin1(*c), kEnglish);
        EXPECT_TRUE(key) << "no key for '" << *c << "'";
        // A false return from Press is a refusal; for example, "1.2.3" refuses only the second
        // separator, so the count is 1 and the display reads 1.23.
        if (key && !engine.Press(*key)) {
            ++refused;
        }
    }
    return refused;
}

// One key-sequence row. Per the character table below, '_' is change sign, 'Q' square root, 'R'
// reciprocal and 'C' clear. The display is written with English separators.
struct SequenceCase
{
    const char* name;
    Extended start;
    const char* keys;
    const char* display;
    int refused;
};

// Worked by hand as on a pocket calculator: operators apply left to right.
const SequenceCase kSequenceCases[] = {
    {"StartsWithZero", 0.0_ext, "", "0", 0},
    {"StartsWithTheFieldsNumber", 12.5_ext, "", "12.5", 0},
    {"StartValueIsAnOperand", 12.5_ext, "+1=", "13.5", 0},
    {"TypingReplacesTheStartValue", 12.5_ext, "3", "3", 0},
    {"Addition", 0.0_ext, "7+8=", "15", 0},
    {"OperatorShowsTheFirstOperand", 0.0_ext, "7+", "7", 0},
    {"SecondOperandShown", 0.0_ext, "7+8", "8", 0},
    {"ChainedOperatorsLeftToRight", 0.0_ext, "2+3*4=", "20", 0},
    {"OperatorCompletesThePending", 0.0_ext, "2+3*", "5", 0},
    {"SecondOperatorReplacesTheFirst", 0.0_ext, "7+*3=", "21", 0},
    {"Subtractions", 0.0_ext, "10-2-3=", "5", 0},
    {"Division", 0.0_ext, "1/4=", "0.25", 0},
    {"Third", 0.0_ext, "1/3=", "0.333333333333333", 0},
    {"EqualsWithoutSecondOperandUsesTheShown", 0.0_ext, "7+=", "14", 0},
    {"EqualsAgainKeepsTheResult", 0.0_ext, "7+8==", "15", 0},
    {"ResultIsAFirstOperand", 0.0_ext, "7+8=*2=", "30", 0},
    {"DigitAfterResultStartsANumber", 0.0_ext, "7+8=4", "4", 0},
    {"Tenths", 0.0_ext, "0.1+0.2=", "0.3", 0},
    {"LeadingSeparator", 0.0_ext, ".5", "0.5", 0},
    {"SecondSeparatorRefused", 0.0_ext, "1.2.3", "1.23", 1},
    {"LeadingZerosCollapse", 0.0_ext, "000", "0", 0},
    {"LeadingZeroReplaced", 0.0_ext, "05", "5", 0},
    {"FifteenDigitsFit", 0.0_ext, "123456789012345", "123456789012345", 0},
    {"SixteenthDigitRefused", 0.0_ext, "1234567890123456", "123456789012345", 1},
    {"ZeroPointDoesNotCount", 0.0_ext, "0.1234567890123456", "0.123456789012345", 1},
    {"Backspace", 0.0_ext, "123\b", "12", 0},
    {"BackspaceToZero", 0.0_ext, "1\b", "0", 0},
    {"BackspaceSeparator", 0.0_ext, "1.5\b\b7", "17", 0},
    {"BackspaceLeavesAResult", 0.0_ext, "7+8=\b", "15", 0},
    {"ChangeSignWhileTyping", 0.0_ext, "5_", "-5", 0},
    {"ChangeSignTwice", 0.0_ext, "5__", "5", 0},
    {"NegativeOperand", 0.0_ext, "5_+3=", "-2", 0},
    {"ChangeSignOfAResult", 0.0_ext, "7+8=_", "-15", 0},
    {"ChangeSignOfTheStartValue", 2.5_ext, "_", "-2.5", 0},
    {"BackspaceAfterSign", 0.0_ext, "5_\b", "0", 0},
    {"SquareRoot", 0.0_ext, "9Q", "3", 0},
    {"SquareRootOfTwo", 0.0_ext, "2Q", "1.4142135623731", 0},
    {"Reciprocal", 0.0_ext, "4R", "0.25", 0},
    {"UnaryGivesTheSecondOperand", 0.0_ext, "2+9Q=", "5", 0},
    {"LonePercent", 0.0_ext, "50%", "0.5", 0},
    {"PercentAdds", 0.0_ext, "200+10%", "220", 0},
    {"PercentSubtracts", 0.0_ext, "200-10%", "180", 0},
    {"PercentMultiplies", 0.0_ext, "200*10%", "20", 0},
    {"PercentDivides", 0.0_ext, "200/10%", "2000", 0},
    {"ClearAfterWork", 0.0_ext, "7+8=C", "0", 0},
    {"ClearForgetsThePending", 0.0_ext, "7+C2=", "2", 0},
    {"LargeResult", 0.0_ext, "99999999*99999999*99999999=", "9.9999997E23", 0},
    {"DivisionByZero", 0.0_ext, "1/0=", "Error", 1},
    {"OnlyClearAfterError", 0.0_ext, "1/0=5+=", "Error", 4},
    {"ClearLeavesError", 0.0_ext, "1/0=C5", "5", 1},
    {"ZeroByZero", 0.0_ext, "0/0=", "Error", 1},
    {"DivisionByZeroInAChain", 0.0_ext, "6/0+", "Error", 1},
    {"RootOfNegative", 0.0_ext, "4_Q", "Error", 1},
    {"RootOfNegativeZeroIsZero", 0.0_ext, "0_Q", "0", 0},
    {"ReciprocalOfZero", 0.0_ext, "0R", "Error", 1},
    {"ReciprocalOfTheEmptyField", 0.0_ext, "R", "Error", 1},
    {"Overflow", 1e4000_ext, "*=", "Error", 1},
    {"ReciprocalOverflows", ExtendedTrueMin(), "R", "Error", 1},
};

TEST(CalculatorEngine, Sequences)
{
    for (const SequenceCase& row : kSequenceCases) {
        SCOPED_TRACE(row.name);
        // Worked chain: in "2+3*4=", pressing '*' completes the pending 2+3 and shows 5, and '='
        // then gives 5*4 = 20, not 14.
        CalculatorEngine engine(row.start);
        // The count includes the press that causes the error and every later press: in "1/0=5+=",
        // the '=' that divides by zero and the three keys after it make 4.
        EXPECT_EQ(Type(engine, row.keys), row.refused);
        EXPECT_EQ(engine.Display(kEnglish).toStdString(), row.display);
        // The error flag must match the display exactly, so error rows check that it is set and
        // all other rows check that it is clear.
        EXPECT_EQ(engine.HasError(), std::string(row.display) == "Error");
    }
}

TEST(CalculatorEngine, ResultIsTheShownNumber)
{
    CalculatorEngine engine;
    Type(engine, "12.5");
    // Before any operator, Result is the number being typed. After '=', Result keeps more digits
    // than the fifteen the display shows.
    EXPECT_EQ(engine.Result(), 12.5_ext);
    Type(engine, "*2=");
    EXPECT_EQ(engine.Result(), 25.0_ext);
    Type(engine, "/3=");
    EXPECT_EQ(engine.Result(), 25.0_ext / 3.0_ext); // full precision, not the 15 digits shown

    // With no key pressed, Result is the start value given to the constructor.
    CalculatorEngine started(4.55_ext);
    EXPECT_EQ(started.Result(), 4.55_ext);
}

TEST(CalculatorEngine, ErrorTakesOnlyClear)
{
    CalculatorEngine engine;
    Type(engine, "1/0");
    EXPECT_FALSE(engine.Press(Key::Equals));
    // While in error, each listed key is refused and the display stays "Error"; Clear is the only
    // way out.
    for (Key key : {Key::Digit1, Key::DecimalSeparator, Key::ChangeSign, Key::Add, Key::Equals,
                    Key::Percent, Key::SquareRoot, Key::Reciprocal, Key::Backspace}) {
        EXPECT_FALSE(engine.Press(key));
        EXPECT_EQ(engine.Display(kEnglish), QStringLiteral("Error"));
    }
    // Result reads zero while the engine is in error.
    EXPECT_EQ(engine.Result(), 0.0_ext);
    EXPECT_TRUE(engine.Press(Key::Clear));
    EXPECT_FALSE(engine.HasError());
    EXPECT_EQ(engine.Display(kEnglish), QStringLiteral("0"));
}

TEST(CalculatorEngine, DisplayUsesTheLocaleSeparator)
{
    CalculatorEngine engine;
    engine.Press(Key::Digit1);
    engine.Press(Key::DecimalSeparator);
    engine.Press(Key::Digit5);
    EXPECT_EQ(engine.Display({u',', u'.'}), QStringLiteral("1,5"));
    // The odd pair shows that Display writes whichever decimal separator it is given. The computed
    // 1.5 times 3 is drawn with it too, as "4?5".
    EXPECT_EQ(engine.Display({u'?', u'~'}), QStringLiteral("1?5"));
    engine.Press(Key::Multiply);
    engine.Press(Key::Digit3);
    engine.Press(Key::Equals);
    EXPECT_EQ(engine.Display({u'?', u'~'}), QStringLiteral("4?5"));
}

// Maps one character under a separator pair to its key; nullopt means the character types nothing.
struct CharacterCase
{
    char16_t character;
    Separators separators;
    std::optional<Key> key;
};

// Under the English and comma pairs, both '.' and ',' type the decimal separator. Under the odd
// pair, '?' does so because it is the decimal there, and '~' types nothing because it is the
// thousands character. Q, R and C work in either case; 'E', 'x' and a blank have no key.
const CharacterCase kCharacterCases[] = {
    {u'0', kEnglish, Key::Digit0},
    {u'7', kEnglish, Key::Digit7},
    {u'9', kEnglish, Key::Digit9},
    {u'.', kEnglish, Key::DecimalSeparator},
    {u',', kEnglish, Key::DecimalSeparator},
    {u'.', {u',', u'.'}, Key::DecimalSeparator},
    {u'?', {u'?', u'~'}, Key::DecimalSeparator},
    {u'?', kEnglish, std::nullopt},
    {u'~', {u'?', u'~'}, std::nullopt},
    {u'+', kEnglish, Key::Add},
    {u'-', kEnglish, Key::Subtract},
    {u'*', kEnglish, Key::Multiply},
    {u'/', kEnglish, Key::Divide},
    {u'=', kEnglish, Key::Equals},
    {u'%', kEnglish, Key::Percent},
    {u'Q', kEnglish, Key::SquareRoot},
    {u'q', kEnglish, Key::SquareRoot},
    {u'R', kEnglish, Key::Reciprocal},
    {u'r', kEnglish, Key::Reciprocal},
    {u'_', kEnglish, Key::ChangeSign},
    {u'C', kEnglish, Key::Clear},
    {u'c', kEnglish, Key::Clear},
    {u'\b', kEnglish, Key::Backspace},
    {u'x', kEnglish, std::nullopt},
    {u' ', kEnglish, std::nullopt},
    {u'E', kEnglish, std::nullopt},
};

TEST(CalculatorEngine, KeyForCharacter)
{
    for (const CharacterCase& row : kCharacterCases) {
        // The trace label narrows the character to one byte, which is readable for these ASCII
        // rows.
        SCOPED_TRACE(std::string(1, static_cast<char>(row.character)));
        EXPECT_EQ(CalculatorEngine::KeyForCharacter(QChar(row.character), row.separators), row.key);
    }
}

} // namespace
} // namespace ruvello
