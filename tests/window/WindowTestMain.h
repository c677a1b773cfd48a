#pragma once

#include <QStringList>

// While one lives, the accessibility events that reach the handler main()
// installs before the application object, where Qt's bridge would stand, as
// "<type> <objectName>" with the caret position after caret events.
class RecordedAccessibleEvents
{
public:
    RecordedAccessibleEvents();
    ~RecordedAccessibleEvents();
    RecordedAccessibleEvents(const RecordedAccessibleEvents&) = delete;
    RecordedAccessibleEvents& operator=(const RecordedAccessibleEvents&) = delete;

    QStringList Events() const { return m_events; }
    void Record(const QString& event) { m_events << event; }

private:
    QStringList m_events;
};
