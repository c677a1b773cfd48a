/*
 * Answers assistive tools for a numeric field. Reads of text, caret, selection, geometry and
 * attributes go to the line edit that the field's AssistedText gate returns from EditPart(). Every
 * change a tool asks for goes back through that gate, so text from a tool passes ReceiveAssisted
 * like any other arrival and may be refused. Each offset first passes resolve(), which turns -1
 * and -2 into the text's end and the caret, and is then clamped to the text. The line edit is left
 * out of the child list, so tools see the field as one text.
 */
#include "TRxCalcEditAccessible.h"

#include "AssistedText.h"
#include "TextBoundaries.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <algorithm>

namespace ruvello {

namespace {

// Copies the piece's bounds into the out-parameters and returns its text; a missing piece answers
// -1 for both bounds and an empty string, as Piece defaults to.
QString answer(const TextBoundaries::Piece& piece, int* startOffset, int* endOffset)
{
    *startOffset = piece.start;
    *endOffset = piece.end;
    return piece.text;
}

} // namespace

TRxCalcEditAccessible::TRxCalcEditAccessible(QWidget* field, AssistedText* gate)
    : QAccessibleWidget(field, QAccessible::EditableText), m_gate(gate)
{}

QAccessibleInterface* TRxCalcEditAccessible::Factory(const QString& className, QObject* object)
{
    // Asked for the most derived class first; a line edit still being built
    // is no field yet.
    if (object == nullptr || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    // Both casts must succeed, so the object takes assisted text through a gate and is a widget; a
    // null answer leaves the object to Qt's other factories.
    auto* gate = dynamic_cast<AssistedText*>(object);
    auto* field = qobject_cast<QWidget*>(object);
    return gate != nullptr && field != nullptr ? new TRxCalcEditAccessible(field, gate) : nullptr;
}

void TRxCalcEditAccessible::ForgetEarlyInterface(QObject* field)
{
    // While accessibility is inactive, no query is made, so nothing is created here.
    if (!QAccessible::isActive())
        return;
    // The next query makes this interface.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(field);
    // An interface of this class is kept; any other kind is removed from Qt's cache by its unique
    // id.
    if (made != nullptr && dynamic_cast<TRxCalcEditAccessible*>(made) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

QAccessible::State TRxCalcEditAccessible::state() const
{
    // Editable and readOnly are taken from opposite sides of the line edit's one flag, so a tool
    // never sees both set.
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !edit()->isReadOnly();
    state.readOnly = edit()->isReadOnly();
    state.selectableText = true;
    return state;
}

QString TRxCalcEditAccessible::text(QAccessible::Text kind) const
{
    // The Value text is exactly the line edit's text; other kinds come from QAccessibleWidget.
    if (kind == QAccessible::Value)
        return content();
    return QAccessibleWidget::text(kind);
}

void TRxCalcEditAccessible::setText(QAccessible::Text kind, const QString& text)
{
    // Setting the Value replaces the whole text through replaceText, so it meets the same gate as
    // any edit by a tool.
    if (kind == QAccessible::Value)
        replaceText(0, characterCount(), text);
    else
        QAccessibleWidget::setText(kind, text);
}

void* TRxCalcEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Hands out both text interfaces this class implements; other types fall to the base.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QList<QAccessibleInterface*> TRxCalcEditAccessible::children() const
{
    // childCount, child and indexOfChild all index this filtered list, so their indices agree with
    // one another.
    QList<QAccessibleInterface*> children;
    for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
        QAccessibleInterface* child = QAccessibleWidget::child(i);
        if (child != nullptr && child->object() != edit())
            children.append(child);
    }
    return children;
}

int TRxCalcEditAccessible::childCount() const
{
    return static_cast<int>(children().size());
}

QAccessibleInterface* TRxCalcEditAccessible::child(int index) const
{
    const QList<QAccessibleInterface*> all = children();
    // An out-of-range index gives null instead of reading past the list.
    return index >= 0 && index < all.size() ? all.at(index) : nullptr;
}

int TRxCalcEditAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return static_cast<int>(children().indexOf(const_cast<QAccessibleInterface*>(child)));
}

void TRxCalcEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    // With no selection, or any index but 0, both offsets stay -1.
    if (selectionIndex != 0 || !edit()->hasSelectedText())
        return;
    *startOffset = edit()->selectionStart();
    *endOffset = edit()->selectionEnd();
}

int TRxCalcEditAccessible::selectionCount() const
{
    return edit()->hasSelectedText() ? 1 : 0;
}

void TRxCalcEditAccessible::addSelection(int startOffset, int endOffset)
{
    // A line edit holds one selection at most.
    setSelection(0, startOffset, endOffset);
}

void TRxCalcEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        m_gate->deselect();
}

void TRxCalcEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // Offsets are resolved and clamped to the text before the gate gets a start and a length. With
    // "12.5", setSelection(0, 1, -1) resolves the end to 4 and selects 3 characters from 1.
    if (selectionIndex != 0)
        return;
    const int length = characterCount();
    startOffset = std::clamp(resolve(startOffset), 0, length);
    endOffset = std::clamp(resolve(endOffset), 0, length);
    m_gate->setSelection(startOffset, endOffset - startOffset);
}

int TRxCalcEditAccessible::cursorPosition() const
{
    return edit()->cursorPosition();
}

void TRxCalcEditAccessible::setCursorPosition(int position)
{
    // The caret -2 or end -1 is resolved, and any other out-of-range position is pulled to 0 or
    // the length, before the gate moves the caret.
    m_gate->setCursorPosition(std::clamp(resolve(position), 0, characterCount()));
}

QString TRxCalcEditAccessible::text(int startOffset, int endOffset) const
{
    const QString all = content();
    const int length = static_cast<int>(all.size());
    // An empty or reversed range answers an empty string; with "4.55", text(2, -1) resolves the
    // end to 4 and gives "55".
    startOffset = std::clamp(resolve(startOffset), 0, length);
    endOffset = std::clamp(resolve(endOffset), 0, length);
    return endOffset > startOffset ? all.mid(startOffset, endOffset - startOffset) : QString();
}

QString TRxCalcEditAccessible::textBeforeOffset(int offset,
                                                QAccessible::TextBoundaryType boundaryType,
                                                int* startOffset, int* endOffset) const
{
    // The three piece queries differ only in Where. The offset is resolved first, so -2 asks about
    // the caret. Find answers an offset outside the text with no piece and the empty text with an
    // empty piece for At only.
    return answer(TextBoundaries::Find(content(), resolve(offset), boundaryType,
                                       TextBoundaries::Where::Before),
                  startOffset, endOffset);
}

QString TRxCalcEditAccessible::textAfterOffset(int offset,
                                               QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const
{
    return answer(TextBoundaries::Find(content(), resolve(offset), boundaryType,
                                       TextBoundaries::Where::After),
                  startOffset, endOffset);
}

QString TRxCalcEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const
{
    return answer(
        TextBoundaries::Find(content(), resolve(offset), boundaryType, TextBoundaries::Where::At),
        startOffset, endOffset);
}

int TRxCalcEditAccessible::characterCount() const
{
    return static_cast<int>(content().size());
}

QRect TRxCalcEditAccessible::characterRect(int offset) const
{
    const QString all = content();
    offset = resolve(offset);
    if (offset < 0 || offset > all.size())
        return {};
    // Measured from the caret, which already accounts for the scrolled text.
    const QFontMetrics metrics(edit()->font());
    const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // x moves the caret's centre by the width between caret and offset. With the caret after "12"
    // and offset 0, x is the caret's centre minus the width of "12".
    const int caretX = metrics.horizontalAdvance(all.left(edit()->cursorPosition()));
    const int x = caret.center().x() + metrics.horizontalAdvance(all.left(offset)) - caretX;
    // Past the last character there is no glyph to measure, so the average character width is
    // used; max with 1 keeps the box from being empty.
    const int width = offset < all.size() ? metrics.horizontalAdvance(all.mid(offset, 1))
                                          : metrics.averageCharWidth();
    const QRect local(x, caret.top(), std::max(width, 1), caret.height());
    // The box is built in the line edit's coordinates and moved to screen coordinates, which tools
    // use.
    return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
}

int TRxCalcEditAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = edit()->mapFromGlobal(point);
    // A point outside the line edit answers -1; inside, the gate maps the local point to a caret
    // position.
    if (!edit()->rect().contains(local))
        return -1;
    return m_gate->cursorPositionAt(local);
}

void TRxCalcEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The end first, then the start: both come into view as far as they fit.
    setCursorPosition(endIndex);
    setCursorPosition(startIndex);
}

QString TRxCalcEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    const int length = characterCount();
    offset = resolve(offset);
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > length)
        return {};
    // One font for the whole text: one run from its start to its end.
    *startOffset = 0;
    *endOffset = length;
    const QFont font = edit()->font();
    // The family is left out when it holds ';' or ':', which would break the name:value; list.
    QString attributes = QStringLiteral("font-size:%1pt;").arg(font.pointSizeF());
    const QString family = font.family();
    if (!family.isEmpty() && !family.contains(u';') && !family.contains(u':'))
        attributes += QStringLiteral("font-family:%1;").arg(family);
    return attributes;
}

void TRxCalcEditAccessible::deleteText(int startOffset, int endOffset)
{
    // Deleting is open to a tool as it is to the Delete key.
    replaceText(startOffset, endOffset, QString());
}

void TRxCalcEditAccessible::insertText(int offset, const QString& text)
{
    // An insertion is the replacement of the empty range at offset.
    replaceText(offset, offset, text);
}

void TRxCalcEditAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    const int length = characterCount();
    startOffset = std::clamp(resolve(startOffset), 0, length);
    // The end is clamped to at least the start, so a reversed range becomes an empty one at the
    // start. With "12", replaceText(2, 0, "5") inserts at 2, giving "125" if the gate takes it.
    endOffset = std::clamp(resolve(endOffset), startOffset, length);
    // The gate decides and beeps on a refusal; its answer is dropped, as this interface returns
    // nothing.
    m_gate->ReceiveAssisted(text, startOffset, endOffset - startOffset);
}

const QLineEdit* TRxCalcEditAccessible::edit() const
{
    return &m_gate->EditPart();
}

QString TRxCalcEditAccessible::content() const
{
    return edit()->text();
}

int TRxCalcEditAccessible::resolve(int offset) const
{
    // -1 is the end of the text, -2 the caret, as for QLineEdit's interface.
    if (offset == -2)
        return cursorPosition();
    if (offset == -1)
        return characterCount();
    // Any other value, negative ones included, is returned as it stands for the caller to clamp or
    // reject.
    return offset;
}

} // namespace ruvello
