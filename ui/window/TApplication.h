#pragma once

#include "FieldEnvironment.h"
#include "SettingsChangeWatch.h"

#include <QApplication>
#include <QIcon>
#include <exception>
#include <memory>
#include <vector>

namespace ruvello {

// The application object: names the program, owns its windows from creation
// to the end, runs the message loop and reports the errors that escape an
// event handler in a message box before the program goes on.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    // What Qt gets of the command line: the program's name alone, for the
    // program takes no arguments. Qt keeps a reference to it while it runs.
    class CommandLine
    {
    public:
        explicit CommandLine(char* programName) : m_arguments{programName, nullptr} {}

    private:
        friend class TApplication;
        int m_count = 1;
        char* m_arguments[2];
    };

    explicit TApplication(CommandLine& commandLine);
    ~TApplication() override;

    // Text of the task-bar button and caption of the error message boxes.
    void SetTitle(const QString& title);
    QString Title() const;

    // Creates a window owned by the application; the first one created is the
    // main window, shown when the loop starts. Each carries the program's icon.
    template <typename Window> Window* CreateForm()
    {
        auto window = std::make_unique<Window>();
        Window* created = window.get();
        Adopt(std::move(window));
        return created;
    }

    // The house of title bars and task switchers, at every size it is drawn in.
    const QIcon& Icon() const;

    // Shows the main window and dispatches events until it is closed; 0 then.
    int Run();

    // The message box of an error that reached the application: the error's
    // message with a full stop, the title as caption, a stop icon, one OK.
    void ShowErrorMessage(const QString& message);
    // Makes ShowErrorMessage the default error handler (done at construction).
    void ShowErrorsInMessageBoxes();

    // What the numeric fields need from outside them.
    FieldEnvironment& Fields() { return m_fields; }

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    void Adopt(std::unique_ptr<QWidget> window);

    FieldEnvironment m_fields;
    SettingsChangeWatch m_settingsWatch;
    QString m_title;
    QIcon m_icon;
    std::vector<std::unique_ptr<QWidget>> m_windows;
};

} // namespace ruvello
