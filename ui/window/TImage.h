#pragma once

#include <QIcon>
#include <QWidget>

namespace ruvello {

// A picture from a PNG resource, stretched to fill the widget. QIcon picks
// the file's @2x or @3x sibling on high-DPI screens, so it stays crisp.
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

    QString m_resource;
    QIcon m_icon; // read on first paint: a picture never shown costs nothing
    int m_alignedWidth = 0;
};

} // namespace ruvello
