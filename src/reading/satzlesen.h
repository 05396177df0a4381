#pragma once
// Continuous sentence reading, the sentence at the caret, click reading and the typing echo.

#include <QObject>

namespace vk {

class frmLesen;

class Satzlesen : public QObject
{
    Q_OBJECT
public:
    explicit Satzlesen(frmLesen *window);
    void install();
    // The on/off toggle of continuous reading, run whenever `chkDauerlesen` changes.
    void chkDauerlesen_Click();

private:
    frmLesen *w;
};

} // namespace vk
