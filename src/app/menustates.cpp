#include "app/menustates.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTextCursor>
#include <memory>

#include "app/frmlesen.h"
#include "platform/field/richtextbox.h"

namespace vk
{

QList<MenuItemState> editMenuStates(bool clipboardText, bool selection, bool caretAtStart)
{
    const bool t = clipboardText, s = selection, c = !caretAtStart;
    return {
        {QStringLiteral("MenuBearbeiten(3)"), t},              // "&Einfügen"
        {QStringLiteral("mnuLoeschen_der_Zwischenablage"), t}, // "Lee&ren (der Zwischenablage)"
        {QStringLiteral("mnuZwischenablage_lesen(7)"), t},     // "&Zwischenablage lesen"
        {QStringLiteral("mnuZur_Zwischenablage_hinzufuegen"), t && s},
        {QStringLiteral("MenuBearbeiten(1)"), s},        // "&Ausschneiden"
        {QStringLiteral("MenuBearbeiten(2)"), s},        // "&Kopieren"
        {QStringLiteral("MenuBearbeiten(4)"), s},        // "&Löschen"
        {QStringLiteral("mnuMarkierung_lesen(6)"), s},   // "A&uswahl lesen"
        {QStringLiteral("mnuvor_Cursor_auswaehlen"), c}, // "v&or Cursor auswählen"
        {QStringLiteral("mnulies_vor_Cursor"), c},       // "Lies alles vo&r Cursor"
    };
}

void applyEditMenuStates(frmLesen *window, bool clipboardText)
{
    RichTextBox *field = window->txtAnzeige;
    // Asked at every keystroke: the cursor answers without building the selected text or a position.
    const QTextCursor cursor = field->textCursor();
    const auto states = editMenuStates(clipboardText, cursor.hasSelection(), cursor.selectionStart() == 0);
    for (const MenuItemState &item : states)
        if (window->isBuilt(item.control))
            window->menuItem(item.control)->setEnabled(item.enabled);
}

void keepEditMenuStatesCurrent(frmLesen *window)
{
    // Asking another program for the clipboard's text on every keystroke would be slow under X11:
    // the answer is kept from one change of the clipboard to the next.
    auto clipboardText = std::make_shared<bool>(!QApplication::clipboard()->text().isEmpty());
    auto apply = [window, clipboardText] { applyEditMenuStates(window, *clipboardText); };
    QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, window, [clipboardText, apply] {
        *clipboardText = !QApplication::clipboard()->text().isEmpty();
        apply();
    });
    QObject::connect(window->txtAnzeige, &QTextEdit::selectionChanged, window, apply);
    QObject::connect(window->txtAnzeige, &QTextEdit::cursorPositionChanged, window, apply);
    QObject::connect(window->txtAnzeige, &QTextEdit::textChanged, window, apply);
    apply();
}

} // namespace vk
