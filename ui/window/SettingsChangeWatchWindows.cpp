// Windows announces a change of the regional settings by broadcasting
// WM_SETTINGCHANGE (lParam "intl"; some programs send none) to every
// top-level window. Qt 6's windows plugin reads that message for the screens
// and the colour scheme only: it does not send QEvent::LocaleChange, and
// QApplication on Windows does not hand one on to the widgets, as it does
// elsewhere, leaving that to the plugin.

#include "SettingsChangeWatch.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <cwchar>
#include <windows.h>

namespace ruvello {

class SettingsChangeWatch::Filter : public QAbstractNativeEventFilter
{
public:
    explicit Filter(QApplication* application) : m_application(application) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "windows_generic_MSG")
            return false;
        const auto* msg = static_cast<const MSG*>(message);
        if (msg->message != WM_SETTINGCHANGE || !announcesRegionalSettings(msg->lParam))
            return false;
        // Each top-level window gets the broadcast: one announcement for all
        // of them, once the message has been dispatched.
        if (!m_pending) {
            m_pending = true;
            QMetaObject::invokeMethod(
                m_application, [this] { announce(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    static bool announcesRegionalSettings(LPARAM lParam)
    {
        return lParam == 0 || std::wcscmp(reinterpret_cast<const wchar_t*>(lParam), L"intl") == 0;
    }

    void announce()
    {
        m_pending = false;
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(m_application, &change);
    }

    QApplication* m_application;
    bool m_pending = false;
};

SettingsChangeWatch::SettingsChangeWatch() = default;

SettingsChangeWatch::~SettingsChangeWatch()
{
    if (m_filter && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(m_filter.get());
}

void SettingsChangeWatch::InstallOn(QApplication* application)
{
    m_filter = std::make_unique<Filter>(application);
    application->installNativeEventFilter(m_filter.get());
}

void SettingsChangeWatch::HandOnLocaleChange()
{
    // A widget may close another while it redraws.
    QList<QPointer<QWidget>> widgets;
    for (QWidget* widget : QApplication::allWidgets())
        widgets.append(widget);
    for (const QPointer<QWidget>& widget : widgets) {
        if (widget.isNull())
            continue;
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(widget.data(), &change);
    }
}

} // namespace ruvello
