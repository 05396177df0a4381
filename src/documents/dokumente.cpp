// The main window's document members forward to the objects that implement them.

#include "app/frmlesen.h"
#include "documents/dokumentausgabe.h"
#include "documents/dokumentimport.h"
#include "documents/dokumentverlauf.h"
#include "reading/satzlesen.h"

namespace vk
{

void frmLesen::installDocuments()
{
    dokumentimport = new Dokumentimport(this);
    dokumentverlauf = new Dokumentverlauf(this);
    dokumentausgabe = new Dokumentausgabe(this);
    dokumentimport->install();
    dokumentverlauf->install();
    dokumentausgabe->install();
    // The recent documents are the first thing the window loads.
    Dokument_Verlauf();
}

void frmLesen::Datei_oeffnen() { dokumentimport->Datei_oeffnen(); }
void frmLesen::Alle_Dateien_oeffnen() { dokumentimport->Alle_Dateien_oeffnen(); }
void frmLesen::Dokumentreset() { satzlesen->Dokumentreset(); }
void frmLesen::Richtig_Pattern() { dokumentimport->Richtig_Pattern(); }
void frmLesen::Aktuell() { dokumentimport->Aktuell(); }
void frmLesen::Dokument_Verlauf() { dokumentverlauf->Dokument_Verlauf(); }
void frmLesen::DOC_sichern() { dokumentverlauf->DOC_sichern(); }
void frmLesen::Historie_mit_CMDialog() { dokumentverlauf->Historie_mit_CMDialog(CMDialog.FileName); }
void frmLesen::Datei_speichern() { dokumentausgabe->Datei_speichern(); }

} // namespace vk
