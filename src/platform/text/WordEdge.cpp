#include "platform/text/WordEdge.h"

#include <QChar>

namespace orvo {

bool wordEndsAt(const QString &text, qsizetype end)
{
    if (end >= text.size())
        return true;
    char32_t next = text.at(end).unicode();
    if (QChar::isHighSurrogate(next) && end + 1 < text.size() && text.at(end + 1).isLowSurrogate())
        next = QChar::surrogateToUcs4(text.at(end), text.at(end + 1));
    if (next == 0x200C || next == 0x200D)
        return false;
    switch (QChar::category(next)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Punctuation_Connector:
        return false;
    default:
        return !QChar::isLetterOrNumber(next);
    }
}

} // namespace orvo
