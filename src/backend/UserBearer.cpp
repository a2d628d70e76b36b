#include "backend/UserBearer.h"

#include <QChar>
#include <QLatin1String>
#include <QStringView>

namespace orvo {

namespace {

// Horizontal white space only: a line break inside the header is not ours to
// repair.
bool isHorizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QStringView trimmedHorizontally(QStringView text)
{
    while (!text.isEmpty() && isHorizontalSpace(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isHorizontalSpace(text.back()))
        text.chop(1);
    return text;
}

} // namespace

bool carriesUserBearer(const std::optional<QString> &authorization, const QString &anonKey)
{
    static const QLatin1String prefix("Bearer ");
    if (!authorization || !authorization->startsWith(prefix))
        return false;
    const QStringView token = trimmedHorizontally(QStringView(*authorization).mid(prefix.size()));
    return !token.isEmpty() && token != anonKey;
}

} // namespace orvo
