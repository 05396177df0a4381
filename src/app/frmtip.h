#pragma once
// "Tipps und Tricks": a random line of the tips file "TIPOFDAY.TXT", at start and from the help menu.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vk
{

// Set by the menu item "&Tipps && Tricks": the window then shows tips even when they are switched off
// for the start. Never reset.
extern bool Tipps_angefordert;

class frmTip : public QDialog
{
    Q_OBJECT
public:
    explicit frmTip(QWidget *owner);

    // The load: false when tips are switched off for the start and were not asked for; the window must
    // then not appear.
    bool Form_Load();

    // Reads the tips file, one tip per line, and shows a random tip. False for an empty or missing name.
    bool LoadTips(const QString &sFile);
    void DisplayCurrentTip();
    void ShowRandomTip(); // also "&Nächster Tipp"
    void cmdOK_Click();

    QLabel *lblTipText = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdNextTip = nullptr;
    QCheckBox *chkLoadTipsAtStartup = nullptr;

    int tipCount() const { return int(m_tips.size()); }
    int currentTip() const { return m_currentTip; }

    // The tips file: "TIPOFDAY.TXT" in the program folder.
    static QString tipsFile();
    static void setTipsFileForTesting(const QString &path);

    // Creates the window and shows it unless it closes at load; nullptr then.
    static frmTip *zeigen(QWidget *owner);

protected:
    void keyPressEvent(QKeyEvent *event) override; // Esc presses OK
    void closeEvent(QCloseEvent *event) override;

private:
    QStringList m_tips;
    qint32 m_currentTip = 0; // 1-based
};

} // namespace vk
