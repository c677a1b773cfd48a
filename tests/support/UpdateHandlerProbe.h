#pragma once

namespace ruvello::testing {

// Whether Qt hands accessibility events to the installed update handler in
// this process right now. Qt 6.8 always does; Qt 6.4 only while a bridge to
// assistive tools is active, which the offscreen test programs never have.
// So whether setFocus()'s own focus event reaches the field's filter differs
// between the two.
bool QtHandsEventsToTheUpdateHandler();

} // namespace ruvello::testing
