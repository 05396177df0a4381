#pragma once
// The field's tests fail on a warning that its hold on Qt's internals slipped: a signal or slot of Qt's
// text control no longer there, or the field's own report that something it relies on is missing.

#include <QRegularExpression>
#include <QTest>

inline void failOnFieldWarnings()
{
    QTest::failOnWarning(
        QRegularExpression(QStringLiteral("QObject::(dis)?connect|No such (signal|slot)|vk::qtinternals")));
}
