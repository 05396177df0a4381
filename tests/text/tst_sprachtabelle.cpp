/*
 * Checks the table that leads from a language caption to its engine modes, language id and label
 * size. spracheFuer finds the row by caption, and the row's option then leads through sprachoption
 * to the section and label, so the test follows both tables and confirms that they agree. Captions
 * that do not match exactly must find no row.
 */
#include "reading/text/sprachtabelle.h"

#include <QTest>

using namespace vk;

class TestSprachtabelle : public QObject
{
    Q_OBJECT

private slots:
    void switchTable_data();
    void switchTable();
    void unknownCaptions_data();
    void unknownCaptions();
};

void TestSprachtabelle::switchTable_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("languageId");
    QTest::addColumn<QString>("peedyMode");
    QTest::addColumn<QString>("mikuMode");
    QTest::addColumn<int>("pointSize");
    // Qt Test decodes these narrow literals as UTF-8 into QString columns, so the umlauts in the
    // rows below depend on this file's encoding.
    QTest::newRow("DEUTSCH") << "DEUTSCH" << "Deutsch" << 1031 << "{3A1FB761-A92B-11D1-B17B-0020AFED142E}"
                             << "{3A1FB760-A92B-11D1-B17B-0020AFED142E}" << 10;
    QTest::newRow("ENGLISCH: no engine mode") << "ENGLISCH" << "Englisch" << 1033 << QString() << QString() << 10;
    // Both characters share one mode here. In the other rows that have modes, the two ids differ
    // only in the last digit of the first group, 1 for Peedy and 0 for Miku, so a swap is easy to
    // overlook.
    QTest::newRow("Englisch_GB: one mode for both")
        << "Englisch_GB" << "EnglischGB" << 2057 << "{227A0E41-A92A-11D1-B17B-0020AFED142E}"
        << "{227A0E41-A92A-11D1-B17B-0020AFED142E}" << 10;
    QTest::newRow("Französisch") << "Französisch" << "Franzoesisch" << 1036
                                 << "{0879A4E1-A92C-11D1-B17B-0020AFED142E}"
                                 << "{0879A4E0-A92C-11D1-B17B-0020AFED142E}" << 10;
    QTest::newRow("Spanisch") << "Spanisch" << "Spanisch" << 3082 << "{2CE326E1-A935-11D1-B17B-0020AFED142E}"
                              << "{2CE326E0-A935-11D1-B17B-0020AFED142E}" << 10;
    QTest::newRow("Holländisch") << "Holländisch" << "Hollaendisch" << 1043
                                 << "{A0DDCA41-A92C-11D1-B17B-0020AFED142E}"
                                 << "{A0DDCA40-A92C-11D1-B17B-0020AFED142E}" << 10;
    QTest::newRow("Italienisch") << "Italienisch" << "Italienisch" << 1040
                                 << "{7EF71701-A92D-11D1-B17B-0020AFED142E}"
                                 << "{7EF71700-A92D-11D1-B17B-0020AFED142E}" << 10;
    QTest::newRow("Portugiesisch: smaller label")
        << "Portugiesisch" << "Portugiesisch" << 1046 << "{8AA08CA1-A1AE-11D3-9BC5-00A0C967A2D1}"
        << "{8AA08CA0-A1AE-11D3-9BC5-00A0C967A2D1}" << 8;
    QTest::newRow("Russisch") << "Russisch" << "Russisch" << 1049 << "{06377F81-D48E-11D1-B17B-0020AFED142E}"
                              << "{06377F80-D48E-11D1-B17B-0020AFED142E}" << 10;
}

// Each caption reaches its option, whose section and label lead back to the same row.
void TestSprachtabelle::switchTable()
{
    QFETCH(QString, caption);
    QFETCH(QString, section);
    QFETCH(int, languageId);
    QFETCH(QString, peedyMode);
    QFETCH(QString, mikuMode);
    QFETCH(int, pointSize);
    const SprachZeile *row = spracheFuer(caption);
    // The lookup returns a null pointer for an unknown caption. QVERIFY leaves the test at that
    // point, before the row is used.
    QVERIFY(row);
    QCOMPARE(row->languageId, languageId);
    QCOMPARE(row->peedyMode.toString(), peedyMode);
    QCOMPARE(row->mikuMode.toString(), mikuMode);
    QCOMPARE(row->labelPointSize, pointSize);
    const SprachoptionInfo &option = sprachoption(row->option);
    QCOMPARE(option.section.toString(), section);
    // The label must equal the caption the search began with, which fails if a row points to the
    // wrong option.
    QCOMPARE(option.label.toString(), caption);
}

void TestSprachtabelle::unknownCaptions_data()
{
    QTest::addColumn<QString>("caption");
    // Matching is exact: neither case nor a trailing blank is forgiven, and names from the option
    // list or the section column are not accepted in place of a caption.
    QTest::newRow("lower case") << "deutsch";
    QTest::newRow("option caption") << "Englisch (USA)";
    QTest::newRow("section name") << "Franzoesisch";
    QTest::newRow("trailing blank") << "DEUTSCH ";
    QTest::newRow("empty") << "";
}

void TestSprachtabelle::unknownCaptions()
{
    QFETCH(QString, caption);
    QVERIFY(!spracheFuer(caption));
}

// Runs without any application object, which is enough for plain table lookups. A test that needs
// an event loop would have to use another main macro.
QTEST_APPLESS_MAIN(TestSprachtabelle)
#include "tst_sprachtabelle.moc"
