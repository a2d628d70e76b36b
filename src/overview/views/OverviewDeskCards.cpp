/*
 * Builds the body of a desk card for a given kind and a height in units. deskCardBody() is the way
 * in: it answers an unrecognised kind and absent stores itself, then hands over to the builder for
 * the kind. The builders dereference the stores without testing them, so they depend on that check
 * having run. Those that read a store deal with loading, failure and an empty result before they
 * draw content. Presses go through openFromOverview(), in some cases with a follow-up that picks
 * the right record or list in the target's store. The widgets are drawn once from the values at
 * hand, so changed data needs a new body.
 */
#include "overview/views/OverviewDeskCards.h"
#include "overview/views/calendar/WorkCalendarView.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ActionText.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/surfaces/OrvoSelectableRowModifier.h"
#include "design/theme/Fonts.h"
#include "design/time/DocumentDates.h"
#include "events/EventsState.h"
#include "overview/OverviewArtworkStore.h"
#include "overview/OverviewState.h"
#include "overview/feeds/OverviewCallSheetFeed.h"
#include "overview/views/OverviewConsoleText.h"
#include "overview/views/OverviewEventArtwork.h"
#include "overview/views/widgets/OverviewPressable.h"
#include "platform/json/UuidText.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/records/CallSheetRules.h"

#include <QAbstractButton>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace kc = kit_colors;

namespace {

// These two texts are passed to TovelDestination::subpageOf() to name a page, so they are not
// captions that can be reworded freely.
const QString kPublishingCallSheets = QStringLiteral("Call Sheets");
const QString kPublishingLetters = QStringLiteral("LOR");

// A row of the card that takes presses over its whole area.
class PressableRow : public OverviewPressable
{
public:
    PressableRow(std::function<void()> action, QWidget *parent)
        : OverviewPressable(std::move(action), parent)
    {
        new OrvoSelectableRowModifier(this, false);
    }
};

QLabel *arrow(QWidget *parent, int side)
{
    auto *label = new QLabel(parent);
    setTintedSymbol(label, QStringLiteral("arrow.up.right"), side, kc::textSecondary());
    return label;
}

// The footer link "<CAPTION> ↗" at the right end of its bar.
QWidget *footerLink(const QString &caption, int height, std::function<void()> action, QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setFixedHeight(height);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 0, 20, 0);
    row->addStretch(1);
    // The arrow is part of the caption handed to plainActionText(), so callers pass the words
    // alone.
    auto *link = new OrvoCompactButton(plainActionText(caption + QStringLiteral(" ↗")), OrvoCompactButton::Kind::secondary,
                                       bar);
    link->setObjectName(QStringLiteral("footerLink"));
    // Called without a test, and an empty std::function would throw here, so callers have to pass
    // a real action.
    QObject::connect(link, &QAbstractButton::clicked, bar, [action] { action(); });
    row->addWidget(link);
    return bar;
}

// Newest first by the updated, else created, text; equal keys by id text, descending.
template <typename Record>
void sortRecent(QList<Record> &records)
{
    // The keys are compared as text. A record created on the 1st and updated on the 3rd comes
    // before one created on the 2nd and never updated. A record with neither time has an empty key
    // and goes last.
    std::stable_sort(records.begin(), records.end(), [](const Record &a, const Record &b) {
        const QString keyA = a.updatedAt.value_or(a.createdAt.value_or(QString()));
        const QString keyB = b.updatedAt.value_or(b.createdAt.value_or(QString()));
        if (keyA != keyB)
            return keyA > keyB;
        // Settles equal times by id, so rows with the same time keep their order from one build to
        // the next, whatever order the store lists them in.
        return uuidText(b.id) < uuidText(a.id);
    });
}

QWidget *recentRow(const QString &title, const QString &subtitle, std::function<void()> open, QWidget *parent)
{
    auto *rowWidget = new PressableRow(std::move(open), parent);
    rowWidget->setObjectName(QStringLiteral("recentRow"));
    // A minimum and not a fixed height, because recentList() stretches the rows to fill the card.
    rowWidget->setMinimumHeight(54);
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(12);
    // Title and subtitle stay together, centred however tall the row grows.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addStretch(1);
    texts->addWidget(cardLine(title, interFont(13, FontWeight::Bold), kc::textPrimary(), rowWidget,
                              QStringLiteral("rowTitle")));
    texts->addWidget(cardLine(subtitle, monoFont(10), kc::textSecondary(), rowWidget));
    texts->addStretch(1);
    row->addLayout(texts, 1);
    // The text column has the stretch, so the arrow stays at the right edge and long titles get
    // the remaining width.
    row->addWidget(arrow(rowWidget, 11));
    return rowWidget;
}

// The dash stands in whenever the formatter returns nothing, so the line keeps its place in the
// layout.
QString shortDateOrDash(const std::optional<QString> &date)
{
    return shortDateFormatter(date).value_or(QStringLiteral("—"));
}

void openCallSheet(const OverviewConsoleInputs &inputs, const CallSheetRead &sheet)
{
    // The follow-up is handed over and may run after the store is gone, so it holds a QPointer and
    // does nothing if that is null. The sheet is captured by value for the same reason: the card
    // and its records may have been replaced by then.
    QPointer<CallSheetState> sheets(inputs.callSheets);
    openFromOverview(*inputs.app, TovelDestination::subpageOf(TovelModule::publishing, kPublishingCallSheets), [sheets, sheet] {
        if (!sheets)
            return;
        // The segment is set before the selection, so that the list is on the part that holds this
        // sheet when it is selected.
        sheets->segment = callSheetSegment(sheet);
        sheets->select(sheet.id);
    });
}

void openLetter(const OverviewConsoleInputs &inputs, const VerifyCredential &letter)
{
    QPointer<PublishingState> publishing(inputs.publishing);
    openFromOverview(*inputs.app, TovelDestination::subpageOf(TovelModule::publishing, kPublishingLetters),
                     [publishing, letter] {
                         if (!publishing)
                             return;
                         // Archived is tested before expired, so a letter that is both opens under
                         // archived and not under past. Whatever is neither opens under active.
                         LettersSegment segment = LettersSegment::active;
                         if (letter.archivedAt)
                             segment = LettersSegment::archived;
                         else if (letter.publicState() == CredentialPublicState::expired)
                             segment = LettersSegment::past;
                         // As with the call sheets, the segment comes first and the selection
                         // second.
                         publishing->setSegment(segment);
                         publishing->selectCredential(letter.id);
                     });
}

// Returns an action and opens nothing itself, so the same call serves the empty states and the
// footer links. The page name is copied in, and the QPointer makes a late press harmless once the
// app state is gone.
std::function<void()> publishingPage(const OverviewConsoleInputs &inputs, const QString &page)
{
    QPointer<AppState> app(inputs.app);
    return [app, page] {
        if (app)
            openFromOverview(*app, TovelDestination::subpageOf(TovelModule::publishing, page));
    };
}

// Fills the body its caller made and returns that same widget. The caller creates the rows with
// this body as their parent, which is why the body has to exist before the rows.
QWidget *recentList(const QList<QWidget *> &rows, const QString &footer, std::function<void()> all, QWidget *body)
{
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The rows share the card's spare height, so a card taller than its
    // rows shows no empty band above its footer.
    for (QWidget *row : rows) {
        column->addWidget(row, 1);
        column->addWidget(themedDivider(body));
    }
    // With no rows nothing else would stretch, and the footer would not be held at the bottom.
    if (rows.isEmpty())
        column->addStretch(1);
    column->addWidget(footerLink(footer, 34, std::move(all), body));
    return body;
}

QWidget *recentCallSheetsContent(int units, const OverviewConsoleInputs &inputs, QWidget *parent)
{
    const CallSheetState &store = *inputs.callSheets;
    // Loading is tested before the error, so a retry shows the loading text even if the earlier
    // error is still stored. A store that has neither loaded nor failed is treated as loading too,
    // so the card does not claim that there are no sheets.
    if (store.loading || (!store.hasLoaded() && !store.error))
        return cardMessage(QStringLiteral("Loading call sheets…"), {}, parent);
    if (store.error)
        return cardMessage(QStringLiteral("Call sheets could not be loaded."), inputs.onRetry, parent);
    QList<CallSheetRead> kept;
    for (const CallSheetRead &sheet : store.sheets) {
        // Either field is enough to drop a sheet, since the two are separate and one may say
        // cancelled while the other does not.
        if (sheet.status != QStringLiteral("cancelled") && sheet.publicState != QStringLiteral("cancelled"))
            kept.append(sheet);
    }
    if (kept.isEmpty())
        return cardEmptyState(QStringLiteral("No call sheets yet."), QStringLiteral("Open call sheets"),
                              publishingPage(inputs, kPublishingCallSheets), parent);
    // Sorting must come before the cut below, or the rows would be the first in store order and
    // not the newest.
    sortRecent(kept);
    auto *body = new QWidget(parent);
    QList<QWidget *> rows;
    // A three-unit card shows up to three rows and a smaller one two. With five sheets and two
    // units the two newest appear; mid() returns what there is when the list is shorter.
    for (const CallSheetRead &sheet : kept.mid(0, units == 3 ? 3 : 2))
        rows.append(recentRow(sheet.productionTitle.value_or(QString()), shortDateOrDash(sheet.productionDate),
                              [inputs, sheet] { openCallSheet(inputs, sheet); }, body));
    return recentList(rows, QStringLiteral("ALL CALL SHEETS"), publishingPage(inputs, kPublishingCallSheets), body);
}

QWidget *recentLettersContent(int units, const OverviewConsoleInputs &inputs, QWidget *parent)
{
    const PublishingLetters &letters = inputs.publishing->letters();
    // A failed access check also ends the waiting. Without that part of the test the card would
    // say it is loading although the failure is already known.
    if (letters.loading || (!letters.hasLoaded && !letters.error && !letters.letterAccessFailed))
        return cardMessage(QStringLiteral("Loading LORs…"), {}, parent);
    if (letters.error || letters.letterAccessFailed)
        return cardMessage(QStringLiteral("LORs could not be loaded."), inputs.onRetry, parent);
    // Covers both false and no answer. It comes after the loading and failure tests, so a read
    // that failed is not presented as something the organisation lacks.
    if (letters.verifyAllocated != true)
        return cardMessage(
            QStringLiteral("LORs are not available for this organisation. You can choose another card in Edit Widgets."),
            {}, parent);
    QList<VerifyCredential> kept;
    for (const VerifyCredential &letter : letters.credentials) {
        // Expired letters are kept and show their state in the subtitle; being archived is what
        // removes a letter from this card.
        if (!letter.archivedAt)
            kept.append(letter);
    }
    if (kept.isEmpty())
        return cardEmptyState(QStringLiteral("No LORs yet."), QStringLiteral("Open LORs"),
                              publishingPage(inputs, kPublishingLetters), parent);
    sortRecent(kept);
    auto *body = new QWidget(parent);
    QList<QWidget *> rows;
    for (const VerifyCredential &letter : kept.mid(0, units == 3 ? 3 : 2)) {
        // The bearer, then the letter's state as every screen says it.
        const QString bearer = letter.bearerFullName.value_or(QString()).trimmed();
        const QString state = letterStateWord(letter.publicState());
        // A name that is missing or made of spaces is empty after trimming. The state then stands
        // alone, without a separator in front of it.
        rows.append(recentRow(letter.projectTitle, bearer.isEmpty() ? state : bearer + QStringLiteral(" \u00b7 ") + state,
                              [inputs, letter] { openLetter(inputs, letter); }, body));
    }
    return recentList(rows, QStringLiteral("ALL LORS"), publishingPage(inputs, kPublishingLetters), body);
}

// Active or draft, not cancelled, produced today or later in its own zone.
bool isUpcomingCallSheet(const CallSheetRead &sheet, const QDateTime &now)
{
    // The public state is checked as well as the status, so a sheet whose status is active is
    // still dropped once its public state says cancelled.
    if (sheet.status == QStringLiteral("cancelled") || sheet.publicState == QStringLiteral("cancelled"))
        return false;
    if (sheet.status != QStringLiteral("active") && sheet.status != QStringLiteral("draft"))
        return false;
    // A missing or malformed date does not parse, and the sheet is left out because it cannot be
    // placed in time.
    const QDate day = QDate::fromString(sheet.productionDate.value_or(QString()), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return false;
    // A sheet without a zone, or with a name Qt does not know, is judged by the UTC day.
    QTimeZone zone(sheet.timezone.value_or(QString()).toUtf8());
    if (!zone.isValid())
        zone = QTimeZone::utc();
    // Compares calendar days, so a sheet stays for the whole of its day. At 23:30 UTC on the 1st
    // it is 08:30 on the 2nd in Asia/Tokyo: a sheet there dated the 1st is over, while one in UTC
    // with the same date still counts.
    return day >= now.toTimeZone(zone).date();
}

std::optional<CallSheetRead> nextCallSheet(const CallSheetState &store, const QDateTime &now)
{
    QList<CallSheetRead> upcoming;
    for (const CallSheetRead &sheet : store.sheets) {
        if (isUpcomingCallSheet(sheet, now))
            upcoming.append(sheet);
    }
    // Ordered by date, then general call, then id, so the result is the same however the store
    // lists its sheets. Dates that reach this point have parsed as yyyy-MM-dd, so text order is
    // day order. On one day a call of 07:00 comes before 09:30, and a sheet without a call comes
    // before both.
    std::stable_sort(upcoming.begin(), upcoming.end(), [](const CallSheetRead &a, const CallSheetRead &b) {
        const auto key = [](const CallSheetRead &sheet) {
            return std::tuple(sheet.productionDate.value_or(QString()), sheet.generalCall.value_or(QString()),
                              uuidText(sheet.id));
        };
        return key(a) < key(b);
    });
    if (upcoming.isEmpty())
        return std::nullopt;
    // Returned as a copy, because the list it came from ends with this function.
    return upcoming.first();
}

QWidget *productionContent(int units, const OverviewConsoleInputs &inputs, QWidget *parent)
{
    const CallSheetState &store = *inputs.callSheets;
    // The same order of tests as in recentCallSheetsContent(), so the two cards agree when both
    // stand on the desk.
    if (store.loading || (!store.hasLoaded() && !store.error))
        return cardMessage(QStringLiteral("Loading call sheets…"), {}, parent);
    if (store.error)
        return cardMessage(QStringLiteral("Call sheets could not be loaded."), inputs.onRetry, parent);
    // The clock is called without a test; the console fills in a default before it builds a card.
    // A sheet counts as current until its day is over, so today's production can be the answer.
    const std::optional<CallSheetRead> sheet = nextCallSheet(store, inputs.now());
    if (!sheet)
        return cardEmptyState(QStringLiteral("No current or upcoming production."), QStringLiteral("Open call sheets"),
                              publishingPage(inputs, kPublishingCallSheets), parent);
    auto *body = new QWidget(parent);
    auto *column = cardColumn(body, 20, 10);
    auto *headline = new QHBoxLayout;
    auto *title = cardLines(sheet->productionTitle.value_or(QString()),
                            withTracking(interFont(units == 3 ? 25 : 19, FontWeight::Bold), -0.5), kc::textPrimary(), 2,
                            body, QStringLiteral("productionTitle"));
    headline->addWidget(title, 1, Qt::AlignTop);
    headline->addSpacing(8);
    QString badge = QStringLiteral("ACTIVE");
    // The past state is tested first, so a draft whose public state is past reads PAST and not
    // DRAFT.
    if (sheet->publicState == QStringLiteral("past"))
        badge = QStringLiteral("PAST");
    else if (sheet->status == QStringLiteral("draft"))
        badge = QStringLiteral("DRAFT");
    headline->addWidget(themedLabel(badge, monoFont(9, FontWeight::Bold),
                                    sheet->status == QStringLiteral("draft") ? kc::textSecondary() : kc::green(), body,
                                    QStringLiteral("stateBadge")),
                        0, Qt::AlignTop);
    column->addLayout(headline);
    QString line = shortDateOrDash(sheet->productionDate);
    if (sheet->locationName)
        line += QStringLiteral(" · ") + *sheet->locationName;
    auto *place = cardLines(line, monoFont(10), kc::textSecondary(), 2, body);
    column->addWidget(place);
    // The times and the number of people need the taller card. A missing recipient count is shown
    // as 0 people.
    if (units == 3) {
        column->addWidget(cardMutedLabel(overviewCallSheetTimesLine(*sheet), interFont(13), body));
        column->addWidget(cardMutedLabel(QString::number(sheet->recipientCount.value_or(0)) + QStringLiteral(" people"), interFont(13), body));
    }
    column->addStretch(1);
    auto *open = new OrvoCompactButton(QStringLiteral("OPEN SHEET ↗"), OrvoCompactButton::Kind::secondary, body);
    // The sheet is copied into the action, because the local optional it came from ends with this
    // function.
    QObject::connect(open, &QAbstractButton::clicked, body, [inputs, sheet = *sheet] { openCallSheet(inputs, sheet); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(open);
    column->addLayout(buttons);
    return body;
}

void openEvent(const OverviewConsoleInputs &inputs, QUuid id, EventDetailTab tab)
{
    // Guarded like the other follow-ups: the destination opens the module, and this step then
    // picks the event and its tab if the store is still there.
    QPointer<EventsState> events(inputs.events);
    openFromOverview(*inputs.app, TovelDestination::moduleOnly(TovelModule::events), [events, id, tab] {
        if (events)
            events->openEvent(id, tab);
    });
}

void openEventsList(const OverviewConsoleInputs &inputs)
{
    // Uses the same destination as openEvent(). The reset is what makes the list appear, where an
    // event opened earlier could otherwise still be showing.
    QPointer<EventsState> events(inputs.events);
    openFromOverview(*inputs.app, TovelDestination::moduleOnly(TovelModule::events), [events] {
        if (events)
            events->resetToEventList();
    });
}

QWidget *focusEventRow(const OverviewEvent &event, int units, const OverviewConsoleInputs &inputs, const QDateTime &now,
                       QWidget *parent)
{
    // A press on the row opens the event's overview tab. The guest button and the picture inside
    // it lead to other tabs of the same event, so each has an action of its own.
    auto *rowWidget = new PressableRow([inputs, id = event.id] { openEvent(inputs, id, EventDetailTab::overview); }, parent);
    rowWidget->setObjectName(QStringLiteral("focusEvent"));
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(16);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(7);
    const bool draft = event.status == QStringLiteral("planning");
    // Draft is tested first, so an event still in planning reads DRAFT even at a time when
    // isLive() would be true. Of the rest, a running event reads LIVE and the others NEXT.
    const QString badge = draft ? QStringLiteral("DRAFT") : event.isLive(now) ? QStringLiteral("LIVE") : QStringLiteral("NEXT");
    texts->addWidget(themedLabel(badge, monoFont(9, FontWeight::Bold), draft ? kc::textSecondary() : kc::green(), rowWidget,
                                 QStringLiteral("eventBadge")));
    // One line: the card's height is the desk's, not the title's.
    texts->addWidget(cardLine(event.title.value_or(QStringLiteral("Untitled event")),
                              withTracking(interFont(units == 3 ? 22 : 19, FontWeight::Bold), -0.5), kc::textPrimary(),
                              rowWidget, QStringLiteral("eventTitle")));
    texts->addWidget(cardLine(overviewEventDateLine(event), monoFont(10), kc::textSecondary(), rowWidget));
    // An unknown count leaves the button out, while a known zero shows as 0 guests. One guest gets
    // the singular.
    if (event.guestCount) {
        auto *guests = new OrvoCompactButton(
            QString::number(*event.guestCount) + (*event.guestCount == 1 ? QStringLiteral(" guest") : QStringLiteral(" guests")),
            OrvoCompactButton::Kind::secondary, rowWidget);
        guests->setObjectName(QStringLiteral("guestCount"));
        guests->setToolTip(QStringLiteral("Open guest list"));
        QObject::connect(guests, &QAbstractButton::clicked, rowWidget,
                         [inputs, id = event.id] { openEvent(inputs, id, EventDetailTab::guests); });
        texts->addWidget(guests, 0, Qt::AlignLeft);
    }
    texts->addStretch(1);
    row->addLayout(texts, 1);
    // The invitation's still takes no room until its picture is in.
    if (inputs.artwork) {
        // Building the row has a side effect: it tells the artwork store which event is in focus.
        // The checks that follow are needed because the picture may not be in yet or may belong to
        // another event. When it arrives, the console's snapshot changes and the card is built
        // again.
        inputs.artwork->show(event.id);
        if (inputs.artwork->eventID() == event.id && !inputs.artwork->image().isNull())
            row->addWidget(new OverviewEventArtwork(inputs.artwork->image(), units == 3 ? 100 : 80,
                                                    [inputs, id = event.id] { openEvent(inputs, id, EventDetailTab::invitations); },
                                                    rowWidget),
                           0, Qt::AlignTop);
    }
    row->addWidget(arrow(rowWidget, 10), 0, Qt::AlignTop);
    return rowWidget;
}

QWidget *eventsCardRow(const OverviewEvent &event, const OverviewConsoleInputs &inputs, QWidget *parent)
{
    auto *rowWidget = new PressableRow([inputs, id = event.id] { openEvent(inputs, id, EventDetailTab::overview); }, parent);
    rowWidget->setObjectName(QStringLiteral("eventRow"));
    // Fixed, unlike the focus row above it, which has the stretch and takes whatever height these
    // rows leave.
    rowWidget->setFixedHeight(43);
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(cardLine(event.title.value_or(QStringLiteral("Untitled event")), interFont(13, FontWeight::Bold),
                              kc::textPrimary(), rowWidget, QStringLiteral("eventTitle")));
    // Drafts are marked in the second line here, since this smaller row has no badge.
    const QString prefix = event.status == QStringLiteral("planning") ? QStringLiteral("DRAFT · ") : QString();
    texts->addWidget(cardLine(prefix + overviewEventDateLine(event), monoFont(9), kc::textSecondary(), rowWidget));
    row->addLayout(texts, 1);
    row->addWidget(arrow(rowWidget, 10));
    return rowWidget;
}

// The line under the events that says the drafts could not be read, with RETRY.
QWidget *draftsFailedRow(const QString &text, const std::function<void()> &retry, QWidget *parent)
{
    auto *rowWidget = new QWidget(parent);
    rowWidget->setFixedHeight(36);
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(12);
    row->addWidget(themedLabel(text, monoFont(10, FontWeight::Bold), kc::amber(), rowWidget, QStringLiteral("draftsFailed")), 1);
    // Without an action there would be nothing for a button to do, so the line stands alone.
    if (retry) {
        auto *button = new OrvoCompactButton(QStringLiteral("RETRY"), OrvoCompactButton::Kind::secondary, rowWidget);
        button->setObjectName(QStringLiteral("retry"));
        // Heard with what failed, so one Retry tells from another.
        button->setAccessibleDescription(text);
        QObject::connect(button, &QAbstractButton::clicked, rowWidget, [retry] { retry(); });
        row->addWidget(button);
    }
    return rowWidget;
}

QWidget *eventsContent(int units, const OverviewConsoleInputs &inputs, QWidget *parent)
{
    const OverviewState &state = *inputs.state;
    // The events are checked before the drafts: while they load or after they fail there is no
    // list to put drafts into.
    if (state.isLoading())
        return cardMessage(QStringLiteral("Loading events…"), {}, parent);
    if (state.eventError())
        return cardMessage(*state.eventError(), inputs.onRetry, parent);
    const std::optional<OverviewState::PlanningResult> planning = state.planningResult();
    // The drafts' result is still out. The card waits for it, good or bad, before drawing, so
    // events do not appear first and then shift when drafts join them.
    if (!planning)
        return cardMessage(QStringLiteral("Loading events…"), {}, parent);
    // The pointer is null when the result holds the failure, and it serves as that flag in the
    // rest of the function. It points into the local planning value, which must therefore stay
    // alive for as long as the pointer is used.
    const auto *drafts = std::get_if<QList<OverviewEvent>>(&*planning);
    const QString draftsFailed = QStringLiteral("Draft events could not be loaded.");
    // Read once and used both to pick the events and to choose the badge, so the two cannot fall
    // on different sides of a start or end time.
    const QDateTime now = inputs.now();
    // Drafts that could not be read hide nothing of the events that could.
    const QList<OverviewEvent> events = state.nightDeck().cardEvents(drafts ? *drafts : QList<OverviewEvent>{}, now);
    // With no events and no drafts read, the card reports the failure and offers a retry. It
    // cannot say there are none, because the unread drafts might hold some.
    if (events.isEmpty() && !drafts)
        return cardMessage(draftsFailed, inputs.onRetry, parent);
    if (events.isEmpty())
        return cardEmptyState(QStringLiteral("No current, upcoming or draft events."), QStringLiteral("Open events"),
                              [inputs] { openEventsList(inputs); }, parent);
    auto *body = new QWidget(parent);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The first event gets the large row and the stretch, so it absorbs the height the rest of the
    // card does not use.
    column->addWidget(focusEventRow(events.first(), units, inputs, now, body), 1);
    // The smaller card shows the focus event alone. With four events, a three-unit card shows the
    // focus row and two more, or one more and the failure's line when the drafts could not be
    // read.
    if (units == 3) {
        int shown = 0;
        // The failure's line takes the room of one row.
        const int rows = drafts ? 2 : 1;
        for (const OverviewEvent &event : events.mid(1)) {
            // A repeat of the focus event is passed over without using up a row, because the
            // counter moves only when a row is added.
            if (event.id == events.first().id || shown == rows)
                continue;
            column->addWidget(themedDivider(body));
            column->addWidget(eventsCardRow(event, inputs, body));
            ++shown;
        }
    }
    // Stands outside the size test above, so the smaller card reports unread drafts too.
    if (!drafts) {
        column->addWidget(themedDivider(body));
        column->addWidget(draftsFailedRow(draftsFailed, inputs.onRetry, body));
    }
    column->addWidget(footerLink(QStringLiteral("ALL EVENTS"), 32, [inputs] { openEventsList(inputs); }, body));
    return body;
}

QWidget *placeholderText(const QString &text, QWidget *parent)
{
    auto *body = new QWidget(parent);
    auto *column = cardColumn(body, 20, 0);
    column->addWidget(cardMutedLabel(text, monoFont(12), body));
    column->addStretch(1);
    return body;
}

} // namespace

QWidget *deskCardBody(std::optional<OverviewMainCard> card, int units, const OverviewConsoleInputs &inputs,
                      QWidget *parent)
{
    // Must come before the switch, which dereferences the kind. The saved choice is not touched
    // here, so the message about it being kept stays true.
    if (!card)
        return cardMessage(
            QStringLiteral("This card is unavailable in this version of Tovel. Its saved choice has been kept."), {},
            parent);
    // The shell always provides the stores; a view built without them shows nothing of theirs.
    if (!inputs.state || !inputs.app || !inputs.events || !inputs.callSheets || !inputs.publishing)
        return cardMessage(QString(), {}, parent);
    // There is no default label, so a compiler that checks enum switches can point out a new kind
    // without a case. The return after the switch covers a value outside the enum.
    switch (*card) {
    case OverviewMainCard::events:
        return eventsContent(units, inputs, parent);
    case OverviewMainCard::production:
        return productionContent(units, inputs, parent);
    case OverviewMainCard::recentCallSheets:
        return recentCallSheetsContent(units, inputs, parent);
    case OverviewMainCard::recentLors:
        return recentLettersContent(units, inputs, parent);
    case OverviewMainCard::workCalendar:
    {
        // Given the kept route, so the calendar stays in place while the session recovers.
        auto *calendar = new WorkCalendarView(workCalendarKeptRoute(*inputs.app), true, *inputs.app, {}, parent);
        // A picture of the card while the operator arranges the Overview.
        calendar->setEnabled(!inputs.editBar.isEditing);
        return calendar;
    }
    // The console frames the two personal kinds while editing and draws the live focused card
    // otherwise. These bodies therefore just name the choice, in the words the chooser's menu
    // uses.
    case OverviewMainCard::automatic:
        return placeholderText(QStringLiteral("My actions + team timings"), parent);
    case OverviewMainCard::focusedPersonal:
        return placeholderText(QStringLiteral("My actions"), parent);
    }
    return cardMessage(QString(), {}, parent);
}

} // namespace orvo
