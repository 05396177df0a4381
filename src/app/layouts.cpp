/*
 * Holds the measurements, captions, toolbar keys and behaviour switches of the three main window
 * layouts. The tables are chained: makeMidi() starts from makeMaxi() and makeMini() from
 * makeMidi(), each overwriting what differs. A value changed in one therefore also reaches the
 * layouts built on it, unless they set their own. layoutSpec() hands out the finished tables, and
 * flaggedLayout() turns the global resolution flags into the enum value to ask for.
 */
#include "app/layouts.h"

#include "app/globals.h"

namespace vk
{

namespace
{

// Commands are attached to buttons by these exact strings, including the trailing space in
// "Zwischenablage "; a key spelled differently here gets no command. The lists are filled during
// static initialisation and copied when layoutSpec() first runs, so that call must not come from
// another file's static initialiser.
const QStringList kMaxiToolbar = {"Neu",
                                  "Öffnen",
                                  "Speichern",
                                  "Drucken",
                                  "|",
                                  "Löschen",
                                  "Löschen der Zwischenablage",
                                  "Ausschneiden",
                                  "|",
                                  "Zur Zwischenablage hinzufügen",
                                  "Kopieren",
                                  "Einfügen",
                                  "|",
                                  "Suchen",
                                  "Einstellungen",
                                  "Fontset",
                                  "Lesezeit",
                                  "|",
                                  "Markierten Text lesen",
                                  "Zwischenablage ",
                                  "Satzweise",
                                  "Countdown",
                                  "|",
                                  "Sprechen",
                                  "Pause",
                                  "|",
                                  "Stop"};
// Maxi's list without the two keys for clearing and adding to the clipboard and without one
// separator: 24 entries instead of 27.
const QStringList kMidiToolbar = {"Neu",
                                  "Öffnen",
                                  "Speichern",
                                  "Drucken",
                                  "|",
                                  "Löschen",
                                  "Ausschneiden",
                                  "Kopieren",
                                  "Einfügen",
                                  "|",
                                  "Suchen",
                                  "Einstellungen",
                                  "Fontset",
                                  "Lesezeit",
                                  "|",
                                  "Markierten Text lesen",
                                  "Zwischenablage ",
                                  "Satzweise",
                                  "Countdown",
                                  "|",
                                  "Sprechen",
                                  "Pause",
                                  "|",
                                  "Stop"};
// The delete, cut, copy and paste group is gone, and no separator stands before "Stop". Those
// commands are still registered for every layout; registerToolbarCommand() skips keys it finds no
// button for.
const QStringList kMiniToolbar = {"Neu",
                                  "Öffnen",
                                  "Speichern",
                                  "Drucken",
                                  "|",
                                  "Suchen",
                                  "Einstellungen",
                                  "Fontset",
                                  "Lesezeit",
                                  "|",
                                  "Markierten Text lesen",
                                  "Zwischenablage ",
                                  "Satzweise",
                                  "Countdown",
                                  "|",
                                  "Sprechen",
                                  "Pause",
                                  "Stop"};

// The base of the chain has to set every field: LayoutSpec gives its numbers and bools no
// defaults, so one left out here would be indeterminate in all three layouts.
LayoutSpec makeMaxi()
{
    LayoutSpec s;
    s.layout = Layout::Maxi;
    s.name = "Maxi";
    // In pixels 1018 x 724, since twips() divides by 15 and rounds to the nearest.
    s.window = QSize(twips(15270), twips(10860));
    // The text frame and the file list end at the bottom of the client area that the window's designed
    // outer size leaves below a menu bar (330 twips), so each layout fits the screens it is chosen for
    // (Maxi 1024 x 768, Midi 800 x 600, Mini 640 x 480) with its title bar.
    s.picAnzeige = twipsRect(3120, 740, 12135, 9790);
    s.picBorder = true;
    // Relative to picAnzeige, not to the window: 200 + 9295 = 9495 stays inside the frame's height
    // of 9790.
    s.txtAnzeige = twipsRect(360, 200, 11660, 9295);
    s.textFontName = "Times New Roman";
    s.textFontSize = 20.25;
    s.defaultFontSize = 20;
    s.dirVerzeichnis = twipsRect(53, 740, 3000, 3015);
    s.filDatei = twipsRect(60, 3785, 3000, 6745);
    s.lblCopyright = twipsRect(53, 390, 3000, 315);
    s.lblDatum = twipsRect(3115, 390, 1020, 315);
    s.lblUhrzeit = twipsRect(4180, 390, 1095, 315);
    s.lblSprecher = twipsRect(5320, 390, 1125, 315);
    s.lblSprache = twipsRect(6490, 390, 1455, 315);
    s.lblZeichen = twipsRect(7995, 390, 3050, 315);
    s.lblWorte = twipsRect(11080, 390, 1095, 315);
    s.lblLesezeit = twipsRect(12210, 390, 945, 315);
    s.copyrightBorder = true;
    s.stopCaption = "S&top";
    s.cmdStop = twipsRect(13200, 390, 1020, 315);
    s.endeCaption = "b&eenden";
    s.cmdEnde = twipsRect(14240, 390, 1000, 315);
    s.endeOnToolbar = false;
    s.websiteFrame = true;
    s.fraWebsite = twipsRect(11280, 40, 3900, 255);
    s.toolbar = kMaxiToolbar;
    // "Pause" is entry 25 of kMaxiToolbar, and 26 + 25 = 51. Adding or removing a key before it
    // means changing this number as well.
    s.pauseButtonIndex = 51;
    s.satzweisePicture = "Satzweise21";
    s.countdownPicture = "Countdown1";
    s.peedyPosition = QPoint(8, 168);
    s.infoShortcut = QKeySequence(Qt::CTRL | Qt::Key_J);
    s.vorCursorCaption = "v&or Cursor auswählen";
    s.backgroundMoveHidesList = false;
    s.backgroundMoveResetsWebsite = true;
    s.toolbarChangeMessage = true;
    s.frameIgnoresMouseWhenDisabled = true;
    return s;
}

LayoutSpec makeMidi()
{
    // Folder list, about line, date and exit caption as in Maxi.
    LayoutSpec s = makeMaxi();
    s.layout = Layout::Midi;
    s.name = "Midi";
    // This is 794 x 556 pixels. The frame and file list again end 330 above the bottom: 740 + 7270
    // = 3785 + 4225 = 8010.
    s.window = QSize(twips(11910), twips(8340));
    s.picAnzeige = twipsRect(3115, 740, 8780, 7270);
    s.picBorder = false;
    // The Stop button sits over the frame's top right corner (frame y 100 to 595): the field starts
    // below it, so the button never covers text; its bottom edge stays where it was.
    s.txtAnzeige = twipsRect(345, 660, 8345, 6410);
    s.textFontName = "Arial";
    s.textFontSize = 14.25;
    s.defaultFontSize = 14;
    s.filDatei = twipsRect(53, 3785, 3000, 4225);
    s.lblUhrzeit = twipsRect(4170, 390, 1095, 315);
    s.lblSprecher = twipsRect(5300, 390, 1125, 315);
    s.lblSprache = twipsRect(6450, 390, 1450, 315);
    s.lblZeichen = twipsRect(7930, 390, 1860, 315);
    s.lblWorte = twipsRect(9820, 390, 1095, 315);
    s.lblLesezeit = twipsRect(10950, 390, 945, 315);
    s.stopCaption = "Stop";
    s.cmdStop = twipsRect(10560, 840, 1215, 495);
    // With endeOnToolbar set the button leaves the status row: it ends at 30 + 300 = 330, above
    // the labels that begin at 390.
    s.cmdEnde = twipsRect(10850, 30, 1000, 300);
    s.endeOnToolbar = true;
    // fraWebsite keeps Maxi's rectangle from here on, but the frame is switched off.
    s.websiteFrame = false;
    s.toolbar = kMidiToolbar;
    // "Pause" is entry 22 of kMidiToolbar: 26 + 22 = 48.
    s.pauseButtonIndex = 48;
    s.satzweisePicture = "Satzweise2";
    s.countdownPicture = "Countdown";
    s.peedyPosition = QPoint(8, 170);
    s.infoShortcut = QKeySequence(Qt::CTRL | Qt::Key_I);
    s.vorCursorCaption = "vo&r Cursor auswählen";
    s.backgroundMoveResetsWebsite = false;
    s.toolbarChangeMessage = false;
    s.frameIgnoresMouseWhenDisabled = false;
    return s;
}

// Font, Stop caption, button pictures and info shortcut come from Midi unchanged; the folder list
// and the cursor caption, which Midi leaves or changes, are set anew.
LayoutSpec makeMini()
{
    LayoutSpec s = makeMidi();
    s.layout = Layout::Mini;
    s.name = "Mini";
    s.window = QSize(twips(9510), twips(6540));
    // The frame starts lower than in the other layouts because the status fields take two rows
    // here, the second ending at 780 + 315 = 1095. Its bottom is 1100 + 5110 = 6210, the same as
    // the file list's 2960 + 3250.
    s.picAnzeige = twipsRect(3015, 1100, 6480, 5110);
    s.txtAnzeige = twipsRect(300, 660, 6080, 4390); // below the Stop button, as in Midi
    s.dirVerzeichnis = twipsRect(0, 390, 3000, 2565);
    s.filDatei = twipsRect(0, 2960, 3000, 3250);
    s.lblDatum = twipsRect(3025, 390, 1020, 315);
    s.lblUhrzeit = twipsRect(4102, 390, 1020, 315);
    s.lblZeichen = twipsRect(5180, 390, 2055, 315);
    s.lblWorte = twipsRect(7290, 390, 1215, 315);
    s.lblLesezeit = twipsRect(8570, 390, 945, 315);
    s.lblSprecher = twipsRect(3025, 740, 1125, 315);
    s.lblSprache = twipsRect(8040, 740, 1455, 315);
    s.lblCopyright = twipsRect(4540, 780, 3120, 315);
    s.copyrightBorder = false;
    s.cmdStop = twipsRect(8040, 1200, 1215, 495);
    s.endeCaption = "&Ende";
    s.cmdEnde = twipsRect(8700, 30, 740, 300);
    s.toolbar = kMiniToolbar;
    // "Pause" is entry 17 of kMiniToolbar: 26 + 17 = 43.
    s.pauseButtonIndex = 43;
    s.peedyPosition = QPoint(8, 178);
    s.vorCursorCaption = "v&or Cursor auswählen";
    s.backgroundMoveHidesList = true;
    return s;
}

} // namespace

// The first call builds all three tables, whichever is asked for. They live until the program
// ends, so callers may keep the reference. A value outside the enum gets Maxi.
const LayoutSpec &layoutSpec(Layout layout)
{
    static const LayoutSpec maxi = makeMaxi();
    static const LayoutSpec midi = makeMidi();
    static const LayoutSpec mini = makeMini();
    switch (layout) {
    case Layout::Mini:
        return mini;
    case Layout::Midi:
        return midi;
    default:
        return maxi;
    }
}

// Reads the flags anew on each call. If both are set, Mini wins because it is tested first.
Layout flaggedLayout()
{
    if (Aufloesung_Mini)
        return Layout::Mini;
    if (Aufloesung_Midi)
        return Layout::Midi;
    return Layout::Maxi;
}

} // namespace vk
