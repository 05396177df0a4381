// The speech-tag parser, the reading of addresses and the mapping of tag values onto espeak-ng.
#include "platform/speech/speechtags.h"

#include <QTest>

using namespace vk;

namespace
{
// One line per segment: text, where it starts, the state it is spoken with.
QStringList describe(const ParsedSpeech &p)
{
    QStringList out;
    for (const SpeechSegment &s : p.segments) {
        // Writes the text in brackets so leading and trailing blanks show in a failed comparison:
        // a blank spoken at a new speed becomes [ ]@4 spd=200. The position counts characters of
        // the display text, not of the tagged input.
        QString line = u"[%1]@%2"_qs.arg(s.text).arg(s.position);
        // A negative number means that no tag has set the value. It is left out, so a segment
        // without settings reads as just [Text]@0.
        if (s.state.pitchHz >= 0)
            line += u" pit=%1"_qs.arg(s.state.pitchHz);
        if (s.state.wordsPerMinute >= 0)
            line += u" spd=%1"_qs.arg(s.state.wordsPerMinute);
        if (s.state.volume >= 0)
            line += u" vol=%1"_qs.arg(s.state.volume);
        // Only the styles and contexts that differ from the default are written. Chr="Normal" and
        // Ctx="Unknown" therefore leave no trace in the expected strings.
        if (s.state.style == SpeechStyle::Monotone)
            line += u" monotone"_qs;
        if (s.state.style == SpeechStyle::Whisper)
            line += u" whisper"_qs;
        if (s.state.context == SpeechContext::Address)
            line += u" address"_qs;
        if (s.state.context == SpeechContext::Email)
            line += u" email"_qs;
        // Emphasis is a field of the segment, not of its state: it belongs to one word, while the
        // state holds until another tag changes it.
        if (s.emphasis)
            line += u" emp"_qs;
        out << line;
    }
    return out;
}
} // namespace

// Three table-driven tests: Qt Test runs each slot once per row of the _data slot with the same
// name, so the two names must stay paired.
class tst_SpeechTags : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("tagged");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QStringList>("segments");

        // Each tag has its own closing backslash, so two tags in a row meet in a double one. All
        // five stand before the first letter and together give one segment.
        QTest::newRow("voice prefix")
            << u"\\pit=85\\\\spd=130\\\\Chr=\"Normal\"\\\\Ctx=\"Unknown\"\\\\vol=65535\\Hallo Welt"_qs
            << u"Hallo Welt"_qs << QStringList{u"[Hallo Welt]@0 pit=85 spd=130 vol=65535"_qs};
        // The blank in front of the tag already separates the words, so none is added: "Vorher "
        // is 7 characters long and the next segment starts at 7.
        QTest::newRow("text around a tag") << u"Vorher \\spd=200\\nachher"_qs << u"Vorher nachher"_qs
                                           << QStringList{u"[Vorher ]@0"_qs, u"[nachher]@7 spd=200"_qs};
        QTest::newRow("monotone, address") << u"\\Chr=\"Monotone\"\\\\Ctx=\"Address\"\\Text"_qs << u"Text"_qs
                                           << QStringList{u"[Text]@0 monotone address"_qs};
        QTest::newRow("whisper, email, quiet")
            << u"\\Chr=\"Whisper\"\\\\Ctx=\"Email\"\\\\vol=1\\Text"_qs << u"Text"_qs
            << QStringList{u"[Text]@0 vol=1 whisper email"_qs};
        QTest::newRow("names and values in any case, unquoted")
            << u"\\PIT=100\\\\chr=WHISPER\\\\Ctx=email\\x"_qs << u"x"_qs
            << QStringList{u"[x]@0 pit=100 whisper email"_qs};
        QTest::newRow("later tag wins") << u"\\spd=100\\a \\spd=150\\b"_qs << u"a b"_qs
                                        << QStringList{u"[a ]@0 spd=100"_qs, u"[b]@2 spd=150"_qs};
        // A new segment begins only where the state really changes. Repeating the speed in force
        // leaves the text in one piece.
        QTest::newRow("tag that changes nothing")
            << u"\\spd=100\\a \\spd=100\\b"_qs << u"a b"_qs << QStringList{u"[a b]@0 spd=100"_qs};
        // A number that is too large is limited to 65535. It is not dropped like the unusable
        // values further down.
        QTest::newRow("volume above range")
            << u"\\vol=99999\\a"_qs << u"a"_qs << QStringList{u"[a]@0 vol=65535"_qs};

        // Emphasis lasts for one word: 8 characters come before it, the word has 8 itself, and
        // plain speech resumes at 16.
        QTest::newRow("emphasis before a word")
            << u"Bis zum \\emp\\nächsten Mal!"_qs << u"Bis zum nächsten Mal!"_qs
            << QStringList{u"[Bis zum ]@0"_qs, u"[nächsten]@8 emp"_qs, u"[ Mal!]@16"_qs};
        // The stress waits across the blank for the next word and takes the punctuation attached
        // to it. 10 characters and the second blank put "Angst!" at 11, and its 6 characters end
        // at 17. The trailing blanks keep the speed but lose the stress.
        QTest::newRow("emphasis before a blank")
            << u"\\spd=115\\Und keine \\emp\\ Angst!     "_qs << u"Und keine  Angst!     "_qs
            << QStringList{u"[Und keine  ]@0 spd=115"_qs, u"[Angst!]@11 spd=115 emp"_qs,
                           u"[     ]@17 spd=115"_qs};
        // A tag directly between two words stands for a gap, so a blank is put into the display
        // text. It belongs to the unstressed part: 5 letters and the blank put "Morgen." at 6.
        QTest::newRow("emphasis after a word") << u"guten\\emp\\Morgen."_qs << u"guten Morgen."_qs
                                               << QStringList{u"[guten ]@0"_qs, u"[Morgen.]@6 emp"_qs};
        QTest::newRow("greeting") << u"Einen wunderschönen guten\\emp\\Morgen."_qs
                                  << u"Einen wunderschönen guten Morgen."_qs
                                  << QStringList{u"[Einen wunderschönen guten ]@0"_qs,
                                                 u"[Morgen.]@26 emp"_qs};
        // With a speed tag the added blank falls behind the change, so it starts the new segment
        // at 4 and is already spoken at 200.
        QTest::newRow("speed between two words") << u"eins\\spd=200\\zwei"_qs << u"eins zwei"_qs
                                                 << QStringList{u"[eins]@0"_qs, u"[ zwei]@4 spd=200"_qs};
        // Even a tag whose value is thrown away keeps the words apart. The state stays as it was,
        // so there is still one segment.
        QTest::newRow("dropped tag between two words")
            << u"eins\\pit=x\\zwei"_qs << u"eins zwei"_qs << QStringList{u"[eins zwei]@0"_qs};
        // Two tags add one blank, not two. It follows the speed change but carries no stress,
        // which makes it a segment of its own at 4 before the stressed word at 5.
        QTest::newRow("two tags between two words")
            << u"eins\\spd=200\\\\emp\\zwei"_qs << u"eins zwei"_qs
            << QStringList{u"[eins]@0"_qs, u"[ ]@4 spd=200"_qs, u"[zwei]@5 spd=200 emp"_qs};
        QTest::newRow("tag before a blank adds none")
            << u"eins\\emp\\ zwei"_qs << u"eins zwei"_qs << QStringList{u"[eins ]@0"_qs, u"[zwei]@5 emp"_qs};
        // With no word left to stress, the tag disappears without adding a blank or an empty
        // segment.
        QTest::newRow("emphasis at the end")
            << u"Ende\\emp\\"_qs << u"Ende"_qs << QStringList{u"[Ende]@0"_qs};
        // The stress ends with its word at 4, so the blank added for the speed tag is not
        // stressed.
        QTest::newRow("tag behind the stressed word")
            << u"\\emp\\Wort\\spd=200\\weiter"_qs << u"Wort weiter"_qs
            << QStringList{u"[Wort]@0 emp"_qs, u"[ weiter]@4 spd=200"_qs};

        // In this group a known tag with a missing or unusable value still vanishes from the
        // display text but sets nothing.
        QTest::newRow("empty pitch") << u"\\pit=\\Text"_qs << u"Text"_qs << QStringList{u"[Text]@0"_qs};
        QTest::newRow("pitch not a number")
            << u"\\pit=abc\\Text"_qs << u"Text"_qs << QStringList{u"[Text]@0"_qs};
        QTest::newRow("speed zero") << u"\\spd=0\\Text"_qs << u"Text"_qs << QStringList{u"[Text]@0"_qs};
        QTest::newRow("unknown style")
            << u"\\Chr=\"Loud\"\\Text"_qs << u"Text"_qs << QStringList{u"[Text]@0"_qs};
        QTest::newRow("tag without value") << u"\\pit\\Text"_qs << u"Text"_qs << QStringList{u"[Text]@0"_qs};
        // A known tag that is never closed is removed up to the next blank or the end, and its
        // value is not applied. The blank stays, hence " Hallo".
        QTest::newRow("unclosed at the end")
            << u"Ende \\spd=12"_qs << u"Ende "_qs << QStringList{u"[Ende ]@0"_qs};
        QTest::newRow("unclosed before text")
            << u"\\spd=12 Hallo"_qs << u" Hallo"_qs << QStringList{u"[ Hallo]@0"_qs};
        QTest::newRow("unclosed emphasis") << u"\\emp Wort"_qs << u" Wort"_qs << QStringList{u"[ Wort]@0"_qs};
        // An open quote does not swallow the rest of the text: the tag still ends at the blank.
        QTest::newRow("unclosed quote")
            << u"\\Chr=\"Whisper Hallo"_qs << u" Hallo"_qs << QStringList{u"[ Hallo]@0"_qs};

        // Backslashes that begin no known tag are ordinary text and must come through unchanged,
        // or file paths would lose parts.
        QTest::newRow("path") << u"C:\\Daten\\Brief.txt"_qs << u"C:\\Daten\\Brief.txt"_qs
                              << QStringList{u"[C:\\Daten\\Brief.txt]@0"_qs};
        QTest::newRow("unknown tag is text")
            << u"\\foo\\ bar"_qs << u"\\foo\\ bar"_qs << QStringList{u"[\\foo\\ bar]@0"_qs};
        QTest::newRow("tag name as a word prefix") << u"\\empty\\ \\spdx=1\\"_qs << u"\\empty\\ \\spdx=1\\"_qs
                                                   << QStringList{u"[\\empty\\ \\spdx=1\\]@0"_qs};
        QTest::newRow("lone backslashes")
            << u"a \\ b\\\\c \\"_qs << u"a \\ b\\\\c \\"_qs << QStringList{u"[a \\ b\\\\c \\]@0"_qs};
        QTest::newRow("empty") << QString() << QString() << QStringList();
        // Without any text there are no segments at all, not one empty segment that carries the
        // settings.
        QTest::newRow("tags only") << u"\\pit=85\\\\emp\\"_qs << QString() << QStringList();
    }

    void parse()
    {
        QFETCH(QString, tagged);
        QFETCH(QString, display);
        QFETCH(QStringList, segments);
        const ParsedSpeech p = parseSpeechTags(tagged);
        QCOMPARE(p.displayText, display);
        QCOMPARE(describe(p), segments);
        // Segments cover the display text exactly, so word positions map straight into it.
        QString joined;
        // The position must equal the length joined so far, so a gap or an overlap fails at the
        // segment where it begins. For "eins zwei" with a tag between the words the positions are
        // 0 and 4.
        for (const SpeechSegment &s : p.segments) {
            QCOMPARE(s.position, joined.size());
            joined += s.text;
        }
        QCOMPARE(joined, display);
    }

    void spokenText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("spoken");

        // The context goes through the table as an int and is turned back into the enum in
        // spokenText().
        const int unknown = int(SpeechContext::Unknown), email = int(SpeechContext::Email),
                  address = int(SpeechContext::Address);
        // Without a context even a complete e-mail address is left as written.
        QTest::newRow("ordinary text")
            << u"Mail an max@web.de."_qs << unknown << u"de"_qs << u"Mail an max@web.de."_qs;
        // The dots inside the address are read out, but the one that ends the sentence stays
        // punctuation.
        QTest::newRow("e-mail, German") << u"Mail an max.muster@web.de."_qs << email << u"de"_qs
                                        << u"Mail an max Punkt muster ät web Punkt de."_qs;
        QTest::newRow("e-mail, English")
            << u"(x_y@mail.com)"_qs << email << u"en-us"_qs << u"(x underscore y at mail dot com)"_qs;
        QTest::newRow("e-mail, French") << u"a@b.fr"_qs << email << u"fr"_qs << u"a arobase b point fr"_qs;
        // A language without words of its own here gets the English ones, "at" and "dot".
        QTest::newRow("e-mail, other language") << u"a@b.fi"_qs << email << u"fi"_qs << u"a at b dot fi"_qs;
        // The e-mail context touches addresses only: neither the full stops nor the dot in 3.5
        // becomes a word.
        QTest::newRow("e-mail context, sentences")
            << u"Das ist gut. Ja, 3.5 Punkte."_qs << email << u"de"_qs << u"Das ist gut. Ja, 3.5 Punkte."_qs;
        QTest::newRow("web address") << u"Siehe www.example.com/seite."_qs << address << u"de"_qs
                                     << u"Siehe www Punkt example Punkt com Schrägstrich seite."_qs;
        QTest::newRow("path") << u"C:\\Daten\\Brief.txt"_qs << address << u"de"_qs
                              << u"C Doppelpunkt Backslash Daten Backslash Brief Punkt txt"_qs;
        // The digits of a phone number are separated so that they are read one by one. The house
        // number in the next row stays a whole 12.
        QTest::newRow("phone number")
            << u"Tel. 0221/123456"_qs << address << u"de"_qs << u"Tel. 0 2 2 1 Schrägstrich 1 2 3 4 5 6"_qs;
        QTest::newRow("street") << u"Hauptstraße 12, Köln"_qs << address << u"de"_qs
                                << u"Hauptstraße 12, Köln"_qs;
    }

    void spokenText()
    {
        QFETCH(QString, text);
        QFETCH(int, context);
        QFETCH(QString, language);
        QFETCH(QString, spoken);
        const SpokenText s = spokenTextFor(text, SpeechContext(context), language);
        // simplified() folds runs of blanks and trims the ends, so the table does not fix how many
        // blanks surround an inserted word.
        QCOMPARE(s.text.simplified(), spoken);
        // Every spoken character points back into the source, in order.
        if (s.text == text)
            QVERIFY(s.source.isEmpty() || s.source.size() == s.text.size());
        else
            QCOMPARE(s.source.size(), s.text.size());
        for (int i = 0; i < s.text.size(); ++i) {
            QVERIFY(s.sourceIndex(i) >= 0 && s.sourceIndex(i) < text.size());
            if (i > 0)
                QVERIFY(s.sourceIndex(i) >= s.sourceIndex(i - 1));
        }
    }

    void espeakVolume_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("full") << 65535 << 100;
        // 32768 * 100 / 65535 is just above 50. The lowest value, 1, gives about 0.0015 and so
        // ends up at 0.
        QTest::newRow("half") << 32768 << 50;
        QTest::newRow("lowest") << 1 << 0;
    }

    void espeakVolume()
    {
        QFETCH(int, value);
        QFETCH(int, expected);
        QCOMPARE(espeakVolumeFor(value), expected);
    }
};

QTEST_GUILESS_MAIN(tst_SpeechTags)
#include "tst_speechtags.moc"
