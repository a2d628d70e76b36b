/*
 * Draws the block of leads linked to one Story and sends new links to the relationships store. The
 * store is the only source of what shows: sync() rebuilds the menu and the body from it, once in
 * the constructor and again on each changed signal. Showing the widget or pressing the retry
 * button starts a refresh, and picking a menu item starts a "story_link" write. Neither touches
 * the widgets when it finishes; new content arrives through changed alone. The store is held by a
 * QPointer, so the block may outlive it and then keeps what it last drew.
 */
#include "relationships/views/leads/TovelStoryOpportunities.h"

#include "design/kit/ActionText.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "platform/json/UuidText.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelBrandLibrary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

DynamicColor storyOpportunitiesMuted()
{
    return palette::entry(palette::Name::textSecondary);
}

// Both parameters are taken by value because the coroutine frame must own them: the caller's
// temporaries are gone once the task suspends.
QCoro::Task<void> storyOpportunitiesLink(QPointer<TovelRelationshipState> state, EditorialJSON::Object payload)
{
    if (!state)
        co_return;
    // The outcome shows through the workspace: a linked lead moves into the list.
    QCoro::Task<bool> performing = state->perform(QStringLiteral("story_link"), std::move(payload));
    // The bool result is dropped, and state is not touched after the await, since the store may
    // have gone by then.
    co_await std::move(performing);
}

// A linked lead: its title over its relationship's name, the whole row a plain button.
class StoryOpportunityRow final : public QPushButton
{
public:
    // Without a relationship name the row holds the title alone; no blank second line is reserved.
    StoryOpportunityRow(const QString &title, const std::optional<QString> &relationship, QWidget *parent)
        : QPushButton(parent)
    {
        setObjectName(QStringLiteral("storyOpportunityRow"));
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(title);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(5);
        QLabel *head = themedLabel(title, interFont(13, FontWeight::Semibold), palette::entry(palette::Name::textPrimary),
                                   this, QStringLiteral("storyOpportunityTitle"));
        // Plain text keeps a title that contains markup from being rendered as rich text.
        head->setTextFormat(Qt::PlainText);
        // The label lies over the button and would otherwise be the widget under the pointer;
        // letting mouse events through makes the whole row hover and click as one button.
        head->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(head);
        if (relationship) {
            QLabel *line = themedLabel(*relationship, interFont(11), storyOpportunitiesMuted(), this,
                                       QStringLiteral("storyOpportunityRelationship"));
            line->setTextFormat(Qt::PlainText);
            line->setAttribute(Qt::WA_TransparentForMouseEvents);
            column->addWidget(line);
        }
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumHeight(column->sizeHint().height());
    }
    // The button has no caption of its own, so QPushButton's own hint would not account for the
    // labels. The layout's hint gives the fixed vertical policy the real height of one or two
    // lines.
    QSize sizeHint() const override { return layout()->sizeHint(); }
};

} // namespace

QWidget *makeTovelStoryOpportunities(TovelRelationshipState &relationships, const QUuid &storyId,
                                     std::function<void(const QUuid &)> open, QWidget *parent)
{
    return new TovelStoryOpportunities(relationships, storyId, std::move(open), parent);
}

TovelStoryOpportunities::TovelStoryOpportunities(TovelRelationshipState &relationships, const QUuid &storyId,
                                                 std::function<void(const QUuid &)> open, QWidget *parent)
    : QWidget(parent)
    , m_state(&relationships)
    , m_storyId(storyId)
    , m_open(std::move(open))
{
    setObjectName(QStringLiteral("storyOpportunities"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto *header = new QHBoxLayout;
    header->addWidget(themedLabel(QStringLiteral("Opportunities"), interFont(17, FontWeight::Bold),
                                  palette::entry(palette::Name::textPrimary), this));
    header->addStretch(1);
    auto *button = new QPushButton(QStringLiteral("[ + LINK ]"), this);
    button->setObjectName(QStringLiteral("storyOpportunitiesLink"));
    button->setFont(monoFont(10, FontWeight::Bold));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(QStringLiteral("Link opportunity"));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_menu = new QMenu(button);
    m_menu->setObjectName(QStringLiteral("storyOpportunityChoices"));
    // The menu opens at the button's lower left corner: for a button 20 pixels high, the point (0,
    // 20) mapped to the screen. popup() returns at once, so the click handler doesn't block while
    // the menu is up.
    connect(button, &QAbstractButton::clicked, this,
            [button, menu = m_menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
    m_linkButton = button;
    header->addWidget(button);
    column->addLayout(header);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(14);
    column->addLayout(m_body);
    // sync() uses the link button, the menu and the body layout without null checks, so all three
    // must exist before this connection and the first call below.
    connect(&relationships, &TovelRelationshipState::changed, this, &TovelStoryOpportunities::sync);
    sync();
}

TovelStoryOpportunities::~TovelStoryOpportunities() = default;

QList<TovelOpportunity> TovelStoryOpportunities::linkedLeads(const TovelRelationshipState &state, const QUuid &storyId)
{
    QList<TovelOpportunity> leads;
    // A store without data gives an empty list, which a caller can't tell from a Story with no
    // leads; sync() looks at the phase first for that reason.
    if (state.data())
        for (const TovelOpportunity &lead : state.data()->opportunities)
            if (lead.storyIds.contains(storyId))
                leads.append(lead);
    return leads;
}

QList<TovelOpportunity> TovelStoryOpportunities::linkCandidates(const TovelRelationshipState &state,
                                                                const QUuid &storyId)
{
    QList<TovelOpportunity> leads;
    // This is not the exact complement of linkedLeads(). With A archived and holding the Story, B
    // live without it and C archived without it, A is linked, B is a candidate and C is in neither
    // list.
    if (state.data())
        for (const TovelOpportunity &lead : state.data()->opportunities)
            if (!lead.archived && !lead.storyIds.contains(storyId))
                leads.append(lead);
    return leads;
}

EditorialJSON::Object TovelStoryOpportunities::linkPayload(const TovelOpportunity &lead, const QUuid &storyId)
{
    // The revision comes from the lead passed in, not from the store at sending time: a copy
    // listed at revision 7 is sent as 7 even if the store has since moved on.
    return {{QStringLiteral("id"), EditorialJSON::string(lowerUuidText(lead.id))},
            {QStringLiteral("revision"), EditorialJSON::number(lead.revision)},
            {QStringLiteral("story_id"), EditorialJSON::string(lowerUuidText(storyId))}};
}

void TovelStoryOpportunities::link(const TovelOpportunity &lead)
{
    // The payload is complete before the task starts, so the write needs nothing more from this
    // widget. The empty callback is bound to this widget and does nothing on completion.
    QCoro::connect(storyOpportunitiesLink(m_state, linkPayload(lead, m_storyId)), this, [] {});
}

QList<QAbstractButton *> TovelStoryOpportunities::rows() const
{
    return m_rows;
}

bool TovelStoryOpportunities::showsProgress() const
{
    return m_progress != nullptr;
}

void TovelStoryOpportunities::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs on each show, not just the first, so a block that was hidden and shown again asks for
    // fresh data.
    refresh();
}

void TovelStoryOpportunities::refresh()
{
    QCoro::connect(refreshRelationshipsOnAppear(m_state), this, [] {});
}

void TovelStoryOpportunities::sync()
{
    // With the store gone there is nothing to read, so the last drawn content stays as it is.
    if (!m_state)
        return;
    const TovelRelationshipState &state = *m_state;
    m_linkButton->setEnabled(state.canPerform(QStringLiteral("story_link")));
    // Set on each pass, so a refusal from an earlier state doesn't linger once the action is
    // allowed.
    m_linkButton->setToolTip(state.actionRefusal(QStringLiteral("story_link")).value_or(QString()));
    // Items carry the lead as drawn now: its revision is the one sent.
    m_menu->clear();
    // The candidates don't depend on the phase: if the store has data while it is loading or
    // failed, the menu is still filled though the body shows no rows.
    for (const TovelOpportunity &lead : linkCandidates(state, m_storyId)) {
        QAction *item = m_menu->addAction(plainActionText(lead.title));
        // The lead is captured by value because the list being walked is a temporary that ends
        // with the loop.
        connect(item, &QAction::triggered, this, [this, lead] { link(lead); });
    }

    // takeAt() hands over the layout item but not its widget, so each is disposed of separately.
    // The widget is hidden now because deleteLater() waits for the event loop, and old and new
    // rows would otherwise show together. Deferred deletion also matters when the pass was set off
    // by a click on one of these very widgets.
    while (QLayoutItem *item = m_body->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Cleared before the switch, so the accessors can't return a widget retired above; each case
    // then sets just what it creates.
    m_rows.clear();
    m_status = nullptr;
    m_retry = nullptr;
    m_progress = nullptr;
    switch (state.phase()) {
    case EditorialLoad::loaded: {
        // Loaded without data leaves the body blank rather than claiming that no leads are linked.
        if (!state.data())
            break;
        const QList<TovelOpportunity> linked = linkedLeads(state, m_storyId);
        for (const TovelOpportunity &lead : linked) {
            std::optional<QString> relationship;
            // The first relationship with a matching id supplies the name. If none matches, the
            // optional stays empty and the row shows its title only.
            for (const TovelContinuingRelationship &row : state.data()->relationships)
                if (row.id == lead.relationshipId) {
                    relationship = state.data()->displayName(row);
                    break;
                }
            auto *row = new StoryOpportunityRow(lead.title, relationship, this);
            // The id is copied because lead refers into a list local to this case, while the click
            // comes later.
            const QUuid id = lead.id;
            connect(row, &QAbstractButton::clicked, this, [this, id] {
                if (m_open)
                    m_open(id);
            });
            m_body->addWidget(row);
            m_rows.append(row);
        }
        // Reached only in the loaded phase, so the empty line never stands in for data that has
        // yet to arrive.
        if (linked.isEmpty()) {
            m_status = themedLabel(QString::fromUtf8(kEmptyText), interFont(12), storyOpportunitiesMuted(), this,
                                   QStringLiteral("storyOpportunitiesEmpty"));
            m_body->addWidget(m_status);
        }
        break;
    }
    // Both outcomes show the same line and retry button, and no rows are drawn even if the store
    // still holds earlier leads.
    case EditorialLoad::failed:
    case EditorialLoad::denied: {
        m_status = themedLabel(QString::fromUtf8(kFailedText), interFont(12), storyOpportunitiesMuted(), this,
                               QStringLiteral("storyOpportunitiesFailed"));
        m_body->addWidget(m_status);
        auto *retry = new OrvoCompactButton(QStringLiteral("[ TRY AGAIN ]"), OrvoCompactButton::Kind::secondary, this);
        retry->setObjectName(QStringLiteral("storyOpportunitiesRetry"));
        connect(retry, &QAbstractButton::clicked, this, &TovelStoryOpportunities::refresh);
        m_body->addWidget(retry, 0, Qt::AlignLeft);
        m_retry = retry;
        break;
    }
    // Idle shares the progress bar, so the block shows activity from its first drawing, before the
    // refresh started by showEvent() has changed the phase.
    case EditorialLoad::idle:
    case EditorialLoad::loading: {
        QProgressBar *bar = busyBar(this);
        bar->setObjectName(QStringLiteral("storyOpportunitiesProgress"));
        bar->setFixedSize(60, 4);
        m_body->addWidget(bar, 0, Qt::AlignLeft);
        m_progress = bar;
        break;
    }
    }
}

} // namespace orvo
