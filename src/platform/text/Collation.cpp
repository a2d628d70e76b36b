#include "platform/text/Collation.h"

namespace orvo {

QLocale collationLocale(const QLocale &locale)
{
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

QCollator consoleCollator(DigitRuns digits, const QLocale &locale)
{
    QCollator collator(collationLocale(locale));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(digits == DigitRuns::ByValue);
    return collator;
}

} // namespace orvo
