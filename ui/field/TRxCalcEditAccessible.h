#pragma once

#include <QAccessibleWidget>

class QLineEdit;

namespace ruvello {

class AssistedText;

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
    TRxCalcEditAccessible(QWidget* field, AssistedText* gate);

    // For QAccessible::installFactory: this interface for every widget that
    // takes assisted text through a gate of its own.
    static QAccessibleInterface* Factory(const QString& className, QObject* object);

    // Drops the interface Qt made for field while it was being built, when
    // the factory could not know it yet.
    static void ForgetEarlyInterface(QObject* field);

    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString& text) override;
    void* interface_cast(QAccessible::InterfaceType type) override;
    // The field's line edit is the field itself to tools: not a child.
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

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
    const QLineEdit* edit() const;
    QList<QAccessibleInterface*> children() const;
    QString content() const;
    int resolve(int offset) const;

    AssistedText* m_gate;
};

} // namespace ruvello
