#pragma once

#include "AssistedText.h"
#include "CalculatorField.h"
#include "CalculatorSession.h"
#include "ExtendedFloat.h"
#include "LeavableField.h"
#include "LocaleSeparators.h"

#include <QScopedValueRollback>
#include <QWidget>
#include <functional>
#include <optional>

class QMenu;
class QToolButton;

namespace ruvello {

class FieldEnvironment;
class FieldLineEdit;

// The numeric field: a one-line edit for one number, with a button that drops
// down a calculator (its CalculatorSession runs it from opening to closing).
// Every read of Value() parses the text, every text that arrives passes
// ReceiveText(), and what it needs from outside comes from the application's
// FieldEnvironment. Like QAbstractSpinBox, the field owns its line edit
// instead of being one: no public member lets text in past the gate. A change
// of the line edit's text that the field did not make itself is taken back
// at once with a beep, unseen by Change() and by assistive tools.
class TRxCalcEdit : public QWidget,
                    public LeavableField,
                    public AssistedText,
                    private CalculatorField
{
    Q_OBJECT
    // Written by name, the text passes the gate as a tool's would.
    Q_PROPERTY(QString text READ text WRITE setText USER true)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)

public:
    explicit TRxCalcEdit(QWidget* parent = nullptr);
    ~TRxCalcEdit() override;

    // Parses the current text (unparsable reads as 0), holds and returns it.
    Extended Value();
    // Holds value at full precision and shows it with two decimals at most;
    // Change() fires once, before returning, when the text differs.
    void SetValue(Extended value);

    bool IsCalculatorOpen() const;
    // What the field draws while it does not have the focus: grouped, zero as "0".
    QString DrawnText() const;

    void DropDown();
    void CloseUp(bool accept);

    // The line edit's text, caret and selection; none of them lets text in.
    QString text() const;
    QString selectedText() const;
    bool hasSelectedText() const;
    int selectionStart() const;
    int selectionEnd() const;
    int selectionLength() const;
    int cursorPosition() const;
    bool isReadOnly() const;
    void setReadOnly(bool readOnly);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // AssistedText
    const QLineEdit& EditPart() const override;
    void setCursorPosition(int position) override;
    void setSelection(int start, int length) override;
    int cursorPositionAt(const QPoint& pos) override;

    // LeavableField
    bool TextParses() const override;
    void KeepFocus() override;
    QString RefusalText() const override;

    // How text reached the field, which decides the rule it must pass and
    // what a refusal does.
    enum class Arrival
    {
        // Keys and the input method. "." and "," stand for the decimal
        // separator; the result must be a number in the making with two
        // decimals at most. Refused, the text stays as it was.
        Typed,
        // The clipboard, by key or context menu, and the X selection by the
        // middle button. Taken as it stands, and taken back when the result
        // does not parse: the text before comes back all selected, and both
        // changes raise Change(), as a paste and its undoing would.
        Pasted,
        // An assistive tool. The result must parse (deleting is always
        // open, as to the Delete key); refused, the text stays as it was.
        Assisted,
    };
    using Placing = std::function<void(const QString& text)>;

    // The one gate for incoming text: `text`, arriving by `arrival` to replace
    // `length` characters from `start`, is taken or refused with a beep; a
    // field that is read-only, disabled or shows its calculator refuses all.
    // Returns whether the field took it. With "12" and the caret at 2:
    //   Typed "5"  -> "125"
    //   Typed "x"  -> beep; "12" and no Change()
    //   Pasted "x" -> "12x", then "12" again, all selected; beep
    // A route whose text Qt itself must put in (the input method's commit)
    // passes `place` to do that once the text is taken; the others leave it
    // to the field.
    bool ReceiveText(Arrival arrival, const QString& text, qsizetype start, qsizetype length,
                     const Placing& place = {});
    // AssistedText: ReceiveText as Arrival::Assisted.
    bool ReceiveAssisted(const QString& text, qsizetype start, qsizetype length) override;
    bool Tells(QAccessible::Event kind) const override;

public slots:
    // Deletes the whole text, as an assistive tool may: through the gate.
    void clear();
    void selectAll();
    void deselect() override;

signals:
    // Every change of the text by the user or by an assignment; never a
    // rebuild on entering or leaving, never the calculator's display.
    void Change();
    // Every key pressed in the field, before the field acts on it.
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    // The whole text replaced as an assistive tool replaces it, and the
    // clipboard pasted at the caret: by name, through the gate.
    void setText(const QString& text);
    void paste();

private:
    // Tests put a text in that no route would let in.
    friend struct TRxCalcEditProbe;

    // The field's own changes of the text run inside this; any other is
    // taken back.
    [[nodiscard]] QScopedValueRollback<bool> ownChange()
    {
        return QScopedValueRollback<bool>(m_changing, true);
    }
    void raiseKeyDown(const QKeyEvent* event);
    void settle();
    void settleCaret();
    void takeBack();
    // A mask, validator, completer or length limit set from outside: removed,
    // and the text and caret as they were. Whether there was one.
    bool dropForeignSettings();
    void restoreSettled();
    void showMenu(const QPoint& globalPos);
    void rewireMenu(QMenu* menu);
    // The middle button's X11 selection paste.
    bool pasteSelection(QMouseEvent* event);

    FieldEnvironment& environment() const;
    Separators separators() const;
    void actOnKey(QKeyEvent* event);
    // Typed or Pasted over the selection, or at the caret when none.
    bool receiveAtCaret(Arrival arrival, const QString& text);
    // Whether start and length are the selection, or the caret when none.
    bool isCaretSpan(qsizetype start, qsizetype length) const;
    bool refuse();
    void textWasChanged();
    void setTextQuietly(const QString& text);
    void rebuildText();
    void updateDescription();
    QString editText() const;
    // What the line edit shows while the field is not being edited.
    std::optional<QString> face() const;
    void buttonClicked();
    void placeButton();

    // CalculatorField
    QString CurrentText() const override;
    void ShowQuietly(const QString& text) override;
    void PutText(const QString& text) override;
    void SelectAll() override;
    void CalculatorKeyPressed(QKeyEvent* event) override;
    void MoveFocus(bool next) override;
    void PassKeyOn(const QKeyEvent* event) override;

    // The drawn form of the last text, value and separators it was made from.
    struct DrawnCache
    {
        bool valid = false;
        QString text;
        Extended value = 0;
        Separators separators;
        QString drawn;
    };

    mutable FieldEnvironment* m_environment = nullptr; // found on first use
    Extended m_value = 0;
    mutable DrawnCache m_drawnCache;
    // Before the button: making it sends the field an event.
    bool m_changing = false;   // the field changes its text itself
    bool m_takingBack = false; // a change it did not make is being undone
    // The text, caret and selection's other end as the field last left them.
    struct Settled
    {
        QString text;
        int cursor = 0;
        int anchor = 0;
    } m_settled;
    FieldLineEdit* m_edit = nullptr;
    QToolButton* m_button = nullptr;
    CalculatorSession m_calculator;
    bool m_quiet = false;         // rebuilds that must not raise Change()
    bool m_keyDownRaised = false; // for a Tab that QWidget hands on to keyPressEvent
};

} // namespace ruvello
