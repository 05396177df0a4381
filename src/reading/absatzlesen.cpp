#include "reading/absatzlesen.h"

#include "app/frmlesen.h"

namespace vk {

Absatzlesen::Absatzlesen(frmLesen *window) : QObject(window), w(window) {}
void Absatzlesen::install() {}
void Absatzlesen::cmdRedim_Click() {}
void Absatzlesen::mnuPause_Click() {}
bool Absatzlesen::isReading() const { return false; }

} // namespace vk
