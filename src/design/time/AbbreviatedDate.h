#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace orvo {

// The day of `instant` in `zone`, written as every screen writes a day
// (consoleDate: "Dec 19, 2026" in en_US), without a time.
QString abbreviatedDate(const QDateTime &instant, const QLocale &locale = QLocale(),
                        const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace orvo
