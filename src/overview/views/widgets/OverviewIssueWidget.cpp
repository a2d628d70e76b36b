/*
 * Shows the selected editorial issue as a plan or a production face and opens it, or one of its
 * stories, in the Editorial Desk. Changes in the app, publishing, desk and board stores run
 * follow(), which picks a state with a key of its content and rebuilds only when one of them
 * differs. A click goes through request() to the coroutine openRequested(), which refreshes the
 * desk and lets showInDesk() check and open. Raising m_openStamp makes an opening still under way
 * give up. A refusal is kept in m_notice until Retry or a new identity clears it.
 */
#include "overview/views/widgets/OverviewIssueWidget.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "overview/views/widgets/OverviewListWidgetFrame.h"
#include "overview/views/widgets/OverviewOneLineLabel.h"
#include "overview/views/widgets/OverviewWidgetPress.h"
#include "platform/json/UuidText.h"
#include "publishing/board/EditorialBoardRecords.h"
#include "publishing/board/EditorialBoardState.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// Used both for the destination that showInDesk() checks and for the page it then opens, so the
// two cannot drift apart.
const QString kIssueDeskPage = QStringLiteral("Editorial Desk");
const QString kIssueUnavailable = QStringLiteral("This issue is unavailable.");
const QString kStoryUnavailable = QStringLiteral("This story is unavailable.");
// Also the answer when the app does not switch to the publishing module although asked to.
const QString kOpenEdit = QStringLiteral("Finish the open edit first.");
// Stands for a failed or denied load found by follow(), not for a refused click.
const QString kCouldNotOpen = QStringLiteral("Issue could not be opened.");

// Gives a square label with a tinted symbol. The object name built from the symbol is only a
// default, which a caller may replace, as the attention mark does.
QLabel *symbolLabel(const QString &symbol, int side, DynamicColor color, QWidget *parent)
{
    auto *icon = new QLabel(parent);
    icon->setObjectName(QStringLiteral("symbol-") + symbol);
    setTintedSymbol(icon, symbol, side, color);
    icon->setFixedSize(side, side);
    return icon;
}

// A row that is a plain button over its whole rectangle while not editing.
void pressable(QWidget *row, bool editing, std::function<void()> action)
{
    if (editing)
        return;
    row->setCursor(Qt::PointingHandCursor);
    // The condition can be constantly true because editing was settled above: a row built while
    // editing gets no press handler at all.
    new OverviewWidgetPress(row, [] { return true; }, std::move(action));
}

// The text form of a production step the Story sheet opens at first.
QString productionEntryText(const ProductionActionTarget &target)
{
    QString kind;
    switch (target.kind) {
    case ProductionActionTarget::Kind::team: kind = QStringLiteral("team"); break;
    case ProductionActionTarget::Kind::shoot: kind = QStringLiteral("shoot"); break;
    case ProductionActionTarget::Kind::format: kind = QStringLiteral("format"); break;
    case ProductionActionTarget::Kind::requirements: kind = QStringLiteral("requirements"); break;
    case ProductionActionTarget::Kind::commitment: kind = QStringLiteral("commitment"); break;
    }
    // A shoot with an id gives "shoot:" followed by the id's text; without an id it is just
    // "shoot".
    return target.id ? kind + QLatin1Char(':') + uuidText(*target.id) : kind;
}

QWidget *divider(QWidget *parent)
{
    return themedDivider(parent);
}

} // namespace

// Draws one summary and does not follow later changes; OverviewIssueWidget replaces the whole face
// instead. The plan half returns early, and what follows it is the production half. The open
// callback gets a story's id, or nothing to mean the issue itself.
OverviewIssueFace::OverviewIssueFace(bool isPlan, WidgetSize size, const OverviewIssueSummary &summary,
                                     bool isEditing, std::function<void(std::optional<QUuid>)> open, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(isPlan ? QStringLiteral("planFace") : QStringLiteral("productionFace"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    if (isPlan) {
        auto *heading = new QWidget(this);
        heading->setObjectName(QStringLiteral("issueHeading"));
        heading->setAccessibleName(summary.issue.name);
        auto *lines = new QVBoxLayout(heading);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(3);
        lines->addWidget(overviewLineLabel(summary.issue.name, interFont(18, FontWeight::Bold), kc::textPrimary(), heading,
                                   QStringLiteral("issueName")));
        lines->addWidget(overviewLineLabel(overviewIssueCountsLine(summary), monoFont(10), kc::textMuted(), heading,
                                   QStringLiteral("issueCounts")));
        pressable(heading, isEditing, [open] { open(std::nullopt); });
        // Alone (s and l) the heading stands centred in the plate.
        if (size != WidgetSize::m)
            column->addStretch(1);
        column->addWidget(heading);
        // Only m lists the positions. Each has a divider above it, the first one too, because the
        // heading stands over it.
        if (size == WidgetSize::m) {
            for (const OverviewIssueSummary::Position &position : summary.positions) {
                column->addWidget(divider(this));
                auto *row = new QWidget(this);
                row->setObjectName(QStringLiteral("position-") + uuidText(position.id));
                auto *line = new QHBoxLayout(row);
                line->setContentsMargins(0, 0, 0, 0);
                line->setSpacing(8);
                line->addWidget(symbolLabel(position.story ? QStringLiteral("rectangle.portrait")
                                                           : QStringLiteral("square.dashed"),
                                            12, kc::textMuted(), row),
                                0, Qt::AlignVCenter);
                auto *texts = new QVBoxLayout;
                texts->setSpacing(1);
                texts->addStretch(1);
                texts->addWidget(overviewLineLabel(position.label.toUpper(), monoFont(8), kc::textMuted(), row,
                                           QStringLiteral("positionLabel")));
                // A position without a story still gets a row, and this text serves both the label
                // and the accessible name. A position labelled "Cover" shows "COVER" but is read
                // as "Cover Open slot".
                const QString title = position.story ? position.story->title : QStringLiteral("Open slot");
                texts->addWidget(overviewLineLabel(title, interFont(12, FontWeight::Semibold), kc::textPrimary(), row,
                                           QStringLiteral("positionTitle")));
                texts->addStretch(1);
                line->addLayout(texts, 1);
                if (position.story && position.story->stage == QLatin1String("paused"))
                    line->addWidget(themedLabel(QStringLiteral("PAUSED"), monoFont(8), kc::textPrimary(), row,
                                                QStringLiteral("positionPaused")),
                                    0, Qt::AlignVCenter);
                row->setAccessibleName(position.label + QLatin1Char(' ') + title);
                // The id is copied out because the click comes after the summary, which the caller
                // holds only while building, has gone. An empty position passes nothing and so
                // opens the issue.
                const std::optional<QUuid> story =
                    position.story ? std::optional<QUuid>(position.story->id) : std::nullopt;
                pressable(row, isEditing, [open, story] { open(story); });
                column->addWidget(row, 1);
            }
        }
        // The counterpart of the stretch above the heading; both are needed to centre it.
        if (size != WidgetSize::m)
            column->addStretch(1);
        return;
    }

    if (summary.actions.isEmpty()) {
        auto *empty = themedLabel(QStringLiteral("No active stories in ") + summary.issue.name, interFont(12),
                                  kc::textPrimary(), this, QStringLiteral("noActiveStories"));
        // The label is its own click area, so it is held to the size of its text instead of
        // filling the plate.
        empty->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        pressable(empty, isEditing, [open] { open(std::nullopt); });
        column->addWidget(empty, 0, Qt::AlignLeading | Qt::AlignVCenter);
        return;
    }
    // With 2 actions the larger sizes show 2, and with 5 they show 3. At s the first action can be
    // taken without looking at the size of the list, since an empty one has returned above.
    const qsizetype shown = size == WidgetSize::s ? 1 : std::min<qsizetype>(3, summary.actions.size());
    for (qsizetype i = 0; i < shown; ++i) {
        const OverviewIssueSummary::Action &action = summary.actions.at(i);
        // Dividers go between rows, so the first row has none.
        if (i > 0)
            column->addWidget(divider(this));
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("action-") + uuidText(action.story.id));
        const QString tip = overviewIssueActionTooltip(summary, action);
        // Qt may draw tooltip text that looks like markup as rich text, so the tooltip goes
        // through plainToolTip while the accessible name takes the text as it is.
        row->setToolTip(plainToolTip(tip));
        row->setAccessibleName(tip);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        if (action.projection.attention) {
            QLabel *attention = symbolLabel(QStringLiteral("exclamationmark.circle"), 14, kc::amber(), row);
            // Replaces the name symbolLabel gave, so the mark is found by its meaning and not by
            // its picture.
            attention->setObjectName(QStringLiteral("needsAttention"));
            attention->setAccessibleName(QStringLiteral("Needs attention"));
            line->addWidget(attention, 0, Qt::AlignVCenter);
        }
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addStretch(1);
        texts->addWidget(overviewLineLabel(editorialProductionStageLabel(editorialProductionStage(action.story)).toUpper(),
                                   monoFont(8), kc::textMuted(), row, QStringLiteral("actionStage")));
        texts->addWidget(overviewLineLabel(action.story.title, interFont(14, FontWeight::Bold), kc::textPrimary(), row,
                                   QStringLiteral("actionTitle")));
        texts->addWidget(overviewLineLabel(action.projection.nextAction, interFont(11), kc::textMuted(), row,
                                   QStringLiteral("actionNext")));
        texts->addStretch(1);
        line->addLayout(texts, 1);
        // A copy again, for the same reason as in the plan rows: the action does not outlive the
        // build.
        const QUuid story = action.story.id;
        pressable(row, isEditing, [open, story] { open(story); });
        column->addWidget(row, 1);
    }
}

// The frame around changing content: a heading that stays, with a title and symbol chosen by
// isPlan, and below it one slot that setContent() fills.
OverviewIssuePlate::OverviewIssuePlate(bool isPlan, QWidget *parent)
    : QWidget(parent)
    , m_plan(isPlan)
{
    setObjectName(QStringLiteral("issuePlate"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(12, 8, 12, 8);
    m_column->setSpacing(4);
    auto *heading = new QWidget(this);
    heading->setObjectName(QStringLiteral("widgetHeading"));
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const QFont face = monoFont(9, FontWeight::Bold);
    row->addWidget(themedLabel(isPlan ? QStringLiteral("EDITORIAL PLAN") : QStringLiteral("PRODUCTION"), face,
                               kc::textMuted(), heading, QStringLiteral("widgetTitle")));
    row->addStretch(1);
    m_issueName = overviewLineLabel(QString(), face, kc::textMuted(), heading, QStringLiteral("plateIssueName"));
    m_issueName->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    // A hidden label takes no room in the row, and the stretch before it then keeps the symbol at
    // the far end by itself.
    m_issueName->hide();
    row->addWidget(m_issueName, 1);
    QLabel *icon = symbolLabel(isPlan ? QStringLiteral("rectangle.3.group") : QStringLiteral("camera"), 10,
                               kc::textMuted(), heading);
    icon->setAccessibleName(QString());
    row->addWidget(icon);
    m_column->addWidget(heading);
}

void OverviewIssuePlate::setIssueName(const std::optional<QString> &name)
{
    // Only the production plate names its Issue.
    const bool shown = !m_plan && name.has_value();
    // The text is emptied as well as hidden, so the label does not hold on to the name of an issue
    // no longer shown.
    m_issueName->setFullText(shown ? *name : QString());
    m_issueName->setVisible(shown);
}

// Takes over the given widget and deletes the one before it at once, so a pointer kept to the
// former content is dead after this call. Null leaves just the heading.
void OverviewIssuePlate::setContent(QWidget *content)
{
    delete m_content;
    m_content = content;
    if (content) {
        content->setParent(this);
        // The heading has no stretch, so the content gets the height that is left.
        m_column->addWidget(content, 1);
    }
}

OverviewIssueWidget::OverviewIssueWidget(bool isPlan, WidgetSize size, bool isEditing, AppState *app,
                                         PublishingState *publishing, QWidget *parent)
    : QWidget(parent)
    , m_plan(isPlan)
    , m_size(size)
    , m_editing(isEditing)
    , m_app(app)
    , m_publishing(publishing)
{
    setObjectName(isPlan ? QStringLiteral("editorialPlanWidget") : QStringLiteral("productionWidget"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_plate = new OverviewIssuePlate(isPlan, this);
    outer->addWidget(m_plate);
    if (m_app) {
        // The list takes a single element type, so a signal with another signature needs a connect
        // of its own.
        for (auto signal : {&AppState::phaseChanged, &AppState::sessionGateChanged,
                            &AppState::workspaceIdentityChanged, &AppState::selectedModuleChanged})
            connect(m_app, signal, this, &OverviewIssueWidget::follow);
    }
    if (m_publishing) {
        connect(m_publishing, &WorkspaceStore::changed, this, &OverviewIssueWidget::follow);
        // The desk is a store of its own and is followed beside the publishing store. Its board is
        // connected in follow(), where it is looked up each time.
        connect(&m_publishing->editorialDesk(), &WorkspaceStore::changed, this, &OverviewIssueWidget::follow);
    }
    follow();
}

// The desk hands out its board as a hook interface. The result is null when there is no publishing
// store or when the board behind the interface is of another type, so callers must test it.
EditorialBoardState *OverviewIssueWidget::boardStore() const
{
    return m_publishing ? dynamic_cast<EditorialBoardState *>(&m_publishing->editorialDesk().board()) : nullptr;
}

// Tells whether the desk's data belongs to the identity follow() last noted. Both access records
// must allow reading and name the route's actor and tenant. After a switch from tenant 1 to tenant
// 2 this stays false until both records name tenant 2, which keeps the first tenant's issue off
// the face.
bool OverviewIssueWidget::isCurrent() const
{
    if (!m_app || !m_publishing || !m_identity)
        return false;
    const EditorialDeskState &desk = m_publishing->editorialDesk();
    const std::optional<EditorialAccess> &deskAccess = desk.access();
    const std::optional<EditorialAccess> &access = m_publishing->editorialAccess();
    const TovelCalendarRoute &route = m_identity->route;
    const auto belongs = [&route](const EditorialAccess &a) {
        return a.canRead && a.actorId == route.actor && a.tenantId == route.tenant;
    };
    // The app's route is compared as well, because m_identity changes only in follow() and may be
    // behind when this is called from elsewhere.
    return deskAccess && access && belongs(*deskAccess) && belongs(*access) && m_app->calendarRoute() == route;
}

// Gives nothing as long as the issue, the stories or the board is missing. It does not ask whose
// data it reads; follow() checks isCurrent() first.
std::optional<OverviewIssueSummary> OverviewIssueWidget::summary() const
{
    if (!m_publishing)
        return std::nullopt;
    EditorialDeskState &desk = m_publishing->editorialDesk();
    const std::optional<EditorialIssue> issue = desk.selectedIssueRecord();
    if (!issue || !desk.storyData())
        return std::nullopt;
    // A board store already holds a record in the form needed here. Any other board offers only a
    // snapshot, which is converted below.
    if (EditorialBoardState *board = boardStore()) {
        if (!board->record())
            return std::nullopt;
        return makeIssueSummary(*issue, *board->record(), *desk.storyData());
    }
    const std::optional<EditorialBoardSnapshot> &held = desk.board().data();
    if (!held)
        return std::nullopt;
    try {
        return makeIssueSummary(*issue, EditorialBoardRecord::fromSnapshot(*held), *desk.storyData());
    } catch (...) {
        // A snapshot that cannot be turned into a summary counts as no data, so follow() shows
        // loading and no exception leaves it.
        return std::nullopt;
    }
}

void OverviewIssueWidget::follow()
{
    // This method runs on each change, so the board is remembered; connecting the same one on each
    // run would multiply the calls for every signal.
    if (EditorialBoardState *board = boardStore(); board && board != m_followedBoard) {
        m_followedBoard = board;
        connect(board, &WorkspaceStore::changed, this, &OverviewIssueWidget::follow);
    }
    std::optional<Identity> identity;
    if (m_app) {
        if (const std::optional<TovelCalendarRoute> route = m_app->calendarRoute())
            identity = Identity{*route, m_app->accessGeneration()};
    }
    if (identity != m_identity) {
        // Another route or access generation starts over; a running opening
        // opens nothing.
        m_identity = identity;
        m_notice.reset();
        m_requested.reset();
        ++m_openStamp;
    }

    // Without an identity or a publishing store the state stays at nothing and the plate is
    // hidden.
    Shown shown = Shown::nothing;
    // The key stands for what the content draws. When a face starts to draw something more, it
    // must be added here, or a change in it alone will not rebuild the content.
    QStringList key;
    std::optional<OverviewIssueSummary> made;
    std::optional<QString> issueName;
    if (m_identity && m_publishing) {
        EditorialDeskState &desk = m_publishing->editorialDesk();
        const EditorialBoardHook &board = desk.board();
        const bool current = isCurrent();
        const std::optional<EditorialIssue> record = desk.selectedIssueRecord();
        // The name is taken only from data that belongs to the present identity, whatever state is
        // chosen below.
        if (current && record)
            issueName = record->name;
        if (m_notice) {
            // The first branch that fits wins. A refusal comes before the rest, so it stays
            // readable while the stores go on changing.
            shown = Shown::notice;
            key = {*m_notice};
        } else if (desk.phase() == EditorialLoad::failed || desk.storyPhase() == EditorialLoad::failed
                   || board.phase() == EditorialLoad::failed || desk.phase() == EditorialLoad::denied) {
            // A failure is shown without asking isCurrent(), since a load that failed or was
            // denied may have left no access record to compare.
            shown = Shown::notice;
            key = {kCouldNotOpen};
        } else if (current && desk.phase() == EditorialLoad::loaded && !desk.selectedIssue()) {
            // Asked only once the desk has loaded; before that, a missing selection may just not
            // have arrived yet.
            shown = Shown::chooseIssue;
        } else if (current && record && record->archived) {
            shown = Shown::chooseActive;
            // The click on this row carries the issue's id, so changing to another archived issue
            // has to rebuild the row although its text is the same.
            key = {uuidText(record->id)};
        } else if (current && desk.phase() == EditorialLoad::loaded && record && board.data() && desk.storyData()
                   && (made = summary())) {
            // The condition above has filled made as its last step, so this state comes with a
            // summary for the switch below to use.
            shown = Shown::face;
            key = {made->issue.name, overviewIssueCountsLine(*made)};
            // The story's stage is part of the key because a paused story carries its own mark in
            // the plan.
            for (const OverviewIssueSummary::Position &position : made->positions)
                key << uuidText(position.id) << position.label
                    << (position.story ? position.story->title + position.story->stage : QString());
            for (const OverviewIssueSummary::Action &action : made->actions)
                key << uuidText(action.story.id) << action.story.title << action.projection.nextAction
                    << QString::number(action.projection.attention)
                    << editorialProductionStageLabel(editorialProductionStage(action.story));
        } else {
            // Takes in whatever is left, including data that still belongs to another identity and
            // a board that gives no summary.
            shown = Shown::loading;
        }
    }
    // Visibility and name are set before the early return, because the name is not in the key for
    // most states and could change without a rebuild.
    m_plate->setVisible(shown != Shown::nothing);
    m_plate->setIssueName(issueName);
    // m_built makes the first run build its content even if the state and key equal the values the
    // members started with.
    if (m_built && shown == m_shown && key == m_shownKey)
        return;
    m_built = true;
    m_shown = shown;
    m_shownKey = key;

    QWidget *content = nullptr;
    switch (shown) {
    case Shown::nothing:
        break;
    case Shown::loading:
        content = overviewWidgetProgress(nullptr);
        break;
    case Shown::notice: {
        content = new QWidget;
        content->setObjectName(QStringLiteral("issueNoticeRow"));
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // The branches that choose the notice state put its text first in the key, so the key must
        // not be empty here.
        QLabel *label = themedLabel(key.first(), interFont(12), kc::textPrimary(), content,
                                    QStringLiteral("issueNotice"));
        label->setWordWrap(true);
        row->addWidget(label, 1, Qt::AlignVCenter);
        auto *retryButton = new OrvoCompactButton(QStringLiteral("Retry"), OrvoCompactButton::Kind::secondary, content);
        retryButton->setObjectName(QStringLiteral("issueRetry"));
        connect(retryButton, &QAbstractButton::clicked, this, &OverviewIssueWidget::retry);
        row->addWidget(retryButton, 0, Qt::AlignVCenter);
        break;
    }
    case Shown::chooseIssue:
    case Shown::chooseActive: {
        content = new QWidget;
        auto *row = new QVBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        QLabel *choose = themedLabel(shown == Shown::chooseIssue ? QStringLiteral("Choose an issue in Desk")
                                                                 : QStringLiteral("Choose an active issue in Desk"),
                                     interFont(12), kc::textPrimary(), content, QStringLiteral("issueChoose"));
        choose->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        // With nothing selected the target has no issue either. showInDesk() compares the target
        // with the desk's selection, and two empty values match, so the desk still opens for the
        // user to choose.
        const std::optional<QUuid> issue =
            shown == Shown::chooseActive && m_publishing ? m_publishing->editorialDesk().selectedIssue() : std::nullopt;
        pressable(choose, m_editing, [this, issue] { request(Target{issue, std::nullopt}); });
        row->addWidget(choose, 0, Qt::AlignLeading | Qt::AlignVCenter);
        break;
    }
    case Shown::face: {
        // The callback keeps its own copy of the id, as made ends with this call.
        const QUuid issue = made->issue.id;
        content = new OverviewIssueFace(m_plan, m_size, *made, m_editing,
                                        [this, issue](std::optional<QUuid> story) { request(Target{issue, story}); },
                                        nullptr);
        break;
    }
    }
    m_plate->setContent(content);
}

// Starts an opening unless the same target is already pending, so a double click opens once. A
// different target replaces the pending one.
void OverviewIssueWidget::request(Target target)
{
    if (m_editing || !m_app || m_requested == target)
        return;
    // Noted before the task starts: the coroutine may run to its end inside runDetached and clear
    // the target, and setting it afterwards would block the next click on it.
    m_requested = target;
    // If the first click got stamp 5 and a second one 6, the first finds 6 after its wait and
    // gives up.
    m_app->runDetached(openRequested(++m_openStamp, target));
}

void OverviewIssueWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Off screen a pending opening opens nothing and says nothing.
    ++m_openStamp;
    // Lets the same target be clicked again once the widget is back; otherwise request() would
    // take it for still pending.
    m_requested.reset();
}

void OverviewIssueWidget::retry()
{
    m_notice.reset();
    // Shows the state behind the notice at once. The refresh reports through the changed signals,
    // and if the load itself had failed, its notice stays until then.
    follow();
    if (m_app && m_publishing)
        m_app->runDetached(m_publishing->editorialDesk().refreshIfNeeded(false));
}

// Both parameters are taken by value because they must outlive the caller while the coroutine
// waits.
QCoro::Task<void> OverviewIssueWidget::openRequested(quint64 stamp, Target target)
{
    // The widget can be deleted during the wait, so after it the members are reached only through
    // this guarded pointer.
    QPointer<OverviewIssueWidget> self(this);
    if (!m_publishing)
        co_return;
    QPointer<EditorialDeskState> desk(&m_publishing->editorialDesk());
    co_await desk->refreshIfNeeded(false);
    // A newer request, a new identity or the widget gone: nothing opens.
    if (!self || self->m_openStamp != stamp || !desk)
        co_return;
    // Nothing is awaited from here on, so the checks and the opening run in one go on the
    // refreshed data.
    const std::optional<QString> refusal = self->showInDesk(target);
    // Leaving the overview can hide this widget, and hideEvent has then cleared the target
    // already; the comparison covers both cases.
    if (self->m_requested == target)
        self->m_requested.reset();
    if (refusal)
        self->m_notice = refusal;
    self->follow();
}

// Returns nothing when the desk was opened and otherwise the text of the refusal. The checks come
// first and change nothing, so a refusal before selectModule leaves the app as it was.
std::optional<QString> OverviewIssueWidget::showInDesk(const Target &target)
{
    if (!m_app || !m_publishing)
        return kIssueUnavailable;
    EditorialDeskState &desk = m_publishing->editorialDesk();
    const TovelDestination destination = TovelDestination::subpageOf(TovelModule::publishing, kIssueDeskPage);
    // The state is checked anew because the refresh took time. If the click was on issue A and the
    // desk now has B selected, or the user has left the overview, nothing opens.
    if (!isCurrent() || desk.phase() != EditorialLoad::loaded || desk.mirrorPhase() == CacheScopePhase::failed
        || m_app->selectedModule() != TovelModule::overview || m_editing || desk.selectedIssue() != target.issue
        || !m_app->canOpen(destination))
        return kIssueUnavailable;
    // Missing hooks count as no open editor; the desk's own signs of unfinished work are still
    // checked.
    const WorkspaceHooks *hooks = m_app->workspaceHooks();
    if ((hooks && hooks->hasOpenEditor()) || desk.openedStory() || desk.pending() || desk.writing()
        || desk.relationshipsBusy())
        return kOpenEdit;
    // The story is looked up in the present data, since it may have been archived or moved to
    // another issue after the row was built.
    std::optional<EditorialStory> story;
    if (desk.storyData() && target.story) {
        for (const EditorialStory &each : desk.storyData()->stories) {
            if (each.id == *target.story && each.issueId == target.issue && !each.archived) {
                story = each;
                break;
            }
        }
    }
    // A target without a story skips this test, which is how the desk can open on an archived
    // issue. A paused story is refused for production only; the plan still opens it.
    if (target.story) {
        const std::optional<EditorialIssue> record = desk.selectedIssueRecord();
        if (!story || (record && record->archived) || (!m_plan && story->stage == QLatin1String("paused")))
            return kStoryUnavailable;
    }
    m_app->selectModule(destination);
    // The switch is confirmed by reading the module back, and the desk is touched only after it
    // took effect.
    if (m_app->selectedModule() != TovelModule::publishing)
        return kOpenEdit;
    m_publishing->openDestination(kIssueDeskPage);
    desk.choosePlanPage(m_plan ? QStringLiteral("By Issue") : QStringLiteral("Production"));
    // For the issue alone the open page is enough.
    if (!story)
        return std::nullopt;
    std::optional<QString> entry;
    if (m_plan) {
        // Without a board store there is no selection to set, but the story is still opened below.
        if (EditorialBoardState *board = boardStore())
            board->setSelected(story->id);
    } else {
        EditorialDeskState::Filters filters = desk.filters();
        // A filter left on one owner could hide the story in the list. The other filters are kept.
        filters.productionOwner = QStringLiteral("All owners");
        desk.setFilters(filters);
        // The list is scrolled by the story's id, in the same text form that names the rows.
        desk.productionScrollPosition().setId(uuidText(story->id));
        // Only this story's candidates go into the projection, whose action target decides where
        // the story sheet opens.
        QList<EditorialCandidate> own;
        for (const EditorialCandidate &candidate : desk.storyData()->candidates) {
            if (candidate.storyId == story->id)
                own.append(candidate);
        }
        entry = productionEntryText(makeProductionProjection(*story, &*desk.storyData(), &own).actionTarget);
    }
    // The plan leaves entry empty; production passes a step such as "team" or "shoot" with its id.
    desk.openStory(story->id, std::nullopt, entry);
    return std::nullopt;
}

} // namespace orvo
