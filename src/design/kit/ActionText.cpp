#include "design/kit/ActionText.h"

#include <QKeySequence>

namespace orvo {

QString plainActionText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString shortcutText(const QKeySequence &keys)
{
    return keys.toString(QKeySequence::NativeText);
}

} // namespace orvo
