#pragma once
// "&Text suchen": finds the next occurrence of a text in the main window's field, case-sensitively.

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace vk
{

class frmLesen;

// The 0-based position of `what` in `text`, searched from the character after `selStart` on; -1 when
// it does not occur there. Starting one after the caret lets a repeated search move past its own hit.
int naechsterFund(const QString &text, const QString &what, int selStart);

class frmSuchen : public QWidget
{
    Q_OBJECT
public:
    explicit frmSuchen(frmLesen *window);

    // The search (also Enter in the search field).
    void cmdFindNext_Click();

    QLineEdit *txtSuchtext = nullptr;
    QPushButton *cmdFindNext = nullptr;

private:
    frmLesen *m_window;
};

} // namespace vk
