#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>

namespace ruvello::testing {

// Fails the running test when a modal dialog stays open longer than `grace`,
// and closes it, so that a test which forgets a box fails at once instead of
// hanging until ctest's timeout; a test that ends with a modal dialog still
// open fails too. A test that answers its own box does so within the grace.
// One per test program, made in main() after the application object.
class ModalWatchdog
{
public:
    explicit ModalWatchdog(std::chrono::milliseconds grace);

    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

private:
    void Look();

    std::chrono::milliseconds m_grace;
    QTimer m_timer;
    QPointer<QWidget> m_seen;
    QElapsedTimer m_seenFor;
};

} // namespace ruvello::testing
