#include "platform/text/DecimalInteger.h"

#include <limits>

namespace orvo {

std::optional<qint64> parseDecimalInteger(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulate toward the sign so that the most negative value fits.
    qint64 result = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (negative) {
            if (result < (std::numeric_limits<qint64>::min() + digit) / 10)
                return std::nullopt;
            result = result * 10 - digit;
        } else {
            if (result > (std::numeric_limits<qint64>::max() - digit) / 10)
                return std::nullopt;
            result = result * 10 + digit;
        }
    }
    return result;
}

} // namespace orvo
