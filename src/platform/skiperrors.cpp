#include "platform/skiperrors.h"

#include <QFileInfo>

// Debug lines are off by default: a skip is expected, not a fault the user must hear of.
Q_LOGGING_CATEGORY(lcSkipped, "vorkano.skipped", QtWarningMsg)

namespace vk
{

void logSkipped(const std::exception &error, const std::source_location &where)
{
    qCDebug(lcSkipped).noquote() << QStringLiteral("%1:%2: skipped: %3")
                                        .arg(QFileInfo(QString::fromUtf8(where.file_name())).fileName())
                                        .arg(where.line())
                                        .arg(QString::fromUtf8(error.what()));
}

} // namespace vk
