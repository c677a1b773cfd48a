#pragma once

#include <QFrame>

namespace ruvello {

// A panel with a double bevel: a lowered outer edge around a raised inner one.
class TPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ruvello
