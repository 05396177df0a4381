/*
 * Builds the options window in code and keeps its controls in step with the store behind
 * frmOptionen(). A user's action on a control calls a routine of the store; when the store emits
 * changed(), refresh() copies its values back while the controls' signals are blocked, so the copy
 * does not count as a second user action. The constructor has to create the controls before it
 * connects changed() and calls refresh(), which uses them without a null check. Showing the
 * window, or returning to it from another window of the program, reloads the stored voice values,
 * and a move to another window hides it.
 */
#include "reading/optionenfenster.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QWindow>

#include "app/frmlesen.h"
#include "platform/agent/agentcharacter.h"
#include "platform/agent/characterart.h"
#include "reading/optionen.h"

namespace vk
{

namespace
{

// The size may be fractional, such as 9.75, which is why it is set through setPointSizeF() and not
// as whole points.
QFont makeFont(const char *family, double points, bool bold = false)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The rectangle is relative to the parent, which also owns the label. Callers pass only the
// horizontal alignment; vertical centring is always added.
QLabel *label(const QString &text, QWidget *parent, const QRect &r, Qt::Alignment align = Qt::AlignLeft)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

// The style rules name QGroupBox, so they leave the buttons and labels placed inside alone. The
// top margin of 10 pixels is where the caption is drawn.
QGroupBox *blackFrame(const QString &caption, QWidget *parent, const QRect &r)
{
    auto *f = new QGroupBox(caption, parent);
    f->setGeometry(r);
    f->setFont(makeFont("Arial", 12));
    f->setStyleSheet(QStringLiteral("QGroupBox { background: black; color: white; border: 1px solid #808080;"
                                    " margin-top: 10px; }"
                                    "QGroupBox::title { subcontrol-origin: margin; left: 6px; }"));
    return f;
}

// A missing character gives a null pixmap, and the picture label then stays empty. Otherwise the
// default pose is fitted into 56 x 56 with its proportions kept: an image of 200 x 100 would
// become 56 x 28.
QPixmap characterPicture(AgentCharacter *c)
{
    if (!c)
        return {};
    const QImage art = CharacterArt::render(c->definition(), CharacterPose{});
    return QPixmap::fromImage(art).scaled(56, 56, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// Qt::Window makes this a window of its own although it has a parent; the main window still owns
// and deletes it. m_window is set before the body runs because the character tabs take their
// pictures from it.
OptionenFenster::OptionenFenster(frmLesen *window) : QWidget(window, Qt::Window), m_window(window)
{
    setObjectName(QStringLiteral("frmOptionen"));
    setWindowTitle(QStringLiteral("    Optionen"));
    // Fixed border, no control box: "&Fertig!" closes it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(twips(8625), twips(6780));
    setAutoFillBackground(true);
    // In a Qt style sheet the "::" of a namespace is written "--", as "::" there introduces a
    // subcontrol.
    setStyleSheet(QStringLiteral("vk--OptionenFenster { background: black; }"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // The size must be set before the pages are built, since they derive their frames from the
    // width and height of SSTab1.
    SSTab1->setGeometry(twipsRect(240, 240, 6405, 5415));
    // The order of the tabs must match Optionen::Tab (TabMann 0, TabFrau 1, TabOptional 2): the
    // index is cast to that type below, and refresh() uses the stored value as an index.
    SSTab1->addTab(buildCharacterTab(true), QStringLiteral("Mann"));
    SSTab1->addTab(buildCharacterTab(false), QStringLiteral("Frau"));
    SSTab1->addTab(buildOptionalTab(), QStringLiteral("Optional"));
    // Connected after the tabs are added: the first addTab() moves the current index from -1 to 0,
    // and that would otherwise reach the store as a choice of tab.
    connect(SSTab1, &QTabWidget::currentChanged, this,
            [](int index) { frmOptionen().setTab(static_cast<Optionen::Tab>(index)); });

    buildLanguageFrame();
    buildVoiceFrame();

    cmdFertig = new QPushButton(QStringLiteral("&Fertig!"), this);
    cmdFertig->setObjectName(QStringLiteral("cmdFertig"));
    cmdFertig->setGeometry(twipsRect(6720, 6000, 1815, 615));
    cmdFertig->setStyleSheet(QStringLiteral("QPushButton { background: #FFFF80; color: black; }"));
    connect(cmdFertig, &QPushButton::clicked, this, &OptionenFenster::cmdFertig_Click);

    auto *volumeCaption = label(QStringLiteral("Lautstärke (Windowseinstellung)"), this,
                                QRect(twips(840), twips(5730), twips(3495), twips(270)), Qt::AlignHCenter);
    volumeCaption->setStyleSheet(QStringLiteral("color: white;"));
    vsbVolume = new QSlider(Qt::Horizontal, this);
    vsbVolume->setObjectName(QStringLiteral("vsbVolume"));
    vsbVolume->setGeometry(twipsRect(840, 6000, 3495, 375));
    vsbVolume->setRange(20, 255);
    vsbVolume->setSingleStep(1);
    vsbVolume->setPageStep(5);
    vsbVolume->setTickPosition(QSlider::NoTicks);
    vsbVolume->setToolTip(QStringLiteral("Hier kannst Du die Windows \"Wavelautstärke\" einstellen"));
    // The captions flank the slider: "min" starts at 840 - 420 = 420, "max" 60 behind the slider's
    // right end, at 840 + 3495 + 60 = 4395.
    for (auto [text, x] : {std::pair{"min", 840 - 420}, std::pair{"max", 840 + 3495 + 60}}) {
        auto *l = label(QString::fromLatin1(text), this, twipsRect(x, 6000, 480, 375));
        l->setStyleSheet(QStringLiteral("color: white;"));
    }
    // Must follow setRange(): raising the minimum to 20 moves the slider from 0 to 20, and an
    // earlier connection would pass that 20 on as a volume set by the user.
    connect(vsbVolume, &QSlider::valueChanged, this, [](int v) { frmOptionen().vsbVolume_Scroll(v); });

    // Without a primary screen a size of 1024 x 768 is assumed, so the window still gets a
    // position.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1024, 768);
    move(screen.center() - rect().center());

    // The store outlives the window. Naming this window as the receiver makes Qt drop the
    // connection when the window is deleted.
    connect(&frmOptionen(), &Optionen::changed, this, &OptionenFenster::refresh);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &OptionenFenster::focusWindowChanged);
    refresh();
}

// Both character tabs come from this one routine; the flag picks names, colours, texts and the set
// of sliders. The page has no parent yet: addTab() takes ownership of it.
QWidget *OptionenFenster::buildCharacterTab(bool peedy)
{
    auto *page = new QWidget;
    page->setObjectName(peedy ? QStringLiteral("tabMann") : QStringLiteral("tabFrau"));
    auto *frame = new QGroupBox(peedy ? QStringLiteral("  \"Peedy\" (männliche Stimme)")
                                      : QStringLiteral("  \"Miku\" (weibliche Stimme)"),
                                page);
    frame->setObjectName(peedy ? QStringLiteral("frmPeedy") : QStringLiteral("frmMiku"));
    // The page has not been laid out yet, so the frame is measured from the tab widget instead.
    frame->setGeometry(4, 4, SSTab1->width() - 14, SSTab1->height() - 36);
    frame->setToolTip(peedy ? QStringLiteral("Alle Einstellungen in diesem Feld gelten für Peedy.")
                            : QStringLiteral("Alle Einstellungen in diesem Feld gelten für Miku."));
    frame->setFont(makeFont("Arial", 9.75, true));
    frame->setStyleSheet(QStringLiteral("QGroupBox { color: %1; }").arg(peedy ? "#0080FF" : "#800080"));
    const int w = frame->width();

    auto *picture = new QLabel(frame);
    picture->setObjectName(peedy ? QStringLiteral("picPeedy") : QStringLiteral("picMiku"));
    picture->setGeometry(w - 70, 18, 56, 56);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(characterPicture(peedy ? m_window->peedy : m_window->miku));

    // Creates one slider from its row in voiceSliders() and files it in the sliders array under
    // its VoiceSlider number, where refresh() looks for it. Range and initial value are set before
    // the connection, so building the window writes nothing into the store.
    auto slider = [&](VoiceSlider s, Qt::Orientation o, const QRect &r) {
        const VoiceSliderInfo &info = voiceSliders()[s];
        auto *sl = new QSlider(o, frame);
        sl->setObjectName(info.name.toString());
        sl->setGeometry(r);
        sl->setRange(info.minimum, info.maximum);
        sl->setSingleStep(1);
        sl->setPageStep(info.largeStep);
        sl->setTickInterval(info.tickInterval);
        sl->setTickPosition(s == SliderPeedyVolume || s == SlidermikuVolume ? QSlider::TicksBothSides
                                                                              : QSlider::TicksBelow);
        sl->setInvertedAppearance(o == Qt::Vertical); // minimum at the top
        // Keys must follow the flipped picture: Page Up now lowers the value and so still moves
        // the handle upwards.
        sl->setInvertedControls(o == Qt::Vertical);
        sl->setValue(info.initial);
        sliders[s] = sl;
        // The slider number is captured by value because the handler runs long after this routine
        // has returned.
        connect(sl, &QSlider::valueChanged, this, [s](int v) { frmOptionen().setSlider(s, v); });
        return sl;
    };
    const auto plain = makeFont("Arial", 8.25);
    auto caption = [&](const QString &text, const QRect &r, Qt::Alignment a = Qt::AlignLeft) {
        QLabel *l = label(text, frame, r, a);
        l->setFont(plain);
        return l;
    };

    caption(QStringLiteral("Volume"), QRect(14, 20, 200, 16));
    slider(peedy ? SliderPeedyVolume : SlidermikuVolume, Qt::Horizontal, QRect(14, 36, 240, 32));
    caption(QStringLiteral("min"), QRect(14, 68, 40, 14));
    caption(QStringLiteral("max"), QRect(214, 68, 40, 14), Qt::AlignRight);

    slider(peedy ? SliderPeedyAusgabe : SlidermikuAusgabe, Qt::Vertical, QRect(24, 90, 30, 76));
    // The captions stand 30 pixels apart beside the slider, from its minimum at the top: "normal"
    // at the low end, "flüstert" at the high end. They need fromUtf8() below because of the "ü".
    const char *styles[] = {"normal", "monoton", "flüstert"};
    for (int i = 0; i < 3; ++i)
        caption(QString::fromUtf8(styles[i]), QRect(58, 90 + i * 30, 90, 16));
    slider(peedy ? SliderPeedyTextinhalt : SlidermikuTextinhalt, Qt::Vertical, QRect(180, 90, 30, 76));
    const char *contexts[] = {"Adressen", "e-Mail", "Standard"};
    for (int i = 0; i < 3; ++i)
        caption(QString::fromLatin1(contexts[i]), QRect(214, 90 + i * 30, 90, 16));

    // The pitch range is read from the row of the chosen voice, so the captions at both ends
    // follow the table.
    const VoiceSliderInfo &pitch = voiceSliders()[peedy ? SliderPeedyFrequenz : SlidermikuFrequenz];
    caption(QStringLiteral("Frequenz in (Hz)"), QRect(14, 172, 200, 16));
    caption(QString::number(pitch.minimum), QRect(8, 190, 30, 24), Qt::AlignRight);
    slider(pitch.slider, Qt::Horizontal, QRect(42, 188, w - 100, 28));
    caption(QString::number(pitch.maximum), QRect(w - 54, 190, 34, 24));

    caption(QStringLiteral("Wörter pro Minute"), QRect(14, 220, 200, 16));
    // The captions 50 and 250 are fixed texts: a change to the speed range in voiceSliders() has
    // to be repeated here.
    caption(QStringLiteral("50"), QRect(8, 238, 30, 24), Qt::AlignRight);
    slider(peedy ? SliderPeedyWoerter : SlidermikuWoerter, Qt::Horizontal, QRect(42, 236, w - 100, 28));
    caption(QStringLiteral("250"), QRect(w - 54, 238, 34, 24));

    // Keeps the object names of the two tabs apart, for example cmdAbbrechenPeedy and
    // cmdAbbrechenMiku.
    const QString suffix = peedy ? QStringLiteral("Peedy") : QStringLiteral("Miku");
    const struct {
        const char *text;
        QString name;
        std::function<void()> click;
    } buttons[] = {
        {"&Standard", peedy ? u"cmdPeedyDefault"_qs : u"cmdMikuDefault"_qs,
         [peedy] { frmOptionen().cmdStandard_Click(peedy); }},
        {"&Testen", peedy ? u"cmdPeedyTest"_qs : u"cmdMikuTest"_qs,
         [peedy] { frmOptionen().cmdTesten_Click(peedy); }},
        {"&Abbrechen", u"cmdAbbrechen"_qs + suffix, [] { frmOptionen().cmdAbbrechen_Click(); }},
        {"&Speichern", u"cmdSAVE"_qs + suffix, [] { frmOptionen().cmdSpeichern_Click(); }},
    };
    // Four buttons with gaps of 4 pixels. With w = 400 each is 90 wide, they start at 14, 108, 202
    // and 296, and the last ends at 386, leaving 14 on the right as on the left.
    const int bw = (w - 40) / 4;
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(buttons[i].text), frame);
        b->setObjectName(buttons[i].name);
        b->setGeometry(14 + i * (bw + 4), frame->height() - 38, bw, 28);
        b->setFont(plain);
        // connect() keeps its own copy of the function, so the local array may go out of scope.
        connect(b, &QPushButton::clicked, this, buttons[i].click);
    }
    return page;
}

QWidget *OptionenFenster::buildOptionalTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabOptional"));
    auto *frame = new QGroupBox(QStringLiteral("Einstellungen "), page);
    frame->setObjectName(QStringLiteral("frmSprachausgabe"));
    frame->setGeometry(4, 4, SSTab1->width() - 14, SSTab1->height() - 36);
    frame->setToolTip(QStringLiteral("Soll die Sprachausgabe weiblich oder männlich sein?"));
    frame->setStyleSheet(QStringLiteral("QGroupBox { background: #C0C0C0; }"));
    frame->setAutoFillBackground(true);
    // Creates a check box, stores it in the member passed by reference and ties it to the given
    // setter of the store. toggled() also fires when code changes the box, which is why refresh()
    // blocks it.
    auto box = [&](QCheckBox *&c, const char *name, const char *text, int y, void (Optionen::*set)(int)) {
        c = new QCheckBox(QString::fromUtf8(text), frame);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(24, y, frame->width() - 48, 28);
        c->setFont(makeFont("Arial", 9.75, true));
        connect(c, &QCheckBox::toggled, this, [set](bool on) { (frmOptionen().*set)(on ? 1 : 0); });
    };
    box(chkBegruessung, "chkBegruessung", "Ansage von Datum und Zeit ", 40, &Optionen::setChkBegruessung);
    box(chkSpeichern, "chkSpeichern", "Fensterinhalt beim Beenden speichern", 90, &Optionen::setChkSpeichern);
    box(chkFigur, "chkFigur", "Sprecher als Animation sichtbar", 140, &Optionen::setChkFigur);
    return page;
}

void OptionenFenster::buildLanguageFrame()
{
    QGroupBox *frame = blackFrame(QStringLiteral("Sprache"), this, twipsRect(6720, 120, 1815, 3975));
    lblSprache = label(QString(), frame, QRect(4, 20, twips(1695), twips(405)), Qt::AlignHCenter);
    lblSprache->setObjectName(QStringLiteral("lblSprache"));
    lblSprache->setFont(makeFont("Arial", 9.75, true));
    lblSprache->setStyleSheet(QStringLiteral("color: #FFFFC0; background: transparent;"));
    auto *group = new QButtonGroup(frame);
    // At most one language button is down, and a click on that button does not release it.
    group->setExclusive(true);
    int y = 20 + twips(405) + 2;
    for (const SprachoptionInfo &info : vk::sprachoptionen()) {
        auto *b = new QPushButton(info.caption.toString(), frame);
        b->setObjectName(info.name.toString());
        b->setCheckable(true);
        b->setGeometry((frame->width() - twips(1575)) / 2, y, twips(1575), twips(330));
        b->setFont(makeFont("Arial", 8.25, true));
        const bool voiced = info.option == Sprachoption::optDeutsch || info.option == Sprachoption::optEnglisch;
        b->setStyleSheet(QStringLiteral("QPushButton { background: #C0C0C0; color: %1; }"
                                        "QPushButton:checked { background: #FFFFC0; border: 2px inset #404040; }")
                             .arg(voiced ? "black" : "#000080"));
        group->addButton(b);
        // Filled and read by the option's number, so the order of the table decides only the
        // position on screen.
        sprachoptionen[static_cast<int>(info.option)] = b;
        // Only these two options get a handler. Whether a button can be clicked at all is decided
        // in refresh() through isEnabled().
        if (voiced) {
            const Sprachoption o = info.option;
            connect(b, &QPushButton::clicked, this, [o] { frmOptionen().select(o); });
        }
        y += twips(330) + 2;
    }
}

void OptionenFenster::buildVoiceFrame()
{
    QGroupBox *frame = blackFrame(QStringLiteral("Stimme"), this, twipsRect(6720, 4320, 1815, 1335));
    optFrau = new QRadioButton(QStringLiteral("&Frau"), frame);
    optFrau->setObjectName(QStringLiteral("optFrau"));
    optFrau->setGeometry(12, 24, frame->width() - 20, 26);
    optFrau->setStyleSheet(QStringLiteral("color: #FF00FF;"));
    optMann = new QRadioButton(QStringLiteral("&Mann"), frame);
    optMann->setObjectName(QStringLiteral("optMann"));
    optMann->setGeometry(12, 52, frame->width() - 20, 26);
    optMann->setStyleSheet(QStringLiteral("color: #80C0FF;"));
    for (QRadioButton *o : {optFrau, optMann})
        o->setFont(makeFont("Arial", 12, true));
    // The options may hold neither speaker; the buttons then show neither.
    optFrau->setAutoExclusive(false);
    optMann->setAutoExclusive(false);
    // clicked() is not emitted by setChecked(), so refresh() cannot select a speaker by accident.
    // As Qt no longer clears the other button, that one follows when the store reports the change
    // and refresh() runs.
    connect(optMann, &QRadioButton::clicked, this, [] { frmOptionen().setOptMann(true); });
    connect(optFrau, &QRadioButton::clicked, this, [] { frmOptionen().setOptFrau(true); });
}

void OptionenFenster::refresh()
{
    const Optionen &o = frmOptionen();
    // Holds until the end of the routine. Only the signals of the tab widget itself are blocked;
    // its inner tab bar still switches the page.
    const QSignalBlocker tab(SSTab1);
    SSTab1->setCurrentIndex(o.tab());
    lblSprache->setText(o.lblSprache());
    for (const SprachoptionInfo &info : vk::sprachoptionen()) {
        QPushButton *b = sprachoptionen[static_cast<int>(info.option)];
        const QSignalBlocker quiet(b);
        b->setEnabled(o.isEnabled(info.option));
        // An exclusive group refuses to clear the button that is down; it comes up when another
        // one is checked. The result is therefore the same whichever of the two the loop reaches
        // first.
        b->setChecked(o.isSelected(info.option));
    }
    for (QRadioButton *r : {optMann, optFrau}) {
        const QSignalBlocker quiet(r);
        r->setChecked(r == optMann ? o.optMann() : o.optFrau());
    }
    const std::pair<QCheckBox *, int> boxes[] = {
        {chkBegruessung, o.chkBegruessung()}, {chkSpeichern, o.chkSpeichern()}, {chkFigur, o.chkFigur()}};
    for (auto [box, value] : boxes) {
        const QSignalBlocker quiet(box);
        // Only 1 shows a tick; any other number shows an empty box.
        box->setChecked(value == 1);
    }
    for (const VoiceSliderInfo &info : voiceSliders()) {
        // Unblocked, setValue() would call setSlider() for each differing value while the rest are
        // still being copied. The handle moves all the same, since its drawing does not depend on
        // the signal.
        const QSignalBlocker quiet(sliders[info.slider]);
        sliders[info.slider]->setValue(o.slider(info.slider));
    }
    const QSignalBlocker quiet(vsbVolume);
    vsbVolume->setValue(o.vsbVolume());
}

void OptionenFenster::showEvent(QShowEvent *event)
{
    frmOptionen().Form_Activate(); // every showing reloads the stored values
    QWidget::showEvent(event);
}

void OptionenFenster::cmdFertig_Click()
{
    hide(); // nothing is saved or reloaded by hiding
}

// Leaving for another program and coming back passes null and then this window again, so nothing
// is reloaded. Going from the main window to this one finds a different window in m_lastActive and
// reloads.
void OptionenFenster::focusWindowChanged(QWindow *focused)
{
    if (!focused)
        return; // another program became active: that does not count
    // Must be read before the next line overwrites it. It is null at the first activation, or when
    // the earlier window has been deleted, and then no reload happens here.
    const QWindow *before = m_lastActive;
    m_lastActive = focused;
    // windowHandle() is null until the native window exists; focused is not null at this point, so
    // the two cannot match too early.
    if (focused == windowHandle()) {
        // Back from another window of this program: reload. Back from another program: the slider
        // moves not yet saved stay.
        if (isVisible() && before && before != focused)
            frmOptionen().Form_Activate();
    } else if (isVisible()) {
        hide();
    }
}

void mnuOptionen_Click(frmLesen *w)
{
    // Reading is stopped before the characters are hidden.
    w->mnuStop_Click(1);
    for (AgentCharacter *c : {w->peedy, w->miku})
        if (c)
            c->Hide();
    // The window is created as a direct child of the main window and merely hidden on closing, so
    // a later call finds the same one again.
    auto *window = w->findChild<OptionenFenster *>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new OptionenFenster(w);
    // Runs showEvent() and with it the reload, but does nothing if the window is already visible;
    // the two calls below then still bring it to the front.
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace vk
