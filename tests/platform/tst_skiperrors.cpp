/*
 * Checks that skipOnError swallows a failure thrown by the statement it is given and reports it as
 * a debug message in a logging category. A message handler installed before each test collects the
 * messages in a list, and the previous handler returns afterwards. One test switches the category
 * on and examines the message, the other leaves it off and expects none.
 */
#include <QLoggingCategory>
#include <QtTest>
#include <functional>

#include "platform/agent/agenterror.h"
#include "platform/invalidvalueerror.h"
#include "platform/keystate.h"
#include "platform/skiperrors.h"

using namespace vk;

namespace
{
struct Line {
    QtMsgType type;
    QString category;
    QString text;
};
// Qt takes the message handler as a plain function pointer, which can carry no state, so the
// collected lines and the previous handler live at file level.
QList<Line> g_lines;
QtMessageHandler g_previous = nullptr;

void record(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_lines.append({type, QString::fromLatin1(context.category), text});
}
} // namespace

class TestSkipErrors : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void skipIsLoggedWhereItHappened_data();
    void skipIsLoggedWhereItHappened();
    void quietUnlessSwitchedOn();
};

void TestSkipErrors::init()
{
    g_lines.clear();
    g_previous = qInstallMessageHandler(record);
}

void TestSkipErrors::cleanup()
{
    qInstallMessageHandler(g_previous);
    // Filter rules hold for the whole process, so a rule left in place would let the next test log
    // as well.
    QLoggingCategory::setFilterRules(QString());
}

void TestSkipErrors::skipIsLoggedWhereItHappened_data()
{
    QTest::addColumn<std::function<void()>>("statement");
    QTest::addColumn<QString>("expected"); // empty: nothing is skipped, nothing logged
    QTest::newRow("character server") << std::function<void()>([] {
        throw AgentError(AgentError::AnimationNotFound,
                         QStringLiteral("Peedy hat keine Animation \"Grüßen\"."));
    }) << QStringLiteral("Peedy hat keine Animation \"Grüßen\".");
    QTest::newRow("rejected value") << std::function<void()>([] { MouseButtonPressed(0x10, false); })
                                    << QStringLiteral("Unzulässiger Wert");
    QTest::newRow("no failure") << std::function<void()>([] {}) << QString();
}

// With the category switched on, each skip is one debug line naming the failure and the caller's line.
void TestSkipErrors::skipIsLoggedWhereItHappened()
{
    QFETCH(std::function<void()>, statement);
    QFETCH(QString, expected);
    QLoggingCategory::setFilterRules(QStringLiteral("vorkano.skipped.debug=true"));
    // The expected line number is that of the call directly below. Nothing may be put between the
    // two lines, and the call must stay on one line.
    const int line = __LINE__ + 1;
    skipOnError(statement);
    if (expected.isEmpty()) {
        QVERIFY(g_lines.isEmpty());
        return;
    }
    QCOMPARE(g_lines.size(), 1);
    QCOMPARE(g_lines[0].type, QtDebugMsg);
    QCOMPARE(g_lines[0].category, QStringLiteral("vorkano.skipped"));
    QVERIFY2(g_lines[0].text.contains(expected), qPrintable(g_lines[0].text));
    QVERIFY2(g_lines[0].text.contains(QStringLiteral("tst_skiperrors.cpp:%1").arg(line)),
             qPrintable(g_lines[0].text));
}

// Skips are expected: without a logging rule they leave no output.
void TestSkipErrors::quietUnlessSwitchedOn()
{
    skipOnError([] { throw AgentError(AgentError::CharacterNotLoaded, QStringLiteral("nicht geladen")); });
    QVERIFY(g_lines.isEmpty());
}

// No window is involved, so this variant runs without a GUI application.
QTEST_GUILESS_MAIN(TestSkipErrors)
#include "tst_skiperrors.moc"
