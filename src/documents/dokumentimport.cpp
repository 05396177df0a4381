#include "documents/dokumentimport.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryFile>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <utility>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "app/schriftart.h"
#include "documents/dokumentlesen.h"
#include "documents/dokumentverlauf.h"
#include "platform/cmdialog.h"
#include "platform/converters.h"
#include "platform/filelists.h"
#include "platform/msgbox.h"
#include "platform/nativenames.h"
#include "platform/field/richtextbox.h"
#include "platform/textcodec/textdecoding.h"

namespace vk
{

namespace
{

const QString kNotFoundTitle = QStringLiteral("  Keine für Vorkano verwendbare Textdatei!");
const QString kConverterMissing = QStringLiteral(
    "Das Tool \"Pdftotext.exe\" wurde nicht im Verzeichnis von Vorkano gefunden!\r\n\r\n"
    "Wenn Sie PDF Dateien öffnen wollen kopieren Sie \"Pdftotext.exe\" in das \r\n"
    "Verzeichnis in dem sich die \"VorkanoZET.exe\" befindet.");
// The read of a file that is not open.
const QString kNotOpen = QStringLiteral("Dateiname oder -nummer falsch");

// Holds the wait cursor while it lives.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Only the routine that set it clears the busy flag, and only while the importer still exists.
struct BusyGuard {
    QPointer<Dokumentimport> self;
    bool &flag;
    ~BusyGuard()
    {
        if (self)
            flag = false;
    }
};
} // namespace

Dokumentimport::Dokumentimport(frmLesen *window) : QObject(window), w(window) {}

void Dokumentimport::install()
{
    // The lists already follow each other; each change also sets the file list's pattern.
    connect(w->drvLaufwerk, &DriveListBox::Change, this, &Dokumentimport::drvLaufwerk_Change);
    connect(w->dirVerzeichnis, &DirListBox::Change, this, &Dokumentimport::dirVerzeichnis_Change);
    connect(w->filDatei, &FileListBox::FileDblClick, this, &Dokumentimport::filDatei_DblClick);
    connect(w->filDatei, &FileListBox::KeyPress, this, &Dokumentimport::filDatei_KeyPress);
    connect(w->filDatei, &FileListBox::GotFocus, this, &Dokumentimport::filDatei_GotFocus);
    Richtig_Pattern();
    w->registerMenuCommand(QStringLiteral("mnOeffnen"), [this] { Alle_Dateien_oeffnen(); });
    w->registerToolbarCommand(QStringLiteral("Öffnen"), [this] { Alle_Dateien_oeffnen(); });
}

void Dokumentimport::Richtig_Pattern()
{
    w->filDatei->setPattern(filePattern(Word_vorhanden));
}

void Dokumentimport::Aktuell()
{
    w->drvLaufwerk->refresh();
    w->dirVerzeichnis->refresh();
    w->filDatei->refresh();
}

void Dokumentimport::drvLaufwerk_Change()
{
    Richtig_Pattern();
}

void Dokumentimport::dirVerzeichnis_Change()
{
    Richtig_Pattern();
}

void Dokumentimport::filDatei_DblClick()
{
    // While an import runs the file is not opened, so it does not go into the recent documents.
    if (m_busy)
        return;
    w->dokumentverlauf->showSeparator();
    const QString path = joinListPath(w->filDatei->Path(), w->filDatei->FileName());
    QPointer<frmLesen> alive(w);
    w->mnuStop_Click(1);
    Datei_oeffnen();
    if (alive)
        w->dokumentverlauf->Verlauf_eintragen(path);
}

void Dokumentimport::filDatei_KeyPress(int keyAscii)
{
    if (keyAscii == 13)
        Datei_oeffnen();
}

void Dokumentimport::filDatei_GotFocus(Qt::FocusReason reason)
{
    if (reason == Qt::TabFocusReason && w->filDatei->count() > 0)
        w->filDatei->setCurrentRow(0);
}

void Dokumentimport::cmdTempDateiLoesche_Click()
{
    for (const QString &f : std::as_const(lstTempDateien))
        QFile::remove(f);
    lstTempDateien.clear();
}

void Dokumentimport::remember(Failure kind, const QString &description)
{
    m_failure = kind;
    m_failureText = description;
}

void Dokumentimport::clearFailure()
{
    m_failure = Failure::None;
    m_failureText.clear();
}

void Dokumentimport::setFieldText(const QString &text)
{
    fillField([&text](const RichTextBox::TextSetup &setup, QThread *gui) {
        return RichTextBox::prepareText(text, setup, gui);
    });
}

void Dokumentimport::fillField(
    const std::function<RichTextBox::PreparedText(const RichTextBox::TextSetup &, QThread *)> &prepare)
{
    // The field takes the dialog's font first, while it is empty, so a large text needs no second pass.
    Dialog_zu_Schrift(w->CMDialog, *w->txtAnzeige);
    // Loaded as a new document (no undo history, caret at the start), built in another thread while
    // the window keeps painting: filling the document with tens of MB takes longer than a frame.
    // Input waits until the text is there.
    RichTextBox *field = w->txtAnzeige;
    const QPointer<RichTextBox> alive(field);
    RichTextBox::PreparedText prepared;
    const RichTextBox::TextSetup setup = field->textSetup();
    QThread *gui = QThread::currentThread();
    runWhileEventsFlow([&] { prepared = prepare(setup, gui); }, QEventLoop::ExcludeUserInputEvents);
    if (!alive || !prepared.document)
        return;
    field->showPreparedText(std::move(prepared));
    m_fontApplied = true;
}

void Dokumentimport::startImport()
{
    clearFailure();
    m_tempMade = false;
    m_fontApplied = false;
}

void Dokumentimport::newDocument()
{
    w->mnuStop_Click(1);
    w->Dokumentreset();
    w->txtAnzeige->setText(QString());
}

void Dokumentimport::Datei_oeffnen()
{
    if (m_busy)
        return;
    m_busy = true;
    const BusyGuard guard{this, m_busy};
    startImport();
    newDocument();

    const QString listed = joinListPath(w->filDatei->Path(), w->filDatei->FileName());
    // A name that is not valid UTF-8 is reached through a link that Qt and the converters can open.
    const ReachablePath reachable(listed);
    const QString &path = reachable.path();
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        Aktuell();
        MsgBox(w,
               QStringLiteral("Datei ") + displayName(listed) +
                   QStringLiteral(" kann nicht geöffnet werden!"),
               QMessageBox::Warning, kNotFoundTitle);
        closingSteps(4);
        return;
    }

    switch (listImportType(path)) {
    case DocType::Rtf:
        if (!importText(path, DocType::Rtf, false))
            return;
        break;
    case DocType::Html:
        if (!importText(path, DocType::Html, true))
            return;
        break;
    case DocType::Word:
        if (!Word_vorhanden) {
            w->setEnabled(true);
            return;
        }
        if (!importWord(path, true))
            return;
        break;
    case DocType::Pdf:
        importPdf(path, true);
        return;
    case DocType::Text:
        if (!importText(path, DocType::Text, true))
            return;
        break;
    case DocType::None:
        break;
    }
    check(path);
}

void Dokumentimport::Alle_Dateien_oeffnen()
{
    if (m_busy)
        return;
    CommonDialog &dialog = w->CMDialog;
    dialog.CancelError = true;
    dialog.DialogTitle = QStringLiteral("VorkanoZET - Datei öffnen");
    dialog.FilterIndex = 1;
    dialog.Flags = 0;
    dialog.DefaultExt.clear(); // a name is opened as picked, whatever the last save appended
    dialog.Filter = openDialogFilter(Word_vorhanden);
    // Before the first choice the dialog starts where the file list stands.
    dialog.InitDir = w->filDatei->Path();
    dialog.ShowOpen();
    // A Cancel ends the command: no earlier name is opened again.
    if (dialog.cancelled())
        return;

    m_busy = true;
    const BusyGuard guard{this, m_busy};
    startImport();
    // The dialog neither lists nor returns names that are not valid UTF-8: such a file is found by the
    // name as it reads.
    dialog.FileName = resolveNativeName(dialog.FileName);
    const ReachablePath reachable(dialog.FileName);
    const QString &name = reachable.path();
    w->Historie_mit_CMDialog();
    if (name.size() < 6) {
        closingSteps(4);
        return;
    }
    if (!Word_vorhanden && name.endsWith(QLatin1String("doc")))
        return;
    newDocument();

    const DocType type = dialogImportType(name);
    switch (type) {
    case DocType::Word:
        if (importWord(name, false))
            closingSteps();
        return;
    case DocType::Pdf:
        importPdf(name, false);
        return;
    default:
        break;
    }
    if (!importText(name, type, false))
        return;
    // Failures of these types go unreported, except a file that is there but was refused (a pipe, a
    // device, a folder, a file too large): that is said, so it is not taken for an empty document.
    if (m_failure == Failure::NotOpen && QFileInfo::exists(name))
        MsgBox(w, QStringLiteral("Die Textdatei konnte nicht geladen werden. ") + QStringLiteral("Grund: ") +
                      m_failureText);
    clearFailure();
    closingSteps();
}

bool Dokumentimport::importText(const QString &path, DocType type, bool disableList)
{
    QPointer<frmLesen> alive(w);
    if (disableList)
        w->filDatei->setEnabled(false);
    clearFailure();
    DocumentText read;
    if (type == DocType::Text && unreadableReason(path).isEmpty()) {
        // A plain text is read, decoded and put into the document on the same worker, in one go. (A file
        // that cannot be read is told below, with the field left as it is.)
        fillField([&read, &path](const RichTextBox::TextSetup &setup, QThread *gui) {
            read = readDocumentText(path, DocType::Text);
            QByteArray bytes = std::exchange(read.bytes, {});
            return read.ok ? RichTextBox::prepareTextFile(std::move(bytes), setup, gui)
                           : RichTextBox::PreparedText{};
        });
        if (!alive)
            return false;
    } else {
        runWhileEventsFlow([&read, path, type] { read = readDocumentText(path, type); });
        if (!alive)
            return false;
        if (read.ok) // (a plain text only when it became readable meanwhile)
            setFieldText(type == DocType::Text ? decodeTextFile(read.bytes) : read.text);
    }
    if (!read.ok)
        remember(read.opened ? Failure::Other : Failure::NotOpen, read.error);
    return true;
}

bool Dokumentimport::importWord(const QString &path, bool listImport)
{
    QPointer<frmLesen> alive(w);
    w->filDatei->setEnabled(false);
    QString failure;
    {
        WaitCursor wait;
        w->setEnabled(false);
        const QString problem = unreadableReason(path);
        const QString converter = antiwordProgram();
        if (!problem.isEmpty()) {
            failure = problem;
        } else if (converter.isEmpty()) {
            failure = QStringLiteral("Das Programm \"antiword\" für Word-Dateien ist nicht installiert.");
        } else {
            const ProcessRun run = convertWord(converter, path);
            if (!alive)
                return false;
            if (!run.started)
                failure = QStringLiteral("Das Programm \"antiword\" konnte nicht gestartet werden.");
            else if (!run.finished || run.exitCode != 0)
                failure = QStringLiteral("Die Word-Datei konnte nicht umgewandelt werden: ") +
                          wordConverterReason(QString::fromUtf8(run.errors), run.finished);
            else
                setFieldText(QString::fromUtf8(run.output));
        }
        w->setEnabled(true);
    }
    if (failure.isEmpty())
        return true;
    remember(Failure::Other, failure);
    MsgBox(w, failure);
    if (!listImport) {
        clearFailure();
        closingSteps();
        return false;
    }
    return true;
}

void Dokumentimport::importPdf(const QString &path, bool listImport)
{
    QPointer<frmLesen> alive(w);
    w->filDatei->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);

    // The converter writes into a fresh file of ours (created exclusively, readable by us only).
    QString temp;
    {
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/~VBXXXXXX.tmp"));
        file.setAutoRemove(false);
        if (file.open())
            temp = file.fileName();
    }
    m_tempMade = !temp.isEmpty();
    if (m_tempMade)
        lstTempDateien << temp;

    const QString converter = pdftotextProgram();
    if (converter.isEmpty()) {
        MsgBox(w, kConverterMissing, QMessageBox::Critical);
        QApplication::restoreOverrideCursor();
        check(path);
        return;
    }
    const QString problem = unreadableReason(path);
    ProcessRun run;
    if (problem.isEmpty() && m_tempMade) {
        run = convertPdf(converter, path, temp);
        if (!alive) {
            QApplication::restoreOverrideCursor();
            return;
        }
    }
    w->filDatei->refresh();
    if (listImport)
        clearFailure();

    QString text;
    QFile output(temp);
    if (!problem.isEmpty()) {
        remember(Failure::Other, problem);
    } else if (!m_tempMade || !output.open(QIODevice::ReadOnly) || (run.exitCode != 0 && output.size() == 0)) {
        // The converter wrote nothing: it could not read the PDF.
        remember(Failure::NotOpen, kNotOpen);
    } else {
        // Read and cleaned up away from the window, as the converter ran.
        runWhileEventsFlow([&output, &text] {
            text = cleanPdfText(QString::fromUtf8(output.readAll()));
        });
        if (!alive) {
            QApplication::restoreOverrideCursor();
            return;
        }
    }
    output.close();
    setFieldText(text);
    QApplication::restoreOverrideCursor();
    check(path);
}

void Dokumentimport::check(const QString &path)
{
    if (m_failure == Failure::None) {
        closingSteps();
        return;
    }
    if (m_failure == Failure::NotOpen && listImportType(path) == DocType::Pdf)
        MsgBox(w, QStringLiteral("Diese Datei kann leider nicht geladen werden. ") + QStringLiteral("Grund: ") +
                      QStringLiteral("PDF Datei ist verschlüsselt!"));
    else
        MsgBox(w, QStringLiteral("Die Textdatei konnte nicht geladen werden. ") + QStringLiteral("Grund: ") +
                      m_failureText);
    if (m_tempMade)
        cmdTempDateiLoesche_Click();
    w->filDatei->refresh();
    w->filDatei->setEnabled(true);
}

void Dokumentimport::closingSteps(int fromStep)
{
    if (fromStep <= 1 && !m_fontApplied)
        setFieldText(w->txtAnzeige->Text());
    w->Zeichenzaehlen();
    if (w->txtAnzeige->Text().size() <= 749999)
        w->Text_Woerter();
    if (m_tempMade)
        cmdTempDateiLoesche_Click();
    w->filDatei->setEnabled(true);
    w->filDatei->setFocus();
    w->txtAnzeige->setFocus();
    w->filDatei->refresh();
}

} // namespace vk
