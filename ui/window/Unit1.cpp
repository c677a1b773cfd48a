#include "Unit1.h"

#include "DesignFonts.h"
#include "FigureLabel.h"
#include "HelpKey.h"
#include "ModalBox.h"
#include "ModelScales.h"
#include "ScreenArea.h"
#include "ScreenPlacement.h"
#include "SpeedFigure.h"
#include "TImage.h"
#include "TRxCalcEdit.h"
#include "TTabSheet.h"
#include "Unit2.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWindow>

namespace ruvello {

namespace {

constexpr int kClientWidth = 353;
constexpr int kClientHeight = 298;
constexpr int kPictureWidth = 150;

// Not sized here: Qt fits a widget that was never resized to its size hint
// when it is first shown, so a label on a page not yet shown costs the
// start-up no text layout.
QLabel* makeLabel(const char* name, const QString& text, QPoint position, const QFont& font,
                  QWidget* page)
{
    auto* label = new QLabel(text, page);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->move(position);
    return label;
}

TRxCalcEdit* makeField(const char* name, const QString& accessibleName, QRect geometry,
                       QWidget* page)
{
    auto* field = new TRxCalcEdit(page);
    field->setObjectName(QLatin1String(name));
    field->setAccessibleName(accessibleName);
    field->setGeometry(geometry);
    return field;
}

QString designation(std::size_t scale)
{
    const std::string_view name = ModelScales[scale].Designation;
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

using KeyDownHandler = void (TForm1::*)(int, Qt::KeyboardModifiers);

struct SizeRow
{
    QLabel* TForm1::*letter;
    const char* letterName;
    TRxCalcEdit* TForm1::*field;
    const char* fieldName;
    KeyDownHandler keyDown;
};

// Row k stands for entry k of the scale table.
const std::array<SizeRow, 7> kSizeRows{{
    {&TForm1::Label16, "Label16", &TForm1::zedi, "zedi", &TForm1::zediKeyDown},
    {&TForm1::Label17, "Label17", &TForm1::nedi, "nedi", &TForm1::nediKeyDown},
    {&TForm1::Label22, "Label22", &TForm1::ttedi, "ttedi", &TForm1::ttediKeyDown},
    {&TForm1::Label23, "Label23", &TForm1::hoedi, "hoedi", &TForm1::hoediKeyDown},
    {&TForm1::Label24, "Label24", &TForm1::oedi, "oedi", &TForm1::oediKeyDown},
    {&TForm1::Label25, "Label25", &TForm1::iedi, "iedi", &TForm1::iediKeyDown},
    {&TForm1::Label26, "Label26", &TForm1::gedi, "gedi", &TForm1::gediKeyDown},
}};

struct SpeedRow
{
    QLabel* TForm1::*letter;
    const char* letterName;
    FigureLabel* TForm1::*figure;
    const char* figureName;
    QLabel* TForm1::*unit;
    const char* unitName;
    int top;
};

// The rows alternate 30 and 29 pixels apart.
const std::array<SpeedRow, 7> kSpeedRows{{
    {&TForm1::Label7, "Label7", &TForm1::Zed, "Zed", &TForm1::Label8, "Label8", 47},
    {&TForm1::Label3, "Label3", &TForm1::Ned, "Ned", &TForm1::Label9, "Label9", 77},
    {&TForm1::Label4, "Label4", &TForm1::TTed, "TTed", &TForm1::Label10, "Label10", 106},
    {&TForm1::Label5, "Label5", &TForm1::HOed, "HOed", &TForm1::Label11, "Label11", 136},
    {&TForm1::Label6, "Label6", &TForm1::Oed, "Oed", &TForm1::Label12, "Label12", 165},
    {&TForm1::Label20, "Label20", &TForm1::Ied, "Ied", &TForm1::Label14, "Label14", 195},
    {&TForm1::Label21, "Label21", &TForm1::Ged, "Ged", &TForm1::Label15, "Label15", 224},
}};

constexpr int kFigureRightEdge = 266;

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Ruvello"));
    setFont(DesignFonts::Default());
    setFixedSize(kClientWidth, kClientHeight);
    // The client area's place, not the frame's: a window manager then keeps
    // the client where it is asked to be whenever it is placed again.
    setGeometry(354, 207, kClientWidth, kClientHeight);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 0, kClientWidth, kClientHeight);
    PageControl1->tabBar()->setFocusPolicy(Qt::StrongFocus);

    TabSheet1 = new TTabSheet;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Size - Scale"));
    TabSheet2 = new TTabSheet;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Speed - Scale"));

    BuildSizePage();
    BuildSpeedPage();

    // The tabs come first in the tab order and hold the focus at start-up.
    QWidget::setTabOrder(PageControl1->tabBar(), orig);
    QWidget* previous = orig;
    for (TRxCalcEdit* field : m_scaleFields) {
        QWidget::setTabOrder(previous, field);
        previous = field;
    }
    QWidget::setTabOrder(previous, origed);
    PageControl1->setCurrentWidget(TabSheet1);
    PageControl1->tabBar()->setFocus();
}

void TForm1::BuildSizePage()
{
    const QFont large = DesignFonts::Large();

    Image1 = new TImage(QStringLiteral(":/ruvello/compasses.png"), TabSheet1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->AlignLeft(kPictureWidth);

    Label27 = makeLabel("Label27", QStringLiteral("Original"), {160, 10}, large, TabSheet1);
    orig = makeField("orig", QStringLiteral("Original size"), {224, 8, 121, 21}, TabSheet1);
    connect(orig, &TRxCalcEdit::Change, this, &TForm1::RxCalcEdit1Enter);

    for (std::size_t scale = 0; scale < kSizeRows.size(); ++scale) {
        const SizeRow& row = kSizeRows[scale];
        const int top = 40 + 32 * static_cast<int>(scale);
        this->*row.letter =
            makeLabel(row.letterName, designation(scale), {160, top + 2}, large, TabSheet1);
        TRxCalcEdit* field = makeField(row.fieldName, designation(scale) + QStringLiteral(" size"),
                                       {224, top, 121, 21}, TabSheet1);
        this->*row.field = field;
        m_scaleFields[scale] = field;
        connect(field, &TRxCalcEdit::KeyDown, this, row.keyDown);
    }
}

void TForm1::BuildSpeedPage()
{
    const QFont large = DesignFonts::Large();

    Image2 = new TImage(QStringLiteral(":/ruvello/hourglass.png"), TabSheet2);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->AlignLeft(kPictureWidth);

    Label1 = makeLabel("Label1", QStringLiteral("Original"), {160, 12}, font(), TabSheet2);
    origed = makeField("origed", QStringLiteral("Original speed"), {200, 8, 73, 21}, TabSheet2);
    connect(origed, &TRxCalcEdit::Change, this, &TForm1::origedChange);
    Label2 = makeLabel("Label2", QStringLiteral("km/h"), {280, 12}, font(), TabSheet2);

    for (std::size_t scale = 0; scale < kSpeedRows.size(); ++scale) {
        const SpeedRow& row = kSpeedRows[scale];
        this->*row.letter =
            makeLabel(row.letterName, designation(scale), {176, row.top}, large, TabSheet2);
        auto* figure = new FigureLabel(kFigureRightEdge, row.top, TabSheet2);
        figure->setObjectName(QLatin1String(row.figureName));
        figure->setFont(large);
        figure->SetCaption(QStringLiteral("0.0"));
        this->*row.figure = figure;
        m_speedFigures[scale] = figure;
        this->*row.unit =
            makeLabel(row.unitName, QStringLiteral("cm/s"), {280, row.top}, large, TabSheet2);
        // The row reads as it is seen, letter, figure and unit, each once; the
        // letter and the unit label the figure for tools that ask.
        (this->*row.letter)->setBuddy(figure);
        (this->*row.unit)->setBuddy(figure);
    }

    SpeedButton1 = new QToolButton(TabSheet2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Info"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setGeometry(176, 248, 145, 17);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
}

void TForm1::RxCalcEdit1Enter()
{
    for (std::size_t scale = 0; scale < ModelScales.size(); ++scale)
        m_scaleFields[scale]->SetValue(ModelSizeFromPrototype(ModelScales[scale], orig->Value()));
}

void TForm1::ConvertBack(std::size_t scale, int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    orig->SetValue(PrototypeSizeFromModel(ModelScales[scale], m_scaleFields[scale]->Value()));
}

// Modifiers are not looked at: Shift+Enter and Ctrl+Enter convert too.
void TForm1::zediKeyDown(int key, Qt::KeyboardModifiers)
{
    ConvertBack(0, key);
}

void TForm1::nediKeyDown(int key, Qt::KeyboardModifiers)
{
    ConvertBack(1, key);
}

void TForm1::ttediKeyDown(int key, Qt::KeyboardModifiers)
{
    ConvertBack(2, key);
}

void TForm1::hoediKeyDown(int key, Qt::KeyboardModifiers)
{
    ConvertBack(3, key);
}

void TForm1::oediKeyDown(int key, Qt::KeyboardModifiers)
{
    ConvertBack(4, key);
}

void TForm1::iediKeyDown(int key, Qt::KeyboardModifiers)
{
    ConvertBack(5, key);
}

void TForm1::gediKeyDown(int key, Qt::KeyboardModifiers)
{
    ConvertBack(6, key);
}

void TForm1::origedChange()
{
    // An overflow leaves the figures after the failing scale as they were.
    for (std::size_t scale = 0; scale < ModelScales.size(); ++scale) {
        const Extended speed = ModelSpeedFromPrototype(ModelScales[scale], origed->Value());
        m_speedFigures[scale]->SetCaption(QString::fromStdString(FormatSpeedFigure(speed)));
    }
}

void TForm1::SpeedButton1Click()
{
    // The box belongs to this window while it is open, so that a window
    // manager minimises the two together: the box alone out of sight would
    // leave this one waiting for it. Its window exists only once asked for.
    AboutBox->winId();
    QWindow* box = AboutBox->windowHandle();
    box->setTransientParent(windowHandle());
    ShowModal(*AboutBox, this);
    // Closed, it is no part of this window: the activation comes back here
    // as it did before the box was opened.
    box->setTransientParent(nullptr);
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // The desktop's key for help opens the About box, which the Info button,
    // never taking the focus, cannot do from the keyboard. Not a shortcut:
    // Qt would take a shortcut's key before a screen reader hears of it, and
    // Orca would then take the box's opening for a side effect of the key
    // it heard last, and say nothing of the box. A key a field, the tabs,
    // a calculator or a menu does not take comes here in the end.
    if (IsHelpKey(event)) {
        helpKeyPressed();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm1::helpKeyPressed()
{
    // A calculator or a menu that is open closes first, as it would for a
    // press on Info: the calculator cancels. The box opens once the menu's
    // own loop has returned.
    QWidget* popup = QApplication::activePopupWidget();
    if (popup == nullptr) {
        SpeedButton1Click();
        return;
    }
    for (; popup != nullptr; popup = QApplication::activePopupWidget()) {
        if (!popup->close())
            return;
    }
    QMetaObject::invokeMethod(this, &TForm1::SpeedButton1Click, Qt::QueuedConnection);
}

void TForm1::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        setGeometry(QRect(ScreenArea::KeptInside(geometry(), AvailableAreaOf(*this)), size()));
        m_frameToFit = true;
    }
    QWidget::setVisible(visible);
}

bool TForm1::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A window manager frames the window once it is shown. The frame may
    // move it, or may leave the client where it is and only grow round it;
    // either way the first activation comes after it.
    if (event->type() == QEvent::Move || event->type() == QEvent::WindowActivate)
        fitFrame(event->type() == QEvent::WindowActivate);
    return handled;
}

void TForm1::fitFrame(bool framed)
{
    if (!m_frameToFit)
        return;
    const QRect frame = frameGeometry();
    if (frame == geometry()) {
        // Nothing round it yet, or no window manager that draws a frame.
        m_frameToFit = !framed;
        return;
    }
    m_frameToFit = false;
    const QPoint inside = ScreenArea::KeptInside(frame, AvailableAreaOf(*this, true));
    if (inside != frame.topLeft())
        setGeometry(QRect(geometry().topLeft() + (inside - frame.topLeft()), size()));
}

} // namespace ruvello
