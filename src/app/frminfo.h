#pragma once
// The about window: "Vorkano VX" over a blue gradient, the version and a scrolling credits line. Any key
// or click closes it, and it closes by itself after 26 seconds.

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;

namespace vk
{

class frmInfo : public QWidget
{
    Q_OBJECT
public:
    explicit frmInfo(QWidget *owner);

    // Shows the one about window; modal unless it is already open (then it comes to the front).
    static frmInfo *zeigen(QWidget *owner, bool modal);

    // The credits line: who made the program and what it is built on.
    // The open window, or nullptr.
    static frmInfo *instance();
    static QString creditsText();

    QLabel *Label1 = nullptr;    // the credits line on the strip
    QLabel *Label2 = nullptr;    // "Vorkano VX"
    QLabel *Label3 = nullptr;    // the version
    QWidget *Picture1 = nullptr; // the strip
    QWidget *Picture2 = nullptr; // hidden: the gradient's colour and direction
    QListWidget *lstColors = nullptr;
    QCheckBox *chkBottomUp = nullptr;
    QTimer Timer1, Timer2;

    void Timer1_Timer();
    quint32 gradientColour() const { return m_colour; }
    int label1LeftTwips() const { return m_leftTwips; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lstColors_Click();

    quint32 m_colour = 0xFF0000;
    int m_leftTwips = 0; // Label1's left edge in twips, so the 50-twip steps add up exactly
};

} // namespace vk
