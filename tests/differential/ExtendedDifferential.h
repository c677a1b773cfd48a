#pragma once

// Holds the software extended type against the x87 unit's long double: the
// same operands through each operation the program uses, in both types,
// must give the same bits. Operands are made from random words so that a
// gtest (from a generator) and a fuzz target (from its input) share them.

#include "DecimalDigits.h"
#include "ExtendedFloat.h"
#include "ModelScales.h"
#include "SoftExtended.h"
#include "SpeedFigureFormat.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#if !RUVELLO_NATIVE_EXTENDED
#error "The differential check needs long double to be the x87 type"
#endif

namespace ruvello::differential {

inline SoftExtended Soft(long double value)
{
    return SoftExtended::FromBits(BitsOf(value));
}

inline std::string Hex(X87Bits bits)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04x:%016llx", bits.signAndExponent,
                  static_cast<unsigned long long>(bits.mantissa));
    return text;
}

// A valid x87 encoding: the integer bit set exactly for a nonzero exponent field.
inline long double Encoded(std::uint16_t signAndExponent, std::uint64_t mantissa)
{
    const bool subnormal = (signAndExponent & X87Bits::ExponentMask) == 0;
    mantissa = subnormal ? mantissa & ~X87Bits::IntegerBit : mantissa | X87Bits::IntegerBit;
    return LongDoubleFromBits({signAndExponent, mantissa});
}

// The kinds of operands, each aimed at one way the rounding can go wrong.
enum class OperandKind
{
    AnyBits,      // the whole range, raw
    NearOne,      // exponents around 1, where the figures live
    Subnormal,    // exponent field 0 or 1
    NearOverflow, // the top exponents
    Short,        // 33-bit odd mantissas: their products are ties at 64 bits
    ShortTiny,    // the same near 2^-8222, whose products are ties among the subnormals
    Decimal,      // the nearest value of a short decimal, as typed
    Count
};

inline constexpr std::array<const char*, static_cast<int>(OperandKind::Count)> kOperandKindNames{
    "any bits", "near one", "subnormal", "near overflow", "short", "short tiny", "decimal"};

inline long double MakeOperand(OperandKind kind, std::uint64_t word1, std::uint64_t word2)
{
    const auto sign = static_cast<std::uint16_t>(word2 & 0x8000);
    const auto exponentBits = static_cast<std::uint16_t>(word2 >> 16);
    switch (kind) {
    case OperandKind::AnyBits:
        return Encoded(static_cast<std::uint16_t>(sign | (exponentBits % 0x7fff)), word1);
    case OperandKind::NearOne:
        return Encoded(static_cast<std::uint16_t>(sign | (16383 - 70 + exponentBits % 140)), word1);
    case OperandKind::Subnormal:
        return Encoded(static_cast<std::uint16_t>(sign | (exponentBits % 2)), word1);
    case OperandKind::NearOverflow:
        return Encoded(static_cast<std::uint16_t>(sign | (0x7ffe - exponentBits % 8)), word1);
    case OperandKind::Short:
    case OperandKind::ShortTiny: {
        const std::uint64_t odd = (word1 >> 31) | 1 | (std::uint64_t{1} << 32);
        const int exponent = static_cast<int>(exponentBits % 200) - 100 +
                             (kind == OperandKind::ShortTiny ? -8222 + 100 - 32 : 0);
        const long double value = ExtendedTraits<long double>::Make(odd, exponent);
        return sign ? -value : value;
    }
    case OperandKind::Decimal:
    case OperandKind::Count:
        break;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%s%llu.%02llue%d", sign ? "-" : "",
                  static_cast<unsigned long long>(word1 % 100000),
                  static_cast<unsigned long long>(word1 / 100000 % 100),
                  static_cast<int>(exponentBits % 21) - 10);
    return ParseLongDouble(text);
}

// A partner for `a` that makes a + b a tie: half a unit in a's last place,
// times a small odd number, sometimes with the other sign.
inline long double TiePartner(long double a, std::uint64_t word)
{
    const X87Bits bits = BitsOf(a);
    const int biased = bits.BiasedExponent();
    if (biased < 70 || biased >= X87Bits::ExponentMask) {
        return a;
    }
    const std::uint64_t odd = (word & 0xff) | 1;
    const long double half =
        ExtendedTraits<long double>::Make(odd, biased - X87Bits::ExponentBias - 64);
    return (word & 0x100) ? -half : half;
}

enum class Operation
{
    Add,
    Subtract,
    Multiply,
    Divide,
    SquareRoot,
    Compare,
    ScaleFactors,
    Digits,
    SpeedFigure,
    Count
};

inline constexpr std::array<const char*, static_cast<int>(Operation::Count)> kOperationNames{
    "+", "-", "*", "/", "sqrt", "compare", "scale factors", "digits", "speed figure"};

// How a result came out, so a run can show it reached every class.
enum class ResultClass
{
    Zero,
    Subnormal,
    Normal,
    Infinite,
    NaN,
    Text,
    Count
};

inline constexpr std::array<const char*, static_cast<int>(ResultClass::Count)> kResultClassNames{
    "zero", "subnormal", "normal", "infinite", "nan", "text"};

inline ResultClass Classify(long double value)
{
    const X87Bits bits = BitsOf(value);
    if (IsNaN(value)) {
        return ResultClass::NaN;
    }
    if (IsInf(value)) {
        return ResultClass::Infinite;
    }
    if (value == 0) {
        return ResultClass::Zero;
    }
    return bits.BiasedExponent() == 0 ? ResultClass::Subnormal : ResultClass::Normal;
}

struct Outcome
{
    std::string disagreement; // empty when both types agree
    ResultClass result = ResultClass::Text;
};

inline Outcome CompareValues(const char* what, long double a, long double b, long double native,
                             SoftExtended soft)
{
    Outcome outcome{{}, Classify(native)};
    // NaNs agree as NaNs; their payloads are not figures.
    const bool same = IsNaN(native) ? IsNaN(soft) : BitsOf(native) == soft.Bits();
    if (!same) {
        outcome.disagreement = std::string(what) + " of " + Hex(BitsOf(a)) + " and " +
                               Hex(BitsOf(b)) + ": x87 " + Hex(BitsOf(native)) + ", software " +
                               Hex(soft.Bits());
    }
    return outcome;
}

inline std::string ThrowsOrFigure(auto format)
{
    try {
        return format();
    } catch (const ArithmeticError& error) {
        return std::string("throws ") + error.what();
    }
}

// One operation on a (and b where it takes two) in both types.
inline Outcome RunBoth(Operation operation, long double a, long double b, int digits = 18)
{
    const SoftExtended sa = Soft(a);
    const SoftExtended sb = Soft(b);
    switch (operation) {
    case Operation::Add:
        return CompareValues("sum", a, b, a + b, sa + sb);
    case Operation::Subtract:
        return CompareValues("difference", a, b, a - b, sa - sb);
    case Operation::Multiply:
        return CompareValues("product", a, b, a * b, sa * sb);
    case Operation::Divide:
        return CompareValues("quotient", a, b, a / b, sa / sb);
    case Operation::SquareRoot:
        return CompareValues("square root", a, a, Sqrt(a), Sqrt(sa));
    case Operation::Compare: {
        const bool native[] = {a<b, a <= b, a == b, a != b, a> b, a >= b};
        const bool soft[] = {sa<sb, sa <= sb, sa == sb, sa != sb, sa> sb, sa >= sb};
        Outcome outcome{{}, ResultClass::Text};
        for (int i = 0; i < 6; ++i) {
            if (native[i] != soft[i]) {
                outcome.disagreement = "comparison " + std::to_string(i) + " of " + Hex(BitsOf(a)) +
                                       " and " + Hex(BitsOf(b));
            }
        }
        return outcome;
    }
    case Operation::ScaleFactors:
        // The three conversions multiply by the table's factors and check
        // the range; the table itself must hold the same bits in both.
        for (const TModelScale& scale : ModelScales) {
            for (const long double factor :
                 {scale.Denominator, scale.SizeFactor, scale.SpeedFactor}) {
                const auto native =
                    ThrowsOrFigure([&] { return Hex(BitsOf(CheckedMultiply(a, factor))); });
                const auto soft = ThrowsOrFigure([&] {
                    if (!IsFinite(sa) || !IsFinite(Soft(factor))) {
                        throw FloatInvalidOperationError();
                    }
                    const SoftExtended product = sa * Soft(factor);
                    if (IsInf(product)) {
                        throw FloatOverflowError();
                    }
                    return Hex(product.Bits());
                });
                if (native != soft) {
                    return {"scale " + std::string(scale.Designation) + " times " + Hex(BitsOf(a)) +
                                ": x87 " + native + ", software " + soft,
                            ResultClass::Text};
                }
            }
        }
        return {{}, Classify(a * ModelScales[0].SpeedFactor)};
    case Operation::Digits: {
        if (!IsFinite(a) || a == 0) {
            return {{}, Classify(a)};
        }
        const DecimalDigits native = ToDecimalDigits(a, digits);
        const DecimalDigits soft = ToDecimalDigits(sa, digits);
        if (native.negative != soft.negative || native.digits != soft.digits ||
            native.exponent != soft.exponent) {
            return {std::to_string(digits) + " digits of " + Hex(BitsOf(a)) + ": x87 " +
                        native.digits + "e" + std::to_string(native.exponent) + ", software " +
                        soft.digits + "e" + std::to_string(soft.exponent),
                    ResultClass::Text};
        }
        return {{}, Classify(a)};
    }
    case Operation::SpeedFigure: {
        const auto native = ThrowsOrFigure([&] { return speed_figure::FormatSpeedFigureOf(a); });
        const auto soft = ThrowsOrFigure([&] { return speed_figure::FormatSpeedFigureOf(sa); });
        if (native != soft) {
            return {"speed figure of " + Hex(BitsOf(a)) + ": x87 \"" + native + "\", software \"" +
                        soft + "\"",
                    ResultClass::Text};
        }
        return {{}, Classify(a)};
    }
    case Operation::Count:
        break;
    }
    return {"no such operation", ResultClass::Text};
}

// A decimal or hexadecimal text parsed by strtold and by the software type.
inline Outcome RunParse(const std::string& text)
{
    const long double native = ParseLongDouble(text.c_str());
    const SoftExtended soft = SoftExtended::Parse(text.c_str());
    Outcome outcome = CompareValues("parse", native, native, native, soft);
    if (!outcome.disagreement.empty()) {
        outcome.disagreement = "parse of \"" + text.substr(0, 200) + "\": " + outcome.disagreement;
    }
    return outcome;
}

} // namespace ruvello::differential
