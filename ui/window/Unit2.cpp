#include "Unit2.h"

#include "DesignFonts.h"
#include "ScreenPlacement.h"
#include "TImage.h"
#include "TPanel.h"
#include "Version.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace ruvello {

namespace {

// Labels get a fixed box reaching to the panel's right edge instead of sizing
// themselves: measuring text would load the fonts of a box nobody has opened.
QLabel* makeLabel(const char* name, const QString& text, QRect box, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(box);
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

    constexpr int kTextLeft = 88;
    constexpr int kTextWidth = 281 - kTextLeft - 8;
    ProductName = makeLabel("ProductName", QStringLiteral("Ruvello"),
                            {kTextLeft, 16, kTextWidth, 32}, Panel1);
    ProductName->setFont(DesignFonts::ProductName());
    Version = makeLabel("Version", QStringLiteral("Version " RUVELLO_VERSION_SHORT),
                        {kTextLeft, 72, kTextWidth, 16}, Panel1);
    Notice = makeLabel("Notice", QStringLiteral("Sizes and speeds true to scale."),
                       {kTextLeft, 96, kTextWidth, 16}, Panel1);

    // The box's text in one piece for screen readers, which would read only
    // the notice otherwise; the labels describe the panel they stand on.
    setAccessibleDescription(
        QStringLiteral("%1, %2. %3").arg(ProductName->text(), Version->text(), Notice->text()));
    for (QLabel* label : {ProductName, Version, Notice})
        label->setBuddy(Panel1);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(111, 156, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::setVisible(bool visible)
{
    if (visible) {
        // Centred on the screen of the window it was opened over. The client
        // area's place, not the frame's: Qt would add a frame remembered from
        // the last showing to a position asked for by move().
        const QWindow* window = windowHandle();
        const QWindow* owner = window != nullptr ? window->transientParent() : nullptr;
        const QScreen* screen = nullptr;
        if (owner != nullptr) {
            screen = QGuiApplication::screenAt(owner->frameGeometry().center());
            if (screen == nullptr)
                screen = owner->screen();
        }
        if (screen == nullptr)
            screen = QGuiApplication::primaryScreen();
        if (screen != nullptr)
            setGeometry(QRect(CentredIn(size(), screen->availableGeometry()), size()));
    }
    QDialog::setVisible(visible);
}

} // namespace ruvello
