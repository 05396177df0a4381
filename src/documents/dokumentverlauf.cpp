#include "documents/dokumentverlauf.h"

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "documents/rules/documentrules.h"
#include "platform/filelists.h"
#include "platform/nativenames.h"
#include "platform/settingsstore.h"

namespace vk
{

namespace
{
const QString kSection = QStringLiteral("lastDOC");
}

Dokumentverlauf::Dokumentverlauf(frmLesen *window) : QObject(window), w(window) {}

void Dokumentverlauf::install()
{
    w->registerMenuCommand(QStringLiteral("mnuPlatzi"), [this] { mnuPlatzi_Click(); });
}

QAction *Dokumentverlauf::mnuPlatz(int place) const
{
    if (place == 0)
        return w->menuItem(QStringLiteral("mnuPlatz(0)"));
    for (QAction *a : m_items)
        if (a->property("place").toInt() == place)
            return a;
    return nullptr;
}

void Dokumentverlauf::showSeparator()
{
    if (QAction *separator = mnuPlatz(0))
        separator->setVisible(true);
}

void Dokumentverlauf::showEntries()
{
    for (QAction *a : std::as_const(m_items)) {
        w->mnuDokumente->removeAction(a);
        a->deleteLater();
    }
    m_items.clear();
    for (int k = 1; k <= RecentDocuments::kPlaces; ++k) {
        if (!m_list.exists(k))
            continue;
        // The path is shown as it is: an "&" in it is no shortcut mark.
        QString caption = displayName(m_list.path(k));
        caption.replace(u'&', QLatin1String("&&"));
        auto *a = new QAction(caption, w->mnuDokumente);
        a->setObjectName(QStringLiteral("mnuPlatz(%1)").arg(k));
        a->setProperty("place", k);
        connect(a, &QAction::triggered, this, [this, k] { mnuPlatz_Click(k); });
        w->mnuDokumente->addAction(a);
        m_items.append(a);
    }
}

void Dokumentverlauf::Dokument_Verlauf()
{
    m_list.load([](int key) {
        return GetSetting(kSection, QString::number(key), RecentDocuments::kLeer);
    });
    showEntries();
}

void Dokumentverlauf::DOC_sichern()
{
    for (int k = 1; k <= RecentDocuments::kPlaces; ++k)
        if (m_list.exists(k))
            SaveSetting(kSection, QString::number(k), m_list.path(k));
}

void Dokumentverlauf::Verlauf_eintragen(const QString &path)
{
    if (path.isEmpty())
        return; // nothing was chosen
    if (!m_list.add(path))
        return;
    showEntries();
    DOC_sichern();
}

void Dokumentverlauf::pointListsAt(const QString &path)
{
    // The drive and folder lists follow the file list's folder (the drive list without moving the
    // folder list to the volume's root); a document whose folder is gone left the file list where it
    // was, so the three stay together there.
    const QString folder = w->filDatei->Path();
    {
        const QSignalBlocker block(w->drvLaufwerk);
        w->drvLaufwerk->setDrive(folder);
    }
    w->dirVerzeichnis->setPath(folder);
    // The folder list's change filled the file list anew.
    w->filDatei->setFileName(path);
}

void Dokumentverlauf::Historie_mit_CMDialog(const QString &fileName)
{
    showSeparator();
    // A name in a folder that is not there ends the step: nothing to point at, nothing added.
    if (fileName.isEmpty() || !w->filDatei->setFileName(fileName))
        return;
    if (Word_vorhanden) {
        w->filDatei->setPattern(filePattern(true));
    } else if (fileName.endsWith(QLatin1String("doc"))) {
        // A Word document is not listed while no converter can read it.
        w->filDatei->setPattern(filePattern(false));
        pointListsAt(fileName);
        return;
    }
    pointListsAt(fileName);
    w->mnuStop_Click(1);
    Verlauf_eintragen(fileName);
}

void Dokumentverlauf::mnuPlatz_Click(int place)
{
    const QString path = m_list.path(place);
    if (path.isEmpty())
        return;
    w->filDatei->setFileName(path);
    const bool hideWord = !Word_vorhanden && path.endsWith(QLatin1String("doc"));
    w->filDatei->setPattern(filePattern(!hideWord));
    pointListsAt(path);
}

void Dokumentverlauf::mnuPlatzi_Click()
{
    QAction *separator = mnuPlatz(0);
    if (!separator || !separator->isVisible())
        return;
    DeleteSetting(kSection);
    m_list.clear();
    showEntries();
}

} // namespace vk
