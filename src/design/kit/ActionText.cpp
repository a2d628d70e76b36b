#include "design/kit/ActionText.h"

namespace orvo {

QString plainActionText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace orvo
