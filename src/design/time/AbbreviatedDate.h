#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace orvo {

// The day of `instant` in the abbreviated (medium) date style of `locale`
// ("Dec 19, 2026" in en_US), in `zone`, without a time. Qt's own formats have
// no such style, so ICU formats it.
QString abbreviatedDate(const QDateTime &instant, const QLocale &locale = QLocale(),
                        const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace orvo
