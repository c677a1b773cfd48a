#include "TRxCalcEdit.h"

#include "FieldEnvironment.h"
#include "HelpKey.h"
#include "NumericText.h"
#include "Pictures.h"
#include "TRxCalcEditAccessible.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <algorithm>
#include <limits>
#include <utility>

namespace ruvello {

namespace {

constexpr int kButtonWidth = 20;
constexpr QSize kGlyphSize{14, 12};
// QLineEdit's default limit of 32767 characters would cut a long paste into
// another number and swallow keys at the limit without a beep.
constexpr int kNoLengthLimit = std::numeric_limits<int>::max();

QIcon calculatorGlyph()
{
    // QIcon derives the greyed frame for the disabled button itself.
    return PictureIcon(QStringLiteral(":/ruvello/calculator.png"));
}

// "." and "," both stand for the decimal separator when typed.
QString mapDecimalKeys(QString typed, Separators separators)
{
    for (QChar& c : typed) {
        if (c == u'.' || c == u',')
            c = separators.decimal;
    }
    return typed;
}

// The keystrokes QLineEdit itself would insert as text.
bool insertsText(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    const QChar first = text.front();
    return first.isPrint() || first.category() == QChar::Other_Format ||
           first.category() == QChar::Other_PrivateUse || first.isHighSurrogate();
}

} // namespace

TRxCalcEdit::TRxCalcEdit(QWidget* parent)
    : QLineEdit(parent), m_button(new QToolButton(this)), m_calculator(*this, this, m_button)
{
    TRxCalcEditAccessible::ForgetEarlyInterface(this);
    // Room for the button; no vertical margin so the text fits the designed 21 pixels.
    setTextMargins(1, 0, kButtonWidth, 0);
    // Dropped text would bypass the typing rule.
    setAcceptDrops(false);
    setMaxLength(kNoLengthLimit);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    m_button->setAccessibleName(QStringLiteral("Calculator"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_button->setIcon(calculatorGlyph());
    m_button->setIconSize(kGlyphSize);
    placeButton();
    m_button->installEventFilter(this);

    connect(m_button, &QToolButton::clicked, this, &TRxCalcEdit::buttonClicked);
    connect(this, &QLineEdit::textChanged, this, &TRxCalcEdit::textWasChanged);
    connect(this, &QLineEdit::cursorPositionChanged, this, &TRxCalcEdit::settleCaret);
    connect(this, &QLineEdit::selectionChanged, this, &TRxCalcEdit::settleCaret);
    updateDescription();
}

TRxCalcEdit::~TRxCalcEdit() = default;

FieldEnvironment& TRxCalcEdit::environment() const
{
    if (m_environment == nullptr)
        m_environment = &FieldEnvironment::Of(this);
    return *m_environment;
}

Separators TRxCalcEdit::separators() const
{
    return environment().CurrentSeparators();
}

Extended TRxCalcEdit::Value()
{
    m_value = NumericText::Parse(editText(), separators()).value_or(Extended(0));
    updateDescription();
    return m_value;
}

void TRxCalcEdit::SetValue(Extended value)
{
    if (value == m_value)
        return;
    m_value = value;
    const QString text = NumericText::EditText(value, separators());
    if (m_calculator.IsOpen()) {
        // The display stays; the assigned text is what a cancel goes back to.
        m_calculator.SetKeptText(text);
        updateDescription();
        return;
    }
    {
        const auto own = ownChange();
        QLineEdit::setText(text); // textChanged raises Change() when the text differs
    }
    updateDescription();
    update();
}

bool TRxCalcEdit::IsCalculatorOpen() const
{
    return m_calculator.IsOpen();
}

QString TRxCalcEdit::DrawnText() const
{
    const Separators separators = this->separators();
    const QString shownText = editText();
    // Every paint and every change asks; most of them find nothing changed.
    DrawnCache& cache = m_drawnCache;
    if (cache.valid && cache.value == m_value && cache.separators == separators &&
        cache.text == shownText)
        return cache.drawn;
    // The text, not the held value: a calculator result lands as text only.
    const auto shown = NumericText::Parse(shownText, separators);
    cache = {true, shownText, m_value, separators,
             NumericText::DrawnText(shown.value_or(m_value), separators)};
    return cache.drawn;
}

void TRxCalcEdit::DropDown()
{
    m_calculator.DropDown();
}

void TRxCalcEdit::CloseUp(bool accept)
{
    m_calculator.CloseUp(accept);
}

bool TRxCalcEdit::TextParses() const
{
    return NumericText::Parse(editText(), separators()).has_value();
}

void TRxCalcEdit::KeepFocus()
{
    setFocus(Qt::OtherFocusReason);
    selectAll();
    update();
}

QString TRxCalcEdit::RefusalText() const
{
    return NumericText::Normalise(text(), separators());
}

bool TRxCalcEdit::event(QEvent* event)
{
    // What the field does with an event it is sent (keys, the input method,
    // the mouse, its timers) is its own change; a queued call is code's.
    const QScopedValueRollback own(m_changing, event->type() != QEvent::MetaCall);
    // QWidget moves the focus on Tab before keyPressEvent would see the key;
    // the key-down event comes first all the same.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            raiseKeyDown(key);
            const QScopedValueRollback raised(m_keyDownRaised, true);
            return QLineEdit::event(event);
        }
    }
    return QLineEdit::event(event);
}

void TRxCalcEdit::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (!std::exchange(m_keyDownRaised, false))
        raiseKeyDown(event);
    environment().Guard([&] { actOnKey(event); });
}

void TRxCalcEdit::raiseKeyDown(const QKeyEvent* event)
{
    // What a handler does to the field is not the field's own change.
    const QScopedValueRollback outside(m_changing, false);
    environment().Guard([&] { emit KeyDown(event->key(), event->modifiers()); });
}

void TRxCalcEdit::actOnKey(QKeyEvent* event)
{
    if (m_calculator.TakesKey(event))
        return;
    if (environment().LeaveRuleFor(this).TurnsPage(this, event))
        return;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Swallowed: the key-down handlers have had it.
        return;
    case Qt::Key_Escape:
        QLineEdit::setText(NumericText::EditText(m_value, separators()));
        selectAll();
        return;
    default:
        break;
    }
    if (event->matches(QKeySequence::Paste)) {
        receiveAtCaret(Arrival::Pasted, QGuiApplication::clipboard()->text());
        return;
    }
    if (insertsText(event)) {
        receiveAtCaret(Arrival::Typed, event->text());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool TRxCalcEdit::ReceiveText(Arrival arrival, const QString& text, qsizetype start,
                              qsizetype length, const Placing& place)
{
    const auto own = ownChange();
    // A rule set from outside would decide in the gate's place.
    dropForeignSettings();
    const Separators separators = this->separators();
    const QString incoming = arrival == Arrival::Typed ? mapDecimalKeys(text, separators) : text;
    const auto resulting = [&] { return this->text().replace(start, length, incoming); };
    const auto put = [&] {
        if (place) {
            place(incoming);
            return;
        }
        // A tool names its span, which need not be the selection.
        if (arrival == Arrival::Assisted || !isCaretSpan(start, length))
            setSelection(static_cast<int>(start), static_cast<int>(length));
        if (arrival == Arrival::Assisted && incoming.isEmpty())
            del();
        else
            insert(incoming);
    };
    // Decided here for every route: a field that cannot be edited, or shows
    // its calculator's display, takes no text at all.
    if (!isEnabled() || isReadOnly() || m_calculator.IsOpen())
        return refuse();
    switch (arrival) {
    case Arrival::Typed:
        if (!NumericText::AcceptsTypedText(resulting(), separators))
            return refuse();
        put();
        return true;
    case Arrival::Pasted: {
        if (incoming.isEmpty() && length == 0)
            return false;
        const QString before = this->text();
        put();
        if (NumericText::Parse(this->text(), separators))
            return true;
        QLineEdit::setText(before);
        selectAll();
        return refuse();
    }
    case Arrival::Assisted:
        if (!incoming.isEmpty() && !NumericText::Parse(resulting(), separators))
            return refuse();
        if (incoming.isEmpty() && length == 0)
            return false;
        put();
        return true;
    }
    return false;
}

void TRxCalcEdit::setText(const QString& text)
{
    environment().Guard([&] { ReceiveText(Arrival::Assisted, text, 0, this->text().size()); });
}

void TRxCalcEdit::paste()
{
    environment().Guard(
        [this] { receiveAtCaret(Arrival::Pasted, QGuiApplication::clipboard()->text()); });
}

void TRxCalcEdit::clear()
{
    environment().Guard([this] { ReceiveText(Arrival::Assisted, QString(), 0, text().size()); });
}

void TRxCalcEdit::setInputMask(const QString&) {}

bool TRxCalcEdit::ReceiveAssisted(const QString& text, qsizetype start, qsizetype length)
{
    return ReceiveText(Arrival::Assisted, text, start, length);
}

bool TRxCalcEdit::Tells(QAccessible::Event kind) const
{
    if (m_takingBack)
        return false;
    switch (kind) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
        return m_changing;
    default:
        return true;
    }
}

bool TRxCalcEdit::receiveAtCaret(Arrival arrival, const QString& text)
{
    if (hasSelectedText())
        return ReceiveText(arrival, text, selectionStart(), selectionLength());
    return ReceiveText(arrival, text, cursorPosition(), 0);
}

bool TRxCalcEdit::isCaretSpan(qsizetype start, qsizetype length) const
{
    if (hasSelectedText())
        return start == selectionStart() && length == selectionLength();
    return start == cursorPosition() && length == 0;
}

bool TRxCalcEdit::refuse()
{
    environment().Beep();
    return false;
}

void TRxCalcEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    environment().Guard([&] {
        // The commit replaces the span the event names, else the selection.
        qsizetype start = cursorPosition();
        qsizetype length = 0;
        if (event->replacementStart() != 0 || event->replacementLength() != 0) {
            start += event->replacementStart();
            length = event->replacementLength();
        } else if (hasSelectedText()) {
            start = selectionStart();
            length = selectionLength();
        }
        start = std::clamp<qsizetype>(start, 0, text().size());
        // Refused, the preedit still goes through, without the commit.
        QInputMethodEvent filtered(event->preeditString(), event->attributes());
        ReceiveText(Arrival::Typed, event->commitString(), start, length,
                    [&](const QString& commit) {
                        filtered.setCommitString(commit, event->replacementStart(),
                                                 event->replacementLength());
                    });
        QLineEdit::inputMethodEvent(&filtered);
        event->accept();
    });
}

void TRxCalcEdit::focusInEvent(QFocusEvent* event)
{
    // Coming back from a popup, another window or the leave rule's re-take
    // keeps the text as it was: it may hold typing that has not been read
    // yet. So does a text that does not parse, which only a focus moved from
    // code can leave behind in a field without the focus: rebuilding would
    // lose it.
    const Qt::FocusReason reason = event->reason();
    environment().TextEvents().FocusEntering(this, reason);
    const bool returning = environment().IsKeeping(this) || reason == Qt::PopupFocusReason ||
                           reason == Qt::ActiveWindowFocusReason;
    if (!returning && !m_calculator.IsOpen() && TextParses())
        rebuildText();
    QLineEdit::focusInEvent(event);
    if (!returning && reason != Qt::MouseFocusReason)
        selectAll();
    update();
}

void TRxCalcEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    update();
    // A popup opening or the window deactivating is not leaving the field;
    // the error's own message box would otherwise come back here.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    environment().Guard([&] {
        CloseUp(false);
        if (const auto parsed = NumericText::Parse(text(), separators())) {
            m_value = *parsed;
            rebuildText(); // 5.0 becomes 5
            updateDescription();
            return;
        }
        // Every route a user takes is refused before the focus moves; this is
        // a page switched or a focus moved from code.
        environment().LeaveRuleFor(this).Reclaim(this);
    });
}

bool TRxCalcEdit::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab: refused, and so taken, while the text does not parse.
    if (!environment().LeaveRuleFor(this).MayLeave(this))
        return true;
    return QLineEdit::focusNextPrevChild(next);
}

bool TRxCalcEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
        // F1 is the window's: the menu closes and the key goes on to it.
        if (event->type() == QEvent::KeyPress && IsHelpKey(static_cast<QKeyEvent*>(event))) {
            menu->close();
            PassKeyOn(static_cast<QKeyEvent*>(event));
            return true;
        }
        return false;
    }
    if (watched != m_button)
        return QLineEdit::eventFilter(watched, event);
    // Only the left button presses the button. The others it would ignore,
    // and an ignored press goes on to the field under it: the middle button
    // would paste and the right one open the field's menu.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton;
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Drops stay off, also for a drop event sent from code.
void TRxCalcEdit::dragEnterEvent(QDragEnterEvent* event)
{
    event->ignore();
}

void TRxCalcEdit::dragMoveEvent(QDragMoveEvent* event)
{
    event->ignore();
}

void TRxCalcEdit::dropEvent(QDropEvent* event)
{
    event->ignore();
}

void TRxCalcEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The X11 middle-button paste goes through the paste rule too.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        event->accept();
        environment().Guard([&] {
            deselect();
            receiveAtCaret(Arrival::Pasted, clipboard->text(QClipboard::Selection));
        });
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TRxCalcEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    if (menu == nullptr)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    rewireMenu(menu);
    menu->installEventFilter(this);
    menu->popup(event->globalPos());
}

void TRxCalcEdit::rewireMenu(QMenu* menu)
{
    // The menu's actions run outside the field's events: each one that
    // changes the text is wired anew to run as the field's own change, and
    // Paste through the gate. Qt 6.4 leaves the actions unnamed (later
    // versions name them "edit-paste" and so on); in any version an action is
    // known by the slot it is wired to, and that wire is what is replaced.
    const auto rewire = [this](QAction* action, void (QLineEdit::*slot)(), const char* oldSlot,
                               auto replacement) {
        if (!disconnect(action, &QAction::triggered, this, slot) &&
            !disconnect(action, SIGNAL(triggered()), this, oldSlot))
            return false;
        connect(action, &QAction::triggered, this, replacement);
        return true;
    };
    const auto own = [this](void (QLineEdit::*change)()) {
        return [this, change] {
            const auto changing = ownChange();
            (this->*change)();
        };
    };
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->menu() != nullptr)
            continue;
        if (rewire(action, &QLineEdit::paste, SLOT(paste()), [this] { paste(); }) ||
            rewire(action, &QLineEdit::undo, SLOT(undo()), own(&QLineEdit::undo)) ||
            rewire(action, &QLineEdit::redo, SLOT(redo()), own(&QLineEdit::redo)) ||
            rewire(action, &QLineEdit::cut, SLOT(cut()), own(&QLineEdit::cut)))
            continue;
        // Delete is wired to the line edit's inner control, a child of the field.
        for (QObject* child : children()) {
            if (child == menu || !disconnect(action, &QAction::triggered, child, nullptr))
                continue;
            connect(action, &QAction::triggered, this, [this] {
                const auto changing = ownChange();
                if (hasSelectedText())
                    del();
            });
            break;
        }
    }
}

void TRxCalcEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus() || m_calculator.IsOpen()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    area = area.marginsRemoved(textMargins());
    // The same inner margin QLineEdit keeps when editing.
    area.adjust(2, 0, -2, 0);
    painter.setFont(font());
    style()->drawItemText(&painter, area, Qt::AlignRight | Qt::AlignVCenter, palette(), isEnabled(),
                          DrawnText(), QPalette::Text);
}

void TRxCalcEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    placeButton();
}

void TRxCalcEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        CloseUp(false);
    if (event->type() == QEvent::StyleChange)
        placeButton();
    if (event->type() == QEvent::LocaleChange) {
        // The separators were read again: an unfocused field shows the same
        // number in the new ones. Typing in progress is left as it is.
        if (!hasFocus() && !m_calculator.IsOpen())
            rebuildText();
        updateDescription();
        update();
    }
}

void TRxCalcEdit::hideEvent(QHideEvent* event)
{
    CloseUp(false);
    QLineEdit::hideEvent(event);
}

void TRxCalcEdit::PassKeyOn(const QKeyEvent* event)
{
    if (parentWidget() == nullptr)
        return;
    // Sent up from the page, so that it reaches the window as any key the
    // field ignores would, also when it came by way of the calculator or the
    // menu.
    QKeyEvent passed(event->type(), event->key(), event->modifiers(), event->text());
    QCoreApplication::sendEvent(parentWidget(), &passed);
}

void TRxCalcEdit::textWasChanged()
{
    if (m_takingBack)
        return;
    if (!m_changing) {
        takeBack();
        return;
    }
    settle();
    updateDescription();
    if (m_quiet || m_calculator.IsOpen())
        return;
    // What a handler does to the field is not the field's own change.
    const QScopedValueRollback outside(m_changing, false);
    environment().Guard([this] { emit Change(); });
}

void TRxCalcEdit::settle()
{
    m_settled.text = text();
    settleCaret();
}

void TRxCalcEdit::settleCaret()
{
    // Mid-way through a change the field did not make, and while it is
    // taken back, the caret is not where the field left it.
    if (m_takingBack || (!m_changing && text() != m_settled.text))
        return;
    m_settled.cursor = cursorPosition();
    m_settled.anchor = !hasSelectedText()                     ? m_settled.cursor
                       : m_settled.cursor == selectionStart() ? selectionEnd()
                                                              : selectionStart();
}

void TRxCalcEdit::takeBack()
{
    // Refused as every route that does not pass the gate.
    dropForeignSettings();
    restoreSettled();
    environment().Beep();
}

bool TRxCalcEdit::dropForeignSettings()
{
    if (QLineEdit::inputMask().isEmpty() && validator() == nullptr && completer() == nullptr &&
        maxLength() == kNoLengthLimit)
        return false;
    {
        const QScopedValueRollback back(m_takingBack, true);
        const auto own = ownChange();
        QLineEdit::setInputMask(QString());
        setValidator(nullptr);
        setCompleter(nullptr);
        if (maxLength() != kNoLengthLimit)
            setMaxLength(kNoLengthLimit);
    }
    restoreSettled();
    return true;
}

void TRxCalcEdit::restoreSettled()
{
    const QScopedValueRollback back(m_takingBack, true);
    const auto own = ownChange();
    if (text() != m_settled.text)
        QLineEdit::setText(m_settled.text);
    if (m_settled.anchor != m_settled.cursor)
        setSelection(m_settled.anchor, m_settled.cursor - m_settled.anchor);
    else
        setCursorPosition(m_settled.cursor);
}

void TRxCalcEdit::setTextQuietly(const QString& text)
{
    const QScopedValueRollback quiet(m_quiet, true);
    const auto own = ownChange();
    QLineEdit::setText(text);
}

void TRxCalcEdit::rebuildText()
{
    setTextQuietly(NumericText::EditText(m_value, separators()));
}

void TRxCalcEdit::updateDescription()
{
    // The text that assistive tools read, the calculator's display while it
    // is open, as it stands: they read a text that does not parse as it is.
    const QString description = NumericText::DescriptionFor(text());
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
}

QString TRxCalcEdit::editText() const
{
    return m_calculator.IsOpen() ? m_calculator.KeptText() : text();
}

void TRxCalcEdit::buttonClicked()
{
    if (m_calculator.IsOpen())
        CloseUp(true);
    else
        DropDown();
}

void TRxCalcEdit::placeButton()
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    m_button->setGeometry(inside.right() + 1 - kButtonWidth, inside.top(), kButtonWidth,
                          inside.height());
}

QString TRxCalcEdit::CurrentText() const
{
    return text();
}

void TRxCalcEdit::ShowQuietly(const QString& text)
{
    setTextQuietly(text);
}

void TRxCalcEdit::PutText(const QString& text)
{
    const auto own = ownChange();
    QLineEdit::setText(text); // textChanged raises Change() when the text differs
}

void TRxCalcEdit::SelectAll()
{
    selectAll();
}

void TRxCalcEdit::CalculatorKeyPressed(QKeyEvent* event)
{
    const auto own = ownChange();
    keyPressEvent(event);
}

void TRxCalcEdit::MoveFocus(bool next)
{
    focusNextPrevChild(next);
}

} // namespace ruvello
