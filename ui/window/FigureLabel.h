#pragma once

#include <QLabel>

namespace ruvello {

// A label that sizes itself to its text and keeps its right edge in place,
// so that a column of figures lines up on the right as they grow.
class FigureLabel : public QLabel
{
    Q_OBJECT

public:
    FigureLabel(int rightEdge, int top, QWidget* parent = nullptr);

    // Sets the figure; its accessible description follows the text.
    void SetCaption(const QString& caption);

private:
    int m_rightEdge;
    int m_top;
};

} // namespace ruvello
