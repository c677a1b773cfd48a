/*
 * Builds the floor window: a fixed 353 x 298 window whose tab widget holds a size page and a speed
 * page, each with a painted gradient picture at its left and labels and line edits placed by
 * absolute geometry. The helpers in the anonymous namespace create each child widget with a page
 * as its Qt parent, so the page owns and deletes it. The constructor stores the prototype field,
 * the seven scale fields and the speed field in members. Only then does it connect the prototype's
 * textChanged to convertPrototype, which reads those members.
 */
#include "FloorWindow.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

namespace ruvello::floor {

namespace {

// kScaleNames, kDenominators and m_scales are indexed together: entry i names the row of field i
// and gives the divisor for that field's value.
constexpr std::array<const char*, 7> kScaleNames{"Z", "N", "TT", "H0", "0", "1", "G"};
constexpr std::array<double, 7> kDenominators{220, 160, 120, 87, 45, 32, 22.5};
// Tops of the speed page's rows; the spacing alternates 30 and 29.
constexpr std::array<int, 7> kSpeedRowTops{47, 77, 106, 136, 165, 195, 224};

// Drawn in code so the floor needs no resource files.
QPixmap gradientPicture(const QColor& top, const QColor& bottom)
{
    // The pixmap has the same 150 x 270 size as the picture label that shows it, so the gradient
    // fills the label exactly.
    QPixmap pixmap(150, 270);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, 270);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(pixmap.rect(), gradient);
    return pixmap;
}

QLabel* addPicture(QWidget* page, const QPixmap& pixmap)
{
    auto* picture = new QLabel(page);
    picture->setGeometry(0, 0, 150, 270);
    picture->setPixmap(pixmap);
    return picture;
}

QLabel* addLabel(QWidget* page, const QString& text, int x, int y, const QFont& font)
{
    auto* label = new QLabel(text, page);
    label->setFont(font);
    label->move(x, y);
    return label;
}

// Every field is 21 pixels high; its object name is set from the given Latin-1 name.
QLineEdit* addField(QWidget* page, const char* name, int x, int y, int width)
{
    auto* field = new QLineEdit(page);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(x, y, width, 21);
    return field;
}

} // namespace

FloorWindow::FloorWindow(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Floor"));
    setFixedSize(353, 298);

    QFont bold = font();
    bold.setPointSize(10);
    bold.setBold(true);

    m_tabs = new QTabWidget(this);
    m_tabs->setGeometry(0, 0, 353, 298);

    // The page is made without a parent; addTab reparents it into the tab widget.
    auto* sizePage = new QWidget;
    addPicture(sizePage, gradientPicture(QColor(70, 120, 200), QColor(220, 230, 250)));
    addLabel(sizePage, QStringLiteral("Original"), 160, 10, bold);
    m_prototype = addField(sizePage, "orig", 224, 8, 121);
    constexpr std::array<const char*, 7> kFieldNames{"zedi", "nedi", "ttedi", "hoedi",
                                                     "oedi", "iedi", "gedi"};
    for (std::size_t i = 0; i < kScaleNames.size(); ++i) {
        // Rows are 32 pixels apart from 40, so Z sits at 40, N at 72 and G at 232; each label sits
        // 2 pixels below its field's top.
        const int y = 40 + 32 * static_cast<int>(i);
        addLabel(sizePage, QString::fromLatin1(kScaleNames[i]), 160, y + 2, bold);
        m_scales[i] = addField(sizePage, kFieldNames[i], 224, y, 121);
    }
    m_tabs->addTab(sizePage, QStringLiteral("Size - Scale"));

    auto* speedPage = new QWidget;
    addPicture(speedPage, gradientPicture(QColor(60, 100, 180), QColor(240, 220, 180)));
    addLabel(speedPage, QStringLiteral("Original"), 160, 12, font());
    // No signal of the speed field is connected, so typing here changes no other widget.
    m_speed = addField(speedPage, "origed", 200, 8, 73);
    addLabel(speedPage, QStringLiteral("km/h"), 280, 12, font());
    for (std::size_t i = 0; i < kScaleNames.size(); ++i) {
        const int y = kSpeedRowTops[i];
        addLabel(speedPage, QString::fromLatin1(kScaleNames[i]), 176, y, bold);
        // Each speed row shows the fixed text 0.0; no code here rewrites it.
        addLabel(speedPage, QStringLiteral("0.0"), 245, y, bold);
        addLabel(speedPage, QStringLiteral("cm/s"), 280, y, bold);
    }
    auto* info = new QPushButton(QStringLiteral("Info"), speedPage);
    info->setGeometry(176, 248, 145, 17);
    m_tabs->addTab(speedPage, QStringLiteral("Speed - Scale"));

    // The connection is made after all eight page-one fields exist, because convertPrototype
    // writes into every entry of m_scales.
    connect(m_prototype, &QLineEdit::textChanged, this, &FloorWindow::convertPrototype);
}

void FloorWindow::convertPrototype()
{
    const double v = m_prototype->text().toDouble();
    for (std::size_t i = 0; i < m_scales.size(); ++i)
        m_scales[i]->setText(QString::number(v / kDenominators[i], 'f', 2));
}

} // namespace ruvello::floor
