#include "app/schriftart.h"

#include <QTextCursor>
#include <QTextDocument>

#include "app/fenstereinstellungen.h"
#include "app/frmlesen.h"
#include "platform/cmdialog.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"

namespace vk
{

namespace
{
QFont controlFont(const QWidget &control)
{
    if (auto *field = qobject_cast<const RichTextBox *>(&control))
        return fieldFont(field);
    return control.font();
}

void setControlFont(QWidget &control, const QFont &font)
{
    if (auto *field = qobject_cast<RichTextBox *>(&control))
        setFieldFont(field, font);
    else
        control.setFont(font);
}

// The dialog's name, size, bold, strikeout and underline over `f`; an empty name or no size keeps
// f's own.
QFont withDialogFont(const CommonDialog &dialog, QFont f)
{
    if (!dialog.FontName.isEmpty())
        f.setFamily(dialog.FontName);
    if (dialog.FontSize > 0)
        f.setPointSizeF(dialog.FontSize);
    f.setBold(dialog.FontBold);
    f.setStrikeOut(dialog.FontStrikethru);
    f.setUnderline(dialog.FontUnderline);
    return f;
}
} // namespace

QFont fieldFont(const RichTextBox *field)
{
    return field->document()->defaultFont();
}

void setFieldFont(RichTextBox *field, const QFont &font)
{
    QTextDocument *doc = field->document();
    QTextCharFormat f;
    f.setFont(font, QTextCharFormat::FontPropertiesAll);
    // Every character takes the font; colours and the caret stay as they are.
    if (!doc->isEmpty()) {
        QTextCursor all(doc);
        all.select(QTextCursor::Document);
        all.mergeCharFormat(f);
    }
    doc->setDefaultFont(font);
    field->mergeCurrentCharFormat(f);
}

void setFieldTypingFont(RichTextBox *field, const QFont &font)
{
    QTextDocument *doc = field->document();
    doc->setDefaultFont(font);
    // Inside a text, what is typed takes the format of the text at the caret, as after any move of it.
    if (!doc->isEmpty())
        return;
    QTextCharFormat f;
    f.setFont(font, QTextCharFormat::FontPropertiesAll);
    field->mergeCurrentCharFormat(f);
}

void Schrift_zu_Dialog(CommonDialog &dialog, QWidget &control)
{
    const QFont f = controlFont(control);
    dialog.FontName = f.family();
    dialog.FontSize = f.pointSizeF();
    dialog.FontBold = f.bold();
    dialog.FontItalic = f.italic();
    dialog.FontStrikethru = f.strikeOut();
    dialog.FontUnderline = f.underline();
    // The text field has no ForeColor: the dialog keeps the colour it last held.
    const QVariant fore = control.property("ForeColor");
    if (fore.isValid())
        dialog.Color = fore.toUInt();
    dialog.Min = 0;
    dialog.Max = 128;
    dialog.Flags = CommonDialog::cdlCFScreenFonts | CommonDialog::cdlCFPrinterFonts |
                   CommonDialog::cdlCFEffects | CommonDialog::cdlCFForceFontExist; // 65795
    dialog.CancelError = true;
}

void Dialog_zu_Schrift(CommonDialog &dialog, QWidget &control)
{
    QFont f = withDialogFont(dialog, controlFont(control));
    f.setItalic(dialog.FontItalic);
    setControlFont(control, f);
    if (control.property("ForeColor").isValid())
        control.setProperty("ForeColor", dialog.Color);
}

void Schriftart_waehlen(CommonDialog &dialog, QWidget &control)
{
    Schrift_zu_Dialog(dialog, control);
    if (dialog.ShowFont())
        Dialog_zu_Schrift(dialog, control);
}

void Fontset_aufrufen(frmLesen *w)
{
    CommonDialog &d = w->CMDialog;
    RichTextBox *field = w->txtAnzeige;
    Schriftart_waehlen(d, *field);

    // After OK and Cancel alike: the field's font takes the dialog's values except italic, and the
    // selection (or what is typed next) the dialog's colour.
    setFieldFont(field, withDialogFont(d, fieldFont(field)));
    field->setSelColor(colorFromBgr(d.Color));

    const QFont now = fieldFont(field);
    SaveSettingBool(kOptions, QStringLiteral("6"), now.bold());
    SaveSetting(kOptions, QStringLiteral("7"), now.family());
    SaveSetting(kOptions, QStringLiteral("8"), fontSizeText(now.pointSizeF()));
    SaveSettingBool(kOptions, QStringLiteral("9"), now.italic());
}

void Schriftdialog_vorbelegen(frmLesen *w)
{
    CommonDialog &d = w->CMDialog;
    const RichTextBox *field = w->txtAnzeige;
    d.Flags = CommonDialog::cdlCFScreenFonts | CommonDialog::cdlCFPrinterFonts | CommonDialog::cdlCFEffects;
    d.FontName = field->SelFontName();
    d.FontSize = field->SelFontSize();
    d.FontBold = field->SelBold();
    d.FontUnderline = field->SelUnderline();
    d.FontStrikethru = field->SelStrikeThru();
    d.Color = bgrFromColor(field->SelColor());
}

void frmLesen::Fontset_aufrufen()
{
    vk::Fontset_aufrufen(this);
}

} // namespace vk
