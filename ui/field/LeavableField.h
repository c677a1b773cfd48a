#pragma once

#include <QString>

namespace ruvello {

// What the leave rule asks of a numeric field, and no more.
class LeavableField
{
public:
    // Whether the edit text (not a calculator's display) reads as a number.
    virtual bool TextParses() const = 0;
    // Gives the field the focus back with all its text selected, without
    // rebuilding the text from the held value; the guard has brought its
    // page to the front.
    virtual void KeepFocus() = 0;
    // The text the refusal names: the edit text as it is read ("'e5' ...").
    virtual QString RefusalText() const = 0;

protected:
    ~LeavableField() = default;
};

} // namespace ruvello
