#pragma once
// Everything that differs between the three layouts of the main window, in one table.

#include <QKeySequence>
#include <QRect>
#include <QString>
#include <QStringList>

namespace vk
{

enum class Layout { Maxi, Midi, Mini };

constexpr int twips(int t)
{
    return (t + 7) / 15;
} // 15 twips per pixel
inline QRect twipsRect(int x, int y, int w, int h)
{
    return QRect(twips(x), twips(y), twips(w), twips(h));
}

struct LayoutSpec {
    Layout layout;
    const char *name; // "Maxi", "Midi", "Mini"
    QSize window;     // outer size in pixels
    QRect picAnzeige; // text frame
    bool picBorder;
    QRect txtAnzeige;     // text field, inside the frame
    QString textFontName; // the text field's font as designed
    double textFontSize;
    int defaultFontSize; // font size when the settings hold none ("Options" key "8")
    QRect dirVerzeichnis, filDatei;
    // Status fields.
    QRect lblCopyright, lblDatum, lblUhrzeit, lblSprecher, lblSprache, lblZeichen, lblWorte, lblLesezeit;
    bool copyrightBorder;
    // Stop and exit buttons.
    QString stopCaption;
    QRect cmdStop;
    QString endeCaption;
    QRect cmdEnde;
    bool endeOnToolbar; // in a box at the right end of the toolbar
    bool websiteFrame;  // the website frame on the toolbar is shown
    QRect fraWebsite;
    // Toolbar keys in order; "|" is a separator (the leading separators under the drive list are
    // not listed).
    QStringList toolbar;
    int pauseButtonIndex; // 1-based, counting the 26 leading separators
    QString satzweisePicture, countdownPicture;
    QPoint peedyPosition; // where Peedy moves after the load
    QKeySequence infoShortcut;
    QString vorCursorCaption;
    bool backgroundMoveHidesList; // moving over the window background hides the language list
    bool backgroundMoveResetsWebsite;
    bool toolbarChangeMessage;
    bool frameIgnoresMouseWhenDisabled;
};

const LayoutSpec &layoutSpec(Layout layout);

// The layout the flags name: Mini, then Midi, then Maxi; Maxi when none is set.
Layout flaggedLayout();

// Twips-free helpers for the toolbar table.
constexpr int kLeadingSeparators = 26;

} // namespace vk
