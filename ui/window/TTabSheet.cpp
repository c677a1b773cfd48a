/*
 * Gives each tab page an accessible interface with the Pane role, named after its tab's caption
 * when no name is set. AccessibleFactory builds it only for objects whose class name is exactly
 * TTabSheet's, and Caption walks up to the first enclosing QTabWidget to find that caption.
 */
#include "TTabSheet.h"

#include <QAccessibleWidget>
#include <QTabWidget>

namespace ruvello {

namespace {

class TabSheetAccessible : public QAccessibleWidget
{
public:
    explicit TabSheetAccessible(TTabSheet* page) : QAccessibleWidget(page, QAccessible::Pane) {}

    QString text(QAccessible::Text kind) const override
    {
        QString answer = QAccessibleWidget::text(kind);
        // A name set on the page itself wins; only an empty name falls back to the tab caption.
        if (kind == QAccessible::Name && answer.isEmpty())
            answer = static_cast<TTabSheet*>(widget())->Caption();
        return answer;
    }
};

} // namespace

TTabSheet::TTabSheet(QWidget* parent) : QWidget(parent) {}

QAccessibleInterface* TTabSheet::AccessibleFactory(const QString& className, QObject* object)
{
    // An exact class-name match: a subclass reports its own name and gets nullptr here, leaving it
    // to Qt's other factories.
    if (object != nullptr && object->isWidgetType() &&
        className == QLatin1String(TTabSheet::staticMetaObject.className()))
        return new TabSheetAccessible(static_cast<TTabSheet*>(object));
    return nullptr;
}

QString TTabSheet::Caption() const
{
    // A QTabWidget keeps its pages in a stacked widget of its own.
    for (QWidget* ancestor = parentWidget(); ancestor != nullptr;
         ancestor = ancestor->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(ancestor)) {
            // The search stops at the nearest QTabWidget: if the page is not one of its tabs,
            // indexOf gives -1 and the caption is empty.
            const int index = tabs->indexOf(const_cast<TTabSheet*>(this));
            // Mnemonic markers are not spoken.
            return index < 0 ? QString() : QString(tabs->tabText(index)).remove(u'&');
        }
    }
    return {};
}

} // namespace ruvello
