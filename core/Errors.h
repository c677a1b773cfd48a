#pragma once

#include <stdexcept>
#include <string>

namespace ruvello {

// Base of every error Ruvello reports to the user. what() is the message
// shown, without the closing full stop (the message box adds it).
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Arithmetic that left the extended range or had no defined result.
class ArithmeticError : public Error
{
public:
    using Error::Error;
};

class FloatOverflowError : public ArithmeticError
{
public:
    FloatOverflowError() : ArithmeticError("Überlauf bei Gleitkomma-Operation") {}
};

class FloatInvalidOperationError : public ArithmeticError
{
public:
    FloatInvalidOperationError() : ArithmeticError("Ungültige Gleitkommaoperation") {}
};

// Text that should have held a number but does not.
class ConvertError : public Error
{
public:
    // text is UTF-8.
    explicit ConvertError(const std::string& text)
        : Error("'" + text + "' ist kein gültiger Gleitkommawert")
    {}
};

} // namespace ruvello
