#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace orvo {

// The console's one way of writing a day, on every screen: the day, the
// abbreviated month and the year in the order the locale writes them
// ("Jan 4, 2027" in the United States, "4 Jan 2027" in Britain and the C
// locale, "2027 Jan 4" where the year leads). consoleDateFormat is the same
// as a pattern, for date fields and for patterns that go on with a time. An
// invalid day is an em dash.
QString consoleDateFormat(const QLocale &locale = QLocale());
QString consoleDate(const QDate &day, const QLocale &locale = QLocale());

} // namespace orvo
