#pragma once

#include <memory>

class QApplication;

namespace ruvello {

// Hands the system's announcement that its settings changed (the regional
// ones among them) to the application as QEvent::LocaleChange, and the
// application's locale change on to every widget, where Qt does not do that
// itself. Where Qt does, it watches nothing and hands nothing on.
class SettingsChangeWatch
{
public:
    SettingsChangeWatch();
    ~SettingsChangeWatch();
    SettingsChangeWatch(const SettingsChangeWatch&) = delete;
    SettingsChangeWatch& operator=(const SettingsChangeWatch&) = delete;

    void InstallOn(QApplication* application);
    // For the application's event(), once it has handled a locale change
    // (after its event filters, where the fields read the separators again).
    void HandOnLocaleChange();

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};

} // namespace ruvello
