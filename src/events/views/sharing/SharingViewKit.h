#pragma once

#include "design/kit/ElidedLabel.h"
#include "design/theme/Palette.h"
#include "events/records/GuestListShare.h"

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <optional>

namespace orvo {

// A rounded card on a palette fill, with an optional outline at an opacity;
// both follow the theme.
class SharingCard final : public QWidget
{
public:
    struct Outline
    {
        DynamicColor color;
        qreal opacity = 1.0;
    };

    SharingCard(DynamicColor fill, std::optional<Outline> outline, qreal radius, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DynamicColor m_fill;
    std::optional<Outline> m_outline;
    qreal m_radius;
};

// A small outlined tag ("REVOKED"): its text in the monospaced bold face at
// 8 points in its colour, outlined in the same colour at half opacity.
class SharingTag final : public QLabel
{
public:
    SharingTag(const QString &text, DynamicColor color, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DynamicColor m_color;
};

// One line of text, shortened in the middle when it does not fit, and
// selectable; the whole text is its tool tip.
class SharingElidedLabel final : public ElidedLabel
{
public:
    SharingElidedLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent);
};

namespace sharing_texts {

// "CAN ADD" or "READ-ONLY", then "EMAILS", "SEATS" and "+1S" as the link
// allows, joined by " · ".
QString accessSummary(const GuestListShare &share);

} // namespace sharing_texts

} // namespace orvo
