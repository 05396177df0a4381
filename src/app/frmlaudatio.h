#pragma once
// "Laudatio": thanks to the makers of the PDF converter and to the program's users.

#include <QWidget>

class QPushButton;
class QTextEdit;

namespace vk
{

class frmLaudatio : public QWidget
{
    Q_OBJECT
public:
    explicit frmLaudatio(QWidget *owner);

    // Shows the one acknowledgements window, or brings it to the front.
    static frmLaudatio *zeigen(QWidget *owner);
    // The open window, or nullptr.
    static frmLaudatio *instance();
    static QString laudatioText();

    QTextEdit *Text1L = nullptr;
    QPushButton *cmdOK = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace vk
