#include "FigureLabel.h"

namespace ruvello {

FigureLabel::FigureLabel(int rightEdge, int top, QWidget* parent)
    : QLabel(parent), m_rightEdge(rightEdge), m_top(top)
{}

void FigureLabel::SetCaption(const QString& caption)
{
    if (caption == text())
        return;
    setText(caption);
    setAccessibleDescription(caption);
    updateName();
    // Off screen the text is laid out once the figure is shown.
    m_fitPending = !isVisible();
    if (!m_fitPending)
        fitToText();
}

void FigureLabel::showEvent(QShowEvent* event)
{
    if (m_fitPending) {
        m_fitPending = false;
        fitToText();
    }
    QLabel::showEvent(event);
}

void FigureLabel::fitToText()
{
    adjustSize();
    move(m_rightEdge - width(), m_top);
}

void FigureLabel::SetSpokenParts(const QString& subject, const QString& unit)
{
    m_subject = subject;
    m_unit = unit;
    updateName();
}

void FigureLabel::updateName()
{
    // Screen readers read a label by its name only, and skip its description
    // in flat review: the name carries the value.
    if (m_subject.isEmpty())
        return;
    setAccessibleName(QStringLiteral("%1, %2 %3").arg(m_subject, text().trimmed(), m_unit));
}

} // namespace ruvello
