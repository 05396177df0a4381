#include "documents/dokumentausgabe.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTextDocument>

#include <cmath>

#include "app/frmlesen.h"
#include "documents/rules/documentrules.h"
#include "platform/cmdialog.h"
#include "platform/filelists.h"
#include "platform/msgbox.h"
#include "platform/printcontrol.h"
#include "platform/field/richtextbox.h"
#include "platform/rtf/rtfwriter.h"

namespace vk
{

Dokumentausgabe::Dokumentausgabe(frmLesen *window) : QObject(window), w(window)
{
    Doc = new VpeControl(window);
}

void Dokumentausgabe::install()
{
    w->registerMenuCommand(QStringLiteral("mnuDrucken"), [this] {
        w->mnuStop_Click(1);
        Text_drucken();
    });
    w->registerToolbarCommand(QStringLiteral("Drucken"), [this] { Text_drucken(); });
    w->registerMenuCommand(QStringLiteral("mnuSpeichern"), [this] { Datei_speichern(); });
    // On X11 the text field takes Ctrl+D as "delete the next character"; here it prints.
    w->txtAnzeige->installEventFilter(this);
    w->registerToolbarCommand(QStringLiteral("Speichern"), [this] { Datei_speichern(); });
}

bool Dokumentausgabe::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == w->txtAnzeige && (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) &&
        static_cast<QKeyEvent *>(event)->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_D)) {
        // The key reaches the field itself when the window's shortcut cannot fire (window not active).
        if (type == QEvent::KeyPress && w->menuItem(QStringLiteral("mnuDrucken"))->isEnabled())
            w->menuItem(QStringLiteral("mnuDrucken"))->trigger();
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool writeWholeFile(const QString &path, const QByteArray &data, QString *reason)
{
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        ok = file.write(data) == data.size();
        ok = ok ? file.commit() : (file.cancelWriting(), false);
    }
    if (ok)
        return true;
    const QString dir = QFileInfo(path).absolutePath();
    const QStorageInfo volume(dir);
    if (volume.isValid() && volume.bytesAvailable() < data.size() + 64 * 1024)
        *reason = QStringLiteral("Der Datenträger ist voll: Es ist nicht genug Platz frei.");
    else if (!QFileInfo(dir).isDir())
        *reason = QStringLiteral("Den Ordner %1 gibt es nicht.").arg(dir);
    else if (!QFileInfo(dir).isWritable())
        *reason = QStringLiteral("In den Ordner %1 darf nicht geschrieben werden.").arg(dir);
    else
        *reason = file.errorString();
    return false;
}

bool Dokumentausgabe::saveAs(const QString &name, int filterIndex)
{
    const QString target = saveFileName(name, filterIndex);
    if (target.isEmpty())
        return false;
    const QByteArray data = filterIndex == 1 ? RichTextBox::fromCrLf(w->txtAnzeige->Text()).toUtf8()
                                             : writeRtf(w->txtAnzeige->document());
    QString reason;
    const bool ok = writeWholeFile(target, data, &reason);
    if (!ok)
        MsgBox(w, QStringLiteral("Die Datei %1 konnte nicht gespeichert werden. Grund: %2\r\n"
                                 "Eine schon vorhandene Datei dieses Namens bleibt unverändert.")
                      .arg(target, reason),
               QMessageBox::Critical);
    w->filDatei->refresh();
    return ok;
}

void Dokumentausgabe::Datei_speichern()
{
    // The filter index stays as the dialog's last use left it (an index the save does not offer is the
    // text filter); the last name is proposed with that filter's ending, so an opened PDF or Word file
    // is not offered for replacing by its text.
    CommonDialog &dialog = w->CMDialog;
    dialog.CancelError = true;
    dialog.Flags = CommonDialog::cdlOFNOverwritePrompt;
    dialog.DialogTitle = QStringLiteral("VorkanoZET - Datei speichern");
    dialog.Filter = kSaveDialogFilter;
    dialog.DefaultExt = QStringLiteral("txt");
    if (dialog.FilterIndex != 1 && dialog.FilterIndex != 2)
        dialog.FilterIndex = 1;
    const QString lastName = dialog.FileName;
    dialog.FileName = proposedSaveName(lastName, dialog.FilterIndex);
    // The question before replacing a file is about the file really written (see saveFileName).
    if (!dialog.ShowSave(saveFileName) || dialog.cancelled()) {
        dialog.FileName = lastName;
        return;
    }
    // The dialogs go on with the file really written: the next open proposes it, not the name typed.
    const QString written = saveFileName(dialog.FileName, dialog.FilterIndex);
    if (!written.isEmpty()) {
        dialog.FileName = written;
        dialog.FileTitle = QFileInfo(written).fileName();
    }
    saveAs(dialog.FileName, dialog.FilterIndex);
}

void Dokumentausgabe::Text_drucken()
{
    const QString selected = w->txtAnzeige->SelText();
    const QString text = selected.isEmpty() ? w->txtAnzeige->Text() : selected;
    Doc->OpenDoc();
    // A selection of mixed fonts has no single name or size: the control's default font applies.
    const QString font = w->txtAnzeige->SelFontName();
    const double size = w->txtAnzeige->SelFontSize();
    if (!font.isEmpty() && size > 0)
        Doc->SelectFont(font, qint16(std::lround(size)));
    Doc->VpePrint(250, 100, text);
    Doc->Preview();
}

} // namespace vk
