/*
 * Prepares each window test against the environment the application object installed. SetUp sends
 * errors into m_errors, counts beeps in m_beeps, builds the main form and About box, publishes
 * them through Form1 and AboutBox, and waits until the form is active. TearDown undoes this in
 * reverse. The helpers bring a field's page forward, focus the field and send keys through QTest.
 */
#include "WindowFixture.h"

#include "FieldEnvironment.h"
#include "FigureLabel.h"
#include "TRxCalcEdit.h"

#include <QTabWidget>
#include <QTest>

using namespace ruvello;

void WindowFixture::SetUp()
{
    // The environment belongs to the application and outlives each test, so every setting made
    // here carries over into later tests unless it is replaced.
    Fields().SetSeparators({u'.', u','});
    Fields().SetErrorSink(
        [this](const std::exception& error) { m_errors << QString::fromUtf8(error.what()); });
    Fields().SetBeep([this] { ++m_beeps; });

    m_form = std::make_unique<TForm1>();
    m_about = std::make_unique<TAboutBox>();
    Form1 = m_form.get();
    AboutBox = m_about.get();
    m_form->show();
    m_form->activateWindow();
    // If this fails, gtest skips the test body, but TearDown still runs.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
}

void WindowFixture::TearDown()
{
    // The pointers are cleared before the windows are destroyed, so code that reads them while the
    // windows are being torn down finds null, not a freed window.
    Form1 = nullptr;
    AboutBox = nullptr;
    m_about.reset();
    m_form.reset();
    // Both sinks capture this, so they are removed before the fixture object goes away.
    Fields().SetBeep({});
    Fields().SetErrorSink({});
}

FieldEnvironment& WindowFixture::Fields()
{
    // This dereferences without a check, so it needs the application object that main creates.
    return *FieldEnvironment::Installed();
}

void WindowFixture::Type(TRxCalcEdit* field, const QString& text)
{
    // The field's parent must be a page of PageControl1. Turning to that page shows the field
    // before it takes the focus.
    m_form->PageControl1->setCurrentWidget(field->parentWidget());
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, text);
}

void WindowFixture::Clear(TRxCalcEdit* field)
{
    m_form->PageControl1->setCurrentWidget(field->parentWidget());
    field->setFocus(Qt::TabFocusReason);
    // Because the whole text is selected, one Backspace removes all of it.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
}

void WindowFixture::PressEnter(TRxCalcEdit* field)
{
    // Unlike Type and Clear, this does not turn the page, so the field's page must already be
    // current.
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Return);
}

QStringList WindowFixture::ScaleTexts() const
{
    return {m_form->zedi->text(),  m_form->nedi->text(), m_form->ttedi->text(),
            m_form->hoedi->text(), m_form->oedi->text(), m_form->iedi->text(),
            m_form->gedi->text()};
}

QStringList WindowFixture::SpeedFigures() const
{
    return {m_form->Zed->text(), m_form->Ned->text(), m_form->TTed->text(), m_form->HOed->text(),
            m_form->Oed->text(), m_form->Ied->text(), m_form->Ged->text()};
}
