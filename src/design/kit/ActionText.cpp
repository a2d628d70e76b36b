#include "design/kit/ActionText.h"

#include <QDir>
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

QString savedToFileText(const QString &path)
{
    return QStringLiteral("Saved to ") + QDir::toNativeSeparators(path) + QLatin1Char('.');
}

} // namespace orvo
