/*
 * Shows the colours of the main window's three lists and text field on sample labels and lets the
 * user change them through the main window's own colour and font dialogs. A click looks up the
 * main window afresh, runs the dialog with this window as owner, writes the choice to the main
 * window's control and reads it back into the sample. The OK button stores what the samples show;
 * the standard colours go straight to the main window. The window deletes itself on closing, and a
 * timer closes it once the user has worked elsewhere in the program for a minute.
 */
#include "app/frmfarben.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QWindow>

#include "app/frmlesen.h"
#include "app/frmstart.h"
#include "app/globals.h"
#include "app/layouts.h"
#include "platform/cmdialog.h"
#include "platform/controlcolors.h"
#include "platform/filelists.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"

namespace vk
{

namespace
{
// Turns null when the window deletes itself on closing; zeigen, instance and Unload rely on that
// to tell whether there is one.
QPointer<frmFarben> g_farben;

QFont boldFont(double points)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

// Colours are given as 0x00BBGGRR and set through setBackColor and setForeColor, so that
// cmdFertig_Click can read them back with the matching getters.
QLabel *makeSample(QWidget *parent, const char *name, const QString &caption, quint32 back, quint32 fore)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    l->setFont(boldFont(8.25));
    l->setGeometry(twipsRect(1080, 360, 1815, 375));
    l->setFrameShape(QFrame::Box);
    setBackColor(l, back);
    setForeColor(l, fore);
    return l;
}

QGroupBox *makeFrame(QWidget *parent, const QString &caption, const QRect &place, quint32 back, quint32 fore)
{
    auto *f = new QGroupBox(caption, parent);
    f->setGeometry(place);
    f->setFont(boldFont(9.75));
    // The style sheet needs colours as #rrggbb, so the BGR number is converted first: 4194304 is
    // 0x400000, blue 0x40 with no green or red, and becomes #000040. Both places are filled by one
    // arg call.
    f->setStyleSheet(QStringLiteral("QGroupBox { background: %1; color: %2; border: 1px solid #808080;"
                                    " margin-top: 0px; padding-top: 16px; }"
                                    "QGroupBox::title { subcontrol-origin: padding; left: 6px; top: 1px; }")
                         .arg(colorFromBgr(back).name(), colorFromBgr(fore).name()));
    return f;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QRect &place)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(place);
    b->setStyleSheet(QStringLiteral("QPushButton { background: #e0e0e0; color: black; }"));
    return b;
}

// The character formats that the selection covers, or the format at the caret.
QList<QTextCharFormat> selectionFormats(const RichTextBox *field)
{
    const QTextCursor c = field->textCursor();
    // Without a selection the caret's format stands in, so the list is not empty in this case
    // either.
    if (!c.hasSelection())
        return {c.charFormat()};
    QList<QTextCharFormat> formats;
    const int from = c.selectionStart(), to = c.selectionEnd();
    // Walks the text blocks from the one holding the start of the selection up to the first that
    // begins at or after its end.
    for (QTextBlock b = field->document()->findBlock(from); b.isValid() && b.position() < to; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // Counts a fragment only if it overlaps the selection, whose end is exclusive. For a
            // selection from 5 to 10, a fragment at 0 of length 5 ends at 5 and is left out, while
            // one at 9 of length 4 is taken.
            if (frag.position() < to && frag.position() + frag.length() > from)
                formats << frag.charFormat();
        }
    // A selection that covers nothing but a paragraph break meets no fragment; the caret's format
    // is used then, so callers get at least one entry.
    return formats.isEmpty() ? QList<QTextCharFormat>{c.charFormat()} : formats;
}
} // namespace

// Gives the one font family of the selection, or nullopt as soon as two formats differ. Only the
// first family of a format's list is compared, and a format that names none counts as the
// document's default family.
std::optional<QString> einheitlicheSchrift(const RichTextBox *field)
{
    const QString base = field->document()->defaultFont().family();
    std::optional<QString> family;
    for (const QTextCharFormat &f : selectionFormats(field)) {
        const QStringList fam = f.fontFamilies().toStringList();
        // Text without a family of its own is drawn in the default font, so plain Arial text and
        // text explicitly set to Arial count as alike when Arial is the default.
        const QString name = fam.isEmpty() ? base : fam.first();
        if (family && *family != name)
            return std::nullopt;
        family = name;
    }
    return family;
}

std::optional<double> einheitlicheGroesse(const RichTextBox *field)
{
    const double base = field->document()->defaultFont().pointSizeF();
    std::optional<double> size;
    for (const QTextCharFormat &f : selectionFormats(field)) {
        // A format without a point size reports 0, which stands for the document's default size
        // here. With a default of 14, fragments reporting 0 and 14 give 14, while 0 and 20 give
        // nullopt.
        const double points = f.fontPointSize() > 0 ? f.fontPointSize() : base;
        // Sizes are floating point, so tiny rounding differences must not count as two sizes.
        if (size && !qFuzzyCompare(*size, points))
            return std::nullopt;
        size = points;
    }
    return size;
}

void setPicAnzeigeColour(frmLesen *w, quint32 bgr)
{
    // A new style sheet polishes the frame's children again, which gives the field back its former
    // palette: keep the field's own colour.
    const QColor field = w->txtAnzeige->BackColor();
    // The selector names the frame itself, so the background rule does not match the controls
    // inside it.
    w->picAnzeige->setStyleSheet(
        QStringLiteral("QFrame#picAnzeige { background: %1; }").arg(colorFromBgr(bgr).name()));
    w->txtAnzeige->setBackColor(field);
}

// Builds the controls with their designed colours, connects them and last replaces the sample
// colours by those of the main window. The window flags ask for a title bar but no close box.
frmFarben::frmFarben() : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmFarben"));
    // Closing destroys the object, so the next zeigen builds a new window that reads the current
    // colours again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(" Vorkano - Einstellung der Farben "));
    setFixedSize(twips(8880), twips(6255));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(twipsRect(120, 120, 8565, 6015));
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette pagePalette = page->palette(); // the tab's own grey, not the window's black
    pagePalette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    page->setPalette(pagePalette);
    SSTab1->addTab(page, QStringLiteral("Programmfenster"));
    // Places are given from the tab control's top left; the page begins below the tab row.
    const int dy = SSTab1->tabBar()->sizeHint().height() + 2;
    // Takes a place measured from the tab control and moves it up by the height of the tab row:
    // with dy 25, a control whose place converts to y 48 lands at 23 on the page.
    auto onPage = [dy](int x, int y, int w, int h) { return twipsRect(x, y, w, h).translated(0, -dy); };

    auto *heading = new QLabel(QStringLiteral("Farbgestaltung"), page);
    // Its place would lie on the tab row; it goes just below it.
    heading->setGeometry(onPage(480, 360, 2175, 255));
    heading->move(heading->x(), qMax(2, heading->y()));

    // The three list frames: a background and a text colour button over a sample of the list.
    auto listFrame = [&](const QString &caption, int y, quint32 back, quint32 fore, const char *backName,
                         const QString &backCaption, const char *foreName, const QString &foreCaption,
                         const char *sampleName, const QString &sampleText, QPushButton *&backButton,
                         QPushButton *&foreButton, QLabel *&sample) {
        // The two buttons and the sample come in as references to the members' pointers, so each
        // call fills three members. The button table further down copies these pointers and must
        // therefore come after the three calls.
        QGroupBox *frame = makeFrame(page, caption, onPage(240, y, 3975, 1575), back, fore);
        backButton = makeButton(frame, backName, backCaption, twipsRect(360, 960, 1575, 495));
        foreButton = makeButton(frame, foreName, foreCaption, twipsRect(2040, 960, 1575, 495));
        sample = makeSample(frame, sampleName, sampleText, back, fore);
    };
    listFrame(QStringLiteral("Laufwerkauswahl"), 720, 16777215, 0, "cmdHintergrundLaufwerkauswahl",
              QStringLiteral("Hi&ntergrund "), "cmdFontColorLaufwerkauswahl", QStringLiteral("Font-&Color "),
              "lblLaufwerkauswahl", QStringLiteral("Drive C:/"), cmdHintergrundLaufwerkauswahl,
              cmdFontColorLaufwerkauswahl, lblLaufwerkauswahl);
    listFrame(QStringLiteral("Verzeichnisauswahl"), 2400, 0, 65535, "cmdHintergrundVerzeichniswahl",
              QStringLiteral("Hi&ntergrund "), "cmdFontColorVerzeichniswahl", QStringLiteral("Font-&Color "),
              "lblVerzeichnisauswahl", QStringLiteral("My Files"), cmdHintergrundVerzeichniswahl,
              cmdFontColorVerzeichniswahl, lblVerzeichnisauswahl);
    listFrame(QStringLiteral("Dateiauswahl"), 4080, 4194304, 16777215, "cmdHintergrundDateiauswahl",
              QStringLiteral("Hin&tergrund "), "cmdFontColorDateiauswahl", QStringLiteral("Font-Co&lor "),
              "lblDateiauswahl", QStringLiteral("Muster.txt"), cmdHintergrundDateiauswahl,
              cmdFontColorDateiauswahl, lblDateiauswahl);

    QGroupBox *text = makeFrame(page, QStringLiteral("Textfeld"), onPage(4320, 720, 3975, 4215), 8454143, 0);
    cmdBackcolorTextfeld = makeButton(text, "cmdBackcolorTextfeld", QStringLiteral("&Hintergrund "),
                                      twipsRect(360, 3360, 1575, 495));
    cmdBackcolorTextfeld->setStyleSheet(QStringLiteral("QPushButton { background: #c0c0c0; color: black; }"));
    cmdFontset = makeButton(text, "cmdFontset", QStringLiteral("&Fontset"), twipsRect(2040, 3360, 1575, 495));
    lblTextfeld = new QLabel(QStringLiteral("Text"), text);
    lblTextfeld->setObjectName(QStringLiteral("lblTextfeld"));
    lblTextfeld->setAlignment(Qt::AlignCenter);
    lblTextfeld->setFont(QFont(QStringLiteral("MS Sans Serif"), 24));
    lblTextfeld->move(twips(1440), twips(1440));
    lblTextfeld->setFrameShape(QFrame::Box);
    setBackColor(lblTextfeld, 8454143);
    setForeColor(lblTextfeld, 0);
    // The label has no fixed size; it is fitted to its text and font, here and again in
    // Farben_anzeigen when the font changes.
    lblTextfeld->adjustSize();

    cmdStandard = new QPushButton(QStringLiteral("&Standardfarben"), page);
    cmdStandard->setObjectName(QStringLiteral("cmdStandard"));
    cmdStandard->setGeometry(onPage(4440, 5160, 2055, 615));
    cmdStandard->setFont(boldFont(8.25));
    // Read as BGR, 12648447 is 0xC0FFFF, which gives the pale yellow #ffffc0; the 255 of the OK
    // button below gives the red #ff0000.
    cmdStandard->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: black; }").arg(colorFromBgr(12648447).name()));
    cmdFertig = new QPushButton(QStringLiteral(" OK"), page);
    cmdFertig->setObjectName(QStringLiteral("cmdFertig"));
    cmdFertig->setGeometry(onPage(6600, 5160, 1815, 615));
    cmdFertig->setFont(boldFont(9.75));
    cmdFertig->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: black; }").arg(colorFromBgr(255).name()));

    // The six list buttons: which list, back or text colour, which sample.
    using List = QWidget *(*)(frmLesen *);
    // The table holds functions that find a control in a given main window, not the controls
    // themselves, because the main window is looked up only at the click.
    const List driveList = [](frmLesen *w) -> QWidget * { return w->drvLaufwerk; };
    const List folderList = [](frmLesen *w) -> QWidget * { return w->dirVerzeichnis; };
    const List fileList = [](frmLesen *w) -> QWidget * { return w->filDatei; };
    const struct {
        QPushButton *button;
        List list;
        bool back;
        QLabel *sample;
    } listButtons[] = {
        {cmdHintergrundLaufwerkauswahl, driveList, true, lblLaufwerkauswahl},
        {cmdFontColorLaufwerkauswahl, driveList, false, lblLaufwerkauswahl},
        {cmdHintergrundVerzeichniswahl, folderList, true, lblVerzeichnisauswahl},
        {cmdFontColorVerzeichniswahl, folderList, false, lblVerzeichnisauswahl},
        {cmdHintergrundDateiauswahl, fileList, true, lblDateiauswahl},
        {cmdFontColorDateiauswahl, fileList, false, lblDateiauswahl},
    };
    // The entry is captured by value: the table is local to the constructor and gone when a button
    // is clicked.
    for (const auto &b : listButtons)
        connect(b.button, &QPushButton::clicked, this,
                [this, b] { Listenfarbe_waehlen(b.list, b.back, b.sample); });
    connect(cmdBackcolorTextfeld, &QPushButton::clicked, this, &frmFarben::cmdBackcolorTextfeld_Click);
    connect(cmdFontset, &QPushButton::clicked, this, &frmFarben::cmdFontset_Click);
    connect(cmdStandard, &QPushButton::clicked, this, &frmFarben::cmdStandard_Click);
    connect(cmdFertig, &QPushButton::clicked, this, &frmFarben::cmdFertig_Click);

    // The timer is only set up here. focusWindowChanged starts it when another window of the
    // program takes the focus, and event stops it when this one is activated again.
    Timer1.setInterval(60000);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        // Not while a dialog of this window is open: its handler still runs.
        if (m_inDialog)
            return;
        // A tick skipped because of an open dialog leaves the timer running, so the next try comes
        // 60 seconds later.
        Timer1.stop();
        close();
    });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &frmFarben::focusWindowChanged);

    centreOnScreen(this);
    // Must come after all samples exist. Without a main window it returns at once and the designed
    // colours stay.
    Farben_anzeigen();
}

frmFarben *frmFarben::zeigen()
{
    if (!g_farben)
        g_farben = new frmFarben;
    g_farben->show();
    g_farben->raise();
    g_farben->activateWindow();
    return g_farben;
}

frmFarben *frmFarben::instance()
{
    return g_farben;
}

// A close called by the program is not spontaneous, so closeEvent lets it through, and the window
// then deletes itself.
void frmFarben::Unload()
{
    if (g_farben)
        g_farben->close();
}

// Gives null while none of the three resolution flags is set, whatever main window there may be;
// callers check the result before they touch a control.
frmLesen *frmFarben::hauptfenster()
{
    if (!(Aufloesung_Maxi || Aufloesung_Midi || Aufloesung_Mini))
        return nullptr;
    return activeMainWindow();
}

bool frmFarben::event(QEvent *event)
{
    // Coming back to this window cancels the pending close; the event still goes on to the base
    // class.
    if (event->type() == QEvent::WindowActivate)
        Timer1.stop();
    return QWidget::event(event);
}

void frmFarben::closeEvent(QCloseEvent *event)
{
    // The window has no close box: the window manager's close (Alt+F4, its title-bar menu) is ignored.
    // " OK", "&Standardfarben", the timer and the program close it.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmFarben::focusWindowChanged(QWindow *window)
{
    // Another window of the program became the active one (another application does not count).
    if (!window)
        return;
    // This window, or a dialog opened from it.
    for (const QWindow *w = window; w; w = w->transientParent())
        if (w == windowHandle())
            return;
    // The characters, their balloons, menus and tooltips are no windows the user works in.
    if ((window->flags() & Qt::WindowDoesNotAcceptFocus) || window->type() == Qt::Popup ||
        window->type() == Qt::ToolTip)
        return;
    // A running timer is not restarted, so moving between other windows of the program does not
    // put off the close.
    if (!Timer1.isActive())
        Timer1.start();
}

void frmFarben::Farben_anzeigen()
{
    frmLesen *w = hauptfenster();
    if (!w)
        return;
    setBackColor(lblLaufwerkauswahl, BackColor(w->drvLaufwerk));
    setForeColor(lblLaufwerkauswahl, ForeColor(w->drvLaufwerk));
    setBackColor(lblVerzeichnisauswahl, BackColor(w->dirVerzeichnis));
    setForeColor(lblVerzeichnisauswahl, ForeColor(w->dirVerzeichnis));
    setBackColor(lblDateiauswahl, BackColor(w->filDatei));
    setForeColor(lblDateiauswahl, ForeColor(w->filDatei));
    // The field hands out a QColor while the labels work with BGR numbers, hence the conversion.
    setBackColor(lblTextfeld, bgrFromColor(w->txtAnzeige->BackColor()));
    // A selection in several fonts has no one name or size: the sample keeps what it shows.
    QFont f = lblTextfeld->font();
    if (const auto family = einheitlicheSchrift(w->txtAnzeige))
        f.setFamily(*family);
    if (const auto size = einheitlicheGroesse(w->txtAnzeige))
        f.setPointSizeF(*size);
    lblTextfeld->setFont(f);
    lblTextfeld->adjustSize();
}

// Runs a dialog of the main window as one of this window: lends it this window as owner, blocks
// the timer's close through m_inDialog, then undoes both and takes the activation back. The result
// is that of show, but false if this window was destroyed meanwhile.
template <class Show> bool frmFarben::alsDialogDiesesFensters(frmLesen *w, Show show)
{
    // The dialog runs its own event loop, in which either window or the former owner can be
    // destroyed; these pointers turn null then and are tested before use.
    QPointer<frmFarben> self(this);
    QPointer<frmLesen> main(w);
    QPointer<QWidget> owner = w->CMDialog.owner();
    w->CMDialog.setOwner(this);
    m_inDialog = true;
    const bool ok = show();
    if (main)
        main->CMDialog.setOwner(owner);
    if (!self)
        return false;
    m_inDialog = false;
    // The window manager may hand the activation to the main window, the dialog's former owner.
    raise();
    activateWindow();
    return ok;
}

// The common path of the colour buttons: current supplies the dialog's starting colour, apply
// writes the chosen one to the main window, and toSample brings the sample in line. Nothing is
// stored in the settings here.
void frmFarben::Farbe_waehlen(const std::function<quint32(frmLesen *)> &current,
                              const std::function<void(frmLesen *, quint32)> &apply,
                              const std::function<void(frmLesen *)> &toSample)
{
    frmLesen *w = hauptfenster();
    if (!w)
        return;
    CommonDialog &d = w->CMDialog;
    // Has to be set before the dialog is shown, since cdlCCRGBInit makes it open with this colour.
    d.Color = current(w);
    d.CancelError = true;
    d.Flags = CommonDialog::cdlCCRGBInit | CommonDialog::cdlCCFullOpen; // 3
    const bool ok = alsDialogDiesesFensters(w, [&d] { return d.ShowColor(); });
    // After Cancel nothing changes; the dialog keeps the colour it started with.
    if (!ok)
        return;
    apply(w, d.Color);
    // Runs after apply, because the sample takes its colour from the main window's control and not
    // from the dialog.
    toSample(w);
}

void frmFarben::Listenfarbe_waehlen(QWidget *(*list)(frmLesen *), bool back, QLabel *sample)
{
    auto get = [list, back](frmLesen *w) { return back ? BackColor(list(w)) : ForeColor(list(w)); };
    // One setter serves both the list and its sample, so a background button cannot end up
    // changing the text colour of the other.
    auto set = [back](QWidget *c, quint32 bgr) { back ? setBackColor(c, bgr) : setForeColor(c, bgr); };
    Farbe_waehlen(
        get, [list, set](frmLesen *w, quint32 c) { set(list(w), c); },
        [get, set, sample](frmLesen *w) { set(sample, get(w)); });
}

void frmFarben::cmdBackcolorTextfeld_Click()
{
    Farbe_waehlen([](frmLesen *w) { return bgrFromColor(w->txtAnzeige->BackColor()); },
                  [](frmLesen *w, quint32 c) { w->txtAnzeige->setBackColor(colorFromBgr(c)); },
                  [this](frmLesen *w) {
                      // Frame and field stay alike.
                      const quint32 c = bgrFromColor(w->txtAnzeige->BackColor());
                      setBackColor(lblTextfeld, c);
                      // The frame around the field is repainted in the colour just read from the
                      // field.
                      setPicAnzeigeColour(w, c);
                  });
}

void frmFarben::cmdFontset_Click()
{
    frmLesen *w = hauptfenster();
    if (!w)
        return;
    QPointer<frmFarben> self(this);
    alsDialogDiesesFensters(w, [w] {
        // The font dialog applies its choice itself. Its outcome is not needed: the samples are
        // refreshed after Cancel too, so the lambda simply reports true.
        w->Fontset_aufrufen();
        return true;
    });
    if (self)
        Farben_anzeigen();
}

// Puts the designed colours straight into the main window and formats the whole text. Nothing is
// stored here; the settings receive these colours when Speichern_der_Einstellungen reads them off
// the controls.
void frmFarben::cmdStandard_Click()
{
    frmLesen *w = hauptfenster();
    if (!w)
        return;
    setBackColor(w->drvLaufwerk, 16777215);
    setForeColor(w->drvLaufwerk, 0);
    RichTextBox *field = w->txtAnzeige;
    field->setFocus();
    field->setSelStart(0);
    // Selects the text from 0 to its full length, because the two setSelFont calls below work on
    // the selection; the caret returns to the start afterwards.
    field->setSelLength(int(field->Text().size()));
    setBackColor(w->dirVerzeichnis, 0);
    setBackColor(w->filDatei, 4194304);
    setForeColor(w->dirVerzeichnis, 65535);
    setForeColor(w->filDatei, 16777215);
    field->setBackColor(colorFromBgr(8454143));
    setPicAnzeigeColour(w, 8454143);
    // Formatting of the text itself; the field's base font (and its settings) stays.
    field->setSelFontSize(Aufloesung_Maxi ? 20 : 14);
    field->setSelFontName(QStringLiteral("Times New Roman"));
    field->setSelStart(0);
    close();
    // The field has the focus in the main window, and that window must be the active one: the window
    // manager would activate whichever window had it before this one, another program's perhaps.
    w->activateWindow();
}

// Stores the samples' colours as decimal text under the keys that Einstellungen_laden reads at the
// next start; yellow text, for example, is written as 65535.
void frmFarben::cmdFertig_Click()
{
    auto store = [](const char *key, quint32 bgr) {
        SaveSetting(kOptions, QString::fromLatin1(key), QString::number(bgr));
    };
    store("1", BackColor(lblVerzeichnisauswahl));
    store("2", ForeColor(lblVerzeichnisauswahl));
    store("3", BackColor(lblDateiauswahl));
    store("4", ForeColor(lblDateiauswahl));
    store("5", BackColor(lblTextfeld));
    // The order is turned round for the drive list: 12 is the text colour and 13 the background,
    // whereas 1 and 3 are backgrounds and 2 and 4 text colours.
    store("12", ForeColor(lblLaufwerkauswahl));
    store("13", BackColor(lblLaufwerkauswahl));
    close();
}

} // namespace vk
