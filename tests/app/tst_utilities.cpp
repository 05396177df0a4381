// Random numbers, date differences, path splitting, the time-of-day word, temporary names, resources
// written to files, shadowed and outlined printing, and the key-state checks.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <ctime>

#include "app/datediff.h"
#include "app/hilfsprozeduren.h"
#include "app/printoutline.h"
#include "app/random.h"
#include "platform/cmdialog.h"
#include "platform/keystate.h"
#include "platform/resfiles.h"
#include "platform/screenex.h"

using namespace vk;

// Most checks here are pairs of a _data slot and a slot of the same name, which Qt Test runs once
// for each row. What ties the tests together lies outside the object: the time zone set in
// initTestCase() holds for all date tests, the answer function of CommonDialog stays in place
// until it is replaced by an empty one, and resource folders once added are not taken out again by
// these tests.
class TestUtilities : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void randomNumberStaysInRange_data();
    void randomNumberStaysInRange();
    void randomNumberEvenlySpread();
    void randomNumberLowAboveHigh_data();
    void randomNumberLowAboveHigh();
    void randomNumbersArePermutations();
    void randomNumbersKeyedByText();
    void randomNumbersRejectImpossibleCounts_data();
    void randomNumbersRejectImpossibleCounts();
    void dateDiffParts_data();
    void dateDiffParts();
    void dateDiffPartsDefaultsToNow();
    void dateDiffAcrossClockChanges_data();
    void dateDiffAcrossClockChanges();
    void dateDiffValues_data();
    void dateDiffValues();
    void tageszeit_data();
    void tageszeit();
    void pfadZerlegen_data();
    void pfadZerlegen();
    void pfadZerlegenPlacesBareNamesInCurrentFolder();
    void dateiAuswaehlen_data();
    void dateiAuswaehlen();
    void dateiAuswaehlenCancel();
    void trimNull_data();
    void trimNull();
    void tempFileNames();
    void resourceToFileReplacesOldContent();
    void resourceErrors();
    void pictureFromResource();
    void printShadowDrawsBothCopies();
    void printOutlineStrokesAndFills();
    void printEndings();
    void mouseButtonRejectsOtherKeys();
    void mouseButtonPressed_data();
    void mouseButtonPressed();
    void screenMetricsAgree();
};

void TestUtilities::initTestCase()
{
    // Date differences are checked across the clock changes of one zone.
    qputenv("TZ", "Europe/Berlin");
    // Makes the C library read TZ again, so that local times in the tests below follow Berlin
    // whatever the machine is set to.
    tzset();
}

// In the row "wide" the span is 4,000,000,001 values, more than an int can hold, so the
// calculation has to be done in a wider type to stay in range. "single value" leaves 5 as the one
// possible result.
void TestUtilities::randomNumberStaysInRange_data()
{
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::newRow("die") << 1 << 6;
    QTest::newRow("single value") << 5 << 5;
    QTest::newRow("negative") << -3 << 2;
    QTest::newRow("wide") << -2000000000 << 2000000000;
}

// Both bounds belong to the range. The draws are checked one at a time so that the message can
// show the offending number.
void TestUtilities::randomNumberStaysInRange()
{
    QFETCH(int, low);
    QFETCH(int, high);
    Randomize(7);
    for (int i = 0; i < 20000; ++i) {
        const int v = RandomNumber(low, high, false);
        QVERIFY2(v >= low && v <= high, qPrintable(QString::number(v)));
    }
}

void TestUtilities::randomNumberEvenlySpread()
{
    Randomize(12345);
    // Seven slots let each face index its own counter, and slot 0 is left over to show a draw that
    // falls one too low.
    int seen[7] = {};
    const int n = 60000;
    for (int i = 0; i < n; ++i)
        ++seen[RandomNumber(1, 6, false)];
    QCOMPARE(seen[0], 0);
    // The expected count is 10000 for each face and the deviation must stay below 1000, so 9001 to
    // 10999 pass.
    for (int face = 1; face <= 6; ++face)
        QVERIFY2(qAbs(seen[face] - n / 6) < n / 60, qPrintable(QString::number(seen[face])));
}

// With 6 and 1 the span is 1 - 6 + 1 = -4, so -4 x r + 6 runs from 6 down to just above 2, and its
// whole part is 5, 4, 3 or 2, with 6 at r = 0 exactly. With 5 and 4 the span is 0 and 5 is left
// whatever r is.
void TestUtilities::randomNumberLowAboveHigh_data()
{
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<QList<int>>("values"); // whole part of (high - low + 1) x r + low, 0 <= r < 1
    QTest::newRow("6, 1") << 6 << 1 << QList<int>{2, 3, 4, 5};
    QTest::newRow("3, -3") << 3 << -3 << QList<int>{-2, -1, 0, 1, 2};
    QTest::newRow("5, 4: span 0") << 5 << 4 << QList<int>{5};
}

void TestUtilities::randomNumberLowAboveHigh()
{
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(QList<int>, values);
    Randomize(99);
    // QMap keeps its keys sorted, so keys() can be compared with the ascending list of the row. A
    // value outside the list would show up as an extra key.
    QMap<int, int> seen;
    const int n = 20000;
    for (int i = 0; i < n; ++i)
        ++seen[RandomNumber(low, high, false)];
    // `low` itself needs r = 0 exactly, which 20000 draws do not meet.
    QCOMPARE(seen.keys(), values);
    // For 6 and 1 this means 5000 draws for each of the four values, give or take less than 1000.
    for (int v : values)
        QVERIFY2(qAbs(seen[v] - n / int(values.size())) < n / 20, qPrintable(QString::number(seen[v])));
}

// Six different numbers out of a range of six must be the whole range, so the sorted list shows a
// repeated number as well as a missing one.
void TestUtilities::randomNumbersArePermutations()
{
    for (int round = 0; round < 50; ++round) {
        const RandomNumberSet set = RandomNumbers(6, 1, 6, round == 0, true);
        QList<int> sorted = set.values;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, (QList<int>{1, 2, 3, 4, 5, 6}));
    }
    // Not always the same order.
    QSet<QString> orders;
    // Joined to text, each order becomes one entry of the set. With fair draws, 30 rounds giving
    // the same one of 720 orders is as good as impossible.
    for (int round = 0; round < 30; ++round) {
        QStringList parts;
        for (int v : RandomNumbers(6, 1, 6, false, true).values)
            parts << QString::number(v);
        orders.insert(parts.join(','));
    }
    QVERIFY(orders.size() > 1);
}

// With the last argument false the numbers are also filed under their own text, 13 under "13" for
// instance. Since a key can exist once, four entries also prove four different numbers.
void TestUtilities::randomNumbersKeyedByText()
{
    const RandomNumberSet set = RandomNumbers(4, 10, 20, false, false);
    QCOMPARE(set.values.size(), 4);
    QCOMPARE(set.byKey.size(), 4);
    for (int v : set.values)
        QCOMPARE(set.byKey.value(QString::number(v)), v);
}

// Seven different numbers cannot come from 1 to 6, and none can come from 6 to 1. Unlike
// RandomNumber(), which still draws when low is above high, RandomNumbers() answers with an empty
// list.
void TestUtilities::randomNumbersRejectImpossibleCounts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::newRow("zero") << 0 << 1 << 6;
    QTest::newRow("more than the range") << 7 << 1 << 6;
    QTest::newRow("empty range") << 1 << 6 << 1;
}

void TestUtilities::randomNumbersRejectImpossibleCounts()
{
    QFETCH(int, count);
    QFETCH(int, low);
    QFETCH(int, high);
    // Must come back (an endless draw would hang here).
    QVERIFY(RandomNumbers(count, low, high, false, true).values.isEmpty());
}

// A unit that is not passed is left in the next smaller one that is, and what no passed unit takes
// up is returned. Eight days, 3 hours and 5 seconds give 1 week and 1 day, or 8 days when weeks
// are not passed, and then 10805 seconds come back if hours are missing too.
void TestUtilities::dateDiffParts_data()
{
    QTest::addColumn<qint64>("seconds"); // from `from` to `to`
    QTest::addColumn<bool>("withWeeks");
    QTest::addColumn<bool>("withDays");
    QTest::addColumn<bool>("withHours");
    QTest::addColumn<bool>("withMinutes");
    QTest::addColumn<bool>("withSeconds");
    QTest::addColumn<QList<qint64>>("parts"); // weeks, days, hours, minutes, seconds (-1: not passed)
    QTest::addColumn<qint64>("result");
    const qint64 eightDays3h5s = 8 * 86400 + 3 * 3600 + 5;
    QTest::newRow("8 d 3 h 5 s, no seconds") << eightDays3h5s << true << true << true << true << false
                                             << QList<qint64>{1, 1, 3, 0, -1} << qint64(5);
    QTest::newRow("with seconds: result 0")
        << eightDays3h5s << true << true << true << true << true << QList<qint64>{1, 1, 3, 0, 5} << qint64(0);
    QTest::newRow("days only take the weeks too") << eightDays3h5s << false << true << false << false << false
                                                  << QList<qint64>{-1, 8, -1, -1, -1} << qint64(3 * 3600 + 5);
    QTest::newRow("nothing passed") << qint64(90061) << false << false << false << false << false
                                    << QList<qint64>{-1, -1, -1, -1, -1} << qint64(90061);
    // 3725 seconds are 62 x 60 + 5: without hours the minutes run past 59.
    QTest::newRow("minutes and seconds") << qint64(3725) << false << false << false << true << true
                                         << QList<qint64>{-1, -1, -1, 62, 5} << qint64(0);
    // 90061 seconds are a day, an hour and 61 seconds. Backwards the parts and the rest all turn
    // negative, so -61 is returned. dateDiffParts() checks this row against fixed values, and the
    // parts list here is not read.
    QTest::newRow("backwards") << qint64(-90061) << false << true << true << false << false
                               << QList<qint64>{-1, -1, -1, -1, -1} << qint64(-61);
}

void TestUtilities::dateDiffParts()
{
    QFETCH(qint64, seconds);
    QFETCH(bool, withWeeks);
    QFETCH(bool, withDays);
    QFETCH(bool, withHours);
    QFETCH(bool, withMinutes);
    QFETCH(bool, withSeconds);
    QFETCH(QList<qint64>, parts);
    QFETCH(qint64, result);
    // Counted back or forward from 14 March the rows stay clear of the clock change on 29 March,
    // so elapsed seconds and clock time agree here.
    const QDateTime to(QDate(2026, 3, 14), QTime(10, 20, 30));
    const QDateTime from = to.addSecs(-seconds);
    qint64 v[5] = {-1, -1, -1, -1, -1};
    const bool with[5] = {withWeeks, withDays, withHours, withMinutes, withSeconds};
    qint64 *p[5];
    // A null pointer tells DateDiffParts() that the unit is not wanted. The matching v[i] then
    // keeps its -1, which is what the parts column lists for such units.
    for (int i = 0; i < 5; ++i)
        p[i] = with[i] ? &v[i] : nullptr;
    QCOMPARE(DateDiffParts(from, to, p[0], p[1], p[2], p[3], p[4]), result);
    if (QTest::currentDataTag() == QLatin1String("backwards")) {
        QCOMPARE(v[1], qint64(-1)); // -1 day
        QCOMPARE(v[2], qint64(-1)); // -1 hour
        return;
    }
    for (int i = 0; i < 5; ++i)
        QCOMPARE(v[i], parts[i]);
}

void TestUtilities::dateDiffPartsDefaultsToNow()
{
    // Without `to` the difference runs up to the moment of the call.
    const QDateTime from(QDate(2026, 3, 22), QTime(9, 0, 0));
    const QDateTime before = QDateTime::currentDateTime();
    // With no unit passed the whole difference comes back in seconds. The current time is taken
    // before and after the call, so the result must lie between the two whatever the call itself
    // took.
    const qint64 s = DateDiffParts(from);
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(DateDiffParts(from, before) <= s);
    QVERIFY(s <= DateDiffParts(from, after));
}

void TestUtilities::dateDiffAcrossClockChanges_data()
{
    // Local times under TZ=Europe/Berlin: summer time from 29 March 2026 02:00, back on 25 October 03:00.
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<qint64>("elapsed");      // real seconds between them, to show the change lies in between
    QTest::addColumn<QList<qint64>>("parts"); // DateDiffParts: weeks, days, hours, minutes, result
    QTest::addColumn<QList<int>>("dhms");     // DateDiffValues
    const auto at = [](int month, int day, int h, int m = 0, int s = 0) {
        return QDateTime(QDate(2026, month, day), QTime(h, m, s));
    };
    // The 702005 seconds that the clock shows. In spring 698405 really pass, because an hour is
    // skipped, and in autumn 705605, yet both rows expect the same parts: the difference is that
    // of the clock, not of elapsed time.
    const qint64 clock = 8 * 86400 + 3 * 3600 + 5;
    QTest::newRow("spring: 8 d 3 h 5 s") << at(3, 22, 9) << at(3, 30, 12, 0, 5) << clock - 3600
                                         << QList<qint64>{1, 1, 3, 0, 5} << QList<int>{8, 3, 0, 5};
    QTest::newRow("autumn: 8 d 3 h 5 s") << at(10, 20, 9) << at(10, 28, 12, 0, 5) << clock + 3600
                                         << QList<qint64>{1, 1, 3, 0, 5} << QList<int>{8, 3, 0, 5};
    // The two functions treat the sign differently. DateDiffParts() makes each part negative,
    // DateDiffValues() puts the minus on the days and leaves hours, minutes and seconds positive.
    QTest::newRow("spring backwards") << at(3, 30, 12, 0, 5) << at(3, 22, 9) << -(clock - 3600)
                                      << QList<qint64>{-1, -1, -3, 0, -5} << QList<int>{-8, 3, 0, 5};
    QTest::newRow("autumn backwards") << at(10, 28, 12, 0, 5) << at(10, 20, 9) << -(clock + 3600)
                                      << QList<qint64>{-1, -1, -3, 0, -5} << QList<int>{-8, 3, 0, 5};
    // One hour really passes, but the clock moves on by two, and two is expected.
    QTest::newRow("the spring night: 01:30 to 03:30")
        << at(3, 29, 1, 30) << at(3, 29, 3, 30) << qint64(3600) << QList<qint64>{0, 0, 2, 0, 0}
        << QList<int>{0, 2, 0, 0};
    // 25 hours pass between the two noons, which still count as one day and no hours.
    QTest::newRow("noon to noon over the autumn change")
        << at(10, 24, 12) << at(10, 25, 12) << qint64(25 * 3600) << QList<qint64>{0, 1, 0, 0, 0}
        << QList<int>{1, 0, 0, 0};
}

void TestUtilities::dateDiffAcrossClockChanges()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(qint64, elapsed);
    QFETCH(QList<qint64>, parts);
    QFETCH(QList<int>, dhms);
    // Shows that the zone is in force: without the change between the two moments elapsed would be
    // off by an hour and the rest of the test would prove nothing.
    QCOMPARE(from.secsTo(to), elapsed);
    // -99 occurs in no row, so an output that is not written cannot pass for a result.
    qint64 w = -99, d = -99, h = -99, m = -99;
    const qint64 rest = DateDiffParts(from, to, &w, &d, &h, &m);
    QCOMPARE((QList<qint64>{w, d, h, m, rest}), parts);
    int vd = -99, vh = -99, vm = -99, vs = -99;
    DateDiffValues(from, to, vd, vh, vm, vs);
    QCOMPARE((QList<int>{vd, vh, vm, vs}), dhms);
    // The same moments given in the zone itself, and `to` given in UTC, are read on the same clock.
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime zonedFrom = from.toTimeZone(berlin);
    QCOMPARE(DateDiffParts(zonedFrom, to.toTimeZone(berlin), &w, &d, &h, &m), parts.last());
    // A `to` in UTC must first be brought to the zone of `from`. Read as it stands, it would be
    // one or two hours off.
    QCOMPARE(DateDiffParts(zonedFrom, to.toUTC(), &w, &d, &h, &m), parts.last());
    // The four variables now hold what the UTC call wrote, and the rest was compared just above.
    QCOMPARE((QList<qint64>{w, d, h, m, parts.last()}), parts);
}

void TestUtilities::dateDiffValues_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QList<int>>("dhms");
    QTest::newRow("zero") << qint64(0) << QList<int>{0, 0, 0, 0};
    QTest::newRow("one day and a bit") << qint64(86400 + 3661) << QList<int>{1, 1, 1, 1};
    QTest::newRow("under a day") << qint64(23 * 3600 + 59 * 60 + 59) << QList<int>{0, 23, 59, 59};
    QTest::newRow("backwards 1 d 6 h") << qint64(-(86400 + 6 * 3600)) << QList<int>{-1, 6, 0, 0};
    // The sign sits on the days, so a difference of less than a day loses it: 18 hours backwards
    // give 0 and 18, the same as 18 hours forwards.
    QTest::newRow("backwards 18 h") << qint64(-18 * 3600) << QList<int>{0, 18, 0, 0};
}

void TestUtilities::dateDiffValues()
{
    QFETCH(qint64, seconds);
    QFETCH(QList<int>, dhms);
    // One hour before midnight at the end of a month, so "one day and a bit" ends on 2 February at
    // 00:01:01 and the hours must borrow across both borders.
    const QDateTime first(QDate(2026, 1, 31), QTime(23, 0, 0));
    int d = -99, h = -99, m = -99, s = -99;
    DateDiffValues(first, first.addSecs(seconds), d, h, m, s);
    QCOMPARE((QList<int>{d, h, m, s}), dhms);
}

// The rows stand on either side of the two limits: the word changes at 12:00 and at 17:00 exactly,
// and 23:59 is still "Abend".
void TestUtilities::tageszeit_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("word");
    QTest::newRow("midnight") << QTime(0, 0) << "Morgen";
    QTest::newRow("11:59") << QTime(11, 59, 59) << "Morgen";
    QTest::newRow("12:00") << QTime(12, 0) << "Tag";
    QTest::newRow("16:59") << QTime(16, 59, 59) << "Tag";
    QTest::newRow("17:00") << QTime(17, 0) << "Abend";
    QTest::newRow("23:59") << QTime(23, 59) << "Abend";
}

void TestUtilities::tageszeit()
{
    QFETCH(QTime, time);
    QFETCH(QString, word);
    QCOMPARE(tageszeitWort(time), word);
}

// The folder comes back without its closing slash, except at the root, where the slash is all
// there is. A path that ends in a slash has an empty file name.
void TestUtilities::pfadZerlegen_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::newRow("file in a folder") << "/texte/brief.txt"
                                      << "/texte"
                                      << "brief.txt";
    QTest::newRow("file at the root") << "/brief.txt"
                                      << "/"
                                      << "brief.txt";
    QTest::newRow("deeper, case kept") << "/home/Anna/Texte/Brief.TXT"
                                       << "/home/Anna/Texte"
                                       << "Brief.TXT";
    QTest::newRow("folder only") << "/home/anna/"
                                 << "/home/anna"
                                 << "";
    QTest::newRow("relative") << "texte/brief.txt"
                              << "texte"
                              << "brief.txt";
    const QString longName = QString(200, u'x') + QStringLiteral(".txt");
    QTest::newRow("long name kept whole") << "/t/" + longName << "/t" << longName;
    QTest::newRow("blanks and dots") << "/mein ordner/v1.2/a b.c.txt"
                                     << "/mein ordner/v1.2"
                                     << "a b.c.txt";
}

void TestUtilities::pfadZerlegen()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    // Filled beforehand, so that an output left untouched would show. The first one, d, must come
    // back empty for each of these paths.
    QString d = "x", f = "x", n = "x";
    Pfad_zerlegen(path, d, f, n);
    QCOMPARE(d, QString());
    QCOMPARE(f, folder);
    QCOMPARE(n, file);
}

void TestUtilities::pfadZerlegenPlacesBareNamesInCurrentFolder()
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    QString d, f, n;
    Pfad_zerlegen(QStringLiteral("brief.txt"), d, f, n);
    // The old folder is restored before the comparisons, because a failing QCOMPARE leaves the
    // function and the later tests would run in the wrong folder.
    QDir::setCurrent(old);
    // The canonical path is used since the temporary folder may be reached through a symbolic
    // link, while the current folder is reported resolved.
    QCOMPARE(f, QDir(dir.path()).canonicalPath());
    QCOMPARE(n, QStringLiteral("brief.txt"));
    // At the root the folder must be a single slash.
    QVERIFY(QDir::setCurrent(QStringLiteral("/")));
    Pfad_zerlegen(QStringLiteral("brief.txt"), d, f, n);
    QDir::setCurrent(old);
    QCOMPARE(f, QStringLiteral("/"));
    QCOMPARE(n, QStringLiteral("brief.txt"));
}

// "open text" and "print" share name and pattern and differ in the title, so it is the title that
// decides between the open and the save dialog. A pattern such as "*.txt" gives a filter entry of
// its own and the default extension, while "txt" without the star and "*.*" give neither. An empty
// title is replaced by "Dateiauswahl".
void TestUtilities::dateiAuswaehlen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("caption");
    QTest::newRow("open text") << "/texte/brief.txt"
                               << "*.txt"
                               << "Text öffnen" << false << 4100 << "*.txt|*.txt|Alle Dateien *.*|*.*"
                               << "txt"
                               << "Text öffnen";
    QTest::newRow("save") << "/texte/brief.rtf"
                          << "*.rtf"
                          << "Text SPEICHERN" << true << 2050 << "*.rtf|*.rtf|Alle Dateien *.*|*.*"
                          << "rtf"
                          << "Text SPEICHERN";
    QTest::newRow("print") << "/texte/brief.txt"
                           << "*.txt"
                           << "Ausdrucken" << true << 2050 << "*.txt|*.txt|Alle Dateien *.*|*.*"
                           << "txt"
                           << "Ausdrucken";
    QTest::newRow("any pattern, no title") << "/texte/brief.txt"
                                           << "txt"
                                           << "" << false << 4100 << "Alle Dateien *.*|*.*"
                                           << ""
                                           << "Dateiauswahl";
    QTest::newRow("all files") << "/texte/brief.txt"
                               << "*.*"
                               << "Wahl" << false << 4100 << "Alle Dateien *.*|*.*"
                               << ""
                               << "Wahl";
}

void TestUtilities::dateiAuswaehlen()
{
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(QString, title);
    QFETCH(bool, save);
    QFETCH(int, flags);
    QFETCH(QString, filter);
    QFETCH(QString, ext);
    QFETCH(QString, caption);
    // A kind that no row expects, so the comparison fails if the dialog is never asked for.
    CommonDialog::Kind kind = CommonDialog::Kind::Color;
    CommonDialog seen;
    CommonDialog::setAnswerForTesting([&](CommonDialog::Kind k, CommonDialog &d) {
        kind = k;
        // The dialog is copied as Datei_auswaehlen() prepared it, before the next line overwrites
        // the file name with the answer.
        seen = d;
        d.FileName = QStringLiteral("/tmp");
        return true;
    });
    CommonDialog dialog;
    const QString chosen = Datei_auswaehlen(dialog, name, pattern, title);
    // Taken out before the comparisons, because the function refers to local variables that are
    // gone once a failing check has returned.
    CommonDialog::setAnswerForTesting({});
    QCOMPARE(kind, save ? CommonDialog::Kind::Save : CommonDialog::Kind::Open);
    QCOMPARE(seen.Flags, flags);
    QCOMPARE(seen.Filter, filter);
    QCOMPARE(seen.DefaultExt, ext);
    QCOMPARE(seen.DialogTitle, caption);
    // The path given is split for the dialog: "/texte/brief.txt" becomes the start folder "/texte"
    // and the name "brief.txt".
    QCOMPARE(seen.FileName, QFileInfo(name).fileName());
    QCOMPARE(seen.InitDir, QStringLiteral("/texte"));
    QVERIFY(seen.CancelError);
    // "/tmp" is a folder: the open dialog's must-exist rule turns it into a failure.
    QCOMPARE(chosen,
             save ? (ext.isEmpty() ? QStringLiteral("/tmp") : QStringLiteral("/tmp.") + ext) : QString());
}

void TestUtilities::dateiAuswaehlenCancel()
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("da.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    bool ok = false;
    // The answer function reads `ok` by reference, so one function serves both calls: first
    // cancelled, then confirmed. It sets a file name both times, which shows that a cancelled
    // dialog gives an empty result even when a name is filled in. The file exists, as the open
    // dialog demands.
    CommonDialog::setAnswerForTesting([&](CommonDialog::Kind, CommonDialog &d) {
        d.FileName = f.fileName();
        return ok;
    });
    CommonDialog dialog;
    QCOMPARE(Datei_auswaehlen(dialog, dir.path() + QStringLiteral("/x.txt"), "*.txt", "Öffnen"), QString());
    ok = true;
    QCOMPARE(Datei_auswaehlen(dialog, dir.path() + QStringLiteral("/x.txt"), "*.txt", "Öffnen"),
             f.fileName());
    CommonDialog::setAnswerForTesting({});
}

void TestUtilities::trimNull_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("none") << "abc"
                          << "abc";
    // The length is passed because fromUtf16() would otherwise stop at the null itself and leave
    // nothing to trim: a, b, null, c and d make 5.
    QTest::newRow("middle") << QString::fromUtf16(u"ab\0cd", 5) << "ab";
    QTest::newRow("first") << QString::fromUtf16(u"\0cd", 3) << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestUtilities::trimNull()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(TrimNull(text), trimmed);
}

void TestUtilities::tempFileNames()
{
    QTemporaryDir dir;
    QString a, b;
    // With the number 0 the function picks a number itself and creates the file, so the second
    // call finds the first name taken and has to choose another.
    QVERIFY(TempFileName(dir.path(), QStringLiteral("~rsx"), 0, a));
    QVERIFY(TempFileName(dir.path(), QStringLiteral("~rsx"), 0, b));
    QVERIFY(a != b);
    QVERIFY(QFileInfo(a).isFile()); // created, empty
    QCOMPARE(QFileInfo(a).size(), 0);
    QCOMPARE(QFileInfo(a).absolutePath(), dir.path());
    // Three characters of the prefix are used: "~rsx" is cut to "~rs".
    QVERIFY(QFileInfo(a).fileName().startsWith(QStringLiteral("~rs")));
    QVERIFY(!QFileInfo(a).fileName().startsWith(QStringLiteral("~rsx")));

    QString fixed;
    // A number other than 0 goes into the name as hexadecimal digits, 0x2A as "2A", and the caller
    // is left to create the file.
    QVERIFY(TempFileName(dir.path(), QStringLiteral("Ab"), 0x2A, fixed));
    QCOMPARE(fixed, dir.path() + QStringLiteral("/Ab2A.tmp"));
    QVERIFY(!QFile::exists(fixed)); // with a number of its own nothing is created

    QString inTemp;
    QVERIFY(TempFileName(QString(), QStringLiteral("vk"), 0, inTemp));
    QCOMPARE(QFileInfo(inTemp).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // This file lies in the system's temporary folder, outside `dir`, so it is not removed
    // together with it.
    QFile::remove(inTemp);

    // On failure the output must keep its old value. One call names a folder that does not exist,
    // the other a prefix that would lead out of the folder.
    QString none = QStringLiteral("unchanged");
    QVERIFY(!TempFileName(dir.path() + QStringLiteral("/missing"), QStringLiteral("vk"), 0, none));
    QVERIFY(!TempFileName(dir.path(), QStringLiteral("../x"), 0, none));
    QCOMPARE(none, QStringLiteral("unchanged"));
}

void TestUtilities::resourceToFileReplacesOldContent()
{
    QTemporaryDir res, out;
    // A resource is a file named after its number in a subfolder named after its type, here
    // DATEN/101.
    QDir(res.path()).mkpath(QStringLiteral("DATEN"));
    QFile r(res.path() + QStringLiteral("/DATEN/101"));
    QVERIFY(r.open(QIODevice::WriteOnly));
    r.write("kurz");
    r.close();
    addResourceFolder(res.path());

    const QString target = out.path() + QStringLiteral("/ziel.bin");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Longer than the four bytes of the resource, so a target that was overwritten but not cut off
    // would still end in old text.
    old.write("eine viel längere alte Datei");
    old.close();
    QCOMPARE(ResToFile(101, QStringLiteral("DATEN"), target), 0);
    QFile check(target);
    QVERIFY(check.open(QIODevice::ReadOnly));
    QCOMPARE(check.readAll(), QByteArray("kurz"));
}

void TestUtilities::resourceErrors()
{
    QTemporaryDir out;
    QCOMPARE(ResToFile(999, QStringLiteral("NICHTDA"), out.path() + QStringLiteral("/a")),
             kErrResourceNotFound);
    // A resource that is not found must not leave an empty target behind.
    QVERIFY(!QFile::exists(out.path() + QStringLiteral("/a")));
    QTemporaryDir res;
    QDir(res.path()).mkpath(QStringLiteral("DATEN"));
    QFile r(res.path() + QStringLiteral("/DATEN/7"));
    QVERIFY(r.open(QIODevice::WriteOnly));
    r.write("x");
    r.close();
    addResourceFolder(res.path());
    // The resource exists this time, so the error can come from the target alone, whose folder is
    // missing.
    QCOMPARE(ResToFile(7, QStringLiteral("DATEN"), out.path() + QStringLiteral("/no/such/folder/a")),
             kErrFileAccess);
}

void TestUtilities::pictureFromResource()
{
    QTemporaryDir res;
    QDir(res.path()).mkpath(QStringLiteral("BILD"));
    // Width and height differ, so swapped sides would be noticed.
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The resource name has no extension from which Qt could tell the format, so it is given as
    // "PNG".
    QVERIFY(red.save(res.path() + QStringLiteral("/BILD/5"), "PNG"));
    addResourceFolder(res.path());

    // Files of this pattern may already lie there, so the list is compared with itself later
    // instead of being expected empty.
    const QStringList before = QDir::temp().entryList({QStringLiteral("~rs*")}, QDir::Files);
    const QImage picture = PictureFromRes(5, QStringLiteral("BILD"));
    QCOMPARE(picture.size(), QSize(4, 3));
    QCOMPARE(picture.pixelColor(1, 1), QColor(Qt::red));
    // The temporary file is gone, after success and after failure alike.
    QVERIFY(PictureFromRes(6, QStringLiteral("BILD")).isNull());
    QCOMPARE(QDir::temp().entryList({QStringLiteral("~rs*")}, QDir::Files), before);

    QTemporaryDir out;
    const QString given = out.path() + QStringLiteral("/bild.png");
    // Even at a path chosen by the caller the file is a stopover: it is gone again once the
    // picture has been read.
    QVERIFY(!PictureFromRes(5, QStringLiteral("BILD"), given).isNull());
    QVERIFY(!QFile::exists(given));
}

namespace
{
// Counts exact matches, so the blended pixels of smoothed edges are left out. That is why the
// callers ask for more than 20 pixels and not for a precise number. Both borders of the area are
// included.
int countColour(const QImage &img, const QRect &area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += img.pixel(x, y) == colour;
    return n;
}
// Large and bold, so that the strokes are thick enough to have pixels in the pure colour. The size
// is set in pixels to keep it independent of the screen's resolution.
QFont bigFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(40);
    f.setBold(true);
    return f;
}
} // namespace

void TestUtilities::printShadowDrawsBothCopies()
{
    QImage img(300, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    PrintTarget t(&p);
    t.font = bigFont();
    t.foreColor = Qt::blue;
    t.pos = QPointF(10, 10);
    PrintShadow(t, QStringLiteral("HI"), Qt::red, 6, 6, Qt::green, PrintKeepPosition);
    // Painting is finished before the pixels are read.
    p.end();
    // Shadow below right of the text, text on top; the target keeps its colour.
    QVERIFY(countColour(img, img.rect(), qRgb(255, 0, 0)) > 20);
    QVERIFY(countColour(img, img.rect(), qRgb(0, 255, 0)) > 20);
    QCOMPARE(t.foreColor, QColor(Qt::blue));
    QCOMPARE(t.pos.y(), 10.0); // kept position after the text
    QVERIFY(t.pos.x() > 10.0);

    // No text colour: the text is printed in the target's own colour.
    QImage img2(300, 80, QImage::Format_RGB32);
    img2.fill(Qt::white);
    QPainter p2(&img2);
    PrintTarget t2(&p2);
    t2.font = bigFont();
    t2.foreColor = Qt::blue;
    // Without the last two arguments the text takes foreColor, and the print ends with a new line.
    PrintShadow(t2, QStringLiteral("HI"), Qt::red, 4, 4);
    p2.end();
    QVERIFY(countColour(img2, img2.rect(), qRgb(0, 0, 255)) > 20);
    // From the start at 0, 0 the new line leads back to the left edge and down by one line height,
    // measured for the image the text was drawn on.
    QCOMPARE(t2.pos, QPointF(0, QFontMetricsF(bigFont(), &img2).height())); // new line
}

void TestUtilities::printOutlineStrokesAndFills()
{
    QImage img(300, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    PrintTarget t(&p);
    t.font = bigFont();
    t.pos = QPointF(10, 10);
    // Black outline two wide, yellow inside. PrintOutline() has to set fill, pen width and colours
    // on the target for this, and the checks below compare them with the values expected
    // afterwards.
    PrintOutline(t, QStringLiteral("HI"), PrintNewLine, Qt::black, QColor(), Qt::yellow, Qt::SolidPattern, 2);
    p.end();
    QVERIFY(countColour(img, img.rect(), qRgb(255, 255, 0)) > 20); // inside
    QVERIFY(countColour(img, img.rect(), qRgb(0, 0, 0)) > 20);     // outline
    // Everything set for the print is taken back.
    QCOMPARE(t.fillStyle, Qt::NoBrush);
    QCOMPARE(t.drawWidth, 1.0);
    QCOMPARE(t.fillColor, QColor(Qt::black));
    QCOMPARE(t.font, bigFont());
    QCOMPARE(t.pos.x(), 0.0);

    // A transparent fill leaves the inside white; a shadow shows below right.
    QImage img2(300, 90, QImage::Format_RGB32);
    img2.fill(Qt::white);
    QPainter p2(&img2);
    PrintTarget t2(&p2);
    t2.font = bigFont();
    t2.pos = QPointF(10, 10);
    // An invalid QColor as fill means transparent. The shadow is moved by 8 in both directions so
    // that enough of it shows beside the outline.
    PrintOutline(t2, QStringLiteral("HI"), PrintNewLine, Qt::black, QColor(), QColor(), {}, 0, {}, true,
                 Qt::red, 8, 8);
    p2.end();
    QCOMPARE(countColour(img2, img2.rect(), qRgb(255, 255, 0)), 0);
    QVERIFY(countColour(img2, img2.rect(), qRgb(255, 0, 0)) > 20);
}

// The image is not even cleared, as the test looks at where the position ends up and not at what
// is drawn.
void TestUtilities::printEndings()
{
    QImage img(600, 100, QImage::Format_RGB32);
    QPainter p(&img);
    PrintTarget t(&p);
    t.font = bigFont();
    const QFontMetricsF fm(t.font, &img);
    t.pos = QPointF(5, 7);
    t.Print(QStringLiteral("ab"), PrintKeepPosition);
    QCOMPARE(t.pos, QPointF(5 + fm.horizontalAdvance(QStringLiteral("ab")), 7));
    t.pos = QPointF(5, 7);
    t.Print(QStringLiteral("ab"), PrintNextZone);
    // Print zones are 14 average character widths wide. "ab" printed from x = 5 ends inside the
    // first zone, so the position moves to the start of the second and the line stays the same.
    QCOMPARE(t.pos, QPointF(14 * fm.averageCharWidth(), 7));
    t.Print(QStringLiteral("ab"), PrintNewLine);
    // Starts from the zone position left by the print before: x returns to 0, y goes from 7 down
    // by one line height.
    QCOMPARE(t.pos, QPointF(0, 7 + fm.height()));
}

void TestUtilities::mouseButtonRejectsOtherKeys()
{
    for (int key : {0, 3, 0x10, 0x41}) {
        try {
            MouseButtonPressed(key, true);
            // Reached when no exception was thrown. QFAIL leaves the function, so the remaining
            // keys are not tried.
            QFAIL("no error for a key that is no mouse button");
        } catch (const InvalidValueError &e) {
            QCOMPARE(e.number(), 380);
        }
    }
    QVERIFY(!CtrlAltPressed());
}

void TestUtilities::mouseButtonPressed_data()
{
    QTest::addColumn<Qt::MouseButton>("held");
    QTest::addColumn<QList<bool>>("pressed"); // VK_LBUTTON, VK_RBUTTON, VK_MBUTTON
    QTest::newRow("nothing") << Qt::NoButton << QList<bool>{false, false, false};
    QTest::newRow("left") << Qt::LeftButton << QList<bool>{true, false, false};
    QTest::newRow("right") << Qt::RightButton << QList<bool>{false, true, false};
    QTest::newRow("middle") << Qt::MiddleButton << QList<bool>{false, false, true};
}

void TestUtilities::mouseButtonPressed()
{
    QFETCH(Qt::MouseButton, held);
    QFETCH(QList<bool>, pressed);
    QWidget target;
    target.resize(100, 100);
    target.show();
    QVERIFY(QTest::qWaitForWindowExposed(&target));
    // The events go to the QWindow and not to the widget, because that way they pass through Qt's
    // window system interface, which keeps the application's record of the buttons held down.
    QWindow *window = target.windowHandle();
    if (held != Qt::NoButton)
        QTest::mousePress(window, held, {}, QPoint(50, 50));
    const int keys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    // All three buttons are asked for in each row, so a press reported for the wrong button shows
    // up too.
    for (int i = 0; i < 3; ++i) {
        // Offscreen no button is swapped, so both ways of asking agree.
        QCOMPARE(MouseButtonPressed(keys[i], true), pressed[i]);
        QCOMPARE(MouseButtonPressed(keys[i], false), pressed[i]);
    }
    if (held == Qt::NoButton)
        return;
    // The release ends the row with no button held, as the next row expects, and lets the test see
    // the state go back.
    QTest::mouseRelease(window, held, {}, QPoint(50, 50));
    for (int key : keys)
        QVERIFY(!MouseButtonPressed(key, true));
}

void TestUtilities::screenMetricsAgree()
{
    QVERIFY(ScreenDpiX() > 0);
    QVERIFY(ScreenHeightPixels() > 0);
    // A twip is 1/1440 inch, so the two factors must multiply to 1440: at 96 dots per inch a pixel
    // is 15 twips. QCOMPARE allows floats a small rounding difference.
    QCOMPARE(TwipsPerPixelX() * float(ScreenDpiX()), 1440.0f);
    // At 15 twips per pixel a screen of 1080 pixels would be 16200 twips high.
    QCOMPARE(ScreenHeightTwips(), float(ScreenHeightPixels()) * TwipsPerPixelY());
    QVERIFY(ScreenWidthTwips() > 0);
}

// Supplies main() with an application object, which the printing, mouse and screen tests need for
// fonts and windows.
QTEST_MAIN(TestUtilities)
#include "tst_utilities.moc"
