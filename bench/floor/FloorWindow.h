#pragma once

// A bare Qt window with the widgets of Ruvello's main window: a tab widget
// with two pages, nine line edits, the labels, the two 150 x 270 pictures and
// an "Info" button. Each text change of the first field writes
// QString::number(v / N, 'f', 2) into the seven other fields of page one.
// It is a yardstick for benchmarks: plain on purpose, never optimised.

#include <QWidget>
#include <array>

class QLineEdit;
class QTabWidget;

namespace ruvello::floor {

class FloorWindow : public QWidget
{
public:
    explicit FloorWindow(QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }
    // Page one: the prototype field, then the seven scale fields Z ... G.
    QLineEdit* prototypeField() const { return m_prototype; }
    const std::array<QLineEdit*, 7>& scaleFields() const { return m_scales; }
    // Page two: the speed field.
    QLineEdit* speedField() const { return m_speed; }

private:
    void convertPrototype();

    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_prototype = nullptr;
    std::array<QLineEdit*, 7> m_scales{};
    QLineEdit* m_speed = nullptr;
};

} // namespace ruvello::floor
