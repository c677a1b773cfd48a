#pragma once

#include <QAccessibleWidget>

namespace ruvello {

class TRxCalcEdit;

// What assistive tools see of a numeric field: an editable one-line text
// named after the field, described by its value where the text does not
// show it. Each
// text call answers at once for any offset and kind of piece (QLineEdit's
// own interface never returns from a word at the end of the text), and the
// text's attributes run over the whole text in one piece, so that a screen
// reader joining the runs reads every character. Text set or inserted by a
// tool is taken as a paste: refused with a beep when the result would not
// parse.
class TRxCalcEditAccessible : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface
{
public:
    explicit TRxCalcEditAccessible(TRxCalcEdit* field);

    // Makes every numeric field answer with this interface. Called first in
    // the field's constructor: an assistive tool that listens already would
    // otherwise get QLineEdit's interface for the first field made.
    static void Install(TRxCalcEdit* field);

    // The field's description for a text: what the text leaves unsaid, so
    // that a screen reader says the value once. An empty text is zero, drawn
    // "0" and spoken so: DescriptionFor("") -> " 0", DescriptionFor("4.55") -> "".
    static QString DescriptionFor(const QString& text);

    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString& text) override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    TRxCalcEdit* field() const;
    QString content() const;
    int resolve(int offset) const;
};

} // namespace ruvello
