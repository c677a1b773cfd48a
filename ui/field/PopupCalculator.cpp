#include "PopupCalculator.h"

#include "FieldEnvironment.h"
#include "ScreenArea.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <array>
#include <utility>

namespace ruvello {

namespace {

using Key = CalculatorEngine::Key;

constexpr int kButtonSize = 21;
constexpr int kSpacing = 4;
constexpr int kMarginX = 4; // 4 + 4 * 21 + 3 * 4 + 4 = 104
constexpr int kMarginY = 3; // 3 + 5 * 21 + 4 * 4 + 3 = 127

struct KeyButton
{
    const char16_t* label;  // nullptr: the locale's decimal separator
    const char16_t* spoken; // the accessible name; nullptr: the label
    Key key;
    int row;
    int column;
    int columnSpan = 1;
};

constexpr std::array<KeyButton, 19> kButtons{{
    {u"7", nullptr, Key::Digit7, 0, 0},
    {u"8", nullptr, Key::Digit8, 0, 1},
    {u"9", nullptr, Key::Digit9, 0, 2},
    {u"/", u"Divide", Key::Divide, 0, 3},
    {u"4", nullptr, Key::Digit4, 1, 0},
    {u"5", nullptr, Key::Digit5, 1, 1},
    {u"6", nullptr, Key::Digit6, 1, 2},
    {u"*", u"Multiply", Key::Multiply, 1, 3},
    {u"1", nullptr, Key::Digit1, 2, 0},
    {u"2", nullptr, Key::Digit2, 2, 1},
    {u"3", nullptr, Key::Digit3, 2, 2},
    {u"-", u"Subtract", Key::Subtract, 2, 3},
    {u"0", nullptr, Key::Digit0, 3, 0},
    {nullptr, u"Decimal separator", Key::DecimalSeparator, 3, 1},
    {u"\u00B1", u"Change sign", Key::ChangeSign, 3, 2},
    {u"+", u"Add", Key::Add, 3, 3},
    {u"C", u"Clear", Key::Clear, 4, 0},
    {u"<-", u"Backspace", Key::Backspace, 4, 1},
    {u"=", u"Equals", Key::Equals, 4, 2, 2},
}};

} // namespace

PopupCalculator::PopupCalculator(QWidget* parent)
    : QFrame(parent, Qt::Popup), m_environment(FieldEnvironment::Of(this)),
      m_buttons(new QButtonGroup(this))
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setFixedSize(FixedSize);
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const KeyButton& entry = kButtons[i];
        auto* button = new QToolButton(this);
        if (entry.label != nullptr)
            button->setText(QString::fromUtf16(entry.label));
        else
            m_decimalButton = button;
        // Screen readers would read the symbols as punctuation, or not at all.
        if (entry.spoken != nullptr)
            button->setAccessibleName(QString::fromUtf16(entry.spoken));
        // The keyboard stays with the field; the popup has no focus widget.
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(kMarginX + entry.column * (kButtonSize + kSpacing),
                            kMarginY + entry.row * (kButtonSize + kSpacing),
                            entry.columnSpan * kButtonSize + (entry.columnSpan - 1) * kSpacing,
                            kButtonSize);
        m_buttons->addButton(button, static_cast<int>(i));
    }
    connect(m_buttons, &QButtonGroup::idClicked, this, &PopupCalculator::buttonClicked);
}

void PopupCalculator::PopUp(QWidget* anchor, Extended startValue)
{
    m_engine = CalculatorEngine(startValue);
    m_accepting = false;
    // Only the press that accepted last time was not to be replayed: a press
    // outside that closes this one goes on to the control under it.
    setAttribute(Qt::WA_NoMouseReplay, false);
    m_decimalButton->setText(m_environment.CurrentSeparators().decimal);

    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    setGeometry(available.isValid() ? Placement(anchorRect, size(), available)
                                    : QRect(anchorRect.bottomLeft(), size()));
    m_passedOnTo = nullptr;
    show();
    if (QWindow* window = windowHandle(); window != m_watchedWindow) {
        window->installEventFilter(this);
        m_watchedWindow = window;
    }
    emit displayChanged(Display());
}

QRect PopupCalculator::Placement(const QRect& anchor, QSize size, const QRect& available)
{
    QRect placed(QPoint(anchor.right() + 1 - size.width(), anchor.bottom() + 1), size);
    if (placed.bottom() > available.bottom())
        placed.moveBottom(anchor.top() - 1);
    placed.moveTopLeft(ScreenArea::KeptInside(placed, available));
    return placed;
}

void PopupCalculator::TypeKey(int key, const QString& text)
{
    switch (key) {
    case Qt::Key_Escape:
        Cancel();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Accept();
        return;
    case Qt::Key_Backspace:
        press(Key::Backspace);
        return;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return;
    default:
        break;
    }
    const auto mapped =
        text.size() == 1
            ? CalculatorEngine::KeyForCharacter(text.front(), m_environment.CurrentSeparators())
            : std::nullopt;
    if (!mapped) {
        m_environment.Beep();
        return;
    }
    if (*mapped == Key::Equals) {
        Accept();
    } else if (press(*mapped) && *mapped == Key::Percent) {
        Accept();
    }
}

void PopupCalculator::Accept()
{
    if (!isVisible())
        return;
    // Accepting completes a pending operation, as "=" would.
    if (!press(Key::Equals))
        return;
    m_accepting = true;
    hide();
}

void PopupCalculator::Cancel()
{
    if (isVisible())
        hide();
}

void PopupCalculator::SetAcceptArea(QWidget* widget)
{
    m_acceptArea = widget;
}

QString PopupCalculator::Display() const
{
    return m_engine.Display(m_environment.CurrentSeparators());
}

void PopupCalculator::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    emit keyPressed(event);
}

bool PopupCalculator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != windowHandle())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_passedOnTo || isVisible())
            return closeAndPassOn(static_cast<QMouseEvent*>(event));
        return false;
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (!m_passedOnTo)
            return false;
        passOn(static_cast<QMouseEvent*>(event));
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            m_passedOnTo = nullptr;
        return true;
    default:
        return false;
    }
}

// Under X a press outside a popup comes to the popup's own window, and Qt
// closes the popup but does not hand the press on. Elsewhere it arrives at
// the window it hit, where Qt closes us and replays it on the control under
// it (unless WA_NoMouseReplay). Here the same: a press outside closes the
// calculator, which cancels, and then acts on what it hit as it would with
// no calculator open; the leave rule still has its say.
bool PopupCalculator::closeAndPassOn(QMouseEvent* event)
{
    const QPointF global = event->globalPosition();
    if (m_passedOnTo) {
        passOn(event);
        return true;
    }
    // Only the left button presses the field's button: another one there is
    // a press outside like any other.
    if (geometry().contains(global.toPoint()) ||
        (event->button() == Qt::LeftButton && inAcceptArea(global)))
        return false;
    Cancel();
    QWidget* target = QApplication::widgetAt(global.toPoint());
    QWidget* modal = QApplication::activeModalWidget();
    if (target == nullptr || (modal != nullptr && modal != target->window()))
        return true;
    m_passedOnTo = target->window()->windowHandle();
    passOn(event);
    return true;
}

void PopupCalculator::passOn(QMouseEvent* event)
{
    if (!m_passedOnTo)
        return;
    const QPointF global = event->globalPosition();
    const QPointF local = m_passedOnTo->mapFromGlobal(global);
    QMouseEvent passed(event->type(), local, local, global, event->button(), event->buttons(),
                       event->modifiers(), event->pointingDevice());
    passed.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(m_passedOnTo, &passed);
}

bool PopupCalculator::inAcceptArea(QPointF globalPosition) const
{
    if (!m_acceptArea || !m_acceptArea->isVisible())
        return false;
    const QRect area(m_acceptArea->mapToGlobal(QPoint(0, 0)), m_acceptArea->size());
    return area.contains(globalPosition.toPoint());
}

void PopupCalculator::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && inAcceptArea(event->globalPosition())) {
        // Otherwise the press would be replayed on the button and open us again.
        setAttribute(Qt::WA_NoMouseReplay);
        event->accept();
        Accept();
        return;
    }
    // Outside the popup this closes it, which cancels.
    QFrame::mousePressEvent(event);
}

void PopupCalculator::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    if (std::exchange(m_accepting, false))
        emit accepted(m_engine.Result());
    else
        emit cancelled();
}

bool PopupCalculator::focusNextPrevChild(bool)
{
    // Tab is a key for the field (it cancels), not a move between our buttons.
    return false;
}

bool PopupCalculator::press(Key key)
{
    const bool taken = m_engine.Press(key);
    if (!taken)
        m_environment.Beep();
    emit displayChanged(Display());
    return taken;
}

void PopupCalculator::buttonClicked(int index)
{
    const Key key = kButtons[static_cast<std::size_t>(index)].key;
    if (key == Key::Equals)
        Accept();
    else
        press(key);
}

} // namespace ruvello
