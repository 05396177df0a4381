// Words, lines and reading time of the status row.

#include <QApplication>
#include <QClipboard>
#include <QLabel>

#include "app/frmlesen.h"
#include "platform/field/richtextbox.h"
#include "platform/skiperrors.h"
#include "reading/ansagen.h"
#include "reading/optionen.h"
#include "reading/text/words.h"

namespace vk
{

// Fills the status row's labels for words, reading time and position, and routes clicks on them.
// Text_Woerter, Woerter and ZW_Woerter hand the whole text, the selection or the clipboard to
// countWordsInto, which counts once and writes both the word and the time label.
// statusLabelClicked picks the routine that belongs to the clicked label.
QString frmLesen::Anzahl_W(const QString &text) const
{
    // The vk:: prefix picks the free function; without it the member would call itself without
    // end.
    return vk::Anzahl_W(text);
}

void frmLesen::countWordsInto(const QString &text, bool wholeText)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const qint64 words = countWords(text);
    lblWorte->setText(QString::number(words));
    QApplication::restoreOverrideCursor();
    const int speed = frmOptionen().optMann() ? Woerter_Peedy : Woerter_Miku;
    lblLesezeit->setText(readingTimeText(words, readingFactor(layout() == Layout::Maxi, wholeText), speed));
}

void frmLesen::Text_Woerter()
{
    countWordsInto(txtAnzeige->Text(), true);
}

void frmLesen::Woerter()
{
    countWordsInto(txtAnzeige->SelText(), false);
}

void frmLesen::ZW_Woerter()
{
    countWordsInto(QApplication::clipboard()->text(), false);
}

void frmLesen::Zeilennummer()
{
    lblZeichen->setText(
        zeilennummer(txtAnzeige->SelStart(), txtAnzeige->SelLength(), txtAnzeige->TextLength(),
                     [this](qsizetype pos) { return txtAnzeige->GetLineFromChar(int(pos)); }));
}

void frmLesen::statusLabelClicked(QLabel *label)
{
    if (label == lblZeichen) {
        Zeichenzaehlen();
    } else if (label == lblUhrzeit) {
        skipOnError([] { Uhrzeit_ansagen(); });
    } else if (label == lblDatum) {
        Datum_ansagen();
    } else if (label == lblWorte || label == lblLesezeit) {
        // A selection goes before the whole text, so both labels then describe the selected part.
        if (!txtAnzeige->SelText().isEmpty())
            Woerter();
        else
            Text_Woerter();
    }
}

} // namespace vk
