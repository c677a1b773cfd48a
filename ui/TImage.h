#pragma once

#include <QSvgRenderer>
#include <QWidget>

namespace ruvello {

// A picture drawn from SVG source, stretched to fill the widget, so it stays
// crisp at any screen scale.
class TImage : public QWidget
{
    Q_OBJECT

public:
    TImage(const QString& resource, QWidget* parent = nullptr);

    // Keeps the picture at the parent's left edge, this wide and as tall as
    // the parent.
    void AlignLeft(int width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FollowParent();

    QSvgRenderer m_renderer;
    int m_alignedWidth = 0;
};

} // namespace ruvello
