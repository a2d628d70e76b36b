/*
 * Builds one result row from a member record: portrait, two lines of text and chips, then the
 * optional mark and connection indicator. The constructor decides once which parts exist. Each
 * line is a RowLine, which decides again at every resize which chips are shown and how wide the
 * texts are, using the size hints of its parts. The texts elide themselves when painted in a
 * narrower width, so RowLine only hands out geometry.
 */
#include "discovery/views/DiscoveryRow.h"

#include "directory/PersonRoleText.h"

#include "design/badges/CapsuleBadge.h"
#include "design/badges/RelationshipBadge.h"
#include "design/sheet/PortraitViews.h"
#include "design/images/TovelImageCache.h"
#include "design/plate/AvatarView.h"
#include "design/theme/Fonts.h"
#include "discovery/DiscoveryCooldown.h"
#include "discovery/views/DiscoveryViewParts.h"

#include <QHBoxLayout>
#include <QList>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace discovery_row_detail {

constexpr int kRowChipLimit = 3;

// The cooldown indicator: a relationship badge's shape in muted colours.
CapsuleBadge *cooldownCapsule(DynamicColor ink, DynamicColor fill, QWidget *parent)
{
    return new CapsuleBadge(QStringLiteral("Cooldown"), withTracking(monoFont(9, FontWeight::Bold), 0.5),
                            std::move(ink), std::move(fill), QSizeF(6, 2), parent);
}

// A line of the row: texts and chips side by side. When the row is
// narrower than the whole line, chips that do not fit whole beside the
// texts are left out from the end, then the texts are cut with an ellipsis,
// the last one first: the line never asks for more than its first text's
// ellipsis, so a row always fits its column.
class RowLine : public QWidget
{
public:
    RowLine(int spacing, QWidget *parent) : QWidget(parent), m_spacing(spacing)
    {
        // Preferred lets the layout squeeze the line down to minimumSizeHint(), while Fixed holds
        // its height to the tallest part.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // A text may be cut; a chip shows whole or not at all.
    void addPart(QWidget *part, bool cuttable)
    {
        // The line becomes the part's parent, whatever parent it was created with. Parts are laid
        // out from left to right in the order they are added.
        part->setParent(this);
        m_parts.append({part, cuttable});
        updateGeometry();
    }

    QSize sizeHint() const override
    {
        int width = 0;
        int height = 0;
        for (const Part &part : m_parts) {
            const QSize hint = part.widget->sizeHint();
            // The gap is added only once something has width: parts of 60 and 40 with a spacing of
            // 4 give 104.
            width += (width > 0 ? m_spacing : 0) + hint.width();
            height = std::max(height, hint.height());
        }
        return {width, height};
    }
    QSize minimumSizeHint() const override
    {
        int width = 0;
        for (const Part &part : m_parts) {
            if (part.cuttable) {
                width = part.widget->minimumSizeHint().width();
                break;
            }
        }
        return {width, sizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

private:
    struct Part
    {
        QWidget *widget;
        bool cuttable;
    };
    int m_spacing;

    // Works in two passes: first pick the chips, then share out the width. Take a width of 100,
    // spacing 6, a city of 60 and two chips of 30. The first chip brings the use to 60 + 36 = 96
    // and stays; the second would make it 132 and is hidden. The city then has 100 - 30 - 6 = 64
    // to draw on, takes its 60, and the chip starts at 66.
    void place()
    {
        // The chips kept: as many from the front as fit whole beside the
        // whole texts.
        int textsAtLeast = 0;
        int texts = 0;
        for (const Part &part : m_parts) {
            if (part.cuttable) {
                textsAtLeast += part.widget->minimumSizeHint().width();
                texts += part.widget->sizeHint().width();
            }
        }
        QList<const Part *> shown;
        // Starting from the full width of all texts means a chip is kept only if no text has to be
        // cut for it.
        int used = texts;
        bool fits = true;
        for (const Part &part : m_parts) {
            if (!part.cuttable) {
                const int needed = part.widget->sizeHint().width() + (shown.isEmpty() && used == 0 ? 0 : m_spacing);
                // Once one chip fails, `fits` stays false, so a narrower chip further on is hidden
                // too and the kept chips are an unbroken run from the front.
                fits = fits && used + needed <= width();
                if (!fits) {
                    part.widget->hide();
                    continue;
                }
                used += needed;
            } else if (!shown.isEmpty()) {
                used += m_spacing;
            }
            shown.append(&part);
        }
        // The texts share what the kept chips leave, the first one first.
        int chips = 0;
        for (const Part *part : shown) {
            if (!part->cuttable)
                chips += part->widget->sizeHint().width();
        }
        int budget = width() - chips - m_spacing * int(std::max<qsizetype>(0, shown.size() - 1));
        // The least width of the texts not placed yet, held back so that an earlier text cannot
        // use up a later one's ellipsis. For texts of 120 and 80, at least 10 each, in a width of
        // 150 with spacing 4, the budget is 146: the first gets min(120, 136) = 120 and the second
        // the remaining 26.
        int laterTexts = textsAtLeast;
        int x = 0;
        for (const Part *part : shown) {
            QWidget *widget = part->widget;
            const QSize hint = widget->sizeHint();
            int w = hint.width();
            if (part->cuttable) {
                laterTexts -= widget->minimumSizeHint().width();
                // Below the least width the difference turns negative, so it is held at 0.
                w = std::max(0, std::min(w, budget - laterTexts));
                budget -= w;
            }
            widget->setGeometry(x, (height() - hint.height()) / 2, w, hint.height());
            // Brings back a chip that an earlier, narrower placement had hidden.
            widget->show();
            x += w + m_spacing;
        }
    }

    QList<Part> m_parts;
};

} // namespace discovery_row_detail

using namespace discovery_row_detail;

// A cooldown needs both a matching status and a cooldown that is still running: "declined" after
// its end gives none. Unknown statuses also give none, and so does another letter case, since the
// comparison is exact.
DiscoveryRow::Indicator DiscoveryRow::indicatorFor(const DiscoveryMember &member)
{
    if (!member.connectionStatus)
        return Indicator::none;
    const QString &status = *member.connectionStatus;
    if (status == QLatin1String("confirmed"))
        return Indicator::confirmed;
    if (status == QLatin1String("direct"))
        return Indicator::direct;
    if (status == QLatin1String("pending"))
        return Indicator::requested;
    if ((status == QLatin1String("disconnected") || status == QLatin1String("declined")
         || status == QLatin1String("cooldown"))
        && member.isInCooldown())
        return Indicator::cooldown;
    return Indicator::none;
}

// The record is read here once and has no setter. A changed member therefore needs a new row,
// which is how DiscoveryModule::syncRows() treats it.
DiscoveryRow::DiscoveryRow(DiscoveryMember member, TovelImageCache *images, QWidget *parent)
    : QWidget(parent), m_member(std::move(member))
{
    // These are handed on unresolved; DiscoveryLabel and DiscoverySymbolMark ask for the current
    // colour at each paint and so follow a theme change.
    const DynamicColor ink = palette::entry(palette::Name::textPrimary);
    const DynamicColor inkMuted = palette::entry(palette::Name::textSecondary);
    const DynamicColor fillMuted = palette::entry(palette::Name::mutedSurface);
    const DynamicColor green = palette::entry(palette::Name::accent);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);

    // An address that usablePortraitUrl() turns down counts as no portrait: the avatar gets only
    // the name, and no load is started.
    const std::optional<QUrl> portrait = usablePortraitUrl(m_member.avatarUrl);
    auto *avatar = new AvatarView(portrait ? std::optional<QString>(portrait->toString()) : std::nullopt,
                                  m_member.displayName, 32, this);
    avatar->setObjectName(QStringLiteral("avatar"));
    if (portrait)
        loadCachedAvatar(avatar, images);
    layout->addWidget(avatar, 0, Qt::AlignVCenter);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    // The name keeps its room before the artist name.
    auto *first = new RowLine(4, this);
    first->setObjectName(QStringLiteral("firstLine"));
    auto *name = new DiscoveryLabel(m_member.displayName, interFont(13, FontWeight::Medium), ink, this);
    name->setObjectName(QStringLiteral("name"));
    first->addPart(name, true);
    if (const std::optional<QString> artist = shownArtistName(m_member.artistName, m_member.displayName)) {
        auto *artistLabel = new DiscoveryLabel(QStringLiteral("· ") + *artist, interFont(11), inkMuted, this);
        artistLabel->setObjectName(QStringLiteral("artist"));
        first->addPart(artistLabel, true);
    }
    lines->addWidget(first);

    auto *second = new RowLine(6, this);
    second->setObjectName(QStringLiteral("secondLine"));
    if (m_member.primaryCity) {
        auto *city = new DiscoveryLabel(*m_member.primaryCity, withTracking(monoFont(10), 0.2), inkMuted, this);
        city->setObjectName(QStringLiteral("city"));
        second->addPart(city, true);
    }
    // An empty list counts the same as an unset one, so the role title appears only when there is
    // no talent signal at all.
    if (m_member.talentSignals && !m_member.talentSignals->isEmpty()) {
        // The limit caps how many chips are created. RowLine may still hide some of these when the
        // row is narrow.
        for (qsizetype i = 0; i < m_member.talentSignals->size() && i < kRowChipLimit; ++i) {
            auto *chip = new CapsuleBadge(discoveryChipText(m_member.talentSignals->at(i)),
                                          withTracking(monoFont(8, FontWeight::Bold), 0.5), inkMuted, fillMuted,
                                          QSizeF(5, 1), this);
            chip->setObjectName(QStringLiteral("chip"));
            second->addPart(chip, false);
        }
    } else if (m_member.roleTitle) {
        auto *role = new DiscoveryLabel(personRoleText(*m_member.roleTitle), withTracking(monoFont(10), 0.2), inkMuted, this);
        role->setObjectName(QStringLiteral("role"));
        second->addPart(role, true);
    }
    // Added even without parts, in which case its size hint is 0 by 0.
    lines->addWidget(second);
    // The stretch gives the lines all the spare width, which pushes the mark and the indicator to
    // the right edge.
    layout->addLayout(lines, 1);

    // An unset value counts as not open.
    if (m_member.openToRequests.value_or(false)) {
        auto *mark = new DiscoverySymbolMark(QStringLiteral("sparkles"), 10, 4, green, green.atOpacity(0.12), this);
        mark->setObjectName(QStringLiteral("openToRequests"));
        mark->setToolTip(QStringLiteral("Open to requests"));
        layout->addWidget(mark, 0, Qt::AlignVCenter);
    }

    CapsuleBadge *indicator = nullptr;
    switch (indicatorFor(m_member)) {
    case Indicator::none:
        break;
    case Indicator::confirmed:
        indicator = new RelationshipBadge(QStringLiteral("confirmed"), this);
        break;
    case Indicator::direct:
        indicator = new RelationshipBadge(QStringLiteral("direct"), this);
        break;
    case Indicator::requested:
        indicator = new RelationshipBadge(QStringLiteral("pending"), QStringLiteral("Connection Requested"), this);
        break;
    case Indicator::cooldown:
        indicator = cooldownCapsule(inkMuted, fillMuted, this);
        indicator->setToolTip(cooldownHelpText(m_member.cooldownUntil));
        break;
    }
    if (indicator) {
        indicator->setObjectName(QStringLiteral("indicator"));
        layout->addWidget(indicator, 0, Qt::AlignVCenter);
    }
}

} // namespace orvo
