#pragma once

#include <QString>

namespace ruvello {

// What an assistive tool may do to a numeric field's text: offer text for a
// span, which the field's gate takes or refuses with a beep.
class AssistedText
{
public:
    // text replacing length characters from start; whether it was taken.
    virtual bool ReceiveAssisted(const QString& text, qsizetype start, qsizetype length) = 0;

protected:
    ~AssistedText() = default;
};

} // namespace ruvello
