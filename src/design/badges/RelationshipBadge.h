#pragma once

#include "design/badges/CapsuleBadge.h"

namespace orvo {

// A capsule caption of a relationship status ("direct", "confirmed",
// "pending", or any other word), coloured by tier.
class RelationshipBadge final : public CapsuleBadge
{
    Q_OBJECT

public:
    explicit RelationshipBadge(const QString &status, QWidget *parent = nullptr);
    // The status's colours under a caption of the view's own.
    RelationshipBadge(const QString &status, const QString &caption, QWidget *parent = nullptr);

    static QString label(const QString &status);
    static DynamicColor foreground(const QString &status);
    static DynamicColor background(const QString &status);
};

} // namespace orvo
