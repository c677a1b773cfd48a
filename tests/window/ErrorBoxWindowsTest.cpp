// The error box as Windows shows it: a window of its own owned by the main
// window, captioned "Ruvello", with the stop icon, in the
// foreground; and every way a user answers it gives the field back.

#include "NativeInput.h"
#include "TApplication.h"
#include "TRxCalcEdit.h"
#include "WindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <windows.h>

using namespace ruvello;
using namespace ruvello::testing;

namespace {

QImage onWhite(const QPixmap& pixmap)
{
    QImage image(pixmap.deviceIndependentSize().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, pixmap);
    return image;
}

// The stop sign as every Windows since 95 draws it (the system's stock error
// icon, MessageBox()'s MB_ICONSTOP): a red disc, most of the picture, with a
// white cross whose arms meet in the middle. Warning, information and
// question icons are yellow or blue; none at all is background.
bool looksLikeAStopSign(const QImage& icon)
{
    int red = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb p = icon.pixel(x, y);
            if (qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100)
                ++red;
        }
    const QRgb middle = icon.pixel(icon.width() / 2, icon.height() / 2);
    return red * 5 >= icon.width() * icon.height() * 2 && qRed(middle) > 200 &&
           qGreen(middle) > 200 && qBlue(middle) > 200;
}

struct AnswerCase
{
    const char* name;
    std::function<void(QMessageBox&)> answer;
};

void PrintTo(const AnswerCase& row, std::ostream* out)
{
    *out << row.name;
}

// What the box was when it had come up, seen from the system's side.
struct SeenBox
{
    bool found = false;
    QString title;
    bool foreground = false;
    QImage icon;
};

class ErrorBox : public WindowFixture, public ::testing::WithParamInterface<AnswerCase>
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        application()->ShowErrorsInMessageBoxes();
        QApplication::instance()->installEventFilter(&m_watch);
        m_watch.onShown = [this](QMessageBox* box) { Look(box); };
    }

    void TearDown() override
    {
        QApplication::instance()->removeEventFilter(&m_watch);
        WindowFixture::TearDown();
    }

    static TApplication* application() { return qobject_cast<TApplication*>(qApp); }
    HWND mainWindow() const { return reinterpret_cast<HWND>(m_form->winId()); }

    // Once the box's own loop runs and the system has made it the foreground
    // window (a second at most), notes what it is and answers it.
    void Look(QMessageBox* box)
    {
        ++m_boxes;
        auto* poll = new QTimer(box);
        auto waited = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, box, [this, box, poll, waited] {
            const HWND window = OwnedWindow(mainWindow());
            const bool foreground = window != nullptr && GetForegroundWindow() == window;
            if (!foreground && ++*waited < 50)
                return;
            poll->stop();
            m_seen.found = window != nullptr;
            m_seen.title = TitleOf(window);
            m_seen.foreground = foreground;
            m_seen.icon = onWhite(box->iconPixmap());
            GetParam().answer(*box);
        });
        poll->start(20);
    }

    class Watch : public QObject
    {
    public:
        std::function<void(QMessageBox*)> onShown;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (auto* box = qobject_cast<QMessageBox*>(watched);
                box != nullptr && event->type() == QEvent::Show)
                onShown(box);
            return false;
        }
    };

    Watch m_watch;
    SeenBox m_seen;
    int m_boxes = 0;
};

TEST_P(ErrorBox, ComesUpAsAStopBoxAndGivesTheFieldBack)
{
    // 1e5, then Home and Delete: the text e5, which typing cannot make.
    Type(m_form->orig, QStringLiteral("1e5"));
    QTest::keyClick(m_form->orig, Qt::Key_Home);
    QTest::keyClick(m_form->orig, Qt::Key_Delete);
    ASSERT_EQ(m_form->orig->text(), QStringLiteral("e5"));
    PressKeys({VK_TAB});
    // The box has come and gone once the field has the focus again.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            return m_boxes == 1 && QApplication::activeModalWidget() == nullptr &&
                   QApplication::focusWidget() == m_form->orig;
        },
        5000));

    ASSERT_EQ(m_boxes, 1);
    EXPECT_TRUE(m_seen.found);
    EXPECT_EQ(m_seen.title, QStringLiteral("Ruvello"));
    EXPECT_TRUE(m_seen.foreground);
    ASSERT_FALSE(m_seen.icon.isNull());
    EXPECT_TRUE(looksLikeAStopSign(m_seen.icon)) << "the box's icon is not the stop sign";

    EXPECT_EQ(OwnedWindow(mainWindow()), nullptr);
    EXPECT_EQ(GetForegroundWindow(), mainWindow());
    EXPECT_EQ(QApplication::focusWidget(), m_form->orig);
    EXPECT_EQ(m_form->orig->selectedText(), QStringLiteral("e5"));
    EXPECT_EQ(m_form->PageControl1->currentWidget(), m_form->TabSheet1);
}

QPoint deviceCentre(QWidget* widget)
{
    return (QPointF(widget->mapToGlobal(widget->rect().center())) * widget->devicePixelRatioF())
        .toPoint();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ErrorBox,
    ::testing::Values(AnswerCase{"Return", [](QMessageBox&) { PressKeys({VK_RETURN}); }},
                      AnswerCase{"Space", [](QMessageBox&) { PressKeys({VK_SPACE}); }},
                      AnswerCase{"Escape", [](QMessageBox&) { PressKeys({VK_ESCAPE}); }},
                      AnswerCase{"AltF4",
                                 [](QMessageBox&) {
                                     PressKeys({VK_MENU, VK_F4});
                                 }},
                      AnswerCase{"ClickOnOk",
                                 [](QMessageBox& box) {
                                     ClickAt(deviceCentre(box.button(QMessageBox::Ok)));
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
