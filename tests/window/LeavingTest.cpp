#include "PastTheGate.h"
#include "TApplication.h"
#include "TImage.h"
#include "TRxCalcEdit.h"
#include "WindowFixture.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QWindow>
#include <array>
#include <functional>
#include <vector>

using namespace ruvello;

class Leaving;

namespace {

const QString kBoxText = QStringLiteral("'e5' ist kein gültiger Gleitkommawert");

// Where the text that does not parse sits when the route is taken.
enum class Situation
{
    SizePage,    // orig
    SpeedPage,   // origed
    TwoBadFields // orig, with zedi holding a text that does not parse as well
};

const char* SituationName(Situation situation)
{
    switch (situation) {
    case Situation::SizePage:
        return "OnTheSizePage";
    case Situation::SpeedPage:
        return "OnTheSpeedPage";
    case Situation::TwoBadFields:
        return "WithTwoBadFields";
    }
    return "";
}

using Route = std::function<void(Leaving&)>;

struct RouteCase
{
    const char* name;
    Route take;
    bool sizePageOnly; // the speed page has one field: no other field to go to
};

struct LeavingCase
{
    Situation situation;
    const RouteCase* route;
};

void PrintTo(const LeavingCase& row, std::ostream* out)
{
    *out << row.route->name << SituationName(row.situation);
}

} // namespace

// Every route out of a field whose text does not parse, taken with real key
// and mouse events through the shown window, ends in the same state.
class Leaving : public WindowFixture, public ::testing::WithParamInterface<LeavingCase>
{
public:
    TRxCalcEdit* bad = nullptr;
    QWidget* badPage = nullptr;

    TForm1* Form() const { return m_form.get(); }

    std::vector<TRxCalcEdit*> Fields() const
    {
        return {m_form->orig, m_form->zedi, m_form->nedi, m_form->ttedi, m_form->hoedi,
                m_form->oedi, m_form->iedi, m_form->gedi, m_form->origed};
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_form->windowHandle(), key, modifiers);
    }

    void Click(QWidget* widget, QPoint position)
    {
        QTest::mouseClick(m_form->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          widget->mapTo(m_form.get(), position));
    }

    void ClickTab(int index)
    {
        QTabBar* bar = m_form->PageControl1->tabBar();
        Click(bar, bar->tabRect(index).center());
    }

    void ClickButtonOf(TRxCalcEdit* field)
    {
        Click(field, {field->width() - 8, field->height() / 2});
    }

    // 1e5, then Home and Delete: the text e5, which typing cannot make.
    void MakeBad(TRxCalcEdit* field)
    {
        Type(field, QString());
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("1e5"));
        Key(Qt::Key_Home);
        Key(Qt::Key_Delete);
        ASSERT_EQ(field->text(), QStringLiteral("e5"));
    }
};

namespace {

const std::array<RouteCase, 11> kRoutes{{
    {"Tab", [](Leaving& t) { t.Key(Qt::Key_Tab); }, false},
    {"ShiftTab", [](Leaving& t) { t.Key(Qt::Key_Backtab, Qt::ShiftModifier); }, false},
    {"CtrlTab", [](Leaving& t) { t.Key(Qt::Key_Tab, Qt::ControlModifier); }, false},
    {"ShiftCtrlTab",
     [](Leaving& t) { t.Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); }, false},
    {"ClickOnTheOtherPagesTab",
     [](Leaving& t) { t.ClickTab(t.badPage == t.Form()->TabSheet1 ? 1 : 0); }, false},
    {"ClickOnTheCurrentPagesTab",
     [](Leaving& t) { t.ClickTab(t.badPage == t.Form()->TabSheet1 ? 0 : 1); }, false},
    {"DoubleClickOnTheOtherPagesTab",
     [](Leaving& t) {
         QTabBar* bar = t.Form()->PageControl1->tabBar();
         const QPoint at = bar->mapTo(t.Form(), bar->tabRect(1).center());
         QTest::mouseDClick(t.Form()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
     },
     true},
    {"ClickIntoAnotherField",
     [](Leaving& t) {
         t.Click(t.Form()->zedi, {10, 10});
     },
     true},
    {"ClickIntoAFieldFurtherDown",
     [](Leaving& t) {
         t.Click(t.Form()->gedi, {10, 10});
     },
     true},
    {"ClickOnAnotherFieldsCalculatorButton", [](Leaving& t) { t.ClickButtonOf(t.Form()->zedi); },
     true},
    {"ClickOnTheLastFieldsCalculatorButton", [](Leaving& t) { t.ClickButtonOf(t.Form()->gedi); },
     true},
}};

std::vector<LeavingCase> LeavingRows()
{
    std::vector<LeavingCase> rows;
    for (Situation situation :
         {Situation::SizePage, Situation::SpeedPage, Situation::TwoBadFields}) {
        for (const RouteCase& route : kRoutes) {
            if (situation != Situation::SpeedPage || !route.sizePageOnly)
                rows.push_back({situation, &route});
        }
    }
    return rows;
}

} // namespace

TEST_P(Leaving, RefusesWithOneBoxAndKeepsEverythingAsItWas)
{
    const LeavingCase& row = GetParam();
    Type(m_form->orig, QStringLiteral("1000"));
    bad = row.situation == Situation::SpeedPage ? m_form->origed : m_form->orig;
    badPage = bad->parentWidget();
    if (row.situation == Situation::TwoBadFields)
        // Left behind as if by a bug, past the gate.
        TRxCalcEditProbe::PutPastTheGate(m_form->zedi, QStringLiteral("e5"));
    MakeBad(bad);
    std::vector<QString> texts, drawn;
    for (TRxCalcEdit* field : Fields()) {
        texts.push_back(field->text());
        drawn.push_back(field->DrawnText());
    }
    const QStringList figures = SpeedFigures();

    row.route->take(*this);
    QCoreApplication::processEvents();

    EXPECT_EQ(m_errors, QStringList({kBoxText}));
    EXPECT_EQ(QApplication::focusWidget(), bad);
    EXPECT_EQ(m_form->PageControl1->currentWidget(), badPage);
    EXPECT_EQ(bad->selectedText(), QStringLiteral("e5"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    const std::vector<TRxCalcEdit*> fields = Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i]->text(), texts[i]) << fields[i]->objectName().toStdString();
        EXPECT_EQ(fields[i]->DrawnText(), drawn[i]) << fields[i]->objectName().toStdString();
        EXPECT_FALSE(fields[i]->IsCalculatorOpen()) << fields[i]->objectName().toStdString();
    }
    EXPECT_EQ(SpeedFigures(), figures);

    // The same attempt again is refused again, with a box of its own.
    row.route->take(*this);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_errors, QStringList({kBoxText, kBoxText}));
    EXPECT_EQ(QApplication::focusWidget(), bad);

    // Once the text parses again the same route leaves.
    Key(Qt::Key_Escape);
    row.route->take(*this);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_errors.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Routes, Leaving, ::testing::ValuesIn(LeavingRows()), [](const auto& info) {
    return std::string(info.param.route->name) + SituationName(info.param.situation);
});

using StayingInABadField = Leaving;

TEST_F(StayingInABadField, ItsOwnCalculatorOpensOnZeroAndEscapeGivesTheTextBack)
{
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Alt+Down" : "button");
        MakeBad(m_form->orig);
        if (byKey)
            Key(Qt::Key_Down, Qt::AltModifier);
        else
            ClickButtonOf(m_form->orig);
        ASSERT_TRUE(m_form->orig->IsCalculatorOpen());
        EXPECT_EQ(m_form->orig->text(), QStringLiteral("0"));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        EXPECT_FALSE(m_form->orig->IsCalculatorOpen());
        EXPECT_EQ(m_form->orig->text(), QStringLiteral("e5"));
        EXPECT_TRUE(m_errors.isEmpty());
        Key(Qt::Key_Escape);
    }
}

// The keys that move the focus or turn the page, sent to the open calculator
// as the window system sends them: it cancels, and then the key is refused.
TEST_F(StayingInABadField, TabWhileItsCalculatorIsOpenCancelsAndIsRefused)
{
    const struct
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier},
        {"Shift+Ctrl+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        m_errors.clear();
        MakeBad(m_form->orig);
        Key(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(m_form->orig->IsCalculatorOpen());
        QTest::keyClick(QApplication::activePopupWidget(), key.key, key.modifiers);
        QCoreApplication::processEvents();
        EXPECT_FALSE(m_form->orig->IsCalculatorOpen());
        EXPECT_EQ(m_errors, QStringList({kBoxText}));
        EXPECT_EQ(m_form->PageControl1->currentWidget(), m_form->TabSheet1);
        EXPECT_EQ(QApplication::focusWidget(), m_form->orig);
        EXPECT_EQ(m_form->orig->selectedText(), QStringLiteral("e5"));
    }
}

TEST_F(StayingInABadField, AClickOnAPictureOrALabelIsNoAttemptToLeave)
{
    MakeBad(m_form->orig);
    Click(m_form->Image1, {20, 20});
    Click(m_form->Label16, {2, 2});
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_errors.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), m_form->orig);
}

TEST_F(StayingInABadField, AFocusMovedFromCodeComesBackWithItsPage)
{
    MakeBad(m_form->orig);
    m_form->PageControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_errors, QStringList({kBoxText}));
    EXPECT_EQ(m_form->PageControl1->currentWidget(), m_form->TabSheet1);
    EXPECT_EQ(QApplication::focusWidget(), m_form->orig);
    EXPECT_EQ(m_form->orig->text(), QStringLiteral("e5"));
}

TEST_F(StayingInABadField, ClosingTheWindowShowsNoBox)
{
    MakeBad(m_form->orig);
    m_form->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_errors.isEmpty());
}

namespace {

// Answers every message box with OK as it is shown, once its own event loop
// runs, and counts them.
class BoxAnswerer : public QObject
{
public:
    BoxAnswerer() { QApplication::instance()->installEventFilter(this); }
    ~BoxAnswerer() override { QApplication::instance()->removeEventFilter(this); }

    // Returns once a box has been shown and answered.
    void WaitForAnAnsweredBox()
    {
        if (m_answered == 0)
            m_waiting.exec();
    }

    int Answered() const { return m_answered; }
    QString LastText() const { return m_text; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box != nullptr && event->type() == QEvent::Show) {
            m_text = box->text();
            QObject::connect(box, &QDialog::finished, this, [this] {
                ++m_answered;
                m_waiting.quit();
            });
            // Queued, to come from inside the box's own exec(): an answer
            // before that loop runs would end a box whose exec() then waits
            // for ever. Refused, the box is left to the modal watchdog.
            QMetaObject::invokeMethod(
                box,
                [box, outside = QThread::currentThread()->loopLevel()] {
                    if (QThread::currentThread()->loopLevel() <= outside) {
                        ADD_FAILURE() << "the answer came before the box's own event loop ran";
                        return;
                    }
                    box->button(QMessageBox::Ok)->click();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QEventLoop m_waiting;
    int m_answered = 0;
    QString m_text;
};

} // namespace

// With the application's own message box: one box, and after OK the field
// has the focus with its text selected.
TEST_F(StayingInABadField, TheRealBoxComesOnceAndGivesTheFieldBack)
{
    auto* application = qobject_cast<TApplication*>(QApplication::instance());
    ASSERT_NE(application, nullptr);
    application->ShowErrorsInMessageBoxes();
    MakeBad(m_form->orig);

    BoxAnswerer answerer;
    ClickTab(1);
    answerer.WaitForAnAnsweredBox();
    // Whatever the box's end posted has run: a second box would be among it.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(answerer.Answered(), 1);
    EXPECT_EQ(answerer.LastText(), kBoxText + u'.');
    EXPECT_EQ(m_form->focusWidget(), m_form->orig);
    // The offscreen platform hands no activation back after a modal box.
    m_form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
    EXPECT_EQ(QApplication::focusWidget(), m_form->orig);
    EXPECT_EQ(m_form->orig->selectedText(), QStringLiteral("e5"));
    EXPECT_EQ(m_form->PageControl1->currentWidget(), m_form->TabSheet1);
}

// From a field whose text parses the page keys cancel an open calculator
// and then turn the page, as they do without one.
TEST_F(StayingInABadField, PageKeysWithACalculatorOpenCancelItAndTurnThePage)
{
    Type(m_form->orig, QStringLiteral("12"));
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(m_form->orig->IsCalculatorOpen());
    QTest::keyClicks(QApplication::activePopupWidget(), QStringLiteral("+3"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(m_form->orig->IsCalculatorOpen());
    EXPECT_EQ(m_form->orig->text(), QStringLiteral("12"));
    EXPECT_EQ(m_form->PageControl1->currentWidget(), m_form->TabSheet2);

    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(m_form->origed->IsCalculatorOpen());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(m_form->origed->IsCalculatorOpen());
    EXPECT_EQ(m_form->PageControl1->currentWidget(), m_form->TabSheet1);
    EXPECT_TRUE(m_errors.isEmpty());
}
