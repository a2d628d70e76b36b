// The overview's guest snapshot: the figures it reads from the store and the
// card of tiles that shows them.
#include "events/views/overview/EventOverviewCards.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/AccessibleControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "events/EventsState.h"
#include "events/preview/views/PreviewSpinner.h"
#include "events/roster/GuestRoster.h"
#include "events/views/EventsViewKit.h"
#include "events/views/overview/EventOverviewTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <iterator>
#include <optional>
#include <utility>

namespace orvo {

namespace ec = events_colors;

namespace overview_cards {

namespace {

// Builds one tile: the count, its label and a caption line under each other. The count and caption
// labels get object names made of a prefix and `name`, such as "count:invited".
// GuestSnapshotCard::show finds them again by those names, so a prefix changed here has to change
// there too.
QWidget *overviewTile(qint64 value, std::optional<DynamicColor> tint, const QString &label,
                      const std::optional<QString> &caption, QWidget *parent, const QString &name)
{
    auto *tile = new QWidget(parent);
    tile->setObjectName(QStringLiteral("tile:") + name);
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(themedLabel(QString::number(value), interFont(22, FontWeight::Bold), tint.value_or(ec::ink()),
                                  tile, QStringLiteral("count:") + name));
    column->addWidget(themedLabel(label, withTracking(monoFont(9, FontWeight::Bold), 0.5), ec::secondary(), tile));
    // What matters is whether a caption is given, not whether it has text. The checked-in tile is
    // built with an empty caption that show() fills afterwards, so its line must stay readable to
    // accessibility.
    QLabel *captionLine = themedLabel(caption.value_or(QStringLiteral(" ")), withTracking(monoFont(8), 0.3),
                                      ec::secondary(), tile, QStringLiteral("caption:") + name);
    // A tile without a caption keeps the line's height only: nothing to read.
    if (!caption)
        hideFromAccessibility(captionLine);
    column->addWidget(captionLine);
    return tile;
}

} // namespace

} // namespace overview_cards

// --- GuestSnapshotCard ---

GuestSnapshot GuestSnapshot::of(const EventsState &state)
{
    GuestSnapshot snapshot;
    // Computed from whatever lists the state holds, even during a load or after an error; `body`
    // decides whether the figures are shown.
    snapshot.totals = guestTotals(state.guests, state.invitations, state.legacyGuests);
    // Loading is tested before the errors, so a new attempt after a failed load reads as updating,
    // even while the old error is still set.
    if (state.isLoadingGuests || state.isLoadingLegacyGuests || state.isLoadingInvitations)
        snapshot.body = Body::updating;
    else if (state.guestsError || state.legacyGuestsError || state.invitationsError)
        snapshot.body = Body::unavailable;
    else
        snapshot.body = Body::tiles;
    // The member side's loads decide the badge; the legacy side's do not.
    snapshot.badge = !state.guestsError && !state.invitationsError && !state.isLoadingGuests
                     && !state.isLoadingInvitations && snapshot.totals.awaitingReconfirmationCount >= 1;
    // Body and badge can therefore disagree: with a failed legacy load and 3 members awaiting
    // re-confirmation, the body is unavailable and the badge still shows.
    return snapshot;
}

namespace {

// The tiles in order: name, label, and whether "of" and the total go below.
struct SnapshotTile
{
    const char *name;
    const char *label;
    bool caption;
};
// A tile's position here is also its case number in snapshotCount, so adding or moving a tile
// means changing both. A seventh tile without a case of its own would show the checked-in count.
constexpr SnapshotTile kSnapshotTiles[] = {{"invited", "INVITED", false},         {"confirmed", "CONFIRMED", false},
                                           {"pending", "PENDING", false},         {"declined", "DECLINED", false},
                                           {"unavailable", "UNAVAILABLE", false}, {"checkedIn", "CHECKED IN", true}};

// Companions count as invited people, on the member side and the legacy side alike: 12 and 3
// guests with 4 and 1 companions give 20.
qint64 snapshotInvited(const GuestTotals &totals)
{
    return totals.memberGuestCount + totals.legacyGuestCount + totals.memberCompanionCount
           + totals.legacyCompanionCount;
}

// A tile's count and its tint (none: the primary text colour).
std::pair<qint64, std::optional<DynamicColor>> snapshotCount(const GuestTotals &totals, int tile)
{
    // Gives the colour from a count of 1 upwards, so that a zero stays in the primary text colour.
    auto tintWhen = [](qint64 count, DynamicColor color) -> std::optional<DynamicColor> {
        return count >= 1 ? std::optional<DynamicColor>(std::move(color)) : std::nullopt;
    };
    switch (tile) {
    case 0:
        return {snapshotInvited(totals), std::nullopt};
    // Unlike the tiles below, this one is green at zero too, because its colour does not pass
    // through tintWhen.
    case 1:
        return {totals.confirmedMemberCount + totals.confirmedLegacyCount + totals.confirmedMemberCompanionCount
                    + totals.confirmedLegacyCompanionCount,
                ec::green()};
    case 2:
        return {totals.pendingHeadcount, tintWhen(totals.pendingHeadcount, ec::amber())};
    case 3:
        return {totals.declinedHeadcount, tintWhen(totals.declinedHeadcount, ec::alertRed())};
    case 4:
        return {totals.unavailableHeadcount,
                tintWhen(totals.unavailableHeadcount, palette::entry(palette::Name::textSecondary))};
    default:
        return {totals.checkedInHeadcount, tintWhen(totals.checkedInHeadcount, ec::green())};
    }
}

// Skips a missing label, and leaves one alone whose text is already right: show() runs again when
// any part of the snapshot differs, though many labels may read the same.
void setSnapshotText(QLabel *label, const QString &text)
{
    if (label && label->text() != text)
        label->setText(text);
}

} // namespace

// Builds the title only. The body parts and the badge are made by show() when a snapshot first
// needs them.
GuestSnapshotCard::GuestSnapshotCard(QWidget *parent)
    : OverviewCard(ec::hairline(), 16, parent)
{
    setObjectName(QStringLiteral("overviewGuestSnapshot"));
    overview_cards::addPanelTitle(column(), QStringLiteral("GUEST SNAPSHOT"), this);
}

// Takes the state's current figures and redraws only on a difference. Call it after a change in
// the guest lists, their loading flags or their errors.
void GuestSnapshotCard::follow(const EventsState &state)
{
    const GuestSnapshot next = GuestSnapshot::of(state);
    // Once a result is on show, a reload does not replace it with the spinner: tiles stay up, with
    // their old figures and badge, until the load ends in new tiles or an error. The spinner thus
    // appears only before the first result.
    if (next.body == GuestSnapshot::Body::updating && m_shown && m_shown->body != GuestSnapshot::Body::updating)
        return;
    // m_shown is empty before the first call and an empty optional equals no snapshot, so the
    // first one always gets through.
    if (next == m_shown)
        return;
    show(next);
}

// Creates the parts this snapshot needs, fills them in, then sets the visibility of all of them.
// Parts are kept once made, so later calls change only texts, colours and visibility.
void GuestSnapshotCard::show(const GuestSnapshot &snapshot)
{
    using Body = GuestSnapshot::Body;
    if (snapshot.body == Body::updating && !m_updating) {
        m_updating = new QWidget(this);
        auto *row = new QHBoxLayout(m_updating);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new PreviewSpinner(m_updating));
        row->addWidget(themedLabel(QStringLiteral("Updating guest summary…"), interFont(12), ec::ink(), m_updating,
                                   QStringLiteral("snapshotUpdating")));
        row->addStretch(1);
        // The three body parts go in at the same fixed index instead of at the end, because the
        // badge is appended at the end and may be there already. Their order among themselves does
        // not matter, as no two are visible together.
        column()->insertWidget(2, m_updating);
    }
    if (snapshot.body == Body::unavailable && !m_unavailable) {
        m_unavailable = themedLabel(QStringLiteral("Guest totals are unavailable. Refresh the guest list to try again."),
                                    interFont(12), ec::secondary(), this, QStringLiteral("snapshotUnavailable"));
        m_unavailable->setWordWrap(true);
        column()->insertWidget(2, m_unavailable);
    }
    // The tiles are made with zeros and no tint; the block below puts in the real figures within
    // the same call.
    if (snapshot.body == Body::tiles && !m_tiles) {
        auto *grid = new OverviewAdaptiveGrid(82, 8, 16, this);
        for (const SnapshotTile &tile : kSnapshotTiles)
            grid->addCell(overview_cards::overviewTile(0, std::nullopt, QString::fromLatin1(tile.label),
                                       tile.caption ? std::optional(QString()) : std::nullopt, grid,
                                       QString::fromLatin1(tile.name)));
        m_tiles = grid;
        column()->insertWidget(2, m_tiles);
    }
    if (snapshot.body == Body::tiles) {
        for (int i = 0; i < int(std::size(kSnapshotTiles)); ++i) {
            const QString name = QString::fromLatin1(kSnapshotTiles[i].name);
            const auto [count, tint] = snapshotCount(snapshot.totals, i);
            auto *countLabel = m_tiles->findChild<QLabel *>(QStringLiteral("count:") + name);
            setSnapshotText(countLabel, QString::number(count));
            // Set on each pass, since the tint depends on the count: pending going from 3 to 0 has
            // to turn from amber back to the primary colour.
            setThemedLabelColor(countLabel, tint.value_or(ec::ink()));
            // The total is expectedHeadcount, not the sum shown under INVITED.
            if (kSnapshotTiles[i].caption)
                setSnapshotText(m_tiles->findChild<QLabel *>(QStringLiteral("caption:") + name),
                                QStringLiteral("of ") + QString::number(snapshot.totals.expectedHeadcount)
                                    + QStringLiteral(" expected"));
        }
    }
    if (snapshot.badge && !m_badge) {
        m_badge = new QWidget(this);
        auto *badge = new QHBoxLayout(m_badge);
        badge->setContentsMargins(0, 0, 0, 0);
        badge->setSpacing(4);
        auto *symbol = new QLabel(m_badge);
        setTintedSymbol(symbol, QStringLiteral("calendar.badge.exclamationmark"), 10, ec::amber());
        badge->addWidget(symbol);
        // Made empty; the text is set below, where later changes of the count pass as well.
        m_badgeText = themedLabel(QString(), withTracking(monoFont(10, FontWeight::Bold), 0.2), ec::amber(), m_badge,
                                  QStringLiteral("reconfirmationBadge"));
        badge->addWidget(m_badgeText);
        badge->addStretch(1);
        column()->addWidget(m_badge);
    }
    // m_badgeText exists whenever this holds, because the block above has made it by now.
    if (snapshot.badge)
        setSnapshotText(m_badgeText, QStringLiteral("Awaiting re-confirmation: ")
                                         + QString::number(snapshot.totals.awaitingReconfirmationCount));
    // Leaves visible only the part that matches the body. A part no snapshot has needed yet is
    // still null and is skipped.
    for (auto [part, body] : {std::pair<QWidget *, Body>{m_updating, Body::updating},
                              std::pair<QWidget *, Body>{m_unavailable, Body::unavailable},
                              std::pair<QWidget *, Body>{m_tiles, Body::tiles}}) {
        if (part)
            part->setVisible(snapshot.body == body);
    }
    if (m_badge)
        m_badge->setVisible(snapshot.badge);
    // Recorded for follow(), which compares the next snapshot with this one.
    m_shown = snapshot;
}

} // namespace orvo
