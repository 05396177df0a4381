#pragma once
// "Optionen": shows and edits the options of frmOptionen() — speaker, language, the voice sliders of
// both characters, the three switches and the wave volume. It reloads the stored voice values each
// time it comes up and hides when another window of the program becomes active.

#include <QPointer>
#include <QWidget>

#include <array>

#include "reading/text/sprachtabelle.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QWindow;

namespace vk
{

class frmLesen;

class OptionenFenster : public QWidget
{
    Q_OBJECT
public:
    explicit OptionenFenster(frmLesen *window);

    // Takes the options' values into the controls.
    void refresh();
    void cmdFertig_Click();

    QTabWidget *SSTab1 = nullptr;
    QLabel *lblSprache = nullptr;
    std::array<QPushButton *, kSprachoptionCount> sprachoptionen{};
    QRadioButton *optMann = nullptr, *optFrau = nullptr;
    QCheckBox *chkBegruessung = nullptr, *chkSpeichern = nullptr, *chkFigur = nullptr;
    std::array<QSlider *, kVoiceSliderCount> sliders{};
    QSlider *vsbVolume = nullptr;
    QPushButton *cmdFertig = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildCharacterTab(bool peedy);
    QWidget *buildOptionalTab();
    void buildLanguageFrame();
    void buildVoiceFrame();
    void focusWindowChanged(QWindow *focused);

    frmLesen *m_window;
    // The window of this program that was active last; another program leaves it as it is.
    QPointer<QWindow> m_lastActive;
};

// "&Optionen" and the toolbar's "Einstellungen": stops all reading, hides both characters and shows
// the options window, not modal.
void mnuOptionen_Click(frmLesen *w);

} // namespace vk
