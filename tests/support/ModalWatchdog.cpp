#include "ModalWatchdog.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace ruvello::testing {
namespace {

void FailAndClose(QWidget* modal, const char* why)
{
    ADD_FAILURE() << why << ": " << modal->metaObject()->className() << " \""
                  << modal->windowTitle().toStdString() << "\"";
    // reject() ends a dialog's exec() as well as hiding it.
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    }
    modal->close();
}

// A box opened with open() or show() leaves the test without blocking it.
class LeftOpenCheck : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            FailAndClose(modal, "a modal dialog is still open at the end of the test");
        }
    }
};

} // namespace

ModalWatchdog::ModalWatchdog(std::chrono::milliseconds grace) : m_grace(grace)
{
    // gtest owns its listeners.
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftOpenCheck);
    m_timer.setInterval(50);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
    m_timer.start();
}

void ModalWatchdog::Look()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != m_seen) {
        m_seen = modal;
        m_seenFor.start();
    }
    if (modal && m_seenFor.elapsed() >= m_grace.count()) {
        m_seen = nullptr;
        FailAndClose(modal, "a modal dialog nobody answered");
    }
}

} // namespace ruvello::testing
