// The main window's command surface: commands registered by menu item and toolbar key, the menu
// states on opening, the edit commands, paste and the right-button menu.

#include "app/frmlesen.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>

#include "app/feldtasten.h"
#include "app/menustates.h"
#include "platform/field/richtextbox.h"
#include "platform/skiperrors.h"
#include "reading/optionenfenster.h"

namespace vk
{

void frmLesen::registerMenuCommand(const QString &control, std::function<void()> command)
{
    QAction *a = m_menuItems.value(control);
    Q_ASSERT(a);
    a->setProperty("vk_built", true);
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [command] { command(); });
}

void frmLesen::registerToolbarCommand(const QString &key, std::function<void()> command)
{
    QAction *a = m_toolbarButtons.value(key);
    if (!a)
        return; // the key does not exist in this layout
    a->setProperty("vk_built", true);
    a->setEnabled(true);
    m_toolbarCommands.insert(key, std::move(command));
}

bool frmLesen::isBuilt(const QString &control) const
{
    const QAction *a = m_menuItems.value(control);
    return a && a->property("vk_built").toBool();
}

void frmLesen::Toolbar1_ButtonClick(const QString &key)
{
    const auto it = m_toolbarCommands.constFind(key);
    if (it == m_toolbarCommands.constEnd())
        return;
    // A failing command ends the dispatch without a message.
    skipOnError([&] { it.value()(); });
}

void frmLesen::MenuMain_Click(int index)
{
    if (index == 1) {
        const bool entries = mnuDokumente->actions().size() > 2;
        menuItem("mnuPlatzi")
            ->setText(entries ? QStringLiteral("&Dokumentenspeicher leeren!")
                              : QStringLiteral("&Dokumentenspeicher ist leer!"));
        menuItem("mnuPlatz(0)")->setVisible(entries);
    }
    applyEditMenuStates(this, !QApplication::clipboard()->text().isEmpty());
}

void frmLesen::installCommands()
{
    for (int i = 0; i < MenuMain.size(); ++i)
        connect(MenuMain[i], &QMenu::aboutToShow, this, [this, i] { MenuMain_Click(i + 1); });

    // Edit menu: the items put text on the clipboard without emptying it first, and count its words.
    for (int i = 1; i <= 4; ++i)
        registerMenuCommand(QStringLiteral("MenuBearbeiten(%1)").arg(i), [this, i] { editCommand(i); });
    registerMenuCommand("Menuauswaehlen(5)", [this] {
        Countdown_Stop();
        txtAnzeige->setFocus();
        txtAnzeige->setSelStart(0);
        txtAnzeige->setSelLength(txtAnzeige->Text().size());
    });
    registerMenuCommand("mnuLoeschen_der_Zwischenablage", [this] {
        QApplication::clipboard()->clear();
        menuItem("mnuZur_Zwischenablage_hinzufuegen")->setEnabled(false);
        ZW_Woerter();
    });
    registerMenuCommand("mnuStop(9)", [this] { mnuStop_Click(1); });
    installWindowCommands();
    registerMenuCommand("mnuOptionen", [this] { mnuOptionen_Click(this); });
    registerMenuCommand("mnuFontset", [this] {
        mnuStop_Click(1);
        Fontset_aufrufen();
    });
    registerToolbarCommand("Fontset", [this] { Fontset_aufrufen(); });
    registerMenuCommand("mnuEinfuehrung", [this] { mnuEinfuehrung_Click(); });
    registerMenuCommand("mnuSofortLesen", [this] { mnuSofortLesen_Click(); });

    // Toolbar keys of the edit commands.
    registerToolbarCommand("Neu", [this] {
        // A new text: the first word typed is echoed even where the last one stood.
        Dokumentreset();
        txtAnzeige->setText(QString());
        lblWorte->setText(QStringLiteral("Worte"));
        lblLesezeit->setText(QStringLiteral("? min"));
    });
    registerToolbarCommand("Löschen", [this] { txtAnzeige->setSelText(QString()); });
    registerToolbarCommand("Löschen der Zwischenablage", [this] {
        QApplication::clipboard()->clear();
        menuItem("mnuZur_Zwischenablage_hinzufuegen")->setEnabled(false);
    });
    auto toolbarCopy = [this](bool cut) {
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(RichTextBox::fromCrLf(txtAnzeige->SelText()));
        if (cut)
            txtAnzeige->setSelText(QString());
        if (isBuilt("mnuZur_Zwischenablage_hinzufuegen"))
            menuItem("mnuZur_Zwischenablage_hinzufuegen")->setEnabled(true);
    };
    registerToolbarCommand("Ausschneiden", [toolbarCopy] { toolbarCopy(true); });
    registerToolbarCommand("Kopieren", [toolbarCopy] { toolbarCopy(false); });
    registerToolbarCommand("Einfügen", [this] { Zwischenablage_einfuegen(); });
    registerToolbarCommand("Lesezeit", [this] { Text_Woerter(); });
    registerToolbarCommand("Stop", [this] { mnuStop_Click(1); });
    registerToolbarCommand("Einstellungen", [this] { mnuOptionen_Click(this); });

    connect(cmdStop, &QPushButton::clicked, this, [this] { ALLES_STOP(); });
    cmdStop->setEnabled(true);

    // The edit keys in the text field run their menu items, not the field's own commands.
    new Feldtasten(this);

    // Right button: the edit menu as a popup, with the same item states as from the menu bar.
    txtAnzeige->setContextMenuPolicy(Qt::NoContextMenu);
    connect(txtAnzeige, &RichTextBox::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &pos) {
                if (button != Qt::RightButton)
                    return;
                MenuMain_Click(2);
                MenuMain[1]->popup(txtAnzeige->viewport()->mapToGlobal(pos));
            });
}

void frmLesen::editCommand(int index)
{
    // Without a selection there is nothing to cut or copy: the clipboard keeps what it holds.
    if ((index == 1 || index == 2) && !txtAnzeige->textCursor().hasSelection())
        return;
    QClipboard *cb = QApplication::clipboard();
    switch (index) {
    case 1:
        cb->setText(RichTextBox::fromCrLf(txtAnzeige->SelText()));
        txtAnzeige->setSelText(QString());
        ZW_Woerter();
        break;
    case 2:
        cb->setText(RichTextBox::fromCrLf(txtAnzeige->SelText()));
        ZW_Woerter();
        break;
    case 3:
        Zwischenablage_einfuegen();
        break;
    case 4:
        txtAnzeige->setSelText(QString());
        break;
    }
    if (isBuilt("mnuZur_Zwischenablage_hinzufuegen"))
        menuItem("mnuZur_Zwischenablage_hinzufuegen")->setEnabled(true);
}

void frmLesen::Zwischenablage_einfuegen()
{
    // Plain text only; with neither text nor rich text on the clipboard nothing happens.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data || (!data->hasText() && !data->hasFormat(QStringLiteral("text/rtf")) &&
                  !data->hasFormat(QStringLiteral("text/richtext"))))
        return;
    // CR LF, CR and LF alike end a line once, as in an opened file.
    txtAnzeige->setSelText(data->text());
}

} // namespace vk
