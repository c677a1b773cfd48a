/*
 * Paints the edit so that, whenever the face function returns text, that text sits right-aligned
 * where the edit's own text would be; with no face text, QLineEdit paints as usual.
 */
#include "FieldLineEdit.h"

#include <QPainter>
#include <QStyle>
#include <utility>

namespace ruvello {

FieldLineEdit::FieldLineEdit(QWidget* field, Face face) : QLineEdit(field), m_face(std::move(face))
{}

QStyleOptionFrame FieldLineEdit::PanelOption() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return panel;
}

void FieldLineEdit::paintEvent(QPaintEvent* event)
{
    // Asked on every paint, so the shown text follows the field without the edit's text changing.
    const std::optional<QString> face = m_face();
    if (!face) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QStyleOptionFrame panel = PanelOption();
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    // The contents rect minus the text margins is where QLineEdit places its own text.
    area = area.marginsRemoved(textMargins());
    // The same inner margin QLineEdit keeps when editing.
    area.adjust(2, 0, -2, 0);
    painter.setFont(font());
    // Passing isEnabled() makes a disabled field draw its text in the disabled palette colours.
    style()->drawItemText(&painter, area, Qt::AlignRight | Qt::AlignVCenter, palette(), isEnabled(),
                          *face, QPalette::Text);
}

} // namespace ruvello
