/*
 * Builds the workspace record from the backend's access answer and works out the name shown for
 * the operator. operatorDisplayName tries the trimmed name, then the e-mail address, then a fixed
 * word, using the two text helpers above it. Nothing here keeps state.
 */
#include "appstate/TenantContext.h"

#include "backend/TovelAccessContext.h"

#include <QStringList>

namespace orvo {

namespace {

bool isBlankCharacter(QChar c)
{
    // Line breaks are control characters, not Separator_Space, so they are not trimmed.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankCharacter(text.at(begin)))
        ++begin;
    // Stops at begin, so text made only of blanks gives an empty result.
    while (end > begin && isBlankCharacter(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// First letter of each space-separated word upper case, the rest lower case.
QString capitalized(const QString &text)
{
    QString out = text.toLower();
    bool atWordStart = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isSpace()) {
            atWordStart = true;
        } else if (atWordStart) {
            out[i] = c.toUpper();
            atWordStart = false;
        }
    }
    return out;
}

} // namespace

TenantContext TenantContext::fromAccess(const TovelAccessContext &access, QString operatorName)
{
    // tenantLogoUrl is the one field left unset, so a caller that replaces a whole context with
    // this result has to carry the logo over itself.
    TenantContext c;
    c.tenantId = access.tenantId;
    c.tenantName = access.tenantName;
    c.operatorName = std::move(operatorName);
    c.operatorRole = access.operatorRole;
    c.isReadOnly = access.isReadOnly;
    c.minSupportedBuild = access.minSupportedBuild;
    c.minSupportedVersion = access.minSupportedVersion;
    c.pendingMinSupportedVersion = access.pendingMinSupportedVersion;
    c.pendingMinSupportedBuild = access.pendingMinSupportedBuild;
    c.pendingEffectiveAt = access.pendingEffectiveAt;
    c.upgradeWarning = access.upgradeWarning;
    return c;
}

QString operatorDisplayName(const QString &name, const std::optional<QString> &email)
{
    const QString trimmed = trimSpacesAndTabs(name);
    if (!trimmed.isEmpty())
        return trimmed;
    if (email) {
        const QStringList pieces = email->split(u'@', Qt::SkipEmptyParts);
        if (!pieces.isEmpty())
            return capitalized(pieces.first());
    }
    return QStringLiteral("Operator");
}

} // namespace orvo
