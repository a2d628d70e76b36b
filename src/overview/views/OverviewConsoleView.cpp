/*
 * Draws a header, two desk card slots and a row of module tiles from one inputs record, and keeps
 * them current. The constructor takes a snapshot with partsOf() and builds the four parts;
 * update() takes a new snapshot, compares it part by part with the stored one and replaces what
 * differs. Desk cards have a middle path: when the body would come out the same, patchFrame()
 * swaps the title inside the frame and the body widget survives. The builders read m_inputs and
 * not the snapshot, so new inputs must be in place before partsOf() or a builder runs. A change
 * reaches the screen through this comparison, so a value that a builder starts to read needs a
 * field in Parts as well.
 */
#include "overview/views/OverviewConsoleView.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/surfaces/OrvoTactilePlateModifier.h"
#include "design/theme/Fonts.h"
#include "events/EventsState.h"
#include "overview/OverviewArtworkStore.h"
#include "overview/OverviewState.h"
#include "overview/calendar/WorkCalendarAgenda.h"
#include "overview/views/OverviewConsoleText.h"
#include "overview/views/OverviewDeskCards.h"
#include "overview/views/OverviewEditBarView.h"
#include "overview/views/widgets/OverviewPressable.h"
#include "overview/views/calendar/WorkCalendarView.h"
#include "overview/views/widgets/focused/OverviewLiveFocusedCard.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/letters/PublishingState.h"
#include "workspace/WorkspaceWrites.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// A module tile: a tactile plate that opens its module when pressed.
class ModuleTile : public OverviewPressable
{
public:
    // The tile record is read during construction and not kept, so the reference may end with the
    // caller's loop. The press action is moved on to the base class.
    ModuleTile(const OverviewModuleTile &tile, std::function<void()> open, QWidget *parent)
        : OverviewPressable(std::move(open), parent)
    {
        setObjectName(QStringLiteral("tile-") + tile.caption);
        setAccessibleName(tile.caption);
        tactilePlate(this, false, true, std::nullopt, 10);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(14, 14, 14, 14);
        column->setSpacing(10);
        auto *head = new QHBoxLayout;
        auto *symbol = new QLabel(this);
        setTintedSymbol(symbol, tile.symbol, 16, kc::textSecondary());
        head->addWidget(symbol);
        head->addStretch(1);
        // A count wins over the arrow: a tile shows one of the two, or neither when it has no
        // count and showsArrow() is false.
        if (tile.count) {
            head->addWidget(themedLabel(*tile.count, interFont(21, FontWeight::Bold), kc::textPrimary(), this,
                                        QStringLiteral("count")));
        } else if (tile.showsArrow()) {
            auto *arrow = new QLabel(this);
            arrow->setObjectName(QStringLiteral("arrow"));
            setTintedSymbol(arrow, QStringLiteral("arrow.up.right"), 11, kc::textSecondary());
            head->addWidget(arrow);
        }
        // This stretch and the one after the caption share the spare height, which centres the two
        // lines in the tile. The head row was made without a parent and gets its owner when it
        // joins the column.
        column->addStretch(1);
        column->addLayout(head);
        column->addWidget(themedLabel(tile.caption, monoFont(9, FontWeight::Bold), kc::textPrimary(), this,
                                      QStringLiteral("caption")));
        column->addStretch(1);
    }
};

// The empty second argument stands where the failure messages of the card bodies pass their retry
// action, so this text comes with nothing to press.
QWidget *slotMessage(const QString &text, QWidget *parent)
{
    return cardMessage(text, {}, parent);
}

} // namespace

// Holds copies, so the stored snapshot keeps the old values while the live stores move on. The
// defaulted operator== compares member by member: a new field takes part as soon as it is declared
// here, but it must also be filled in partsOf() to make a difference.
struct OverviewConsoleView::Parts
{
    // What one desk card draws: its kind, the edit state its frame shows, and
    // only the store values its body reads, so a reload of something the card
    // does not show leaves it alone.
    struct Card
    {
        // The raw saved text and not the enum, so a change from one unrecognised name to another
        // still counts as a change. It is empty when the desk lists no card for the slot.
        QString card;
        bool isEditing = false;
        bool isSaving = false;
        QSet<TovelModule> enabled;
        std::optional<TovelCalendarRoute> route;
        // Filled for the two personal kinds and left at 0 for the others, so a new access
        // generation rebuilds a focused card and leaves the framed ones alone.
        qint64 generation = 0;
        // This flag and the refusal text are filled for the events card alone, whose title bar
        // carries the button they switch off.
        bool writesRefused = false;
        QString refusal;
        // Has three states: no value, false and true. It is filled while editing for both slots,
        // because the chooser depends on it, and otherwise for the letters card alone.
        std::optional<bool> verifyAllocated;
        OverviewNightDeck nightDeck;
        std::optional<QString> eventError;
        bool isLoading = false;
        std::optional<OverviewState::PlanningResult> planning;
        std::optional<QUuid> artworkEvent;
        // Stands for the picture in the comparison. Qt gives an image another cache key when its
        // contents change, so the pixels need not be compared.
        qint64 artworkKey = 0;
        bool sheetsLoading = false;
        std::optional<QString> sheetsError;
        bool sheetsLoaded = false;
        // The full list is compared, so a changed record counts even when the number of sheets
        // stays the same.
        QList<CallSheetRead> sheets;
        bool lettersLoading = false;
        std::optional<QString> lettersError;
        bool lettersLoaded = false;
        bool letterAccessFailed = false;
        QList<VerifyCredential> letters;
        bool operator==(const Card &) const = default;
    };

    struct Header
    {
        QString operatorName;
        std::optional<QString> tenantName;
        bool isEditing = false;
        bool isSaving = false;
        std::optional<QString> saveError;
        bool canEdit = false;
        bool canAdd = false;
        std::optional<QString> notice;
        // Compared beside keptRoute because the two together give the button's state: this one set
        // means it works, the kept one alone means it is shown but off.
        std::optional<TovelCalendarRoute> route;
        // The route a recovering session keeps: the calendar's button stays, off.
        std::optional<TovelCalendarRoute> keptRoute;
        bool operator==(const Header &) const = default;
    };
    // The counts are optional so that a count that is not known yet and a count of zero compare as
    // different states.
    struct Tiles
    {
        QSet<TovelModule> enabled;
        std::optional<OverviewCount> eventCount;
        std::optional<OverviewCount> connectionCount;
        std::optional<qint64> legacyContactCount;
        std::optional<qint64> linkedContactCount;
        bool operator==(const Tiles &) const = default;
    };
    Header header;
    // Indexed by slot: 0 is the top card and 1 the second, the same numbering as m_slots and the
    // desk's card list.
    Card cards[2];
    Tiles tiles;
};

OverviewConsoleView::OverviewConsoleView(OverviewConsoleInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("overviewConsole"));
    // The card bodies call now() without testing it, so an empty clock must be filled in before
    // the first card is built.
    if (!m_inputs.now)
        m_inputs.now = [] { return QDateTime::currentDateTimeUtc(); };
    // Taken from the same inputs the parts are built from just below, so the first update() has a
    // true picture of what is on screen.
    m_parts = std::make_unique<Parts>(partsOf());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(m_header = header());
    // The top slot is three units high and the second two. update() repeats these numbers when it
    // rebuilds a slot, so the two places must change together.
    column->addWidget(m_slots[0] = deskCard(0, 3));
    column->addWidget(m_slots[1] = deskCard(1, 2));
    column->addWidget(m_tiles = moduleTiles());
    // Takes the height left over, so the parts stay packed at the top when the console is taller
    // than they are.
    column->addStretch(1);
}

// Defined here because m_parts is a unique_ptr to Parts, and its deleter needs the complete type,
// which the header does not give.
OverviewConsoleView::~OverviewConsoleView() = default;

// Reads the live stores at the moment of the call. A store that is null leaves its fields at their
// defaults, so the function also works on a console built with few inputs.
OverviewConsoleView::Parts OverviewConsoleView::partsOf() const
{
    const OverviewConsoleInputs &in = m_inputs;
    const OverviewState *state = in.state;
    const std::optional<TovelCalendarRoute> route = in.app ? in.app->calendarRoute() : std::nullopt;
    const QSet<TovelModule> enabled = state ? state->enabledModules() : QSet<TovelModule>{};
    Parts parts;
    Parts::Header &head = parts.header;
    head.operatorName = in.context.operatorName;
    head.tenantName = in.context.tenantName;
    head.isEditing = in.editBar.isEditing;
    head.isSaving = in.editBar.isSaving;
    head.saveError = in.editBar.saveError;
    head.canEdit = in.editBar.canEdit;
    head.canAdd = state && m_inputs.state->editSession().canAdd();
    head.notice = in.editBar.notice;
    head.route = route;
    head.keptRoute = in.app ? workCalendarKeptRoute(*in.app) : std::nullopt;
    for (int slot : {0, 1}) {
        Parts::Card &card = parts.cards[slot];
        // A short desk list gives an empty name and is not read past its end: with one saved card,
        // slot 1 fails the test 1 < 1.
        card.card = slot < in.desk.cards.size() ? in.desk.cards.at(slot) : QString();
        card.isEditing = in.editBar.isEditing;
        card.isSaving = in.editBar.isSaving;
        card.enabled = enabled;
        // Has no value for a name that is not recognised. An empty optional equals none of the
        // kinds, so the blocks below are then passed over.
        const std::optional<OverviewMainCard> kind = mainCardFromRawValue(card.card);
        // The work calendar's card stays through a recovery of the session.
        card.route = kind == OverviewMainCard::workCalendar && in.app ? workCalendarKeptRoute(*in.app) : route;
        if (kind == OverviewMainCard::automatic || kind == OverviewMainCard::focusedPersonal)
            card.generation = in.app ? in.app->accessGeneration() : 0;
        if (kind == OverviewMainCard::events) {
            card.writesRefused = in.context.isReadOnly || workspaceWritesRefused(in.app, in.context);
            card.refusal = in.context.isReadOnly ? workspaceWriteRefusalText(WorkspaceWriteRefusal::readOnly)
                                                 : workspaceWriteRefusalText(in.app);
        }
        // The chooser offers letters only while the service is allocated.
        if (in.publishing && (in.editBar.isEditing || kind == OverviewMainCard::recentLors))
            card.verifyAllocated = in.publishing->letters().verifyAllocated;
        // Each store is read for the kinds that show it. A reload of the events thus changes the
        // events card's record, while a letters card in the other slot compares equal and stays as
        // it is.
        if (kind == OverviewMainCard::events && state) {
            card.nightDeck = state->nightDeck();
            card.eventError = state->eventError();
            card.isLoading = state->isLoading();
            card.planning = state->planningResult();
            // The events body asks this store for a still while it is being built. Once the
            // picture is in, the event id or the cache key differs from the snapshot, and the next
            // update() rebuilds the card with it.
            if (in.artwork) {
                card.artworkEvent = in.artwork->eventID();
                card.artworkKey = in.artwork->image().cacheKey();
            }
        }
        // Both kinds draw from the same sheet list, so with one in each slot a reload that changes
        // the list rebuilds both.
        if ((kind == OverviewMainCard::production || kind == OverviewMainCard::recentCallSheets) && in.callSheets) {
            card.sheetsLoading = in.callSheets->loading;
            card.sheetsError = in.callSheets->error;
            card.sheetsLoaded = in.callSheets->hasLoaded();
            card.sheets = in.callSheets->sheets;
        }
        if (kind == OverviewMainCard::recentLors && in.publishing) {
            const PublishingLetters &letters = in.publishing->letters();
            card.lettersLoading = letters.loading;
            card.lettersError = letters.error;
            card.lettersLoaded = letters.hasLoaded;
            card.letterAccessFailed = letters.letterAccessFailed;
            card.letters = letters.credentials;
        }
    }
    // Without a state the tiles keep their defaults, which matches the empty box moduleTiles()
    // makes in that case.
    if (state)
        parts.tiles = {enabled, state->eventCount(), state->connectionCount(), state->legacyContactCount(),
                       state->linkedContactCount()};
    return parts;
}

namespace {

// Whether two states of a framed card differ in their title bar alone.
bool sameFramedBody(const OverviewConsoleView::Parts::Card &before, const OverviewConsoleView::Parts::Card &now)
{
    using Card = OverviewConsoleView::Parts::Card;
    // The personal kinds are turned down because they have a frame while editing and none
    // otherwise, so switching modes needs a whole new card. A name that is not recognised is
    // rebuilt whole too.
    const std::optional<OverviewMainCard> kind = mainCardFromRawValue(now.card);
    if (!kind || now.card != before.card || kind == OverviewMainCard::automatic
        || kind == OverviewMainCard::focusedPersonal)
        return false;
    // The old record is given the new values of the fields the title bar uses; any difference left
    // after that belongs to the body. If editing alone went from off to on, the copy equals the
    // new record and the answer is true. If the sheet list changed as well, it is false.
    Card body = before;
    body.isEditing = now.isEditing;
    body.isSaving = now.isSaving;
    // For the letters card this value also decides what the body says, so there it must count as a
    // body change. For the other kinds it affects the chooser's menu and nothing below the bar.
    if (kind != OverviewMainCard::recentLors)
        body.verifyAllocated = now.verifyAllocated;
    // The events card's [ NEW EVENT ] is in its title bar.
    body.writesRefused = now.writesRefused;
    body.refusal = now.refusal;
    return body == now;
}

} // namespace

// Relies on the shape cardFrame() gives a slot: a direct child named cardBar whose layout holds
// the title as its first item. When that shape is not found nothing has been touched yet, and
// update() goes on to replace the whole card.
bool OverviewConsoleView::patchFrame(int slot, const QString &card, bool isEditing)
{
    // The search stays with direct children so that a widget of the same name deeper in the body
    // cannot be taken for the bar.
    QWidget *bar = m_slots[slot]->findChild<QWidget *>(QStringLiteral("cardBar"), Qt::FindDirectChildrenOnly);
    QLayoutItem *item = bar && bar->layout() ? bar->layout()->itemAt(0) : nullptr;
    QWidget *title = item ? item->widget() : nullptr;
    if (!title)
        return false;
    // cardHeader() reads m_inputs, so the new inputs must already be stored, as they are when
    // update() gets here.
    QWidget *made = cardHeader(mainCardFromRawValue(card), slot, bar);
    bar->layout()->replaceWidget(title, made);
    // The old title leaves the bar now but is destroyed on return to the event loop, which matters
    // when the update was set off by one of its own controls.
    title->hide();
    title->setParent(nullptr);
    title->deleteLater();
    showInPlace(made);
    // The body was not rebuilt, so the enabled state that deskCardBody() gave the calendar has to
    // be brought into line with the new mode here.
    if (auto *calendar = m_slots[slot]->findChild<WorkCalendarView *>())
        calendar->setEnabled(!isEditing);
    return true;
}

// Takes the member pointer by reference, so m_header, m_slots or m_tiles points at the new widget
// on return.
void OverviewConsoleView::replace(QWidget *&part, QWidget *made)
{
    // The cast holds because the constructor gives the console a QVBoxLayout.
    auto *column = static_cast<QVBoxLayout *>(layout());
    // The new part takes the old one's place and pushes it down until it is detached. For the top
    // card at index 1, the new one lands at 1 and the old moves to 2; once the old one loses its
    // parent the layout drops it, and the second card is back at 2.
    const int index = column->indexOf(part);
    column->insertWidget(index, made);
    // Out of the console at once: only the part shown now answers for it.
    part->hide();
    part->setParent(nullptr);
    part->deleteLater();
    part = made;
    showInPlace(made);
}

void OverviewConsoleView::showInPlace(QWidget *made)
{
    // A widget a shown layout takes is shown on a later turn of the loop,
    // and placed when the layout next runs: until then the old part is gone
    // and the new one hidden, a blank band over the tiles that stayed. The
    // swap is whole before anything is painted.
    if (!made->parentWidget() || !made->parentWidget()->isVisible())
        return;
    // Showing comes before activating, because a layout gives no room to a hidden widget.
    made->show();
    if (QLayout *around = made->parentWidget()->layout())
        around->activate();
}

void OverviewConsoleView::update(OverviewConsoleInputs inputs)
{
    // Copied before the inputs are overwritten, so a clock given at construction carries on when a
    // later update brings none.
    const std::function<QDateTime()> clock = m_inputs.now;
    m_inputs = std::move(inputs);
    if (!m_inputs.now)
        m_inputs.now = clock ? clock : [] { return QDateTime::currentDateTimeUtc(); };
    // The previous snapshot stays in m_parts until the end of the function: the loop below holds
    // references into it, and storing the new one earlier would make every card compare equal.
    Parts parts = partsOf();
    if (!(parts.header == m_parts->header))
        replace(m_header, header());
    for (int slot : {0, 1}) {
        const Parts::Card &now = parts.cards[slot];
        const Parts::Card &before = m_parts->cards[slot];
        if (now == before)
            continue;
        // Edit mode turning on or off changes a framed card's title bar only:
        // its body (the work calendar's week among it) stays.
        if (sameFramedBody(before, now) && patchFrame(slot, now.card, now.isEditing))
            continue;
        replace(m_slots[slot], deskCard(slot, slot == 0 ? 3 : 2));
    }
    if (!(parts.tiles == m_parts->tiles))
        replace(m_tiles, moduleTiles());
    *m_parts = std::move(parts);
}

// The edit bar has two places. While editing it is a row of its own above the greeting; otherwise
// it sits at the right end of the greeting's row, after the calendar button.
QWidget *OverviewConsoleView::header()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("header"));
    // The same height in both modes, so the cards below do not move when editing starts. The
    // greeting drops from 32 to 25 to leave room for the bar.
    box->setFixedHeight(88);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    const OverviewEditBar &bar = m_inputs.editBar;
    const bool canAdd = m_inputs.state && m_inputs.state->editSession().canAdd();
    if (bar.isEditing)
        column->addWidget(new OverviewEditBarView(bar, canAdd, box));
    auto *row = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(5);
    texts->addWidget(themedLabel(overviewGreeting(m_inputs.context.operatorName),
                                 withTracking(interFont(bar.isEditing ? 25 : 32, FontWeight::Black), -1), kc::textPrimary(),
                                 box, QStringLiteral("greeting")));
    // A missing name and an empty one are treated alike: no label is added, so no blank line is
    // left under the greeting.
    if (m_inputs.context.tenantName && !m_inputs.context.tenantName->isEmpty())
        texts->addWidget(themedLabel(m_inputs.context.tenantName->toUpper(), withTracking(monoFont(10), 1), kc::textSecondary(),
                                     box, QStringLiteral("tenantName")));
    row->addLayout(texts);
    row->addStretch(1);
    row->addSpacing(12);
    if (!bar.isEditing) {
        const std::optional<TovelCalendarRoute> route = m_inputs.app ? m_inputs.app->calendarRoute() : std::nullopt;
        // While the session recovers the calendar cannot open, but the
        // workspace is still the operator's: like the shell's own controls
        // the button stays, off and saying why, rather than vanish.
        const std::optional<TovelCalendarRoute> kept =
            route ? route : (m_inputs.app ? workCalendarKeptRoute(*m_inputs.app) : std::nullopt);
        if (kept) {
            auto *calendar = new QToolButton(box);
            calendar->setObjectName(QStringLiteral("openWorkCalendar"));
            calendar->setAutoRaise(true);
            calendar->setIcon(tintedSymbolIcon(QStringLiteral("calendar"), kc::textPrimary()));
            calendar->setAccessibleName(QStringLiteral("Open Work Calendar"));
            // When there is a live route the kept one is the same, so the captured route below is
            // right for a working button. A disabled button sends no clicks, so a route that is
            // merely kept is not opened from here.
            if (route) {
                calendar->setToolTip(QStringLiteral("Open Work Calendar"));
            } else {
                const QString why = QStringLiteral("Orvo can't be reached. The Work Calendar opens once it reconnects.");
                calendar->setEnabled(false);
                calendar->setToolTip(why);
                calendar->setAccessibleDescription(why);
            }
            // The route of the workspace this header was built for.
            QObject::connect(calendar, &QToolButton::clicked, box, [app = QPointer<AppState>(m_inputs.app), route = *kept] {
                // The click may come after the app state is gone; the QPointer is null then and
                // the press does nothing. The box is the connection's context, so the connection
                // ends with this header.
                if (app)
                    app->openWorkCalendar(route);
            });
            row->addWidget(calendar, 0, Qt::AlignTop);
        }
        // A notice brings the bar in even when the layout cannot be edited, since the notice is
        // shown there.
        if (bar.canEdit || bar.notice)
            row->addWidget(new OverviewEditBarView(bar, canAdd, box), 0, Qt::AlignTop);
    }
    column->addLayout(row);
    column->addStretch(1);
    return box;
}

// Gives the slot one of three forms: a framed card, the live focused card, or a waiting text. Each
// carries the object name deskSlot with the slot number.
QWidget *OverviewConsoleView::deskCard(int slot, int units)
{
    const std::optional<OverviewMainCard> card = slot < m_inputs.desk.cards.size()
                                                      ? mainCardFromRawValue(m_inputs.desk.cards.at(slot))
                                                      : std::nullopt;
    // A slot without a recognised card is not personal, because an empty optional equals neither
    // kind. It goes to the frame, whose body explains the situation.
    const bool personal = card == OverviewMainCard::automatic || card == OverviewMainCard::focusedPersonal;
    // While editing, a personal card is framed too, because the chooser lives in the frame's title
    // bar.
    if (m_inputs.editBar.isEditing || !personal)
        return cardFrame(card, slot, units);
    // Without a route the slot falls through to the waiting text. The route is part of the card's
    // snapshot, so when it arrives update() comes back here and builds the live card.
    if (const std::optional<TovelCalendarRoute> route = m_inputs.app ? m_inputs.app->calendarRoute() : std::nullopt) {
        // The second value tells the two personal kinds apart: true for automatic, false for
        // focusedPersonal.
        const FocusedWorkspace workspace{*route, card == OverviewMainCard::automatic, m_inputs.app->accessGeneration()};
        // Wrapped in a function so that the state can be handed the means to make the options;
        // without a state it is called directly. It dereferences the app without a test, which
        // holds because the route came from it.
        const auto options = [this, workspace] {
            LiveFocusedOverview::Options made;
            made.workspace = workspace;
            made.app = m_inputs.app;
            made.events = m_inputs.events;
            if (m_inputs.state)
                made.http = m_inputs.state->http();
            made.issue = LiveFocusedOverview::initialIssue(*m_inputs.app, workspace);
            return made;
        };
        // The state keeps the card's reads and selection while the console is built again.
        auto *focused = m_inputs.state
                            ? new OverviewLiveFocusedCard(units, m_inputs.state->focusedOverview(workspace, options), this)
                            : new OverviewLiveFocusedCard(units, options(), this);
        focused->setObjectName(QStringLiteral("deskSlot%1").arg(slot));
        return focused;
    }
    // The focused cards draw their own plate; until they come, the slot waits.
    auto *box = slotMessage(QStringLiteral("Loading your work…"), this);
    box->setObjectName(QStringLiteral("deskSlot%1").arg(slot));
    // The same height as a framed card of these units, so the column keeps its shape while the
    // slot waits.
    box->setFixedHeight(int(deskCardHeight(units)));
    return box;
}

// Builds the shape patchFrame() looks for: a bar holding the title, a divider, then the body,
// which takes the rest of the height.
QWidget *OverviewConsoleView::cardFrame(std::optional<OverviewMainCard> card, int slot, int units)
{
    auto *plate = new QWidget(this);
    plate->setObjectName(QStringLiteral("deskSlot%1").arg(slot));
    plate->setFixedHeight(int(deskCardHeight(units)));
    tactilePlate(plate, false, false, std::nullopt, 10);
    auto *column = new QVBoxLayout(plate);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QWidget(plate);
    bar->setObjectName(QStringLiteral("cardBar"));
    bar->setFixedHeight(42);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(20, 0, 20, 0);
    barRow->addWidget(cardHeader(card, slot, bar));
    column->addWidget(bar);
    column->addWidget(themedDivider(plate));
    const QSet<TovelModule> enabled = m_inputs.state ? m_inputs.state->enabledModules() : QSet<TovelModule>{};
    // The calendar is judged by the kept route, so its card is not reported as unavailable while
    // the session recovers. The other kinds are judged by the live route.
    const bool route = m_inputs.app
                       && (card == OverviewMainCard::workCalendar ? workCalendarKeptRoute(*m_inputs.app).has_value()
                                                                   : m_inputs.app->calendarRoute().has_value());
    // An unrecognised card is passed on because deskCardBody() has its own message for it. A known
    // card that is not available gets the message below, and the saved choice is not changed.
    if (!card || isDeskCardAvailable(*card, enabled, route))
        column->addWidget(deskCardBody(card, units, m_inputs, plate), 1);
    else
        column->addWidget(slotMessage(QStringLiteral("This module is unavailable. Your saved card has been kept."), plate), 1);
    return plate;
}

// Used both for a new frame and to patch an existing one, so it makes the title alone and leaves
// placing it to the caller. The right end holds the new event button or the chooser, never both,
// since one needs editing off and the other on.
QWidget *OverviewConsoleView::cardHeader(std::optional<OverviewMainCard> card, int slot, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(themedLabel(deskCardTitle(card).toUpper(), withTracking(monoFont(10, FontWeight::Bold), 0.7),
                               kc::textSecondary(), box, QStringLiteral("cardTitle")));
    row->addStretch(1);
    const QSet<TovelModule> enabled = m_inputs.state ? m_inputs.state->enabledModules() : QSet<TovelModule>{};
    const OverviewEditBar &bar = m_inputs.editBar;
    if (!bar.isEditing && card == OverviewMainCard::events && enabled.contains(TovelModule::events)) {
        auto *create = new OrvoCompactButton(QStringLiteral("[ NEW EVENT ]"), OrvoCompactButton::Kind::secondary, box);
        create->setObjectName(QStringLiteral("newEvent"));
        // The same test partsOf() stores as writesRefused, so a change in the permission leads to
        // a new title bar with the button in its new state.
        if (m_inputs.context.isReadOnly || workspaceWritesRefused(m_inputs.app, m_inputs.context)) {
            create->setEnabled(false);
            create->setToolTip(m_inputs.context.isReadOnly ? workspaceWriteRefusalText(WorkspaceWriteRefusal::readOnly)
                                                           : workspaceWriteRefusalText(m_inputs.app));
        }
        connect(create, &QAbstractButton::clicked, this, [this] { startNewEvent(); });
        row->addWidget(create);
    }
    if (bar.isEditing) {
        auto *chooser = new QToolButton(box);
        chooser->setObjectName(QStringLiteral("chooser"));
        chooser->setText(QStringLiteral("Change"));
        chooser->setFont(monoFont(10));
        chooser->setIcon(tintedSymbolIcon(QStringLiteral("slider.horizontal.3"), kc::textSecondary()));
        chooser->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        chooser->setAutoRaise(true);
        chooser->setPopupMode(QToolButton::InstantPopup);
        chooser->setAccessibleName(QStringLiteral("Change ") + (slot == 0 ? QStringLiteral("top") : QStringLiteral("second"))
                                   + QStringLiteral(" card content"));
        chooser->setEnabled(!bar.isSaving && !bar.inputRefusal);
        if (bar.inputRefusal)
            chooser->setToolTip(*bar.inputRefusal);
        // setMenu() does not take ownership, so the chooser is made the menu's parent and the two
        // are destroyed together.
        auto *menu = new QMenu(chooser);
        // Turns a kind into an action without arguments for a menu entry. The callback and the
        // slot are copied in, so the entries do not reach back into m_inputs when they are
        // triggered.
        const auto choose = [choose = m_inputs.onChooseCard, slot](OverviewMainCard kind) {
            return [choose, kind, slot] {
                if (choose)
                    choose(kind, slot);
            };
        };
        // The live route, not the kept one that cardFrame() uses for a calendar already on the
        // desk.
        const bool route = m_inputs.app && m_inputs.app->calendarRoute();
        for (OverviewMainCard kind : allMainCards()) {
            if (kind == OverviewMainCard::focusedPersonal)
                continue;
            // Both personal kinds are offered in one submenu at this kind's place in the list.
            // That is why focusedPersonal is skipped above: it would otherwise appear a second
            // time.
            if (kind == OverviewMainCard::automatic) {
                QMenu *focused = menu->addMenu(QStringLiteral("FOCUSED"));
                focused->addAction(QStringLiteral("My actions + team timings"), chooser, choose(OverviewMainCard::automatic));
                focused->addAction(QStringLiteral("My actions"), chooser, choose(OverviewMainCard::focusedPersonal));
                continue;
            }
            if (!isDeskCardAvailable(kind, enabled, route))
                continue;
            // Comparing with true shuts out both false and an answer that is not in yet. The
            // snapshot holds this value while editing, so a late answer rebuilds the title and its
            // menu.
            if (kind == OverviewMainCard::recentLors
                && (!m_inputs.publishing || m_inputs.publishing->letters().verifyAllocated != true))
                continue;
            menu->addAction(deskCardTitle(kind), chooser, choose(kind));
        }
        chooser->setMenu(menu);
        row->addWidget(chooser);
    }
    return box;
}

QWidget *OverviewConsoleView::moduleTiles()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("moduleTiles"));
    box->setFixedHeight(88);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // The box keeps its height without a state, so the column does not shift and replace() has a
    // widget to swap once there are tiles.
    if (!m_inputs.state)
        return box;
    const OverviewState &state = *m_inputs.state;
    OverviewTileCounts counts{state.eventCount(), state.connectionCount(), state.legacyContactCount(),
                              state.linkedContactCount()};
    QPointer<AppState> app(m_inputs.app);
    for (const OverviewModuleTile &tile : overviewModuleTiles(state.enabledModules(), counts)) {
        // The module is copied into the action because the loop's tile record is gone by the time
        // of a press. Equal stretch gives the tiles equal shares of the row.
        row->addWidget(new ModuleTile(tile, [app, module = tile.module] {
            if (app)
                openFromOverview(*app, TovelDestination::moduleOnly(module));
        }, box), 1);
    }
    return box;
}

void OverviewConsoleView::startNewEvent()
{
    if (m_inputs.state)
        m_inputs.state->openEventCreation();
}

} // namespace orvo
