/*
 * Turns a relationship status into a caption and a pair of colours, which CapsuleBadge draws. The
 * static functions do the mapping and can be used without a badge; a badge applies them once,
 * while it is constructed. Statuses are matched exactly, in lower case, and any other word gets
 * neutral colours.
 */
#include "design/badges/RelationshipBadge.h"

#include "design/kit/KitColors.h"
#include "design/theme/Fonts.h"

#include <QStringList>

namespace orvo {

namespace {

// The split keeps empty pieces, so repeated spaces survive the join: "on  HOLD" becomes "On
// Hold". An empty status stays empty.
QString capitaliseRelationshipStatus(const QString &status)
{
    QStringList words = status.split(QLatin1Char(' '));
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

QString RelationshipBadge::label(const QString &status)
{
    if (status == QStringLiteral("direct"))
        return QStringLiteral("Direct");
    if (status == QStringLiteral("confirmed"))
        return QStringLiteral("Confirmed");
    if (status == QStringLiteral("pending"))
        return QStringLiteral("Pending");
    // A known word in another case ends here too: "DIRECT" is captioned "Direct", yet foreground
    // and background give it the neutral colours.
    return capitaliseRelationshipStatus(status);
}

DynamicColor RelationshipBadge::foreground(const QString &status)
{
    if (status == QStringLiteral("direct"))
        return kit_colors::green();
    // The same green as "direct", told apart by strength: 0.65 for the ink here, and 0.08 against
    // 0.15 for the fill in background.
    if (status == QStringLiteral("confirmed"))
        return kit_colors::green().atOpacity(0.65);
    if (status == QStringLiteral("pending"))
        return kit_colors::amber();
    return DynamicColor{secondaryLabelColor(Appearance::Dark), secondaryLabelColor(Appearance::Light)};
}

DynamicColor RelationshipBadge::background(const QString &status)
{
    if (status == QStringLiteral("direct"))
        return kit_colors::green().atOpacity(0.15);
    if (status == QStringLiteral("confirmed"))
        return kit_colors::green().atOpacity(0.08);
    if (status == QStringLiteral("pending"))
        return kit_colors::amber().atOpacity(0.15);
    return kit_colors::fill();
}

// Passes the derived caption to the other constructor, so font, colours and object name are set in
// one place.
RelationshipBadge::RelationshipBadge(const QString &status, QWidget *parent)
    : RelationshipBadge(status, label(status), parent)
{
}

RelationshipBadge::RelationshipBadge(const QString &status, const QString &caption, QWidget *parent)
    : CapsuleBadge(caption, withTracking(monoFont(9, FontWeight::Bold), 0.5), foreground(status), background(status),
                   QSizeF(6, 2), parent)
{
    setObjectName(QStringLiteral("relationshipBadge"));
}

} // namespace orvo
