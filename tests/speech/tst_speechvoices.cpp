// Language IDs and engine mode IDs to espeak-ng voices.
#include "platform/speech/speechvoices.h"

#include <QTest>

using namespace vk;

// Each row gives a language ID, a mode ID and the wish for a woman's voice, and names the voice
// expected from espeakVoiceFor().
class tst_SpeechVoices : public QObject
{
    Q_OBJECT

private slots:
    void mapping_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("female");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("espeakLanguage");
        QTest::addColumn<bool>("femaleVoice");

        // The two IDs differ in a single digit, the 1 or 0 that ends the first group, and choose
        // opposite voices.
        const QString peedyDe = u"{3A1FB761-A92B-11D1-B17B-0020AFED142E}"_qs;
        const QString mikuDe = u"{3A1FB760-A92B-11D1-B17B-0020AFED142E}"_qs;
        // Without a mode the female flag alone decides between man and woman.
        QTest::newRow("German, no mode, man") << 1031 << QString() << false << u"de"_qs << u"de"_qs << false;
        QTest::newRow("German, no mode, woman") << 1031 << QString() << true << u"de"_qs << u"de"_qs << true;
        // A mode that fits the language overrules the flag. This row and the next pass the flag
        // opposite to the expected voice, so ignoring the mode would fail.
        QTest::newRow("German, Peedy's mode") << 1031 << peedyDe << true << u"de"_qs << u"de"_qs << false;
        QTest::newRow("German, Miku's mode") << 1031 << mikuDe << false << u"de"_qs << u"de"_qs << true;
        // The hexadecimal letters of a mode ID are compared without regard to case.
        QTest::newRow("mode in lower case")
            << 1031 << mikuDe.toLower() << false << u"de"_qs << u"de"_qs << true;
        QTest::newRow("US English, no mode")
            << 1033 << QString() << false << u"en-us"_qs << u"en-us"_qs << false;
        // A mode of another language is ignored and the flag counts again. The next row shows it:
        // the same mode forces a woman's voice for German, but here the flag's man is kept.
        QTest::newRow("US English, German mode left over, woman")
            << 1033 << mikuDe << true << u"en-us"_qs << u"en-us"_qs << true;
        QTest::newRow("US English, German mode left over, man")
            << 1033 << mikuDe << false << u"en-us"_qs << u"en-us"_qs << false;
        // British English is chosen by language alone, with the name left empty. The mode is still
        // honoured: the flag asks for a woman and the result is a man.
        QTest::newRow("British, shared mode") << 2057 << u"{227A0E41-A92A-11D1-B17B-0020AFED142E}"_qs << true
                                              << QString() << u"en-gb"_qs << false;
        QTest::newRow("British, no mode, woman")
            << 2057 << QString() << true << QString() << u"en-gb"_qs << true;
        // From here to the Russian row the flag again contradicts the mode, so each result can
        // only come from the mode.
        QTest::newRow("French, Miku")
            << 1036 << u"{0879A4E0-A92C-11D1-B17B-0020AFED142E}"_qs << false << u"fr"_qs << u"fr"_qs << true;
        QTest::newRow("Spanish, Peedy")
            << 3082 << u"{2CE326E1-A935-11D1-B17B-0020AFED142E}"_qs << true << u"es"_qs << u"es"_qs << false;
        QTest::newRow("Dutch, Miku") << 1043 << u"{A0DDCA40-A92C-11D1-B17B-0020AFED142E}"_qs << false
                                     << u"nl"_qs << u"nl"_qs << true;
        QTest::newRow("Italian, Peedy")
            << 1040 << u"{7EF71701-A92D-11D1-B17B-0020AFED142E}"_qs << true << u"it"_qs << u"it"_qs << false;
        QTest::newRow("Portuguese, Miku")
            << 1046 << u"{8AA08CA0-A1AE-11D3-9BC5-00A0C967A2D1}"_qs << false << u"pt"_qs << u"pt"_qs << true;
        QTest::newRow("Russian, Peedy")
            << 1049 << u"{06377F81-D48E-11D1-B17B-0020AFED142E}"_qs << true << u"ru"_qs << u"ru"_qs << false;
        // An ID that matches nothing acts like no mode: the language comes from its ID and the
        // voice from the flag.
        QTest::newRow("unknown mode")
            << 1036 << u"{00000000-0000-0000-0000-000000000000}"_qs << true << u"fr"_qs << u"fr"_qs << true;
        QTest::newRow("unknown language") << 1234 << QString() << false << u"de"_qs << u"de"_qs << false;
        // The language falls back to German, and the German mode still applies: the flag says man,
        // the mode makes it a woman.
        QTest::newRow("unknown language, German mode")
            << 0 << mikuDe << false << u"de"_qs << u"de"_qs << true;
    }

    void mapping()
    {
        QFETCH(int, language);
        QFETCH(QString, mode);
        QFETCH(bool, female);
        QFETCH(QString, name);
        QFETCH(QString, espeakLanguage);
        QFETCH(bool, femaleVoice);
        const EspeakVoice v = espeakVoiceFor({language, mode, female});
        // The British rows expect QString(), which compares equal to any empty string, so a null
        // and an empty name both pass.
        QCOMPARE(QString::fromLatin1(v.name), name);
        QCOMPARE(QString::fromLatin1(v.language), espeakLanguage);
        QCOMPARE(v.female, femaleVoice);
    }
};

QTEST_GUILESS_MAIN(tst_SpeechVoices)
#include "tst_speechvoices.moc"
