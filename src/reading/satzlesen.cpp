#include "reading/satzlesen.h"

#include "app/frmlesen.h"

namespace vk {

Satzlesen::Satzlesen(frmLesen *window) : QObject(window), w(window) {}
void Satzlesen::install() {}
void Satzlesen::chkDauerlesen_Click() {}

} // namespace vk
