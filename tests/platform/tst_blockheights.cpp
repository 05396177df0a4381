// The field's per-paragraph heights and line counts against plain sums over a list, after edits that
// grow, shrink and change paragraphs across the runs the sums are kept for.

#include <QtTest>

#include "platform/field/blockheights.h"

#include <vector>

using vk::BlockHeights;

namespace
{
struct Model {
    std::vector<double> height;
    std::vector<int> lines;
    std::vector<bool> laidOut;
};

// Heights of whole and half pixels, no two runs of 256 alike.
std::vector<double> heightsFrom(int first, int count)
{
    std::vector<double> v;
    for (int i = first; i < first + count; ++i)
        v.push_back(10 + (i * 7) % 23 + ((i % 3) == 0 ? 0.5 : 0));
    return v;
}
std::vector<int> linesFrom(int first, int count)
{
    std::vector<int> v;
    for (int i = first; i < first + count; ++i)
        v.push_back(1 + (i * 5) % 4);
    return v;
}

void apply(BlockHeights &h, Model &m, int first, int oldCount, int newCount, int seed)
{
    const std::vector<double> hs = heightsFrom(seed, newCount);
    const std::vector<int> ls = linesFrom(seed, newCount);
    h.replace(first, oldCount, hs, ls);
    m.height.erase(m.height.begin() + first, m.height.begin() + first + oldCount);
    m.lines.erase(m.lines.begin() + first, m.lines.begin() + first + oldCount);
    m.height.insert(m.height.begin() + first, hs.begin(), hs.end());
    m.lines.insert(m.lines.begin() + first, ls.begin(), ls.end());
    m.laidOut.erase(m.laidOut.begin() + first, m.laidOut.begin() + first + oldCount);
    m.laidOut.insert(m.laidOut.begin() + first, size_t(newCount), false);
}

// Every paragraph's top, the paragraph at its top and just above it, the line sums and the totals.
void compare(const BlockHeights &h, const Model &m, double origin)
{
    QCOMPARE(h.count(), int(m.height.size()));
    double y = origin;
    qint64 lines = 0;
    for (int n = 0; n < int(m.height.size()); ++n) {
        QCOMPARE(h.height(n), m.height[size_t(n)]);
        QCOMPARE(h.lines(n), m.lines[size_t(n)]);
        QVERIFY2(h.laidOut(n) == m.laidOut[size_t(n)], qPrintable(QStringLiteral("laid out: %1").arg(n)));
        QVERIFY2(qAbs(h.top(n, origin) - y) < 1e-6, qPrintable(QStringLiteral("top of %1").arg(n)));
        QCOMPARE(h.linesBefore(n), lines);
        // A paragraph's top belongs to it (the heights are whole and half pixels: the sums are exact).
        QCOMPARE(h.at(y, origin), n);
        QCOMPARE(h.at(y + 0.25, origin), n);
        if (n > 0)
            QCOMPARE(h.at(y - 0.25, origin), n - 1);
        y += m.height[size_t(n)];
        lines += m.lines[size_t(n)];
    }
    QVERIFY(qAbs(h.total() - (y - origin)) < 1e-6);
    QCOMPARE(h.totalLines(), lines);
    if (!m.height.empty()) {
        QCOMPARE(h.at(origin - 100, origin), 0);
        QCOMPARE(h.at(y + 100, origin), int(m.height.size()) - 1);
    }
}
} // namespace

class TestBlockHeights : public QObject
{
    Q_OBJECT
private slots:
    void emptyHasNoParagraph()
    {
        BlockHeights h;
        QCOMPARE(h.at(0), -1);
        QCOMPARE(h.at(50, 4), -1);
        QCOMPARE(h.total(), 0.0);
        QCOMPARE(h.top(0, 4), 4.0);
    }

    void editsFollowPlainSums_data()
    {
        QTest::addColumn<int>("start");    // paragraphs of the document at first
        QTest::addColumn<int>("first");    // where the edit starts
        QTest::addColumn<int>("oldCount"); // paragraphs it replaces
        QTest::addColumn<int>("newCount"); // paragraphs it puts there
        QTest::addColumn<double>("origin");
        QTest::newRow("one paragraph") << 1 << 0 << 1 << 1 << 0.0;
        QTest::newRow("same count inside a run") << 600 << 10 << 3 << 3 << 4.0;
        QTest::newRow("same count across a run's end") << 600 << 250 << 10 << 10 << 4.0;
        QTest::newRow("Return: one becomes two, runs after it shift") << 600 << 100 << 1 << 2 << 4.0;
        QTest::newRow("Backspace: two become one at a run's edge") << 600 << 255 << 2 << 1 << 4.0;
        QTest::newRow("paste: many into a run") << 300 << 200 << 1 << 500 << 4.0;
        QTest::newRow("cut: runs removed") << 1000 << 100 << 700 << 1 << 4.0;
        QTest::newRow("last paragraph grows to a new run") << 256 << 255 << 1 << 2 << 0.0;
        QTest::newRow("whole document anew, fewer") << 800 << 0 << 800 << 300 << 4.0;
        QTest::newRow("whole document anew, more") << 3 << 0 << 3 << 1000 << 12.5;
    }
    void editsFollowPlainSums()
    {
        QFETCH(int, start);
        QFETCH(int, first);
        QFETCH(int, oldCount);
        QFETCH(int, newCount);
        QFETCH(double, origin);
        BlockHeights h;
        Model m;
        apply(h, m, 0, 0, start, 0);
        // Paragraphs laid out before the edit stay so where the edit does not reach them.
        for (int n = 0; n < start; n += 7) {
            h.setLaidOut(n, true);
            m.laidOut[size_t(n)] = true;
        }
        compare(h, m, origin);
        apply(h, m, first, oldCount, newCount, 1000);
        compare(h, m, origin);
        // A paragraph laid out after the edit, one in each run touched.
        for (int n = first; n < qMin(h.count(), first + newCount + 300); n += 97) {
            h.set(n, 3.25 * (n % 11 + 1), n % 5 + 1);
            m.height[size_t(n)] = 3.25 * (n % 11 + 1);
            m.lines[size_t(n)] = n % 5 + 1;
        }
        compare(h, m, origin);
    }
};

QTEST_GUILESS_MAIN(TestBlockHeights)
#include "tst_blockheights.moc"
