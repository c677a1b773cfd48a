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
    // Read alone in flat review, between its scale and its unit: without
    // the blanks that pad the exponent form.
    setAccessibleName(caption.trimmed());
    setAccessibleDescription(caption);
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

} // namespace ruvello
