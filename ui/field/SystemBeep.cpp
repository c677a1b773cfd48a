/*
 * Sounds the beep through a replaceable function kept in a function-local static, or through
 * QApplication::beep() when none is set.
 */
#include "SystemBeep.h"

#include <QApplication>

namespace ruvello {

namespace {

std::function<void()>& sink()
{
    static std::function<void()> function;
    return function;
}

} // namespace

void SystemBeep::Sound()
{
    if (sink())
        sink()();
    else
        QApplication::beep();
}

void SystemBeep::SetSink(std::function<void()> function)
{
    sink() = std::move(function);
}

} // namespace ruvello
