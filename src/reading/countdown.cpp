/*
 * Keeps no countdown state: installing and stopping change nothing, and it always reports not
 * running.
 */
#include "reading/countdown.h"

#include "app/frmlesen.h"

namespace vk {

Countdownlesen::Countdownlesen(frmLesen *window) : QObject(window), w(window) {}
void Countdownlesen::install() {}
void Countdownlesen::Countdown_Stop() {}
bool Countdownlesen::isRunning() const { return false; }

} // namespace vk
