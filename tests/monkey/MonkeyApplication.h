#pragma once

#include "TApplication.h"

#include <functional>

// The real application object with a look at every event before and after
// it is delivered, so that the harness can see what leaving or entering a
// field did to it.
class MonkeyApplication : public ruvello::TApplication
{
public:
    using Hook = std::function<void(QObject* receiver, QEvent* event, bool delivered)>;

    using TApplication::TApplication;

    static void SetHook(Hook hook) { s_hook = std::move(hook); }

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!s_hook)
            return TApplication::notify(receiver, event);
        // The hook may be replaced while the event is delivered.
        const Hook hook = s_hook;
        hook(receiver, event, false);
        const bool result = TApplication::notify(receiver, event);
        hook(receiver, event, true);
        return result;
    }

private:
    static inline Hook s_hook;
};
