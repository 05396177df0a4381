/*
 * Holds the tour as a constant table and turns it into steps for one screen size. Rows name their
 * places by symbol, since pixels are known only once the sizes of screen and figure are;
 * einfuehrungSkript swaps the symbols for numbers. tourCentre works out a position fit to be
 * passed in as centre. Nothing here speaks or moves, and no state is kept between calls, so the
 * same centre gives an equal list.
 */
#include "reading/text/einfuehrungskript.h"

namespace vk
{

namespace
{

using Kind = TourStep::Kind;

// A coordinate of the script: the centring value or the screen's edge.
enum class Axis { Zero, Centre };

// Kept to plain literal types, so the table itself builds no QString. The members are filled by
// position, so their order has to match the braces in kScript.
struct Row {
    // Decides whether x and y count: they are used for MoveTo and GestureAt alone. A new kind with
    // a place must also join the test in einfuehrungSkript, or its point stays (0, 0).
    Kind kind;
    // Null for steps without speech or animation. Otherwise a zero-terminated literal that lives
    // as long as the program, so the bare pointer is enough. Backslashes are doubled in the
    // source; the finished text holds single ones, as in \spd=125\.
    const char16_t *text;
    // Rows without a place write {} here, which gives Zero, the first enumerator. That can't be
    // told from a real screen edge, so kind has to be asked first.
    Axis x, y;
};

// The numbers are the step numbers of the tour.
const Row kScript[] = {
    {Kind::Show, nullptr, {}, {}},                                                      // 1
    {Kind::MoveTo, nullptr, Axis::Centre, Axis::Centre},                                // 2
    {Kind::Speak, u"\\spd=130\\Willkommen zu Vorkano", {}, {}},                         // 3
    {Kind::Speak, u"\\spd=130\\dem ultimativen Vorleseprogramm für den PC...", {}, {}}, // 4
    {Kind::Play, u"Blink", {}, {}},                                                     // 5
    {Kind::Speak, u"\\spd=125\\An dieser Stelle einige Worte zu Vorkano.", {}, {}},     // 6
    {Kind::Play, u"Read", {}, {}},                                                      // 7
    {Kind::Speak,
     u"\\spd=125\\Bevor Sie eine Bedienungsanleitung studieren, an dieser Stelle eine kleine Einführung ins "
     u"Programm.",
     {},
     {}}, // 8
    {Kind::Speak,
     u"\\spd=125\\Das Programm ist sausimpel zu bedienen, richtig angewendet hilft Vorkano Ihnen eine Menge "
     u"Zeit und Arbeit zu sparen.",
     {},
     {}},                                                                                           // 9
    {Kind::Play, u"Write", {}, {}},                                                                 // 10
    {Kind::Speak, u"\\spd=125\\Zum Start des Programmes erscheint ein Begrüßungsfenster.", {}, {}}, // 11
    {Kind::Speak,
     u"\\spd=125\\Hier können Sie wählen in welcher Größe Vorkano erscheinen soll.",
     {},
     {}},                                                                          // 12
    {Kind::Speak, u"\\spd=120\\Es gibt die Größen: Mini, Midi und Maxi.", {}, {}}, // 13
    {Kind::Speak,
     u"\\spd=125\\Je nach der Größe Ihres Monitores und der gewählten Auflösung, wählen Sie was Ihnen "
     u"zusagt.",
     {},
     {}},                                                 // 14
    {Kind::Play, u"WriteReturn", {}, {}},                 // 15
    {Kind::GestureAt, nullptr, Axis::Zero, Axis::Centre}, // 16
    {Kind::Speak,
     u"\\spd=125\\Das eigentliche Programmfenster erinnert so ein wenig an Textverarbeitung und den MS "
     u"Explorer.",
     {},
     {}},                                                                // 17
    {Kind::Play, u"Suggest", {}, {}},                                    // 18
    {Kind::Speak, u"\\spd=120\\Genau! So soll es auch sein...", {}, {}}, // 19
    {Kind::Speak,
     u"\\spd=125\\Gedacht ist es eben in einem Explorer zu blättern und beliebige Dateien zu öffnen.",
     {},
     {}},                                                                       // 20
    {Kind::MoveTo, nullptr, Axis::Zero, Axis::Centre},                          // 21
    {Kind::Play, u"LookUp", {}, {}},                                            // 22
    {Kind::Speak, u"\\spd=125\\Hier ganz oben...", {}, {}},                     // 23
    {Kind::GestureAt, nullptr, Axis::Zero, Axis::Zero},                         // 24
    {Kind::Speak, u"\\spd=125\\... wählen Sie also das Laufwerk aus.", {}, {}}, // 25
    {Kind::Speak,
     u"\\spd=125\\Darunter befindet sich die Verzeichniswahl und hier unten sehen Sie die Dateiauswahl.",
     {},
     {}},                                  // 26
    {Kind::Play, u"GetAttention", {}, {}}, // 27
    {Kind::Speak,
     u"\\spd=125\\Etliche Dateitypen lassen sich hier öffnen. Standard für Vorkano sind Textdateien, "
     u"RTF-Dateien, PDF-Dateien, HTM- und HTML-Dateien. ",
     {},
     {}}, // 28
    {Kind::Speak,
     u"\\spd=125\\Wenn auf Ihrem Computer MS Word 97 / 2000 oder XP installiert ist, können Sie auch MS Word "
     u"Dokumente mit Vorkano öffnen.",
     {},
     {}}, // 29
    {Kind::Speak,
     u"\\spd=125\\Was sich mit Vorkano direkt lesen läßt erscheint in der Dateiliste. Sie brauchen nur auf "
     u"die gewünschte Datei doppelklicken. Und schon ist eine Kopie des Textinhaltes im Textfenster.",
     {},
     {}}, // 30
    {Kind::Speak,
     u"\\spd=125\\Bedenken Sie aber das es bei großen Textdateien einen Augenblick dauern kann...",
     {},
     {}},                                                // 31
    {Kind::Play, u"GestureLeft", {}, {}},                // 32
    {Kind::MoveTo, nullptr, Axis::Centre, Axis::Centre}, // 33
    {Kind::Speak,
     u"\\spd=120\\Hier ist also das Textfenster. Was hier geschrieben steht lese ich Ihnen vor. Entweder "
     u"alles oder eine markierte Auswahl davon.",
     {},
     {}}, // 34
    {Kind::Speak,
     u"\\spd=120\\Es gibt verschiedene Arten sich Text vorlesen zu lassen. Zunächst einmal wäre da die "
     u"Countdown-Lesefunktion, die Sie mit der Taste F7 starten.",
     {},
     {}}, // 35
    {Kind::Speak,
     u"\\spd=120\\Hierbei wird der Text jeweils um den bereits gelesenen Teil gekürzt. So sehen Sie immer "
     u"was noch ungelesen ist.",
     {},
     {}}, // 36
    {Kind::Speak,
     u"\\spd=120\\Weiter zur Wahl steht Ihnen jetzt die Satzlesefunktion oder die neue Lesefunktion die "
     u"alles Absatzweise vorträgt. Neu wäre auch eine Pausenfunktion, mit der Sie das Vorlesen an beliebiger "
     u"Stelle unterbrechen können.",
     {},
     {}},                             // 37
    {Kind::Play, u"Explain", {}, {}}, // 38
    {Kind::Speak,
     u"\\spd=125\\Auch den Inhalt der Zwischenablage kann ich Ihnen direkt vorlesen.",
     {},
     {}}, // 39
    {Kind::Speak,
     u"\\spd=125\\Dabei ist es auch möglich aus beliebigen Anwendungen, zum Beispiel Ihrem persönlichen "
     u"e-Mail Programm Text hier einzufügen. Oder schreiben Sie selbst ein paar Zeilen die ich genauso gerne "
     u"sofort vorlesen werde.",
     {},
     {}},                             // 40
    {Kind::Play, u"Pleased", {}, {}}, // 41
    {Kind::Speak,
     u"\\spd=125\\Wenn sich der Mauszeiger über dem Textfeld befindet können Sie mit der rechten Maustaste "
     u"ein Menü öffnen.",
     {},
     {}},                             // 42
    {Kind::Play, u"Idle1_4", {}, {}}, // 43
    {Kind::Speak,
     u"\\spd=125\\In der Symbolleiste finden Sie nahezu die gleichen Programmfunktionen hinter den einzelnen "
     u"Symbolen.",
     {},
     {}}, // 44
    {Kind::Speak,
     u"\\spd=125\\In der Statusleiste darunter verbergen sich nützliche Funktionen.",
     {},
     {}}, // 45
    {Kind::Speak,
     u"\\spd=120\\Ansage des Datums, der Zeit, Wechsel des Sprechers (männlich oder weiblich). Schnelle "
     u"Auswahl der Ausgabesprache, Berechnung der Lesezeit für den angezeigten Text mit Angabe der Wortzahl "
     u"und so weiter...",
     {},
     {}},                               // 46
    {Kind::Play, u"GestureUp", {}, {}}, // 47
    {Kind::Speak,
     u"\\spd=125\\Sie dürfen gerne mit der Maus einmal auf die verschiedenen Bedienelemente klicken und "
     u"sehen was geschieht. Sie können dabei nichts verkehrt machen!",
     {},
     {}},                                                               // 48
    {Kind::Play, u"Alert", {}, {}},                                     // 49
    {Kind::Speak, u"\\spd=115\\Und keine \\emp\\ Angst!     ", {}, {}}, // 50
    {Kind::Speak,
     u"\\spd=125\\Da Vorkano immer nur eine Kopie der Dateien öffnet können Sie ruhig alles ausprobieren.",
     {},
     {}},                             // 51
    {Kind::Play, u"Explain", {}, {}}, // 52
    {Kind::Play, u"Alert", {}, {}},   // 53
    {Kind::Speak,
     u"\\spd=125\\Mit der Taste F1 können Sie auch eine kurz gefaßte Hilfe aufrufen. Das Programm ist "
     u"eigentlich intuitiv zu bedienen. ",
     {},
     {}},                                               // 54
    {Kind::MoveTo, nullptr, Axis::Centre, Axis::Zero},  // 55
    {Kind::GestureAt, nullptr, Axis::Zero, Axis::Zero}, // 56
    {Kind::Speak,
     u"\\spd=125\\Im Fenster Optionen lassen sich übrigens einige Spracheinstellungen vornehmen.",
     {},
     {}},                                                // 57
    {Kind::Play, u"GestureRight", {}, {}},               // 58
    {Kind::MoveTo, nullptr, Axis::Centre, Axis::Centre}, // 59
    {Kind::Speak,
     u"\\spd=125\\Die Stimmlage und Sprechgeschwindigkeit können Sie Ihren persönlichen Wünschen anpassen.",
     {},
     {}},                              // 60
    {Kind::Play, u"Announce", {}, {}}, // 61
    {Kind::Speak,
     u"\\spd=125\\Wie ich soeben erfahre, ist Vorkano nun leicht Ihrem farblichem Geschmack anzugleichen...",
     {},
     {}}, // 62
    {Kind::Speak,
     u"\\spd=125\\Mit Hilfe der Funktion \"Sofortlesen (F8)\" können Sie aus beliebigen Dokumenten vorlesen "
     u"lassen, dazu kopieren Sie einfach den gewünschten Text in die Zwischenablage. Sie können damit auch "
     u"leicht Zitate zum Vorlesen mit VorkanoZET zusammentragen.",
     {},
     {}}, // 63
    {Kind::Speak,
     u"\\spd=125\\Es ist auch möglich Zitate fortlaufend zur Zwischenablage oder zum Vorkano Programmfenster "
     u"hinzu zu fügen...",
     {},
     {}},                                                                  // 64
    {Kind::Speak, u"\\spd=110\\Damit studiert es sich leichter!", {}, {}}, // 65
    {Kind::Play, u"Alert", {}, {}},                                        // 66
    {Kind::Speak, u"\\spd=125\\Soweit so gut. ", {}, {}},                  // 67
    {Kind::Play, u"idle2_2", {}, {}},                                      // 68
    {Kind::Speak,
     u"\\spd=125\\Verwenden Sie doch etwas Zeit mit dem Programm, es gibt vieles zu entdecken und sicher ist "
     u"eine Menge Spass garantiert...",
     {},
     {}},                                                                  // 69
    {Kind::Play, u"Greet", {}, {}},                                        // 70
    {Kind::Speak, u"\\spd=125\\Also dann: Viel Spaß und Tschüß!", {}, {}}, // 71
    {Kind::Hide, nullptr, {}, {}},                                         // 72
};

} // namespace

// Walks the table front to back, so list index i holds step i + 1 of the tour. centre is taken
// without a range check, and negative values reach the points unchanged. The pixels are fixed
// while the list is built, so another screen or figure size needs a new list.
QList<TourStep> einfuehrungSkript(QPoint centre)
{
    QList<TourStep> steps;
    // Sized from the array itself, so rows can be added or removed with no count to keep in step.
    steps.reserve(std::size(kScript));
    for (const Row &r : kScript) {
        // Fresh in each turn, so nothing carries over from the row before: text starts null and
        // point at (0, 0). TourStep's == compares these members too, so the defaults count when
        // steps are compared.
        TourStep s;
        s.kind = r.kind;
        // With no length given, fromUtf16 reads up to the terminating zero and copies the
        // characters, so the step doesn't depend on the table afterwards.
        if (r.text)
            s.text = QString::fromUtf16(r.text);
        // The axes are resolved separately, so a place can mix the edge with the centring value.
        // With centre (896, 476), step 2 gives (896, 476), step 16 gives (0, 476), step 55 gives
        // (896, 0) and step 24 gives (0, 0).
        if (r.kind == Kind::MoveTo || r.kind == Kind::GestureAt)
            s.point = QPoint(r.x == Axis::Centre ? centre.x() : 0, r.y == Axis::Centre ? centre.y() : 0);
        steps.append(s);
    }
    return steps;
}

// Halves are taken as whole numbers before subtracting, so odd sizes round per term: a screen 1366
// wide and a figure 201 wide give 683 - 100 = 583, where (1366 - 201) / 2 would be 582. A figure
// larger than the screen gives a negative corner, such as 50 - 100 = -50 for widths 100 and 200;
// nothing clamps it.
QPoint tourCentre(int screenWidth, int screenHeight, int peedyWidth, int peedyHeight)
{
    // 1920 x 1080 with a figure of 128 x 128 gives (960 - 64, 540 - 64) = (896, 476).
    return QPoint(screenWidth / 2 - peedyWidth / 2, screenHeight / 2 - peedyHeight / 2);
}

} // namespace vk
