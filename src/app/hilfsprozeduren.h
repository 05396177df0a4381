#pragma once
// Path splitting and the time-of-day word.

#include <QString>
#include <QTime>

namespace vk
{

class CommonDialog;

// Splits `path` into drive, folder and file. Paths here are "/" paths without drive letters: `drive`
// is always empty, so drive + folder still names the folder. A name without "/" lies in the current
// folder. `folder` is everything before the last "/", or "/" for a file at the root; `file` what
// follows it.
void Pfad_zerlegen(const QString &path, QString &drive, QString &folder, QString &file);

// Asks for a file with `dialog`: the open dialog, or the save dialog when the title speaks of saving
// ("speicher") or printing ("druck"). `name` presets folder and file, `pattern` ("*.txt"; anything not
// starting with "*." means "*.*") the filter, an empty title becomes "Dateiauswahl". The chosen path, or
// "" after Cancel or any failure.
QString Datei_auswaehlen(CommonDialog &dialog, const QString &name, const QString &pattern,
                         const QString &title);

// "Morgen" before 12 o'clock, "Tag" before 17 o'clock, "Abend" from 17 o'clock.
QString tageszeitWort(const QTime &time);

} // namespace vk
