#pragma once

#include <QAccessible>
#include <QString>

class QLineEdit;
class QPoint;

namespace ruvello {

// What an assistive tool may do to a numeric field's text: read the line
// edit that holds it, move its caret and selection, and offer text for a
// span, which the field's gate takes or refuses with a beep; and which of
// the field's text events it hears.
class AssistedText
{
public:
    // The line edit whose text, caret and selection tools read. Its own
    // events are told to tools as the field's.
    virtual const QLineEdit& EditPart() const = 0;
    virtual void setCursorPosition(int position) = 0;
    virtual void setSelection(int start, int length) = 0;
    virtual void deselect() = 0;
    // The caret position nearest to pos, a point in the line edit.
    virtual int cursorPositionAt(const QPoint& pos) = 0;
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
