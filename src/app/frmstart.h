#pragma once
// The start window: checks the installation, preselects the main window's layout by screen width
// and shows the main window six seconds after the last choice, or at once on a click on the title.

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;
class QListWidget;
class QCheckBox;

namespace vk
{

class frmStart : public QWidget
{
    Q_OBJECT
public:
    explicit frmStart(QWidget *parent = nullptr);

    // Runs the load sequence (installation check, screen width, preselection, colours, version).
    void Form_Load();

    int screenWidth() const { return m_screenWidth; }
    QPushButton *opt640 = nullptr;  // " Mini  "
    QPushButton *opt800 = nullptr;  // " Midi  "
    QPushButton *opt1024 = nullptr; // " Maxi "
    QLabel *Label1 = nullptr;
    QLabel *lblVersion = nullptr;
    QListWidget *lstColors = nullptr;
    QCheckBox *chkBottomUp = nullptr;
    QTimer Timer2;

    // The layout option handlers (what a click, or setting the value, runs).
    void opt640_Click();
    void opt800_Click();
    void opt1024_Click();

    // Test hook: the screen width used instead of the real one.
    static void setScreenWidthForTesting(int width);

signals:
    void mainWindowShown();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Hauptfenster_zeigen();
    void restartTimer();
    void lstColors_Click();

    int m_screenWidth = 0;
    quint32 m_colour = 0;
    QLabel *imgXPic = nullptr;
    QPixmap m_closeNormal, m_closePressed;
};

// Puts a window in the middle of the primary screen.
void centreOnScreen(QWidget *w);

// Width of the primary screen in pixels.
int ScreenWidthPixels();

} // namespace vk
