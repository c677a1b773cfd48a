// Qt sends QEvent::LocaleChange itself on these platforms.

#include "SettingsChangeWatch.h"

namespace ruvello {

class SettingsChangeWatch::Filter
{
};

SettingsChangeWatch::SettingsChangeWatch() = default;

SettingsChangeWatch::~SettingsChangeWatch() = default;

void SettingsChangeWatch::InstallOn(QApplication*) {}

void SettingsChangeWatch::HandOnLocaleChange() {}

} // namespace ruvello
