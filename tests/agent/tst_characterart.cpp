// Character files and art: both files load, name every animation the program plays, and each
// animation visibly moves the figure in its own way. With VORKANO_ART_DIR set, the frames are also
// written there as PNG contact sheets for a look by eye.

#include "platform/agent/agenterror.h"
#include "platform/agent/agentsound.h"
#include "platform/agent/characterart.h"
#include "platform/agent/characterdefinition.h"

#include <QPainter>
#include <QtTest>

using namespace vk;

namespace
{
// "announce" and "Announce" are both listed because the lookup has to work for either spelling.
// files() looks up each entry as it stands, while animationsAreVisibleAndDistinct() first drops
// names that differ only in case, since an animation compared with itself would show no difference
// and fail.
const QStringList kProgramAnimations = {"Pleased",     "announce",     "Announce",  "Blink",   "Read",
                                        "Write",       "WriteReturn",  "Suggest",   "LookUp",  "GetAttention",
                                        "GestureLeft", "GestureRight", "GestureUp", "Explain", "Idle1_4",
                                        "idle2_2",     "Alert",        "Greet"};

QString charFile(const QString &name)
{
    // SOURCE_DIR has to be a macro for a string literal: it is joined with the path at compile
    // time, so a variable would not build here.
    return QStringLiteral(SOURCE_DIR "/resources/characters/") + name;
}

// Counts the pixels whose alpha or grey value differs by more than 40 of 255, so soft changes
// along an edge do not count: alpha 0 against 40 is equal, 0 against 41 is not. A change of hue
// with the same grey is not seen either. The loops run over the size of a, so b must be at least
// as large.
int differingPixels(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (qAbs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) > 40 ||
                qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 40)
                ++n;
    return n;
}
} // namespace

// The tests follow the path a character takes through the program: a file or a JSON text becomes a
// CharacterDefinition, a name finds an animation in it, poseAt() turns a time into a pose, and
// CharacterArt::render() turns the pose into an image. Each test loads its own definition, so they
// share no state and can run singly.
class TestCharacterArt : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a test with the data function of the same name plus "_data", so the other
    // tests over both files have small wrappers that call this one. A row added here therefore
    // runs through all three tests.
    void files_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("female");
        QTest::newRow("peedy") << "peedy.acs" << 160 << 128 << false;
        QTest::newRow("miku") << "Miku.acs" << 128 << 256 << true;
    }
    void files()
    {
        QFETCH(QString, file);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, female);
        const CharacterDefinition def = CharacterDefinition::load(charFile(file));
        QCOMPARE(def.width, width);
        QCOMPARE(def.height, height);
        QCOMPARE(def.female, female);
        for (const QString &name : kProgramAnimations) {
            const CharacterAnimation *a = def.animation(name);
            // The check leaves the test function when it fails, so the duration below is never
            // asked of a null pointer.
            QVERIFY2(a, qPrintable(name));
            QVERIFY(a->duration() >= 300);
        }
        // An unknown name must give a null pointer and not some fallback animation, or the check
        // for the names above would prove nothing.
        QVERIFY(!def.animation(QStringLiteral("Dance")));
    }

    // Every animation moves the figure, and no two animations look alike.
    void animationsAreVisibleAndDistinct_data() { files_data(); }
    void animationsAreVisibleAndDistinct()
    {
        QFETCH(QString, file);
        const CharacterDefinition def = CharacterDefinition::load(charFile(file));
        // The default pose is the figure at rest. Every frame below is measured against this one
        // image.
        const QImage idle = CharacterArt::render(def, CharacterPose());
        // The figure covers a fair part of its box.
        int opaque = 0;
        for (int y = 0; y < idle.height(); ++y)
            for (int x = 0; x < idle.width(); ++x)
                opaque += qAlpha(idle.pixel(x, y)) > 128;
        // For peedy at 160 x 128 that is more than 3413 opaque pixels. An empty or nearly empty
        // drawing stops here.
        QVERIFY2(opaque > idle.width() * idle.height() / 6, qPrintable(QString::number(opaque)));

        QHash<QString, QList<QImage>> frames;
        QStringList names;
        // The first spelling wins: "announce" stays and "Announce" is skipped, which leaves 17 of
        // the 18 names.
        for (const QString &n : kProgramAnimations)
            if (!names.contains(n, Qt::CaseInsensitive))
                names << n;
        for (const QString &name : names) {
            const CharacterAnimation *a = def.animation(name);
            int maxDiff = 0;
            // The samples lie inside the animation and leave out both ends, where a figure may
            // simply stand at rest. An animation of 1000 ms is looked at after 200, 400, 600 and
            // 800 ms.
            for (double f : {0.2, 0.4, 0.6, 0.8}) {
                const QImage img = CharacterArt::render(def, a->poseAt(int(a->duration() * f)));
                frames[name] << img;
                maxDiff = qMax(maxDiff, differingPixels(idle, img));
            }
            // The largest of the four differences counts, so an animation may pass through the
            // rest pose at some of the moments as long as one of them shows a clear change.
            QVERIFY2(maxDiff > 60, qPrintable(QStringLiteral("%1: %2").arg(name).arg(maxDiff)));
        }
        for (int i = 0; i < names.size(); ++i)
            for (int j = i + 1; j < names.size(); ++j) {
                int diff = 0;
                // Frames are compared at the same share of each animation's own duration, so the
                // same movement played slower still counts as the same. One moment with more than
                // 30 differing pixels tells a pair apart.
                for (int k = 0; k < 4; ++k)
                    diff = qMax(diff, differingPixels(frames[names[i]][k], frames[names[j]][k]));
                QVERIFY2(diff > 30, qPrintable(names[i] + " ~ " + names[j]));
            }

        const QString dir = qEnvironmentVariable("VORKANO_ART_DIR");
        // Without the variable the test ends here with all its checks done. The folder has to
        // exist already, because saving an image creates none.
        if (dir.isEmpty())
            return;
        // Contact sheet: idle, speaking, then each animation at four moments, at twice the size.
        const int s = 2, cols = 8;
        QList<QPair<QString, QImage>> cells;
        cells << qMakePair(QStringLiteral("idle"), idle);
        CharacterPose talk;
        talk[PoseField::Mouth] = 0.8;
        cells << qMakePair(QStringLiteral("speaking"), CharacterArt::render(def, talk));
        CharacterPose blink;
        blink[PoseField::Eyes] = 1;
        cells << qMakePair(QStringLiteral("eyes shut"), CharacterArt::render(def, blink));
        // Of the four stored frames only those at 40% and 60% go on the sheet, two cells for each
        // name.
        for (const QString &name : names)
            for (int k = 1; k < 3; ++k)
                cells << qMakePair(name, frames[name][k]);
        // Rounds up so that a last row that is not full still gets its space: 3 + 17 * 2 = 37
        // cells give (37 + 7) / 8 = 5 rows. The 16 pixels added to each row below hold the
        // caption.
        const int rows = (int(cells.size()) + cols - 1) / cols;
        QImage sheet(cols * def.width * s, rows * (def.height * s + 16), QImage::Format_ARGB32);
        sheet.fill(QColor(200, 215, 235));
        QPainter p(&sheet);
        for (int i = 0; i < cells.size(); ++i) {
            const QRect r((i % cols) * def.width * s, (i / cols) * (def.height * s + 16), def.width * s,
                          def.height * s);
            p.drawImage(r, cells[i].second.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            p.drawText(QRect(r.left(), r.bottom(), r.width(), 16), Qt::AlignCenter, cells[i].first);
        }
        // The painter has to let go of the image before it is saved.
        p.end();
        sheet.save(dir + "/" + QFileInfo(file).baseName() + "_sheet.png");
        // These two are drawn by the renderer at three times the size, not enlarged afterwards
        // like the cells of the sheet, so they show the art's real detail.
        CharacterArt::render(def, CharacterPose(), QSize(def.width * 3, def.height * 3))
            .save(dir + "/" + QFileInfo(file).baseName() + "_idle.png");
        CharacterArt::render(def, talk, QSize(def.width * 3, def.height * 3))
            .save(dir + "/" + QFileInfo(file).baseName() + "_talk.png");
    }

    // Every sound a character file names is one we can make: short, audible, not clipped.
    void soundsOfTheFiles_data() { files_data(); }
    void soundsOfTheFiles()
    {
        QFETCH(QString, file);
        const CharacterDefinition def = CharacterDefinition::load(charFile(file));
        int named = 0;
        // Goes through all animations of the file, also those that are not in kProgramAnimations.
        for (const CharacterAnimation &a : def.animations) {
            if (a.sound.isEmpty())
                continue;
            ++named;
            const QByteArray pcm = AgentSound::synthesize(a.sound);
            QVERIFY2(!pcm.isEmpty(), qPrintable(a.sound));
            // The sound is 16-bit samples, two bytes each, so half the byte count is compared with
            // the samples of one second.
            const int samples = int(pcm.size() / 2);
            QVERIFY(samples < AgentSound::SampleRate); // under a second
            const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
            int peak = 0;
            // Widening to int before qAbs matters: the absolute value of -32768 does not fit into
            // 16 bits.
            for (int i = 0; i < samples; ++i)
                peak = qMax(peak, qAbs(int(s[i])));
            QVERIFY2(peak > 3000 && peak < 32000, qPrintable(a.sound));
        }
        // Counts animations that name a sound, not different sounds; one used twice counts twice.
        // It also keeps the loop from passing because it found nothing to check.
        QVERIFY(named >= 4);
        QVERIFY(AgentSound::synthesize(QStringLiteral("trumpet")).isEmpty());
    }

    void brokenFiles_data()
    {
        // The test sees only the error number and the file name, not which rule was broken. A row
        // should therefore be complete apart from its one mistake, as "bad size" is with its valid
        // animation, or it could pass for another reason.
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("not json") << QByteArray("hello");
        QTest::newRow("wrong format") << QByteArray(R"({"format":"x"})");
        QTest::newRow("no animations")
            << QByteArray(R"({"format":"Vorkano character 1","name":"A","art":"parrot","width":10,)"
                          R"("height":10,"female":false})");
        QTest::newRow("bad size") << QByteArray(
            R"({"format":"Vorkano character 1","name":"A","art":"parrot","width":0,)"
            R"("height":10,"female":false,"animations":{"X":{"frames":[{"ms":0}]}}})");
        QTest::newRow("unknown art") << QByteArray(
            R"({"format":"Vorkano character 1","name":"A","art":"cat","width":10,)"
            R"("height":10,"female":false,"animations":{"X":{"frames":[{"ms":0}]}}})");
        QTest::newRow("unknown pose field")
            << QByteArray(R"({"format":"Vorkano character 1","name":"A","art":"parrot","width":10,)"
                          R"("height":10,"female":false,"animations":{"X":{"frames":[{"ms":0,"nose":1}]}}})");
        QTest::newRow("time going back") << QByteArray(
            R"({"format":"Vorkano character 1","name":"A","art":"parrot","width":10,)"
            R"("height":10,"female":false,"animations":{"X":{"frames":[{"ms":50},{"ms":10}]}}})");
    }
    void brokenFiles()
    {
        QFETCH(QByteArray, data);
        try {
            CharacterDefinition::parse(data, QStringLiteral("test.acs"));
            // Reached only when parse() accepted the data; a broken file must end in an
            // AgentError.
            QFAIL("no error");
        } catch (const AgentError &e) {
            QCOMPARE(e.number, int(AgentError::CharacterFileInvalid));
            QVERIFY(e.description.contains(QLatin1String("test.acs")));
        }
    }

    void keyframesInterpolate()
    {
        // armR is 0 at the start, 1 after 100 ms and left out of the last frame, so the arm goes
        // up and has to be down again at the end. The bell appears in the middle frame and is
        // taken away by the empty prop in the last.
        const CharacterDefinition def = CharacterDefinition::parse(
            R"({"format":"Vorkano character 1","name":"A","art":"parrot","width":10,"height":10,)"
            R"("female":false,"animations":{"Wave":{"frames":[{"ms":0},{"ms":100,"armR":1,"prop":"bell"},)"
            R"({"ms":200,"prop":""}]}}})",
            QStringLiteral("a.acs"));
        const CharacterAnimation *a = def.animation(QStringLiteral("wave"));
        QVERIFY(a);
        // The duration is the time of the last frame, not the sum of the frame times, which would
        // be 300.
        QCOMPARE(a->duration(), 200);
        QCOMPARE(a->poseAt(0)[PoseField::ArmR], 0.0);
        QCOMPARE(a->poseAt(50)[PoseField::ArmR], 0.5);
        QCOMPARE(a->poseAt(100)[PoseField::ArmR], 1.0);
        QCOMPARE(a->poseAt(100).prop, QStringLiteral("bell"));
        // Halfway between the frame with the bell and the one without it, the prop is partly
        // there: it fades and does not vanish at once.
        QVERIFY(a->poseAt(150).propAmount > 0 && a->poseAt(150).propAmount < 1);
        // A time past the end is allowed and must not leave the arm raised.
        QCOMPARE(a->poseAt(500)[PoseField::ArmR], 0.0);
    }
};

QTEST_MAIN(TestCharacterArt)
#include "tst_characterart.moc"
