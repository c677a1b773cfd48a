#include "SoftExtended.h"

#include "DecimalDigits.h"

#include <cstdint> // before mpfr.h, which then declares the uintmax_t functions
#include <mpfr.h>
#include <ostream>
#include <stdexcept>

namespace ruvello {
namespace {

constexpr mpfr_prec_t Precision = 64;
// MPFR writes x = 0.1b… × 2^E. The largest extended lies below 2^16384, the
// smallest subnormal 2^-16445 is 0.1 × 2^-16444.
constexpr mpfr_exp_t MaxExponent = 16384;
constexpr mpfr_exp_t MinExponent = -16444;
// The exponent of a mantissa's last bit in the subnormal range.
constexpr int SubnormalScale = X87Bits::ExponentBias - 1 + 63;

// MPFR keeps its exponent range per thread; each operation runs in the x87
// range and hands back whatever range its caller had.
class X87Range
{
public:
    X87Range() : m_min(mpfr_get_emin()), m_max(mpfr_get_emax())
    {
        mpfr_set_emin(MinExponent);
        mpfr_set_emax(MaxExponent);
    }
    ~X87Range()
    {
        mpfr_set_emin(m_min);
        mpfr_set_emax(m_max);
    }
    X87Range(const X87Range&) = delete;
    X87Range& operator=(const X87Range&) = delete;

private:
    mpfr_exp_t m_min;
    mpfr_exp_t m_max;
};

// x is a 64-bit MPFR number set up by MPFR_DECL_INIT; every x87 value fits it exactly.
void Load(mpfr_ptr x, X87Bits bits)
{
    const int sign = bits.Negative() ? -1 : 1;
    if (bits.IsSpecial()) {
        if (bits.IsNaN()) {
            mpfr_set_nan(x);
        } else {
            mpfr_set_inf(x, sign);
        }
        return;
    }
    if (bits.mantissa == 0) {
        mpfr_set_zero(x, sign);
        return;
    }
    // A subnormal's exponent field 0 stands for the exponent of field 1.
    const int biased = bits.BiasedExponent() == 0 ? 1 : bits.BiasedExponent();
    mpfr_set_uj_2exp(x, bits.mantissa, biased - X87Bits::ExponentBias - 63, MPFR_RNDN);
    if (sign < 0) {
        mpfr_neg(x, x, MPFR_RNDN);
    }
}

// x already rounded to the format (precision 64, x87 range, subnormalized).
X87Bits Store(mpfr_srcptr x)
{
    const auto sign = static_cast<std::uint16_t>(mpfr_signbit(x) ? 0x8000 : 0);
    if (mpfr_nan_p(x)) {
        // The x87 unit's default NaN, the "real indefinite".
        return {0xffff, X87Bits::IntegerBit | (X87Bits::IntegerBit >> 1)};
    }
    if (mpfr_inf_p(x)) {
        return {static_cast<std::uint16_t>(sign | 0x7fff), X87Bits::IntegerBit};
    }
    if (mpfr_zero_p(x)) {
        return {sign, 0};
    }
    const mpfr_exp_t exponent = mpfr_get_exp(x) - 1; // x = 1.b… × 2^exponent
    const bool subnormal = exponent < 1 - X87Bits::ExponentBias;
    const long shift = subnormal ? SubnormalScale : 63 - static_cast<long>(exponent);
    MPFR_DECL_INIT(integer, Precision);
    mpfr_mul_2si(integer, x, shift, MPFR_RNDN); // exact: at most 64 bits, below 2^64
    mpfr_abs(integer, integer, MPFR_RNDN);
    const auto mantissa = static_cast<std::uint64_t>(mpfr_get_uj(integer, MPFR_RNDN));
    const auto biased =
        static_cast<std::uint16_t>(subnormal ? 0 : exponent + X87Bits::ExponentBias);
    return {static_cast<std::uint16_t>(sign | biased), mantissa};
}

// The single rounding of an exact result: `ternary` tells MPFR which side the
// 64-bit result lies on, so the subnormal rounding does not round twice.
X87Bits Round(mpfr_ptr result, int ternary)
{
    mpfr_subnormalize(result, ternary, MPFR_RNDN);
    return Store(result);
}

template <typename Operation> SoftExtended Binary(SoftExtended a, SoftExtended b, Operation op)
{
    const X87Range range;
    MPFR_DECL_INIT(x, Precision);
    MPFR_DECL_INIT(y, Precision);
    MPFR_DECL_INIT(result, Precision);
    Load(x, a.Bits());
    Load(y, b.Bits());
    return SoftExtended::FromBits(Round(result, op(result, x, y, MPFR_RNDN)));
}

} // namespace

SoftExtended SoftExtended::Parse(const char* text)
{
    const X87Range range;
    MPFR_DECL_INIT(result, Precision);
    char* end = nullptr;
    // Base 0 reads "0x…p…" as hexadecimal with a binary exponent, the rest as decimal.
    const int ternary = mpfr_strtofr(result, text, &end, 0, MPFR_RNDN);
    if (end == text || *end != '\0') {
        mpfr_set_nan(result);
    }
    return FromBits(Round(result, ternary));
}

SoftExtended operator+(SoftExtended a, SoftExtended b)
{
    return Binary(a, b, mpfr_add);
}

SoftExtended operator-(SoftExtended a, SoftExtended b)
{
    return Binary(a, b, mpfr_sub);
}

SoftExtended operator*(SoftExtended a, SoftExtended b)
{
    return Binary(a, b, mpfr_mul);
}

SoftExtended operator/(SoftExtended a, SoftExtended b)
{
    return Binary(a, b, mpfr_div);
}

bool IsFinite(SoftExtended value)
{
    return !value.Bits().IsSpecial();
}

bool IsInf(SoftExtended value)
{
    return value.Bits().IsSpecial() && !value.Bits().IsNaN();
}

bool IsNaN(SoftExtended value)
{
    return value.Bits().IsNaN();
}

bool SignBit(SoftExtended value)
{
    return value.Bits().Negative();
}

SoftExtended Abs(SoftExtended value)
{
    return SignBit(value) ? -value : value;
}

SoftExtended Sqrt(SoftExtended value)
{
    const X87Range range;
    MPFR_DECL_INIT(x, Precision);
    MPFR_DECL_INIT(result, Precision);
    Load(x, value.Bits());
    return SoftExtended::FromBits(Round(result, mpfr_sqrt(result, x, MPFR_RNDN)));
}

DecimalDigits ToDecimalDigits(SoftExtended value, int significant)
{
    if (!IsFinite(value) || value == 0 || significant < 1 || significant > 40) {
        throw std::invalid_argument("ToDecimalDigits: a finite nonzero value, 1 to 40 digits");
    }
    const X87Range range;
    MPFR_DECL_INIT(x, Precision);
    Load(x, Abs(value).Bits());
    // MPFR rounds the exact binary value to nearest, ties to even, and gives
    // 0.d1d2… × 10^exponent, the form DecimalDigits keeps.
    char buffer[48];
    mpfr_exp_t exponent = 0;
    mpfr_get_str(buffer, &exponent, 10, static_cast<std::size_t>(significant), x, MPFR_RNDN);
    DecimalDigits result;
    result.negative = SignBit(value);
    result.digits = buffer;
    result.exponent = static_cast<int>(exponent);
    return result;
}

std::ostream& operator<<(std::ostream& out, SoftExtended value)
{
    const X87Bits bits = value.Bits();
    if (IsFinite(value) && value != 0) {
        const DecimalDigits digits = ToDecimalDigits(value, 21);
        out << (digits.negative ? "-0." : "0.") << digits.digits << 'e' << digits.exponent;
    } else if (IsFinite(value)) {
        out << (bits.Negative() ? "-0" : "0");
    } else {
        out << (IsNaN(value) ? "nan" : bits.Negative() ? "-inf" : "inf");
    }
    const auto flags = out.flags();
    out << " [" << std::hex << bits.signAndExponent << ':' << bits.mantissa << ']';
    out.flags(flags);
    return out;
}

} // namespace ruvello
