/*
 * Checks that the status string alone decides a badge's caption, ink and fill, and that a caption
 * handed to the constructor replaces the derived one. The table goes through the static functions,
 * so no widget is needed there; the two badges built afterwards cover the displayed text and the
 * size hint.
 */
#include "design/badges/RelationshipBadge.h"

#include "design/kit/KitColors.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

// The one badge of a relationship status: the Directory's records and
// Discovery's rows draw it alike.
TEST(RelationshipBadgeTest, CaptionAndColoursFollowTheStatus)
{
    struct Case
    {
        QString status;
        QString label;
        DynamicColor ink;
        DynamicColor fill;
    };
    // "direct" and "Direct" share a caption but not their colours, so a lookup that ignored case
    // would fail on the second. The null status must give an empty caption in neutral colours.
    const Case cases[] = {
        {QStringLiteral("direct"), QStringLiteral("Direct"), kit_colors::green(), kit_colors::green().atOpacity(0.15)},
        {QStringLiteral("confirmed"), QStringLiteral("Confirmed"), kit_colors::green().atOpacity(0.65),
         kit_colors::green().atOpacity(0.08)},
        {QStringLiteral("pending"), QStringLiteral("Pending"), kit_colors::amber(), kit_colors::amber().atOpacity(0.15)},
        // Other words are capitalised and drawn neutral; the match is exact.
        {QStringLiteral("Direct"), QStringLiteral("Direct"),
         DynamicColor{secondaryLabelColor(Appearance::Dark), secondaryLabelColor(Appearance::Light)}, kit_colors::fill()},
        {QStringLiteral("on HOLD"), QStringLiteral("On Hold"),
         DynamicColor{secondaryLabelColor(Appearance::Dark), secondaryLabelColor(Appearance::Light)}, kit_colors::fill()},
        {QString(), QString(), DynamicColor{secondaryLabelColor(Appearance::Dark), secondaryLabelColor(Appearance::Light)},
         kit_colors::fill()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RelationshipBadge::label(c.status), c.label) << c.status.toStdString();
        EXPECT_EQ(RelationshipBadge::foreground(c.status), c.ink) << c.status.toStdString();
        EXPECT_EQ(RelationshipBadge::background(c.status), c.fill) << c.status.toStdString();
    }

    const RelationshipBadge own(QStringLiteral("pending"), QStringLiteral("Connection Requested"));
    const RelationshipBadge plain(QStringLiteral("pending"));
    EXPECT_EQ(own.text(), QStringLiteral("Connection Requested"));
    EXPECT_EQ(plain.text(), QStringLiteral("Pending"));
    // Only the order of the widths is compared, because the exact numbers depend on the font.
    EXPECT_GT(own.sizeHint().width(), plain.sizeHint().width()) << "the capsule fits its caption";
}

} // namespace
} // namespace orvo
