#pragma once
// Paragraph reading: "&Vorlesen" reads from the caret paragraph by paragraph, with pause and resume.

#include <QObject>

namespace vk {

class frmLesen;

class Absatzlesen : public QObject
{
    Q_OBJECT
public:
    explicit Absatzlesen(frmLesen *window);
    // Connects the menu items and toolbar keys of this mode.
    void install();
    // The full reset (`cmdRedim`).
    void cmdRedim_Click();
    // Pause or resume from the menu (`mnuPause`, F9, a click on a character).
    void mnuPause_Click();
    // The mode's timer runs (`tmrAbschnittlesen`).
    bool isReading() const;

private:
    frmLesen *w;
};

} // namespace vk
