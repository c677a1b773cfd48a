#include "TRxCalcEdit.h"

#include "FieldEnvironment.h"
#include "FieldLineEdit.h"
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
    : QWidget(parent), m_edit(new FieldLineEdit(this, [this] { return face(); })),
      m_button(new QToolButton(this)), m_calculator(*this, this, m_button)
{
    TRxCalcEditAccessible::ForgetEarlyInterface(this);
    // The field has the focus and hands its keys, focus and input method
    // events to the line edit, which covers it and draws the frame.
    setFocusPolicy(m_edit->focusPolicy());
    setSizePolicy(m_edit->sizePolicy());
    setAttribute(Qt::WA_InputMethodEnabled);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_edit->setFocusProxy(this);
    m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_edit->setGeometry(rect());
    // Room for the button; no vertical margin so the text fits the designed 21 pixels.
    m_edit->setTextMargins(1, 0, kButtonWidth, 0);
    // Dropped text would bypass the typing rule.
    m_edit->setAcceptDrops(false);
    m_edit->setMaxLength(kNoLengthLimit);
    m_edit->installEventFilter(this);

    m_button->setAccessibleName(QStringLiteral("Calculator"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_button->setIcon(calculatorGlyph());
    m_button->setIconSize(kGlyphSize);
    placeButton();
    m_button->installEventFilter(this);

    connect(m_button, &QToolButton::clicked, this, &TRxCalcEdit::buttonClicked);
    connect(m_edit, &QLineEdit::textChanged, this, &TRxCalcEdit::textWasChanged);
    connect(m_edit, &QLineEdit::cursorPositionChanged, this, &TRxCalcEdit::settleCaret);
    connect(m_edit, &QLineEdit::selectionChanged, this, &TRxCalcEdit::settleCaret);
    updateDescription();
}

TRxCalcEdit::~TRxCalcEdit() = default;

QString TRxCalcEdit::text() const
{
    return m_edit->text();
}

QString TRxCalcEdit::selectedText() const
{
    return m_edit->selectedText();
}

bool TRxCalcEdit::hasSelectedText() const
{
    return m_edit->hasSelectedText();
}

int TRxCalcEdit::selectionStart() const
{
    return m_edit->selectionStart();
}

int TRxCalcEdit::selectionEnd() const
{
    return m_edit->selectionEnd();
}

int TRxCalcEdit::selectionLength() const
{
    return m_edit->selectionLength();
}

int TRxCalcEdit::cursorPosition() const
{
    return m_edit->cursorPosition();
}

bool TRxCalcEdit::isReadOnly() const
{
    return m_edit->isReadOnly();
}

void TRxCalcEdit::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
}

QSize TRxCalcEdit::sizeHint() const
{
    return m_edit->sizeHint();
}

QSize TRxCalcEdit::minimumSizeHint() const
{
    return m_edit->minimumSizeHint();
}

QVariant TRxCalcEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The line edit covers the field: its positions are the field's.
    return m_edit->inputMethodQuery(query);
}

const QLineEdit& TRxCalcEdit::EditPart() const
{
    return *m_edit;
}

void TRxCalcEdit::setCursorPosition(int position)
{
    m_edit->setCursorPosition(position);
}

void TRxCalcEdit::setSelection(int start, int length)
{
    m_edit->setSelection(start, length);
}

int TRxCalcEdit::cursorPositionAt(const QPoint& pos)
{
    return m_edit->cursorPositionAt(pos);
}

void TRxCalcEdit::selectAll()
{
    m_edit->selectAll();
}

void TRxCalcEdit::deselect()
{
    m_edit->deselect();
}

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
        m_edit->setText(text); // textChanged raises Change() when the text differs
    }
    updateDescription();
    m_edit->update();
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
    m_edit->update();
}

QString TRxCalcEdit::RefusalText() const
{
    return NumericText::Normalise(text(), separators());
}

bool TRxCalcEdit::event(QEvent* event)
{
    // What the field does with an event it is sent (keys, the input method,
    // the focus, its timers) is its own change; a queued call is code's.
    const QScopedValueRollback own(m_changing, event->type() != QEvent::MetaCall);
    // The line edit claims its own editing keys before any shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        m_edit->event(event);
        return true;
    }
    // QWidget moves the focus on Tab before keyPressEvent would see the key;
    // the key-down event comes first all the same.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            raiseKeyDown(key);
            const QScopedValueRollback raised(m_keyDownRaised, true);
            return QWidget::event(event);
        }
    }
    return QWidget::event(event);
}

void TRxCalcEdit::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (!std::exchange(m_keyDownRaised, false))
        raiseKeyDown(event);
    environment().Guard([&] { actOnKey(event); });
}

void TRxCalcEdit::keyReleaseEvent(QKeyEvent* event)
{
    m_edit->event(event);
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
        m_edit->setText(NumericText::EditText(m_value, separators()));
        selectAll();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Nowhere to go: on to the page, as a line edit leaves it.
        event->ignore();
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
    m_edit->event(event);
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
            m_edit->del();
        else
            m_edit->insert(incoming);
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
        m_edit->setText(before);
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
        m_edit->event(event);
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
        m_edit->event(&filtered);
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
    m_edit->event(event);
    if (!returning && reason != Qt::MouseFocusReason)
        selectAll();
    m_edit->update();
}

void TRxCalcEdit::focusOutEvent(QFocusEvent* event)
{
    m_edit->event(event);
    m_edit->update();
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
    return QWidget::focusNextPrevChild(next);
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
    // Qt hands a disabled widget no clicks and drops; a filter still sees them.
    if (watched == m_edit && m_edit->isEnabled()) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            return pasteSelection(static_cast<QMouseEvent*>(event));
        case QEvent::ContextMenu:
            showMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            // Drops stay off, also for a drop event sent from code.
            event->ignore();
            return true;
        default:
            return false;
        }
    }
    if (watched != m_button)
        return QWidget::eventFilter(watched, event);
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

bool TRxCalcEdit::pasteSelection(QMouseEvent* event)
{
    // The X11 middle-button paste goes through the paste rule too.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection())
        return false;
    event->accept();
    environment().Guard([&] {
        const auto own = ownChange();
        deselect();
        receiveAtCaret(Arrival::Pasted, clipboard->text(QClipboard::Selection));
    });
    return true;
}

void TRxCalcEdit::contextMenuEvent(QContextMenuEvent* event)
{
    showMenu(event->globalPos());
}

void TRxCalcEdit::showMenu(const QPoint& globalPos)
{
    QMenu* menu = m_edit->createStandardContextMenu();
    if (menu == nullptr)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    rewireMenu(menu);
    menu->installEventFilter(this);
    menu->popup(globalPos);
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
        if (!disconnect(action, &QAction::triggered, m_edit, slot) &&
            !disconnect(action, SIGNAL(triggered()), m_edit, oldSlot))
            return false;
        connect(action, &QAction::triggered, this, replacement);
        return true;
    };
    const auto undo = [this] {
        const auto changing = ownChange();
        m_edit->undo();
    };
    const auto redo = [this] {
        const auto changing = ownChange();
        m_edit->redo();
    };
    const auto cut = [this] {
        const auto changing = ownChange();
        m_edit->cut();
    };
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->menu() != nullptr)
            continue;
        if (rewire(action, &QLineEdit::paste, SLOT(paste()), [this] { paste(); }) ||
            rewire(action, &QLineEdit::undo, SLOT(undo()), undo) ||
            rewire(action, &QLineEdit::redo, SLOT(redo()), redo) ||
            rewire(action, &QLineEdit::cut, SLOT(cut()), cut))
            continue;
        // Delete is wired to the line edit's inner control, a child of it.
        for (QObject* child : m_edit->children()) {
            if (child == menu || !disconnect(action, &QAction::triggered, child, nullptr))
                continue;
            connect(action, &QAction::triggered, this, [this] {
                const auto changing = ownChange();
                if (hasSelectedText())
                    m_edit->del();
            });
            break;
        }
    }
}

void TRxCalcEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_edit->setGeometry(rect());
    placeButton();
}

void TRxCalcEdit::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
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
        m_edit->update();
    }
}

void TRxCalcEdit::hideEvent(QHideEvent* event)
{
    CloseUp(false);
    QWidget::hideEvent(event);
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
    if (m_edit->inputMask().isEmpty() && m_edit->validator() == nullptr &&
        m_edit->completer() == nullptr && m_edit->maxLength() == kNoLengthLimit)
        return false;
    {
        const QScopedValueRollback back(m_takingBack, true);
        const auto own = ownChange();
        m_edit->setInputMask(QString());
        m_edit->setValidator(nullptr);
        m_edit->setCompleter(nullptr);
        if (m_edit->maxLength() != kNoLengthLimit)
            m_edit->setMaxLength(kNoLengthLimit);
    }
    restoreSettled();
    return true;
}

void TRxCalcEdit::restoreSettled()
{
    const QScopedValueRollback back(m_takingBack, true);
    const auto own = ownChange();
    if (text() != m_settled.text)
        m_edit->setText(m_settled.text);
    if (m_settled.anchor != m_settled.cursor)
        setSelection(m_settled.anchor, m_settled.cursor - m_settled.anchor);
    else
        setCursorPosition(m_settled.cursor);
}

void TRxCalcEdit::setTextQuietly(const QString& text)
{
    const QScopedValueRollback quiet(m_quiet, true);
    const auto own = ownChange();
    m_edit->setText(text);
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

std::optional<QString> TRxCalcEdit::face() const
{
    if (hasFocus() || m_calculator.IsOpen())
        return std::nullopt;
    return DrawnText();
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
    // The line edit covers the field: its positions are the field's.
    const QStyleOptionFrame panel = m_edit->PanelOption();
    const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &panel, m_edit);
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
    m_edit->setText(text); // textChanged raises Change() when the text differs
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
