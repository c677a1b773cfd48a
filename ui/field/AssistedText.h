#pragma once

#include <QAccessible>
#include <QString>

namespace ruvello {

// What an assistive tool may do to a numeric field's text: offer text for a
// span, which the field's gate takes or refuses with a beep; and which of the
// field's text events it hears.
class AssistedText
{
public:
    // text replacing length characters from start; whether it was taken.
    virtual bool ReceiveAssisted(const QString& text, qsizetype start, qsizetype length) = 0;
    // Whether an event of this kind (a change of the text, the caret or the
    // selection) may go out now: a change the field did not make, and its
    // taking back, are told to nobody.
    virtual bool Tells(QAccessible::Event kind) const = 0;

protected:
    ~AssistedText() = default;
};

} // namespace ruvello
