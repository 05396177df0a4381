#pragma once
// Back and text colour of the main window's list controls (drive, folder and file lists), as the
// settings and the colours window hold them: 0x00BBGGRR.

#include <QtGlobal>

class QColor;
class QWidget;

namespace vk
{

quint32 BackColor(const QWidget *control);
void setBackColor(QWidget *control, quint32 bgr);
quint32 ForeColor(const QWidget *control);
void setForeColor(QWidget *control, quint32 bgr);

// A button in colours of its own, set in its palette. A style sheet would do the same, but then every
// paint hands the style a freshly made palette, and each paint leaves a new picture of the button in the
// pixmap cache: about 12 kB for every press of Esc, until the cache is full.
void setButtonColors(QWidget *button, const QColor &back, const QColor &text);

} // namespace vk
