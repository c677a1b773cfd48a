#include "FieldFixture.h"

using ruvello::TRxCalcEdit;

namespace {

class Field : public FieldFixture
{
};

TEST_F(Field, TypingRaisesKeyDownThenChangeForEachKey)
{
    enter(field);
    type(QStringLiteral("10"));
    EXPECT_EQ(events, QStringList({"KeyDown field 31", "Change field 1", "KeyDown field 30",
                                   "Change field 10"}));
    EXPECT_EQ(field->Value(), 10.0L);
    EXPECT_EQ(beeps, 0);
}

} // namespace
