#pragma once
// The recent documents under "&Datei" > "Do&kumente": the last twelve paths opened through the dialog
// or by a double click in the file list, kept in the settings section "lastDOC". Choosing an entry
// points the lists at the document; the first item clears the list.

#include <QList>
#include <QObject>
#include <QString>

#include "documents/rules/recentdocuments.h"

class QAction;

namespace vk
{

class frmLesen;

class Dokumentverlauf : public QObject
{
    Q_OBJECT
public:
    explicit Dokumentverlauf(frmLesen *window);
    // Connects the clear item.
    void install();

    // Loads the list from the store into the menu.
    void Dokument_Verlauf();
    // Writes the list to the store.
    void DOC_sichern();
    // Adds the open dialog's file and points the lists at it.
    void Historie_mit_CMDialog(const QString &fileName);
    // The add rule, then the store is written.
    void Verlauf_eintragen(const QString &path);
    // Choosing entry `place` (1..12): the lists show the document; it is not opened.
    void mnuPlatz_Click(int place);
    // Clears the list (only when the separator is shown).
    void mnuPlatzi_Click();
    void showSeparator();

    const RecentDocuments &list() const { return m_list; }
    // The menu item of entry `place`, or nullptr.
    QAction *mnuPlatz(int place) const;

private:
    void showEntries();
    void pointListsAt(const QString &path);

    frmLesen *w;
    RecentDocuments m_list;
    QList<QAction *> m_items; // index 0 is entry 1
};

} // namespace vk
