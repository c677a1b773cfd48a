#include "PopupCalculator.h"

#include "LocaleSeparators.h"
#include "SystemBeep.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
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
    const char16_t* label; // nullptr: the locale's decimal separator
    Key key;
    int row;
    int column;
    int columnSpan = 1;
};

constexpr std::array<KeyButton, 19> kButtons{{
    {u"7", Key::Digit7, 0, 0},          {u"8", Key::Digit8, 0, 1},
    {u"9", Key::Digit9, 0, 2},          {u"/", Key::Divide, 0, 3},
    {u"4", Key::Digit4, 1, 0},          {u"5", Key::Digit5, 1, 1},
    {u"6", Key::Digit6, 1, 2},          {u"*", Key::Multiply, 1, 3},
    {u"1", Key::Digit1, 2, 0},          {u"2", Key::Digit2, 2, 1},
    {u"3", Key::Digit3, 2, 2},          {u"-", Key::Subtract, 2, 3},
    {u"0", Key::Digit0, 3, 0},          {nullptr, Key::DecimalSeparator, 3, 1},
    {u"\u00B1", Key::ChangeSign, 3, 2}, {u"+", Key::Add, 3, 3},
    {u"C", Key::Clear, 4, 0},           {u"<-", Key::Backspace, 4, 1},
    {u"=", Key::Equals, 4, 2, 2},
}};

} // namespace

PopupCalculator::PopupCalculator(QWidget* parent)
    : QFrame(parent, Qt::Popup), m_buttons(new QButtonGroup(this))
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
    m_decimalButton->setText(LocaleSeparators::Current().decimal);

    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    setGeometry(available.isValid() ? Placement(anchorRect, size(), available)
                                    : QRect(anchorRect.bottomLeft(), size()));
    show();
    emit displayChanged(Display());
}

QRect PopupCalculator::Placement(const QRect& anchor, QSize size, const QRect& available)
{
    QRect placed(QPoint(anchor.right() + 1 - size.width(), anchor.bottom() + 1), size);
    if (placed.bottom() > available.bottom())
        placed.moveBottom(anchor.top() - 1);
    placed.moveLeft(std::clamp(placed.left(), available.left(),
                               std::max(available.left(), available.right() + 1 - size.width())));
    placed.moveTop(std::clamp(placed.top(), available.top(),
                              std::max(available.top(), available.bottom() + 1 - size.height())));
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
            ? CalculatorEngine::KeyForCharacter(text.front(), LocaleSeparators::Current())
            : std::nullopt;
    if (!mapped) {
        SystemBeep::Sound();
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
    return m_engine.Display(LocaleSeparators::Current());
}

void PopupCalculator::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    emit keyPressed(event);
}

void PopupCalculator::mousePressEvent(QMouseEvent* event)
{
    if (m_acceptArea && m_acceptArea->isVisible()) {
        const QRect area(m_acceptArea->mapToGlobal(QPoint(0, 0)), m_acceptArea->size());
        if (area.contains(event->globalPosition().toPoint())) {
            // Otherwise the press would be replayed on the button and open us again.
            setAttribute(Qt::WA_NoMouseReplay);
            event->accept();
            Accept();
            return;
        }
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
        SystemBeep::Sound();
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
