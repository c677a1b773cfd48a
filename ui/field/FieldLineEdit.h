#pragma once

#include <QLineEdit>
#include <QStyleOptionFrame>
#include <functional>
#include <optional>

namespace ruvello {

// The line edit a numeric field owns and covers itself with. While the field
// is not being edited it shows the field's drawn text in its place,
// right-aligned in the same frame.
class FieldLineEdit : public QLineEdit
{
public:
    // The text to show instead of the edit text; none while it is edited.
    using Face = std::function<std::optional<QString>()>;

    FieldLineEdit(QWidget* field, Face face);

    // The frame's style option, as the edit paints it.
    QStyleOptionFrame PanelOption() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Face m_face;
};

} // namespace ruvello
