/*
 * Shows one list of leads, brand or talent, and takes a pressed one to the editorial desk. Signals
 * from the app and publishing states lead to follow(), which works out whose leads apply, starts a
 * read when that scope or the revision has changed, and lets showState() rebuild the body if
 * needed. Reads and openings run as detached coroutines carrying the stamp and scope they began
 * with; an answer counts only while both still match. A press reads the lead again before reveal()
 * either moves to the desk or returns a notice.
 */
#include "overview/views/widgets/OverviewLeadWidget.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/KitColors.h"
#include "design/kit/ShownNow.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "overview/views/widgets/OverviewListWidgetFrame.h"
#include "overview/views/widgets/OverviewOneLineLabel.h"
#include "overview/views/widgets/OverviewWidgetPress.h"
#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace kc = kit_colors;
namespace text = overview_lead_text;

namespace {

const QString kLeadDeskPage = QStringLiteral("Editorial Desk");

// The 32-point mark before a lead: a person's initials on a tinted circle,
// a brand's in the monospaced face inside a hairline square.
class LeadMonogram final : public QWidget
{
public:
    LeadMonogram(QString text, OverviewLeadKind kind, QWidget *parent)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_kind(kind)
    {
        setObjectName(QStringLiteral("leadMonogram"));
        setFixedSize(32, 32);
        setFont(m_kind == OverviewLeadKind::talent ? interFont(12, FontWeight::Semibold)
                                                   : monoFont(11, FontWeight::Bold));
    }

    const QString &text() const noexcept { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, so the 1-wide hairline is centred on the outermost pixels:
        // in 32 by 32 the box runs from 0.5 to 31.5 and no part of the stroke is clipped.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_kind == OverviewLeadKind::talent) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kc::textMuted().atOpacity(0.12).current());
            painter.drawEllipse(box);
        } else {
            painter.setPen(QPen(palette::entry(palette::Name::rule).current(), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, 4, 4);
        }
        painter.setPen(kc::textPrimary().current());
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    OverviewLeadKind m_kind;
};

// The first line of a lead: the name, then the stage label at the trailing
// edge, on one baseline. The name has the room first; the stage takes what
// is left (cut with "…", or nothing).
class LeadNameLine final : public QWidget
{
public:
    static constexpr int kSpacing = 6;

    LeadNameLine(OverviewOneLineLabel *name, OverviewOneLineLabel *stage, QWidget *parent)
        : QWidget(parent)
        , m_name(name)
        , m_stage(stage)
    {
        // Both labels are made without a parent; this line takes ownership and places them by hand
        // in resizeEvent(), with no layout.
        m_name->setParent(this);
        m_stage->setParent(this);
        // Ignored across, so a long name is cut to the width the column has and can't widen the
        // whole widget.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        return {m_name->sizeHint().width() + kSpacing + m_stage->sizeHint().width(), lineHeight()};
    }
    QSize minimumSizeHint() const override { return {0, lineHeight()}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // For example, at width 200 a name of 120 leaves 74, so a stage of 60 is shown whole from
        // x = 140. A name of 170 leaves 24 and the stage is cut to that; a name of 250 takes all
        // 200, the rest comes to -6, and the clamp makes it 0.
        const int nameWidth = std::min(m_name->sizeHint().width(), width());
        const int stageWidth = std::clamp(width() - nameWidth - kSpacing, 0, m_stage->sizeHint().width());
        // The larger ascent sets the shared baseline. With ascents of 12 and 8 the name starts at
        // y = 0 and the stage at y = 4.
        const int baseline = std::max(m_name->fontMetrics().ascent(), m_stage->fontMetrics().ascent());
        m_name->setGeometry(0, baseline - m_name->fontMetrics().ascent(), nameWidth, m_name->fontMetrics().height());
        m_stage->setGeometry(width() - stageWidth, baseline - m_stage->fontMetrics().ascent(), stageWidth,
                             m_stage->fontMetrics().height());
        m_stage->setVisible(stageWidth > 0);
    }

private:
    int lineHeight() const
    {
        const QFontMetrics name = m_name->fontMetrics();
        const QFontMetrics stage = m_stage->fontMetrics();
        // Ascent and descent are taken apart, since the taller ascent and the deeper descent may
        // come from different fonts once both sit on one baseline.
        return std::max(name.ascent(), stage.ascent()) + std::max(name.descent(), stage.descent());
    }

    OverviewOneLineLabel *m_name;
    OverviewOneLineLabel *m_stage;
};

} // namespace

// A row is built once from its lead and has no way to update; a changed lead gets a new row when
// showState() rebuilds the body.
OverviewLeadRow::OverviewLeadRow(const OverviewLead &lead, OverviewLeadKind kind, QWidget *parent)
    : QWidget(parent)
{
    // The labels may be cut to the row's width, so the same text serves as tooltip and as
    // accessible name for the row as a whole.
    const QString tip = overviewLeadTooltip(lead);
    setToolTip(plainToolTip(tip));
    setAccessibleName(tip);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(9);
    row->addWidget(new LeadMonogram(overviewLeadMonogram(lead), kind, this), 0, Qt::AlignVCenter);

    // The lines stay together, centred in the row's height.
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addStretch(1);
    column->addWidget(new LeadNameLine(
        overviewLineLabel(overviewLeadName(lead), interFont(13, FontWeight::Bold), kc::textPrimary(), nullptr,
                          QStringLiteral("leadName")),
        overviewLineLabel(overviewLeadStageLabel(lead.stage, kind), monoFont(8, FontWeight::Semibold), kc::textMuted(),
                          nullptr, QStringLiteral("leadStage")),
        this));
    column->addWidget(overviewLineLabel(lead.title, interFont(11, FontWeight::Medium), kc::textPrimary(), this,
                                QStringLiteral("leadTitle")));
    const std::optional<QString> due = overviewLeadDueText(lead);
    // A lead with neither a next action nor a due text gets two lines, not an empty third. With
    // only a due text, the stretch in place of the action keeps it at the trailing edge.
    if (lead.nextAction || due) {
        auto *third = new QHBoxLayout;
        third->setSpacing(5);
        if (lead.nextAction)
            third->addWidget(overviewLineLabel(*lead.nextAction, interFont(10), kc::textMuted(), this,
                                       QStringLiteral("leadNext")),
                             1);
        else
            third->addStretch(1);
        if (due)
            third->addWidget(themedLabel(*due, monoFont(9), kc::textMuted(), this, QStringLiteral("leadDue")));
        column->addLayout(third);
    }
    column->addStretch(1);
    row->addLayout(column, 1);
}

OverviewLeadWidget::OverviewLeadWidget(OverviewLeadKind kind, WidgetSize size, bool isEditing, AppState *app,
                                       PublishingState *publishing, ConnectionMonitor *monitor, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_size(size)
    , m_editing(isEditing)
    , m_app(app)
    , m_publishing(publishing)
{
    setObjectName(kind == OverviewLeadKind::brand ? QStringLiteral("brandLeadsWidget")
                                                  : QStringLiteral("talentLeadsWidget"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_plate = new QWidget(this);
    m_plate->setObjectName(QStringLiteral("leadPlate"));
    outer->addWidget(m_plate);
    auto *column = new QVBoxLayout(m_plate);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    QLabel *caption = themedLabel(kind == OverviewLeadKind::brand ? QStringLiteral("BRAND LEADS")
                                                                  : QStringLiteral("TALENT LEADS"),
                                  withTracking(monoFont(9, FontWeight::Bold), 0.5), kc::textMuted(), nullptr,
                                  QStringLiteral("widgetTitle"));
    column->addWidget(overviewWidgetHeading(caption, 14, 6, monitor, m_plate));
    // The heading above is built once; showState() only ever replaces the one body inside this
    // layout.
    m_content = new QVBoxLayout;
    m_content->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_content, 1);

    if (m_app) {
        for (auto signal : {&AppState::phaseChanged, &AppState::sessionGateChanged,
                            &AppState::workspaceIdentityChanged, &AppState::moduleAvailabilityRevisionChanged})
            connect(m_app, signal, this, &OverviewLeadWidget::follow);
    }
    // This signal may come for changes that don't matter here. Calling follow() again costs
    // little: with scope and revision unchanged it starts no read, and showState() keeps the body
    // it has.
    if (m_publishing)
        connect(m_publishing, &WorkspaceStore::changed, this, &OverviewLeadWidget::follow);
    // No signal need come after construction, so the first scope, read and body are made here.
    follow();
}

// Gives an empty list while loading and after a failure too, so showState() tells those apart from
// a list that is really empty before it calls this.
QList<OverviewLead> OverviewLeadWidget::leads() const
{
    if (m_response && std::holds_alternative<QList<OverviewLead>>(*m_response))
        return std::get<QList<OverviewLead>>(*m_response);
    return {};
}

// Gives a scope only when the route and the editorial access name the same actor and tenant. While
// the two disagree, as when one has changed before the other, there is none and the widget shows
// nothing. The generation is part of the scope, so new access on the same route also counts as a
// change.
std::optional<OverviewLeadWidget::Scope> OverviewLeadWidget::currentScope() const
{
    if (!m_app || !m_publishing)
        return std::nullopt;
    const std::optional<TovelCalendarRoute> route = m_app->calendarRoute();
    if (!route)
        return std::nullopt;
    const std::optional<EditorialAccess> &access = m_publishing->editorialAccess();
    if (!access || !access->canRead || access->actorId != route->actor || access->tenantId != route->tenant)
        return std::nullopt;
    return Scope{*route, m_app->accessGeneration()};
}

void OverviewLeadWidget::follow()
{
    const std::optional<Scope> scope = currentScope();
    if (scope != m_scope) {
        // Another operator, workspace or access generation: the feed starts
        // over, and every answer still out is dropped.
        m_scope = scope;
        m_response.reset();
        m_notice.reset();
        m_opening.reset();
        m_attempt = 0;
        // Raising both stamps is what makes running tasks drop their answers; they aren't
        // cancelled.
        ++m_readStamp;
        ++m_openStamp;
        // Noted here as well, so that the next follow() doesn't take the same revision for a
        // change and read a second time.
        m_revision = m_app ? m_app->moduleAvailabilityRevision() : 0;
        if (m_scope)
            read();
    } else if (m_scope && m_app && m_app->moduleAvailabilityRevision() != m_revision) {
        // Read again; the list on screen stays until the answer.
        m_revision = m_app->moduleAvailabilityRevision();
        // m_response is left alone, unlike in retry(), so no loading state appears in between.
        read();
    }
    showState();
}

// Starts a read that replaces any earlier one: the raised stamp makes the older answer fail its
// check in runRead(), so answers arriving out of order can't put an old list over a new one.
void OverviewLeadWidget::read()
{
    if (!m_app || !m_scope)
        return;
    m_readDropped = false;
    // Set before the task starts, because the task clears it; set afterwards, it would stay true
    // if the answer came without a wait.
    m_reading = true;
    m_app->runDetached(runRead(++m_readStamp, *m_scope));
}

// Only a read cut off by hiding is repeated. An answer that had already arrived is kept and shown
// again as it was.
void OverviewLeadWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_readDropped)
        read();
}

void OverviewLeadWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Leaving the screen drops both tasks' answers.
    if (m_reading)
        m_readDropped = true;
    // An opening dropped here is not taken up again on return, while a dropped read is, through
    // m_readDropped.
    m_reading = false;
    ++m_readStamp;
    ++m_openStamp;
    m_opening.reset();
}

// The scope is taken by value because the task outlives the call that started it. The result, a
// list or the exception, goes into m_response whole, and showState() decides how either looks.
QCoro::Task<void> OverviewLeadWidget::runRead(quint64 stamp, Scope scope)
{
    // The widget may be deleted during the wait. After the co_await only `self` is used, and it is
    // tested before anything is read through it.
    QPointer<OverviewLeadWidget> self(this);
    if (!m_publishing)
        co_return;
    // The local shared pointer keeps the client alive for the length of the read.
    std::shared_ptr<EditorialClient> client = m_publishing->editorialDesk().client();
    Response answer;
    try {
        answer = co_await readOverviewLeads(client, scope.route, m_kind, std::nullopt);
    } catch (...) {
        answer = std::current_exception();
    }
    if (!self || self->m_readStamp != stamp || self->m_scope != scope)
        co_return;
    self->m_reading = false;
    self->m_response = std::move(answer);
    self->showState();
}

// Serves both the failed list and a refused opening. Clearing the response brings the loading
// state back, and clearing the notice lets the list be seen again.
void OverviewLeadWidget::retry()
{
    m_response.reset();
    m_notice.reset();
    ++m_attempt;
    read();
    showState();
}

void OverviewLeadWidget::open(const OverviewLead &lead)
{
    if (m_editing || !m_app || !m_scope)
        return;
    // The last press wins. Press A with stamp 1, then B with stamp 2: A's answer finds 2 and
    // stops, and m_opening still names B.
    m_opening = lead.id;
    m_app->runDetached(runOpening(++m_openStamp, *m_scope, lead));
}

// Reads the one pressed lead by its id, where runRead() passes no id and gets the list. The row
// may be out of date, so reveal() is given the lead just read, not the one listed.
QCoro::Task<void> OverviewLeadWidget::runOpening(quint64 stamp, Scope scope, OverviewLead listed)
{
    QPointer<OverviewLeadWidget> self(this);
    // Clears the mark only if it still names this lead, so that ending one opening leaves a later
    // press on another lead alone.
    const auto endOpening = [self, id = listed.id] {
        if (self && self->m_opening == id)
            self->m_opening.reset();
    };
    const QList<OverviewLead> shown = leads();
    const bool stillListed = std::any_of(shown.cbegin(), shown.cend(),
                                         [&listed](const OverviewLead &lead) { return lead.id == listed.id; });
    if (!stillListed || !m_publishing) {
        // Nothing read: the row may be tapped again.
        endOpening();
        co_return;
    }
    std::shared_ptr<EditorialClient> client = m_publishing->editorialDesk().client();
    // No value means the read failed; an empty list means it worked but the lead wasn't there. The
    // two give different notices.
    std::optional<QList<OverviewLead>> answer;
    try {
        answer = co_await readOverviewLeads(client, scope.route, m_kind, listed.id);
    } catch (...) {
        answer.reset();
    }
    if (!self || self->m_openStamp != stamp || self->m_scope != scope)
        co_return;
    if (!self->m_editing) {
        if (!answer) {
            // An answer counts as the same lead only if both its id and its relationship match.
            // The isEmpty() test has to come first, since first() needs an element.
            self->m_notice = QString::fromLatin1(text::kOpenFailed);
        } else if (!answer->isEmpty() && answer->first().id == listed.id
                   && answer->first().relationshipId == listed.relationshipId) {
            self->m_notice = self->reveal(answer->first(), scope);
        } else {
            self->m_notice = QString::fromLatin1(text::kGone);
        }
    }
    endOpening();
    self->showState();
}

// Returns the text of the refusal, or none once the desk has been asked to open the lead; none
// also clears an earlier notice. The conditions are checked here, after the wait, because route,
// access, module or editing may have changed during it.
std::optional<QString> OverviewLeadWidget::reveal(const OverviewLead &lead, const Scope &scope)
{
    const QString unavailable = QString::fromLatin1(text::kUnavailable);
    const QString openEdit = QString::fromLatin1(text::kOpenEdit);
    if (!m_app || !m_publishing || m_app->calendarRoute() != scope.route
        || m_app->accessGeneration() != scope.generation || m_app->selectedModule() != TovelModule::overview
        || m_editing)
        return unavailable;
    const std::optional<EditorialAccess> &access = m_publishing->editorialAccess();
    const TovelDestination desk = TovelDestination::subpageOf(TovelModule::publishing, kLeadDeskPage);
    if (!access || !access->canRead || !m_app->canOpen(desk))
        return unavailable;
    // Work in progress on the desk blocks the opening. This is tested before selectModule(), so a
    // refusal leaves the operator where they were.
    const WorkspaceHooks *hooks = m_app->workspaceHooks();
    EditorialDeskState &editorial = m_publishing->editorialDesk();
    if ((hooks && hooks->hasOpenEditor()) || editorial.openedStory() || editorial.pending() || editorial.writing()
        || editorial.relationshipsBusy())
        return openEdit;
    m_app->selectModule(desk);
    // selectModule() gives no result here, so the module is read back; if the move didn't happen,
    // the lead isn't opened.
    if (m_app->selectedModule() != TovelModule::publishing)
        return openEdit;
    m_publishing->openLead(lead.id, overviewLeadKindText(m_kind), scope.route);
    return std::nullopt;
}

void OverviewLeadWidget::showState()
{
    // The order sets what wins: no scope hides the plate, and a notice stands before the list even
    // when a newer read has answered, until retry() or a change of scope clears it.
    Shown shown = Shown::nothing;
    if (!m_scope)
        shown = Shown::nothing;
    else if (m_notice)
        shown = Shown::notice;
    else if (!m_response)
        shown = Shown::loading;
    else if (std::holds_alternative<std::exception_ptr>(*m_response))
        shown = Shown::failed;
    else
        shown = leads().isEmpty() ? Shown::empty : Shown::listed;

    const bool small = m_size == WidgetSize::s;
    QList<OverviewLead> listed = shown == Shown::listed ? leads() : QList<OverviewLead>{};
    // Cut before the comparison below, so a change to a lead beyond the visible rows rebuilds
    // nothing.
    listed = listed.mid(0, overviewLeadRowCount(small));
    const QString message = shown == Shown::notice ? *m_notice
                            : shown == Shown::failed ? QString::fromLatin1(text::kLoadFailed)
                                                     : QString();
    // The same state over the same leads keeps its rows.
    if (m_body && shown == m_shown && listed == m_bodyLeads && message == m_bodyMessage)
        return;
    m_shown = shown;
    m_bodyLeads = listed;
    m_bodyMessage = message;
    delete m_body;
    // Must be null before the early return: the next call tests m_body to see whether there is a
    // body to keep.
    m_body = nullptr;
    // Without a route or read access the widget's place stays empty.
    m_plate->setVisible(shown != Shown::nothing);
    if (shown == Shown::nothing)
        return;

    m_body = new QWidget(m_plate);
    m_body->setObjectName(QStringLiteral("leadBody"));
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    switch (shown) {
    case Shown::nothing:
        break;
    case Shown::loading:
        column->addWidget(overviewWidgetProgress(m_body), 1);
        break;
    case Shown::notice:
    case Shown::failed: {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        QLabel *label = themedLabel(message, interFont(12), kc::textPrimary(), m_body, QStringLiteral("leadNotice"));
        label->setWordWrap(true);
        row->addWidget(label, 1, Qt::AlignVCenter);
        auto *retryButton = new OrvoCompactButton(QStringLiteral("Retry"), OrvoCompactButton::Kind::secondary, m_body);
        retryButton->setObjectName(QStringLiteral("leadRetry"));
        connect(retryButton, &QAbstractButton::clicked, this, &OverviewLeadWidget::retry);
        row->addWidget(retryButton, 0, Qt::AlignVCenter);
        column->addStretch(1);
        column->addLayout(row);
        column->addStretch(1);
        break;
    }
    case Shown::empty: {
        QLabel *label = themedLabel(QString::fromLatin1(text::kEmpty), interFont(12), kc::textMuted(), m_body,
                                    QStringLiteral("leadEmpty"));
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        column->addWidget(label, 1);
        break;
    }
    case Shown::listed:
        for (qsizetype i = 0; i < listed.size(); ++i) {
            const OverviewLead &lead = listed.at(i);
            if (i > 0) {
                auto *inset = new QHBoxLayout;
                // 41 is the 32 of the monogram plus the row's spacing of 9, so the divider starts
                // where the lead's text does.
                inset->setContentsMargins(41, 0, 0, 0);
                inset->addWidget(themedDivider(m_body));
                column->addLayout(inset);
            }
            auto *row = new OverviewLeadRow(lead, m_kind, m_body);
            row->setObjectName(QStringLiteral("overview-lead-") + uuidText(lead.id));
            // While editing, rows get neither the hand cursor nor a press handler; open() checks
            // m_editing as well.
            if (!m_editing) {
                row->setCursor(Qt::PointingHandCursor);
                // The handler holds its own copy of the lead, so it doesn't depend on m_bodyLeads
                // or the loop's list.
                new OverviewWidgetPress(row, [] { return true; }, [this, lead] { open(lead); });
            }
            column->addWidget(row, 1);
        }
        break;
    }
    m_content->addWidget(m_body, 1);
    // The new body shows and is placed on this turn, not a frame after the heading.
    showMadeNow(*m_body);
    placeNow(*m_body);
}

} // namespace orvo
