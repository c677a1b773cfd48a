#pragma once

#include <QLabel>

namespace ruvello {

// A label that sizes itself to its text and keeps its right edge in place,
// so that a column of figures lines up on the right as they grow. Off
// screen it sizes itself when it is next shown.
class FigureLabel : public QLabel
{
    Q_OBJECT

public:
    FigureLabel(int rightEdge, int top, QWidget* parent = nullptr);

    // Sets the figure; its accessible name and description follow the text.
    void SetCaption(const QString& caption);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitToText();

    int m_rightEdge;
    int m_top;
    bool m_fitPending = false;
};

} // namespace ruvello
