#pragma once
// Back and text colour of the main window's list controls (drive, folder and file lists), as the
// settings and the colours window hold them: 0x00BBGGRR.

#include <QtGlobal>

class QWidget;

namespace vk
{

quint32 BackColor(const QWidget *control);
void setBackColor(QWidget *control, quint32 bgr);
quint32 ForeColor(const QWidget *control);
void setForeColor(QWidget *control, quint32 bgr);

} // namespace vk
