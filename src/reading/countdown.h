#pragma once
// Countdown reading, and reading the selection, the text before or after the caret and the clipboard.

#include <QObject>

namespace vk {

class frmLesen;

class Countdownlesen : public QObject
{
    Q_OBJECT
public:
    explicit Countdownlesen(frmLesen *window);
    void install();
    // Ends countdown reading if it runs (`Countdown_Stop`).
    void Countdown_Stop();
    bool isRunning() const;

private:
    frmLesen *w;
};

} // namespace vk
