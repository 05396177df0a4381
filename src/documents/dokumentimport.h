#pragma once
// Opening documents: the drive, folder and file lists follow each other; a file opens from the file
// list (double click or Enter) or through the open dialog, and text, RTF, HTML, Word and PDF documents
// become the plain text of the field in the dialog's font. PDF and Word go through outside converters.

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "documents/rules/documentrules.h"
#include "platform/field/richtextbox.h"

namespace vk
{

class frmLesen;

class Dokumentimport : public QObject
{
    Q_OBJECT
public:
    explicit Dokumentimport(frmLesen *window);
    // Connects the three lists and sets the file list's pattern.
    void install();

    // Imports the file selected in the file list.
    void Datei_oeffnen();
    // Shows the open dialog and imports the chosen file.
    void Alle_Dateien_oeffnen();
    // The file list's pattern by `Word_vorhanden`.
    void Richtig_Pattern();
    // Refreshes the drive, folder and file lists.
    void Aktuell();

    // Events of the lists.
    void drvLaufwerk_Change();
    void dirVerzeichnis_Change();
    void filDatei_DblClick();
    void filDatei_KeyPress(int keyAscii);
    void filDatei_GotFocus(Qt::FocusReason reason);
    // Deletes the temporary files of the PDF import and empties their list.
    void cmdTempDateiLoesche_Click();

    // Full names of the temporary files made by the PDF import (`lstTempDateien`).
    QStringList lstTempDateien;
    // An import is running (its converter or its file read is being waited for).
    bool isBusy() const { return m_busy; }

private:
    enum class Failure { None, NotOpen, Other };
    void remember(Failure kind, const QString &description);
    void clearFailure();
    // Imports one file of a known type into the field; false when the import ended on its own.
    bool importText(const QString &path, DocType type, bool disableList);
    void importPdf(const QString &path, bool listImport);
    bool importWord(const QString &path, bool listImport);
    void check(const QString &path);
    void closingSteps(int fromStep = 1);
    // The field's text (line breaks CR LF, or LF as the document reader gives them), in the common
    // dialog's font.
    void setFieldText(const QString &text);
    // Shows what `prepare` builds on a worker thread (nothing when it builds no document).
    void fillField(
        const std::function<RichTextBox::PreparedText(const RichTextBox::TextSetup &, QThread *)> &prepare);
    // Forgets the last import's failure and temporary file.
    void startImport();
    // Stops reading and empties the field for the next document.
    void newDocument();

    frmLesen *w;
    bool m_busy = false;
    bool m_tempMade = false;
    bool m_fontApplied = false;
    Failure m_failure = Failure::None;
    QString m_failureText;
};

} // namespace vk
