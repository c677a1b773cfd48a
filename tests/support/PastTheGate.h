#pragma once

#include "TRxCalcEdit.h"

#include <QString>

namespace ruvello {

// The field's friend in tests. PutPastTheGate puts a text in as it stands,
// as only a fault could, for a starting text that no route lets in; Change()
// fires when the text differs, as for an assignment.
struct TRxCalcEditProbe
{
    static void PutPastTheGate(TRxCalcEdit* field, const QString& text) { field->PutText(text); }

    // What check returns while field changes its text itself, where a change
    // of its text is told to assistive tools at all.
    template <typename Check> static auto DuringOwnChange(TRxCalcEdit* field, Check check)
    {
        const auto own = field->ownChange();
        return check();
    }
};

} // namespace ruvello
