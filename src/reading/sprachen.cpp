#include "reading/sprachen.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QSignalBlocker>

#include <utility>

#include "app/frmlesen.h"
#include "platform/agent/agentcharacter.h"
#include "platform/changelabel.h"
#include "reading/optionen.h"
#include "reading/text/sprachtabelle.h"

namespace vk
{

namespace
{

// Hands the label's mouse moves and the list's focus changes to their handlers.
class SprachlistenFilter : public QObject
{
public:
    explicit SprachlistenFilter(frmLesen *w) : QObject(w), m_window(w) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window->lblSprache && event->type() == QEvent::MouseMove) {
            lblSprache_MouseMove(m_window);
            return true; // taken here: the move must not reach the background, which hides the list
        }
        if (watched != m_window->Combo1)
            return false;
        const auto type = event->type();
        if (type != QEvent::FocusIn && type != QEvent::FocusOut)
            return false;
        // The list's own drop-down takes the focus and gives it back: neither entering nor leaving.
        QComboBox *list = m_window->Combo1;
        const bool dropDown = static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason ||
                              list->view()->isVisible();
        if (type == QEvent::FocusOut) {
            if (dropDown) {
                m_inDropDown = true;
                return false;
            }
            Combo1_Validate(m_window);
            list->setVisible(false);
        } else if (!std::exchange(m_inDropDown, false) && !dropDown) {
            Combo1_GotFocus(m_window);
        }
        return false;
    }

private:
    frmLesen *m_window;
    bool m_inDropDown = false;
};

void setLabelPointSize(frmLesen *w, int points)
{
    QFont f = w->lblSprache->font();
    f.setPointSize(points);
    w->lblSprache->setFont(f);
}

// Shows `caption` in the list when the list holds it; otherwise the list stays as it is.
void showInList(QComboBox *list, const QString &caption)
{
    const int i = list->findText(caption, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0)
        list->setCurrentIndex(i);
}

void applyLanguage(frmLesen *w, bool viaClick);

} // namespace

void installSprachliste(frmLesen *w)
{
    auto *filter = new SprachlistenFilter(w);
    w->lblSprache->installEventFilter(filter);
    w->Combo1->installEventFilter(filter);
    w->Combo1->setEditable(false);
    QObject::connect(w->lblSprache, &ChangeLabel::Change, w, [w] { lblSprache_Change(w); });
    QObject::connect(w->Combo1, &QComboBox::activated, w, [w] { Combo1_Click(w); });
}

void lblSprache_Change(frmLesen *w)
{
    Optionen &o = frmOptionen();
    o.setLblSprache(w->lblSprache->text());
    setLabelPointSize(w, 10);
    Einstellungen_auslesen();
    w->Countdown_Stop();
    w->STOP_SPRACHAUSGABE();
    applyLanguage(w, true);
}

namespace
{

// The caption's language option, language ID and engine modes. `viaClick` runs the option's click as
// the switch does; otherwise the option is chosen quietly and its voice values loaded, without the
// click's stop of the characters' requests.
void applyLanguage(frmLesen *w, bool viaClick)
{
    const SprachZeile *row = spracheFuer(w->lblSprache->text());
    if (!row) {
        if (viaClick) {
            w->lblSprache->setText(kDeutsch.toString()); // runs the switch again
            return;
        }
        const QSignalBlocker quiet(w->lblSprache);
        w->lblSprache->setText(kDeutsch.toString());
        frmOptionen().setLblSprache(kDeutsch.toString());
        row = spracheFuer(kDeutsch);
    }
    showInList(w->Combo1, w->lblSprache->text());
    if (row->labelPointSize != 10)
        setLabelPointSize(w, row->labelPointSize);
    Optionen &o = frmOptionen();
    if (viaClick) {
        o.select(row->option); // loads the voice values of "Deutsch" and "Englisch (USA)"
    } else {
        o.select(row->option, false);
        Einstellungen_auslesen();
    }
    // Characters that are not loaded yet get the language when they are.
    if (!w->peedy || !w->miku)
        return;
    for (AgentCharacter *c : {w->peedy, w->miku})
        c->setLanguageID(row->languageId);
    if (!row->peedyMode.isEmpty())
        w->peedy->setTTSModeID(row->peedyMode.toString());
    if (!row->mikuMode.isEmpty())
        w->miku->setTTSModeID(row->mikuMode.toString());
}

} // namespace

void Sprache_anwenden(frmLesen *w)
{
    applyLanguage(w, false);
}

QStringList angeboteneSprachen(Layout layout, const Optionen &o)
{
    const bool mini = layout == Layout::Mini;
    QStringList captions;
    for (const SprachoptionInfo &info : sprachoptionen()) {
        const bool offered =
            !mini || info.option == Sprachoption::optDeutsch || info.option == Sprachoption::optEnglisch;
        if (offered && o.isEnabled(info.option))
            captions << info.label.toString();
    }
    return captions;
}

QString gespeicherteSprache(frmLesen *w, const QString &kept)
{
    Optionen &o = frmOptionen();
    if (w->layout() != Layout::Mini)
        o.Sprachen_abfragen();
    return angeboteneSprachen(w->layout(), o).contains(kept) ? kept : kDeutsch.toString();
}

void Sprachen_installierte(frmLesen *w)
{
    Optionen &o = frmOptionen();
    if (w->layout() != Layout::Mini)
        o.Sprachen_abfragen();
    QStringList captions = angeboteneSprachen(w->layout(), o);
    captions.sort(Qt::CaseInsensitive);
    QComboBox *list = w->Combo1;
    list->clear();
    list->addItems(captions);
    list->setCurrentIndex(-1);
}

void lblSprache_MouseMove(frmLesen *w)
{
    QComboBox *list = w->Combo1;
    list->move(w->lblSprache->pos());
    list->setVisible(true);
    list->raise();
    showInList(list, w->lblSprache->text());
}

void Combo1_GotFocus(frmLesen *w)
{
    if (w->layout() == Layout::Maxi)
        w->STOP_SPRACHAUSGABE();
    Sprachen_installierte(w);
}

void Combo1_Click(frmLesen *w)
{
    const QString chosen = w->Combo1->currentText();
    if (!chosen.isEmpty())
        w->lblSprache->setText(chosen);
}

void Combo1_Validate(frmLesen *w)
{
    if (w->Combo1->currentIndex() < 0)
        showInList(w->Combo1, kDeutsch.toString());
}

} // namespace vk
