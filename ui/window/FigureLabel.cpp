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
    adjustSize();
    move(m_rightEdge - width(), m_top);
}

} // namespace ruvello
