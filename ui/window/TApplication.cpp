#include "TApplication.h"

#include "DesignFonts.h"
#include "IconSizes.h"
#include "ModalBox.h"
#include "Pictures.h"
#include "TTabSheet.h"
#include "Version.h"

#include <QAccessible>
#include <QIcon>
#include <QMessageBox>
#include <QWidget>

namespace ruvello {

namespace {

// The house for title bars and task switchers, drawn from SVG at build time.
// The installed icon theme has larger ones too (resources/icon-sizes.txt).
QIcon houseIcon()
{
    QIcon icon;
    for (int size : WindowIconSizes)
        AddPicture(icon, QStringLiteral(":/ruvello/house-%1.png").arg(size));
    return icon;
}

// The design font is the application's font, so that a line edit, which
// lays its text out once in the application's font while it is built,
// before its window's font reaches it, loads no font that nothing shows.
// The desktop's own surfaces keep the desktop's font (the calculator
// chooses its own).
void useDesignFont()
{
    const QFont desktop = QApplication::font();
    for (const char* surface : {"QMessageBox", "QMenu", "QTipLabel"})
        QApplication::setFont(desktop, surface);
    QApplication::setFont(DesignFonts::Default());
}

} // namespace

TApplication::TApplication(CommandLine& commandLine)
    : QApplication(commandLine.m_count, commandLine.m_arguments), m_fields(this)
{
    QAccessible::installFactory(&TTabSheet::AccessibleFactory);
    useDesignFont();
    m_icon = houseIcon();
    // Lets Wayland compositors match the windows with the installed launcher.
    setDesktopFileName(QStringLiteral(RUVELLO_APP_ID));
    m_settingsWatch.InstallOn(this);
    ShowErrorsInMessageBoxes();
}

TApplication::~TApplication()
{
    // Windows go before the application object they live in.
    while (!m_windows.empty())
        m_windows.pop_back();
    m_fields.SetErrorSink({});
    QAccessible::removeFactory(&TTabSheet::AccessibleFactory);
}

void TApplication::SetTitle(const QString& title)
{
    // Not the display name: Qt would append that to every window caption.
    m_title = title;
    setApplicationName(title);
}

QString TApplication::Title() const
{
    return m_title;
}

const QIcon& TApplication::Icon() const
{
    return m_icon;
}

int TApplication::Run()
{
    if (!m_windows.empty())
        m_windows.front()->show();
    // For the windows to come that have no owner to take it from; set only
    // now, after the main window, so that its X window gets the icon once.
    setWindowIcon(m_icon);
    exec();
    return 0;
}

void TApplication::ShowErrorMessage(const QString& message)
{
    QWidget* owner = activeWindow();
    if (owner == nullptr && !m_windows.empty())
        owner = m_windows.front().get();
    QMessageBox box(QMessageBox::Critical, Title(), message + u'.', QMessageBox::Ok, owner);
    ShowModal(box, owner);
}

void TApplication::ShowErrorsInMessageBoxes()
{
    // Errors are shown once the handler that raised them has unwound, as the
    // message loop would do, so no dialog runs inside a half-finished event.
    m_fields.SetErrorSink([this](const std::exception& error) {
        QMetaObject::invokeMethod(
            this, [this, message = QString::fromUtf8(error.what())] { ShowErrorMessage(message); },
            Qt::QueuedConnection);
    });
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    // The widgets report their own errors; this is the last line of defence.
    try {
        // QApplication::notify() gives the focus to a pressed widget before
        // any event filter or the widget itself sees the press, so this is
        // the one place where a press that would leave a field can be refused.
        if (m_fields.Intercepts(receiver, event))
            return true;
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowErrorMessage(QString::fromUtf8(error.what()));
    }
    return true;
}

bool TApplication::event(QEvent* event)
{
    const bool handled = QApplication::event(event);
    if (event->type() == QEvent::LocaleChange)
        m_settingsWatch.HandOnLocaleChange();
    return handled;
}

void TApplication::Adopt(std::unique_ptr<QWidget> window)
{
    window->setWindowIcon(m_icon);
    m_windows.push_back(std::move(window));
}

} // namespace ruvello
