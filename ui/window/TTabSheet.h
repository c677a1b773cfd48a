#pragma once

#include <QWidget>

class QAccessibleInterface;

namespace ruvello {

// One page of a tabbed control. Assistive tools see it as a panel named
// after its tab caption, so moving into a page announces which page it is.
class TTabSheet : public QWidget
{
    Q_OBJECT

public:
    explicit TTabSheet(QWidget* parent = nullptr);

    // The caption of this page's tab, or "" while it is on no tabbed control.
    QString Caption() const;

    // For QAccessible::installFactory: the panel interface of every page.
    static QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object);
};

} // namespace ruvello
