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

    // Sets the figure; its accessible description follows the text and, once
    // SetSpokenParts has been called, so does its accessible name.
    void SetCaption(const QString& caption);

    // What the figure stands for, spoken with it: SetSpokenParts("Z", "cm/s")
    // and SetCaption(" 12.6") make the accessible name "Z, 12.6 cm/s".
    void SetSpokenParts(const QString& subject, const QString& unit);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateName();
    void fitToText();

    int m_rightEdge;
    int m_top;
    QString m_subject;
    QString m_unit;
    bool m_fitPending = false;
};

} // namespace ruvello
