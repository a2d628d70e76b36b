/*
 * Builds the member guest's sheet and the values it shows. MemberGuestDetail::of derives the
 * status, marks, preferences state and companions from plain records, and the sheet turns the
 * result into header, body and footer. The guest and the event are the sheet's own copies, while
 * invitations and companions are read from the store at each rebuild. Every change of the store
 * discards the whole content and builds it again, keeping only the scroll position.
 */
#include "events/views/guestdetail/GuestDetailSheet.h"

#include "design/kit/ElidedLabel.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/views/door/DoorViewKit.h"
#include "events/views/guestdetail/DietaryPreferences.h"
#include "events/views/guestdetail/GuestDetailKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orvo {

namespace gc = guest_colors;

namespace member_sheet_detail {

// The switch has no default, so a compiler can warn when a tone is added without a colour. The
// return after it covers values outside the enum.
DynamicColor memberToneColor(MemberGuestDetail::Tone tone)
{
    switch (tone) {
    case MemberGuestDetail::Tone::muted:
        return gc::muted();
    case MemberGuestDetail::Tone::secondary:
        return gc::secondary();
    case MemberGuestDetail::Tone::green:
        return gc::green();
    case MemberGuestDetail::Tone::red:
        return gc::red();
    }
    return gc::secondary();
}

} // namespace member_sheet_detail

using namespace member_sheet_detail;

// Works from its arguments alone and touches no store or widget. Flags missing from the event
// count as off, and companions keep the order of the guest list.
MemberGuestDetail MemberGuestDetail::of(const EventGuest &guest, const EventRow &event,
                                        const QList<EventInvitation> &invitations, const QList<EventGuest> &guests)
{
    MemberGuestDetail detail;
    detail.invitation = memberInvitationFor(invitations, guest.outMemberId);
    // No invitation naming the member reads NOT ISSUED, and one without an answer reads PENDING.
    // Any other answer is shown upper-cased: "accepted" is green, "declined" is red, and the rest,
    // a stored "pending" included, take the secondary colour.
    if (!detail.invitation) {
        detail.statusLabel = QStringLiteral("NOT ISSUED");
        detail.statusTone = Tone::muted;
    } else if (!detail.invitation->rsvpStatus) {
        detail.statusLabel = QStringLiteral("PENDING");
        detail.statusTone = Tone::secondary;
    } else {
        const QString &status = *detail.invitation->rsvpStatus;
        detail.statusLabel = status.toUpper();
        detail.statusTone = status == QLatin1String("accepted")   ? Tone::green
                            : status == QLatin1String("declined") ? Tone::red
                                                                  : Tone::secondary;
    }
    if (detail.invitation) {
        // A missing answer counts as "pending" here, so the dot appears for both forms, but only
        // when decideLaterAt is set as well. An accepted or declined guest never gets it, even if
        // that time is still stored.
        detail.viewedWithoutDecision = detail.invitation->rsvpStatus.value_or(QStringLiteral("pending"))
                                           == QLatin1String("pending")
                                       && detail.invitation->decideLaterAt.has_value();
        detail.awaitingReconfirmation = detail.invitation->needsReconfirmation();
    }
    const bool dietary = event.collectDietaryRequirements.value_or(false);
    const bool seating = event.collectSeatingPreferences.value_or(false);
    // Comparing the optional directly makes a missing answer simply unequal, so no separate check
    // is needed.
    const bool accepted = detail.invitation && detail.invitation->rsvpStatus == QStringLiteral("accepted");
    // What the event collects is tested first: an accepted guest of an event that asks for neither
    // still gets notCollected. If it asks for at least one, acceptance decides between shown and
    // afterAcceptance.
    detail.preferences = !dietary && !seating ? Preferences::notCollected
                         : accepted           ? Preferences::shown
                                              : Preferences::afterAcceptance;
    // Only guests marked as companions whose parent is this guest are taken, so a companion of
    // someone else in the same list is left out.
    for (const EventGuest &other : guests) {
        if (other.outGuestKind == QStringLiteral("companion") && other.outParentGuestId == guest.outId)
            detail.companions.append(other);
    }
    return detail;
}

// The empty column has to be installed before the first rebuild, which adds its content to
// layout(). The connection has the sheet as its receiver, so it ends when the sheet is destroyed.
GuestDetailSheet::GuestDetailSheet(EventsState &state, EventGuest guest, EventRow event, std::function<void()> close,
                                   QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_guest(std::move(guest))
    , m_event(std::move(event))
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("guestDetailSheet"));
    setFixedSize(640, 480);
    repaintOnThemeChange(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    connect(&state, &EventsState::changed, this, &GuestDetailSheet::rebuild);
    rebuild();
}

// Once the store is gone there are no lists to read, so the result has no invitation and no
// companions; the sheet's own copies still supply the rest.
MemberGuestDetail GuestDetailSheet::detail() const
{
    if (!m_state)
        return MemberGuestDetail::of(m_guest, m_event, {}, {});
    return MemberGuestDetail::of(m_guest, m_event, m_state->invitations, m_state->guests);
}

// The header and footer are plain widgets without a background of their own, so this fill is what
// shows behind them.
void GuestDetailSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), gc::background().current());
}

void GuestDetailSheet::rebuild()
{
    // The position must be read before the delete below, which destroys the scroll area together
    // with the rest of the content. On the first build there is none, and the sheet starts at the
    // top.
    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    delete m_content;
    const MemberGuestDetail shown = detail();
    // The builders parent their widgets to m_content, so it has to be replaced before any of them
    // runs. Deleting the old one also took it out of the sheet's layout.
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader(shown));
    column->addWidget(guestDivider(m_content));
    column->addWidget(buildBody(shown), 1);
    column->addWidget(guestDivider(m_content));
    column->addWidget(guestSheetCloseFooter(m_close, m_content));
    static_cast<QVBoxLayout *>(layout())->addWidget(m_content);
    // A child added to a widget already on screen stays hidden until it is shown, which is the
    // case on every rebuild of an open sheet.
    m_content->show();
    // m_scroll is the new area by now, set by buildBody. The scroll bar limits the value to its
    // own range, so an old position beyond a shorter body is harmless.
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

// The avatar and the name line share one displayName, so initials and name agree. The block of
// name and status takes the spare width, which leaves the close mark at the right edge.
QWidget *GuestDetailSheet::buildHeader(const MemberGuestDetail &detail)
{
    auto *header = new QWidget(m_content);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(16);
    const QString name = m_guest.displayName();
    row->addWidget(new GuestAvatar(guestInitials(name), header));

    auto *block = new QVBoxLayout();
    block->setSpacing(4);
    auto *nameRow = new QHBoxLayout();
    nameRow->setSpacing(8);
    nameRow->addWidget(new ElidedLabel(name.toUpper(), withTracking(interFont(20, FontWeight::Bold), -0.3), gc::ink(),
                                       Qt::ElideRight, header, QStringLiteral("guestName")));
    if (m_guest.outTenantIsVip.value_or(false)) {
        nameRow->addWidget(new GuestBadge(QStringLiteral("VIP"), withTracking(monoFont(9, FontWeight::Bold), 0.5),
                                          gc::amber(), gc::amber().atOpacity(0.12), QSize(6, 2), 3, header));
    }
    nameRow->addStretch(1);
    block->addLayout(nameRow);

    auto *status = new QHBoxLayout();
    status->setSpacing(16);
    QWidget *pill = guestStatusPill(detail.statusLabel, memberToneColor(detail.statusTone), detail.viewedWithoutDecision,
                                    header);
    status->addWidget(pill);
    if (detail.awaitingReconfirmation)
        status->addWidget(guestDetailReconfirmTag(header));
    // An address stored as empty text is treated like a missing one, so no blank label takes up
    // spacing in the row.
    if (m_guest.outEmail && !m_guest.outEmail->isEmpty())
        status->addWidget(guestText(*m_guest.outEmail, 10, gc::secondary(), header, QStringLiteral("guestEmail")));
    status->addStretch(1);
    block->addLayout(status);
    row->addLayout(block, 1);
    row->addWidget(guestSheetCloseIcon(m_close, header), 0, Qt::AlignTop);
    return header;
}

// Also sets m_scroll, which rebuild needs afterwards to restore the position, so it must run on
// every rebuild.
QWidget *GuestDetailSheet::buildBody(const MemberGuestDetail &detail)
{
    const GuestSheetBody body = guestSheetBody(m_content);
    m_scroll = body.scroll;
    QWidget *inner = body.inner;
    QVBoxLayout *column = body.column;

    // The sheet can outlast its guest's row, because GuestDetailPresenter keeps it open when a
    // reload drops the guest. The note then stands above the cards.
    if (m_state && m_state->guestLeftList(m_event.id, m_guest.outId, false))
        column->addWidget(guestGoneNote(inner));
    auto *cards = new QHBoxLayout();
    cards->setSpacing(24);
    // The stored time is written in the event's zone. No check-in gives no text, and the card then
    // has its STATUS row alone.
    const std::optional<QString> time =
        m_guest.outCheckedInAt ? std::optional<QString>(guestCheckInTimeText(*m_guest.outCheckedInAt, m_event.timezone))
                               : std::nullopt;
    // A check-in time being present is what counts as checked in. The last argument leaves out the
    // SEAT row, which this sheet does not show.
    fillGuestCheckInCard(guestColumnCard(cards, QStringLiteral("// CHECK_IN"), inner), m_guest.outCheckedInAt.has_value(),
                         time, std::nullopt);
    GuestCard *preferencesCard = guestColumnCard(cards, QStringLiteral("// PREFERENCES"), inner);
    switch (detail.preferences) {
    case MemberGuestDetail::Preferences::notCollected:
        preferencesCard->column()->addWidget(guestText(QStringLiteral("Not collected for this event"), 10,
                                                       gc::secondary(), preferencesCard, QStringLiteral("guestPreferencesNote")));
        break;
    // The braces are required: without them the jump to the next case would cross the
    // initialisation of the label and the font, which does not compile.
    case MemberGuestDetail::Preferences::afterAcceptance: {
        QLabel *note = guestText(QStringLiteral("Preferences visible after RSVP accepted"), 10, gc::tertiary(),
                                 preferencesCard, QStringLiteral("guestPreferencesNote"));
        // Changes a copy of the label's own font, so the size, family and tracking chosen by
        // guestText survive.
        QFont italic = note->font();
        italic.setItalic(true);
        note->setFont(italic);
        preferencesCard->column()->addWidget(note);
        break;
    }
    // Each group appears only if the event asks for it. The card cannot end up empty, since this
    // state requires at least one of the two flags.
    case MemberGuestDetail::Preferences::shown:
        if (m_event.collectDietaryRequirements.value_or(false)) {
            preferencesCard->column()->addWidget(guestFieldGroup(
                QStringLiteral("DIETARY"), dietaryChipList(dietaryObject(m_guest.outDietaryPreferences), nullptr),
                preferencesCard));
        }
        if (m_event.collectSeatingPreferences.value_or(false)) {
            preferencesCard->column()->addWidget(guestFieldGroup(
                QStringLiteral("SEATING"),
                guestText(seatingPreferenceLabel(m_guest.outSeatingPreference), 10, gc::secondary(), nullptr,
                          QStringLiteral("guestSeating")),
                preferencesCard));
        }
        break;
    }
    column->addLayout(cards);

    // Companions are listed only while the event's status is exactly "active", and a guest without
    // any gets no section. The caption carries the count, as in "// COMPANIONS (2)".
    if (m_event.status == QStringLiteral("active") && !detail.companions.isEmpty()) {
        auto *section = new QVBoxLayout();
        section->setSpacing(8);
        section->addWidget(guestSectionCaption(
            QStringLiteral("// COMPANIONS (%1)").arg(detail.companions.size()), inner));
        // Unpadded, because each companion row brings its own margins of 16.
        auto *list = new GuestCard(inner, false);
        list->setObjectName(QStringLiteral("guestCompanions"));
        for (const EventGuest &companion : detail.companions)
            list->column()->addWidget(companionRow(companion));
        section->addWidget(list);
        column->addLayout(section);
    }
    // Takes up the height left over when the content is shorter than the viewport, so the cards
    // stay at the top.
    column->addStretch(1);
    // Installed last, once the inner widget has its layout and all its content; the scroll area
    // owns it from here on.
    m_scroll->setWidget(inner);
    return m_scroll;
}

// The row is created without a parent and is adopted when the caller adds it to the list card's
// column.
QWidget *GuestDetailSheet::companionRow(const EventGuest &companion)
{
    auto *row = new QWidget();
    row->setObjectName(QStringLiteral("guestCompanionRow"));
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    QHBoxLayout *line = guestCompanionLine(companion.displayName(), companion.outCheckedInAt.has_value(), row);
    column->addLayout(line);
    if (companion.outCheckedInAt)
        column->addLayout(guestCompanionTimeLine(guestCheckInTimeText(*companion.outCheckedInAt, m_event.timezone), row));
    // Depends on the event's flag alone. Unlike the member's preferences card, a companion's
    // dietary line does not wait for an accepted invitation.
    if (m_event.collectDietaryRequirements.value_or(false)) {
        auto *dietary = new QHBoxLayout();
        dietary->setContentsMargins(0, 4, 0, 0);
        dietary->setSpacing(16);
        dietary->addWidget(guestRowLabel(QStringLiteral("DIETARY:"), row), 0, Qt::AlignTop);
        auto *values = new QVBoxLayout();
        values->setSpacing(0);
        const std::optional<QJsonObject> object = dietaryObject(companion.outDietaryPreferences);
        values->addWidget(dietaryChipList(object, row));
        // Without a stored object this is a null value, and without the key an undefined one.
        // Neither is a string, so both skip the notes line below, as does empty text.
        const QJsonValue notes = object ? object->value(QStringLiteral("notes")) : QJsonValue();
        if (notes.isString() && !notes.toString().isEmpty()) {
            QLabel *text = guestSentence(notes.toString(), 9, gc::secondary(), row, QStringLiteral("guestCompanionNotes"));
            text->setContentsMargins(0, 2, 0, 0);
            values->addWidget(text);
        }
        values->addStretch(1);
        dietary->addLayout(values, 1);
        column->addLayout(dietary);
    }
    // Added to the same column as the lines above, so the rule is inset by the row's margins and
    // also follows the last companion.
    column->addWidget(guestDivider(row, 0.5));
    return row;
}

} // namespace orvo
