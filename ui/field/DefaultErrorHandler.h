#pragma once

#include <exception>
#include <functional>

namespace ruvello {

// Where an error that an event handler lets through ends up. The widgets
// catch at the point where Qt called them (so no exception unwinds through
// Qt's own frames) and hand the error here; the application shows it in a
// message box and goes on running.
class DefaultErrorHandler
{
public:
    using Handler = std::function<void(const std::exception&)>;

    // Runs action; an exception it throws is reported instead of propagating.
    template <typename Action> static void Guard(Action&& action)
    {
        try {
            action();
        } catch (...) {
            Report(std::current_exception());
        }
    }

    static void Report(std::exception_ptr error);

    // The application installs its message box here; tests install a recorder.
    static void Set(Handler handler);
};

} // namespace ruvello
