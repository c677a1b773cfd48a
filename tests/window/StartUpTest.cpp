/*
 * Checks the main window as it opens and the behaviour that spans the application. This covers the
 * start page, focus and tab order, page switching with Ctrl+Tab, object and accessible names, the
 * modal About box, a locale change rewriting every field, the error box and the window icon. Tests
 * that open a modal box queue a zero-delay timer before the blocking call. The timer's lambda then
 * runs inside the box's own event loop, inspects the box and closes it. The blocking call returns,
 * and the test checks what the lambda recorded.
 */
#include "FigureLabel.h"
#include "IconSizes.h"
#include "TApplication.h"
#include "TRxCalcEdit.h"
#include "WindowFixture.h"

#include <QAbstractButton>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <array>

using namespace ruvello;

using StartUp = WindowFixture;

TEST_F(StartUp, OpensOnTheSizePageWithTheFocusOnTheTabs)
{
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("Ruvello"));
    // The window opens at a fixed 353 × 298 on the size page, with the keyboard focus on the tab
    // bar rather than on a field.
    EXPECT_EQ(m_form->size(), QSize(353, 298));
    EXPECT_EQ(m_form->PageControl1->currentWidget(), m_form->TabSheet1);
    EXPECT_EQ(m_form->PageControl1->tabText(0), QStringLiteral("Size - Scale"));
    EXPECT_EQ(m_form->PageControl1->tabText(1), QStringLiteral("Speed - Scale"));
    EXPECT_EQ(QApplication::focusWidget(), m_form->PageControl1->tabBar());
    EXPECT_FALSE(m_about->isVisible());
    // With nothing typed, the size fields draw 0 and every speed figure reads 0.0.
    EXPECT_EQ(m_form->zedi->DrawnText(), QStringLiteral("0"));
    EXPECT_EQ(SpeedFigures(), QStringList({"0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0"}));
}

TEST_F(StartUp, TabWalksThroughTheSizeFieldsInOrder)
{
    QWidget* expected[] = {m_form->orig,  m_form->zedi, m_form->nedi, m_form->ttedi,
                           m_form->hoedi, m_form->oedi, m_form->iedi, m_form->gedi};
    for (QWidget* field : expected) {
        // Tab is sent to whichever widget holds the focus, so the walk starts at the tab bar and
        // each press must land on the next field of the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), field) << field->objectName().toStdString();
    }
}

TEST_F(StartUp, CtrlTabSwitchesPagesAndValuesSurvive)
{
    Type(m_form->orig, QStringLiteral("1000"));
    // Ctrl+Tab switches pages even from inside a field, and Ctrl+Shift+Backtab returns; Z still
    // shows the 4.55 that orig's 1000 produced.
    QTest::keyClick(m_form->orig, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(m_form->PageControl1->currentWidget(), m_form->TabSheet2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m_form->PageControl1->currentWidget(), m_form->TabSheet1);
    EXPECT_EQ(m_form->zedi->text(), QStringLiteral("4.55"));
}

TEST_F(StartUp, ComponentsCarryTheirNamesAndAccessibleNames)
{
    const std::pair<const char*, const char*> fields[] = {
        {"orig", "Original size"}, {"zedi", "Z size"},   {"nedi", "N size"},
        {"ttedi", "TT size"},      {"hoedi", "H0 size"}, {"oedi", "0 size"},
        {"iedi", "1 size"},        {"gedi", "G size"},   {"origed", "Original speed"}};
    for (const auto& [name, accessibleName] : fields) {
        // Fields are looked up by object name, so each name in the table must belong to a
        // TRxCalcEdit on the form.
        auto* field = m_form->findChild<TRxCalcEdit*>(QLatin1String(name));
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(field->accessibleName(), QString::fromLatin1(accessibleName));
    }
    EXPECT_NE(m_form->findChild<FigureLabel*>(QStringLiteral("TTed")), nullptr);
    // The Info button takes no focus, so clicking it leaves the focus where it was.
    EXPECT_EQ(m_form->SpeedButton1->focusPolicy(), Qt::NoFocus);
}

TEST_F(StartUp, InfoShowsTheAboutBoxModallyAndEnterClosesIt)
{
    bool sawModalBox = false;
    QTimer::singleShot(0, [&] {
        sawModalBox = m_about->isVisible() && QApplication::activeModalWidget() == m_about.get();
        EXPECT_EQ(m_about->windowTitle(), QStringLiteral("Info"));
        EXPECT_EQ(m_about->ProductName->text(), QStringLiteral("Ruvello"));
        EXPECT_EQ(m_about->Version->text(), QStringLiteral("Version 1.0"));
        QTest::keyClick(m_about.get(), Qt::Key_Return);
    });
    // If Enter fails to close the box, the watchdog rejects it after 5000 ms so the test still
    // ends. A watchdog still running afterwards shows that Enter closed the box first.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] { m_about->reject(); });
    watchdog.start(5000);
    m_form->PageControl1->setCurrentWidget(m_form->TabSheet2);
    // click() returns only once the modal box has closed.
    m_form->SpeedButton1->click();
    EXPECT_TRUE(watchdog.isActive()) << "the About box did not close on Enter";
    EXPECT_TRUE(sawModalBox);
    EXPECT_FALSE(m_about->isVisible());
}

// A change of the system's settings reaches the application as a locale
// change: the separators are read again, and every field without the focus
// shows its number in them. Odd ones are set first, so that the system's
// differ whatever they are.
TEST_F(StartUp, ALocaleChangeReadsTheSeparatorsAgainIntoEveryField)
{
    // '?' as decimal point and '~' as group separator match no system's, so a field still showing
    // them afterwards was not rewritten.
    Fields().SetSeparators({u'?', u'~'});
    const std::array fields{m_form->orig, m_form->zedi, m_form->nedi, m_form->ttedi, m_form->hoedi,
                            m_form->oedi, m_form->iedi, m_form->gedi, m_form->origed};
    for (TRxCalcEdit* field : fields)
        field->SetValue(1234.5L);
    ASSERT_EQ(m_form->gedi->text(), "1234?5");
    ASSERT_EQ(m_form->gedi->DrawnText(), "1~234?5");

    const QLocale system = QLocale::system();
    // QLocale gives the separators as strings; an empty one falls back to the full stop or the
    // comma.
    const QChar decimal = system.decimalPoint().isEmpty() ? u'.' : system.decimalPoint().front();
    const QChar group = system.groupSeparator().isEmpty() ? u',' : system.groupSeparator().front();
    QEvent change(QEvent::LocaleChange);
    // The event goes to the application object, which must read the separators again and pass them
    // on to every field.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);

    for (TRxCalcEdit* field : fields) {
        EXPECT_EQ(field->text(), QStringLiteral("1234") + decimal + u'5')
            << field->objectName().toStdString();
        EXPECT_EQ(field->DrawnText(),
                  QStringLiteral("1") + group + QStringLiteral("234") + decimal + u'5')
            << field->objectName().toStdString();
    }
    // Rewriting the fields must neither beep nor report an error.
    EXPECT_EQ(m_beeps, 0);
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST(ErrorBox, ShowsTheMessageWithAFullStopUnderTheTitle)
{
    auto* application = qobject_cast<TApplication*>(QApplication::instance());
    ASSERT_NE(application, nullptr);
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    // The call blocks until the lambda clicks Ok. The message gains a full stop, and the box
    // carries the application's title and a single button.
    application->ShowErrorMessage(QStringLiteral("Überlauf bei Gleitkomma-Operation"));
    EXPECT_EQ(text, QStringLiteral("Überlauf bei Gleitkomma-Operation."));
    EXPECT_EQ(title, QStringLiteral("Ruvello"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, 1);
}

TEST(Icon, EveryWindowTheApplicationCreatesCarriesTheHouseAtEachSize)
{
    auto* application = qobject_cast<TApplication*>(QApplication::instance());
    ASSERT_NE(application, nullptr);
    // The build's list, not the program's: the program must carry each size.
    QList<QSize> sizes;
    // The expected sizes come from WindowIconSizes in its order, which availableSizes() must match
    // exactly.
    for (int size : WindowIconSizes)
        sizes.append(QSize(size, size));
    ASSERT_FALSE(sizes.isEmpty());
    EXPECT_EQ(application->Icon().availableSizes(), sizes);
    // Set on the window itself, so a window that has none of its own does not
    // fall back on the application's while its X window is made.
    QWidget* window = application->CreateForm<QWidget>();
    // WA_SetWindowIcon is set only when an icon is set on the widget itself, not when it is taken
    // from the application.
    EXPECT_TRUE(window->testAttribute(Qt::WA_SetWindowIcon));
    EXPECT_EQ(window->windowIcon().availableSizes(), sizes);
    // A box the window owns takes its icon from it.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ruvello"), QStringLiteral("x"),
                    QMessageBox::Ok, window);
    // Equal cache keys show that the box uses its parent window's icon.
    EXPECT_EQ(box.windowIcon().cacheKey(), window->windowIcon().cacheKey());
}
