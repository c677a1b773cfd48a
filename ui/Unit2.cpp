/*
 * Builds the About dialog with fixed design pixel geometry: a panel holding the icon and the
 * product name, version and notice labels, plus an OK button that accepts. The setVisible override
 * centres the dialog on the primary screen's available area each time it is shown.
 */
#include "Unit2.h"

#include "DesignFonts.h"
#include "TImage.h"
#include "TPanel.h"
#include "Version.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace ruvello {

namespace {

QLabel* makeLabel(const char* name, const QString& text, QPoint position, QWidget* parent)
{
    // The label belongs to its parent. The callers size it with adjustSize after any font change.
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(position);
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Info"));
    setFont(DesignFonts::Default());
    setFixedSize(298, 188);

    Panel1 = new TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 281, 137);

    ProgramIcon = new TImage(QStringLiteral(":/ruvello/compasses.png"), Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 65, 121);

    ProductName = makeLabel("ProductName", QStringLiteral("Ruvello"), {88, 16}, Panel1);
    // The font is set before adjustSize, so the label is measured in the larger font.
    ProductName->setFont(DesignFonts::ProductName());
    ProductName->adjustSize();

    Version =
        makeLabel("Version", QStringLiteral("Version " RUVELLO_VERSION_SHORT), {88, 72}, Panel1);
    Version->adjustSize();
    Notice =
        makeLabel("Notice", QStringLiteral("Sizes and speeds true to scale."), {88, 96}, Panel1);
    Notice->adjustSize();

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(111, 156, 75, 25);
    // As the default button, it is pressed when Enter reaches the dialog.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::setVisible(bool visible)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the dialog keeps its position. Example: for an available area of
    // 1920×1040 at the origin, the centre is (959,519), and the 298×188 area moves to top-left
    // (811,426).
    if (visible && screen != nullptr) {
        QRect area(QPoint(), size());
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
    // The move comes first, so the dialog appears already centred.
    QDialog::setVisible(visible);
}

} // namespace ruvello
