/*
 * Fixes the exact wording of the spoken greeting, time and date, and the step list of the guided
 * tour. The functions get fixed times, dates, locales and screen sizes, so the results do not
 * depend on the day or the machine. A US English default locale is set before the first test,
 * which exposes German texts that rely on the default. The tour is built from a centre point
 * computed beforehand and then checked twice: for the places it visits and for the texts it
 * speaks.
 */
#include "reading/text/ansagetexte.h"
#include "reading/text/einfuehrungskript.h"

#include <QTest>

using namespace vk;

class TestAnsagetexte : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the other slots, so the locale set here holds for the whole
    // run.
    void initTestCase();
    void greeting_data();
    void greeting();
    void germanSentencesUnderEnglishLocale();
    void germanDate_data();
    void germanDate();
    void otherLanguages();
    void tourPlaces_data();
    void tourPlaces();
    void tourTexts();
};

void TestAnsagetexte::initTestCase()
{
    // German names must not come from the locale in force.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestAnsagetexte::greeting_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("word");
    // The rows sit on both sides of the two limits: the last second before 12:00 and 17:00 still
    // has the old word, the full hour has the new one.
    QTest::newRow("00:30") << QTime(0, 30) << "Morgen";
    QTest::newRow("11:59") << QTime(11, 59, 59) << "Morgen";
    QTest::newRow("12:00") << QTime(12, 0) << "Tag";
    QTest::newRow("16:59") << QTime(16, 59, 59) << "Tag";
    QTest::newRow("17:00") << QTime(17, 0) << "Abend";
    QTest::newRow("23:59") << QTime(23, 59) << "Abend";
}

void TestAnsagetexte::greeting()
{
    QFETCH(QTime, time);
    QFETCH(QString, word);
    QCOMPARE(tageszeitGruss(time), word);
    QCOMPARE(deutscheZeitansage(QDateTime(QDate(2026, 1, 1), time)).first(),
             QStringLiteral("Einen wunderschönen guten\\emp\\") + word + u'.');
}

void TestAnsagetexte::germanSentencesUnderEnglishLocale()
{
    // 5 March 2003 was a Wednesday. The 30 seconds are dropped and the hour keeps its leading
    // zero; the double blank and the one after the full stop belong to the expected text.
    const QStringList sentences = deutscheZeitansage(QDateTime(QDate(2003, 3, 5), QTime(9, 7, 30)));
    QCOMPARE(sentences, QStringList({QStringLiteral("Einen wunderschönen guten\\emp\\Morgen."),
                                     QStringLiteral("Wir haben heute  Mittwoch. "),
                                     QStringLiteral("Es ist jetzt 09:07!")}));
}

void TestAnsagetexte::germanDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("sentence");
    // Unlike the hour, the day has no leading zero. The blank before the comma is part of the
    // sentence.
    QTest::newRow("5th, no leading zero")
        << QDate(2003, 3, 5) << "Mein Kalenderblatt schreibt 5. März , 2003!";
    QTest::newRow("two-digit day") << QDate(2026, 12, 31)
                                   << "Mein Kalenderblatt schreibt 31. Dezember , 2026!";
}

void TestAnsagetexte::germanDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, sentence);
    QCOMPARE(deutscheDatumsansage(date), sentence);
}

void TestAnsagetexte::otherLanguages()
{
    QCOMPARE(uhrzeitAnsage(QTime(14, 5, 9)), QStringLiteral("14:05:09"));
    QCOMPARE(uhrzeitAnsage(QTime(0, 0, 1)), QStringLiteral("00:00:01"));
    const QDate date(2003, 3, 5);
    // The date follows the locale passed in, not the default: the German call gives 05.03.03
    // although US English is in force.
    QCOMPARE(datumAnsage(date, QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("3/5/03!"));
    QCOMPARE(datumAnsage(date, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("05.03.03!"));
    // The clipboard window's time: with seconds, no time zone.
    QCOMPARE(uhrzeitText(QTime(14, 5, 9), QLocale(QLocale::German, QLocale::Germany)),
             QStringLiteral("14:05:09"));
    QCOMPARE(uhrzeitText(QTime(14, 5, 9), QLocale(QLocale::English, QLocale::UnitedStates)),
             QStringLiteral("2:05:09 PM"));
}

void TestAnsagetexte::tourPlaces_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPoint>("point");
    // (1280 - 100) / 2 is 590, and (1024 - 121) / 2 is 451.5, which has to come out as 452. Plain
    // integer division would give 451.
    const QPoint c = tourCentre(1280, 1024, 100, 121); // (590, 452)
    using K = TourStep::Kind;
    // Steps count from 1, list entries from 0. Show and Hide carry the default point (0, 0), the
    // same as the top left corner, so only the kind tells them apart.
    QTest::newRow("1 show") << 1 << int(K::Show) << QPoint();
    QTest::newRow("2 centre") << 2 << int(K::MoveTo) << c;
    // Moving to an edge changes one coordinate: the left edge keeps the height of the centre, the
    // top edge its x.
    QTest::newRow("16 gesture left edge") << 16 << int(K::GestureAt) << QPoint(0, c.y());
    QTest::newRow("21 to the left edge") << 21 << int(K::MoveTo) << QPoint(0, c.y());
    QTest::newRow("24 gesture corner") << 24 << int(K::GestureAt) << QPoint(0, 0);
    QTest::newRow("33 centre") << 33 << int(K::MoveTo) << c;
    QTest::newRow("55 top edge") << 55 << int(K::MoveTo) << QPoint(c.x(), 0);
    QTest::newRow("56 gesture corner") << 56 << int(K::GestureAt) << QPoint(0, 0);
    QTest::newRow("59 centre") << 59 << int(K::MoveTo) << c;
    QTest::newRow("72 hide") << 72 << int(K::Hide) << QPoint();
}

void TestAnsagetexte::tourPlaces()
{
    QFETCH(int, step);
    QFETCH(int, kind);
    QFETCH(QPoint, point);
    // The table takes its centre from the same function, so the value is checked here against
    // plain numbers.
    QCOMPARE(tourCentre(1280, 1024, 100, 121), QPoint(590, 452));
    const QList<TourStep> script = einfuehrungSkript(tourCentre(1280, 1024, 100, 121));
    // Comes before the access by index: a shorter script fails here instead of being read past its
    // end.
    QCOMPARE(script.size(), 72);
    QCOMPARE(int(script.at(step - 1).kind), kind);
    QCOMPARE(script.at(step - 1).point, point);
}

void TestAnsagetexte::tourTexts()
{
    const QList<TourStep> script = einfuehrungSkript(QPoint(10, 20));
    int speak = 0, play = 0;
    for (const TourStep &s : script) {
        if (s.kind == TourStep::Kind::Play) {
            ++play;
            // Play steps use the text field too, so an empty one would leave nothing to play.
            QVERIFY(!s.text.isEmpty());
        }
        if (s.kind != TourStep::Kind::Speak)
            continue;
        ++speak;
        // Each text sets its own speed and no other voice value.
        QVERIFY2(s.text.startsWith(QLatin1String("\\spd=1")), qPrintable(s.text));
        for (const char *tag : {"\\pit=", "\\vol=", "\\Chr=", "\\Ctx="})
            QVERIFY2(!s.text.contains(QLatin1String(tag)), qPrintable(s.text));
    }
    // 42 spoken and 20 played steps leave 10 of the 72, exactly the ones listed in
    // tourPlaces_data().
    QCOMPARE(speak, 42);
    QCOMPARE(play, 20);
    // at(2) is step 3, and likewise the entries below are steps 50, 71 and 63.
    QCOMPARE(script.at(2).text, QStringLiteral("\\spd=130\\Willkommen zu Vorkano"));
    QCOMPARE(script.at(49).text, QStringLiteral("\\spd=115\\Und keine \\emp\\ Angst!     "));
    QCOMPARE(script.at(70).text, QStringLiteral("\\spd=125\\Also dann: Viel Spaß und Tschüß!"));
    QVERIFY(script.at(62).text.contains(QStringLiteral("Funktion \"Sofortlesen (F8)\" können")));
    // These texts end in blanks that are easily lost in editing, so they are checked by step
    // number.
    for (int step : {28, 50, 54, 67})
        QVERIFY2(script.at(step - 1).text.endsWith(u' '), qPrintable(QString::number(step)));
}

QTEST_APPLESS_MAIN(TestAnsagetexte)
#include "tst_ansagetexte.moc"
