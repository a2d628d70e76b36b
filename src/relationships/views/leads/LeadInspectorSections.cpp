/*
 * Supplies the Story menu and the history rows of the lead inspector, and the two inspector
 * methods that place them. buildPlan() puts the menu above the linked Stories, and buildHistory()
 * turns the store's events into rows below a caption. The menu follows the store through its
 * changed signal, while the rows are laid out once from the event they are given. The host's
 * callbacks are copied into the connections together with the row or id they act on, and a
 * callback the host leaves empty disables its control or leaves it out.
 */
#include "relationships/views/leads/LeadInspectorSections.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "relationships/RelationshipHistory.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/views/TovelRelationshipLinkRow.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// The history line beside a row: a green dot on a hairline that runs on
// to the row's foot.
class LeadHistoryMarker final : public QWidget
{
public:
    explicit LeadHistoryMarker(QWidget *parent)
        : QWidget(parent)
    {
        // As wide as the dot. The expanding height lets the marker fill the row, which the
        // hairline needs to reach the foot.
        setFixedWidth(6);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kc::green().current());
        // The dot covers y 4 to 10 and the line takes over at 10. With x 2.5 and width 1 it is
        // centred in the 6 pixels, and a row 40 high gets a line of 30.
        painter.drawEllipse(QRectF(0, 4, 6, 6));
        painter.fillRect(QRectF(2.5, 10, 1, height() - 10), kc::strokeStrong().current());
    }
};

QLabel *leadSectionsCaption(const QString &text, QWidget *parent, const QString &name = {})
{
    return themedLabel(text.toUpper(), monoFont(10, FontWeight::Medium), kc::textMuted(), parent, name);
}

} // namespace

// An empty choose is a valid argument: the button then stays off and its tooltip shows
// unavailableText().
LeadStoryMenu::LeadStoryMenu(TovelRelationshipState &state, bool archived, std::function<void(LeadStoryAction)> choose,
                             QWidget *parent)
    : OrvoCompactButton(QStringLiteral("[ + STORY ]"), Kind::secondary, parent)
    , m_state(&state)
    , m_archived(archived)
    , m_choose(std::move(choose))
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("leadStoryMenu"));
    setAccessibleName(QStringLiteral("Add Story"));
    m_develop = m_menu->addAction(QStringLiteral("Develop"));
    m_link = m_menu->addAction(QStringLiteral("Link"));
    connect(m_develop, &QAction::triggered, this, [this] {
        if (m_choose)
            m_choose(LeadStoryAction::develop);
    });
    connect(m_link, &QAction::triggered, this, [this] {
        if (m_choose)
            m_choose(LeadStoryAction::link);
    });
    // The store is asked again right before opening, and if that turns the button off, no menu
    // appears. The point (0, height()) puts the menu's corner at the button's lower left.
    connect(this, &QAbstractButton::clicked, this, [this] {
        sync();
        if (isEnabled())
            m_menu->popup(mapToGlobal(QPoint(0, height())));
    });
    // The store's answers change as it loads and writes.
    connect(&state, &TovelRelationshipState::changed, this, &LeadStoryMenu::sync);
    // Runs last because it sets both actions, which must exist by then.
    sync();
}

QString LeadStoryMenu::unavailableText()
{
    return QStringLiteral("Story work on leads is not available on this desk yet.");
}

void LeadStoryMenu::sync()
{
    // A state that has been destroyed reads as null and counts as a refusal of both actions.
    const bool canDevelop = m_state && m_state->canPerform(QStringLiteral("develop_story"));
    // Unlinking is the links sheet's own check.
    const bool canLink = m_state && m_state->canPerform(QStringLiteral("story_link"));
    m_develop->setEnabled(canDevelop);
    m_link->setEnabled(canLink);
    // One allowed item is enough to keep the button on: with linking allowed and developing
    // refused, the menu opens with "Develop" greyed out.
    setEnabled(m_choose && !m_archived && (canDevelop || canLink));
    // The reason shown comes from develop_story; without a refusal the empty string clears the
    // tooltip.
    const std::optional<QString> refused = m_state ? m_state->actionRefusal(QStringLiteral("develop_story")) : std::nullopt;
    setToolTip(!m_choose ? unavailableText() : refused.value_or(QString()));
}

// The keys of completed are event ids. A key for this event adds the check mark, and the whole map
// also goes to leadHistoryTitle() for the wording.
LeadHistoryRow::LeadHistoryRow(const TovelRelationshipEvent &event, const QHash<QUuid, QString> &completed,
                               const QList<EditorialIssue> &issues, QWidget *parent)
    : QWidget(parent)
    , m_id(event.id)
    , m_completed(completed.contains(event.id))
{
    // The object names given to the labels below are more than styling hooks: title(), issues(),
    // detail() and byline() find their label by them, so a renamed label breaks its reader.
    setObjectName(QStringLiteral("leadHistoryRow"));
    auto *row = new QHBoxLayout(this);
    // No margins, so that the marker's line spans the row's full height.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(9);
    row->addWidget(new LeadHistoryMarker(this));
    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    auto *headline = new QHBoxLayout;
    if (m_completed) {
        auto *check = new QLabel(this);
        check->setObjectName(QStringLiteral("leadHistoryCheck"));
        setTintedSymbol(check, QStringLiteral("checkmark.circle.fill"), 13, kc::green());
        check->setAccessibleName(QStringLiteral("Completed next step"));
        headline->addWidget(check, 0, Qt::AlignTop);
    }
    auto *title = new WrappingLabel(leadHistoryTitle(event, completed), interFont(13, FontWeight::Bold),
                                    kc::textPrimary(), this, QStringLiteral("leadHistoryTitle"));
    // The title has the stretch and wraps in the width left over, while the Issues keep their own
    // width at the right.
    headline->addWidget(title, 1, Qt::AlignTop);
    headline->addWidget(themedLabel(leadHistoryIssues(event, issues), monoFont(10), kc::textMuted(), this,
                                    QStringLiteral("leadHistoryIssues")),
                        0, Qt::AlignTop);
    text->addLayout(headline);
    // An event titled "Call" with the detail "Call" gets no detail label; detail() then returns an
    // empty string.
    if (!event.detail.isEmpty() && event.detail != event.title) {
        auto *detail = new WrappingLabel(event.detail, interFont(12), kc::textMuted(), this,
                                         QStringLiteral("leadHistoryDetail"));
        detail->setMaximumLines(3);
        text->addWidget(detail);
    }
    // Who and when on one line: a long name is cut with "…".
    text->addWidget(new ElidedLabel((event.actorName + QStringLiteral(" · ")
                                     + formatRelationshipMoment(event.createdAt, QStringLiteral("d MMM")))
                                        .toUpper(),
                                    monoFont(10), kc::textMuted(), Qt::ElideRight, this,
                                    QStringLiteral("leadHistoryByline")));
    row->addLayout(text, 1);
}

QString LeadHistoryRow::title() const
{
    // The constructor adds this label in every case, so the result is used without a null test.
    return findChild<QLabel *>(QStringLiteral("leadHistoryTitle"))->text();
}

QString LeadHistoryRow::issues() const
{
    return findChild<QLabel *>(QStringLiteral("leadHistoryIssues"))->text();
}

QString LeadHistoryRow::detail() const
{
    // Null for a row built without a detail, hence the test.
    const QLabel *label = findChild<QLabel *>(QStringLiteral("leadHistoryDetail"));
    return label ? label->text() : QString();
}

QString LeadHistoryRow::byline() const
{
    // Reads the full text, not the one shortened with "…" that a narrow row may show.
    return findChild<ElidedLabel *>(QStringLiteral("leadHistoryByline"))->fullText();
}

void LeadInspectorView::buildPlan(QWidget *body, QVBoxLayout *column)
{
    auto *header = new QHBoxLayout;
    header->addWidget(leadSectionsCaption(QStringLiteral("Editorial plan"), body));
    header->addStretch(1);
    std::function<void(LeadStoryAction)> choose;
    // The row is copied into the callback, which therefore does not depend on this view's m_row.
    // Without a host action choose stays empty, and the menu turns itself off.
    if (m_context.storyAction)
        choose = [host = m_context.storyAction, row = m_row](LeadStoryAction action) { host(action, row); };
    m_storyMenu = new LeadStoryMenu(*m_state, m_row.o.archived, std::move(choose), body);
    header->addWidget(m_storyMenu);
    column->addLayout(header);

    // Yields the Stories to list and, separately, an optional notice; both may appear, as the
    // notice is not an alternative to the rows.
    const LeadLinkedStories linked = leadLinkedStories(m_context.stories, m_context.storyPhase, m_row.o);
    for (const LeadStoryChoice &story : linked.stories) {
        auto *row = new TovelRelationshipLinkRow(story.title, story.stageLabel, QStringLiteral("doc.text"), std::nullopt,
                                                 TovelRelationshipLinkRow::Presentation::relationship, body);
        row->setObjectName(QStringLiteral("leadStoryRow"));
        row->setProperty("storyId", story.id);
        // A host that cannot open Stories still gets them listed, as disabled rows.
        if (m_context.openStory)
            connect(row, &QAbstractButton::clicked, this, [open = m_context.openStory, id = story.id] { open(id); });
        else
            row->setEnabled(false);
        column->addWidget(row);
    }
    if (linked.notice) {
        QLabel *notice = themedLabel(*linked.notice, interFont(12), kc::textPrimary(), body,
                                     QStringLiteral("leadStoriesNotice"));
        notice->setWordWrap(true);
        column->addWidget(notice);
    }
}

void LeadInspectorView::buildHistory(QWidget *body, QVBoxLayout *column)
{
    auto *header = new QHBoxLayout;
    header->addWidget(leadSectionsCaption(QStringLiteral("Recent history"), body, QStringLiteral("leadHistoryCaption")));
    header->addStretch(1);
    // Unlike the Story menu, this button is left out altogether when the host does not take
    // updates.
    if (m_context.recordUpdate) {
        auto *record = new OrvoCompactButton(QStringLiteral("[ + UPDATE ]"), OrvoCompactButton::Kind::secondary, body);
        record->setObjectName(QStringLiteral("leadRecordUpdate"));
        record->setAccessibleName(QStringLiteral("Record an update"));
        // Read once, while the section is being built.
        const std::optional<QString> refused = m_state ? m_state->actionRefusal(QStringLiteral("event_add")) : std::nullopt;
        setWriteControlState(*record, !m_row.o.archived, refused);
        connect(record, &QAbstractButton::clicked, this, [open = m_context.recordUpdate, row = m_row] { open(row); });
        header->addWidget(record);
    }
    column->addLayout(header);
    // The header is in place by now, so missing data leaves the caption standing without rows.
    if (!m_state || !m_state->data())
        return;
    const TovelRelationshipWorkspace &data = *m_state->data();
    // Completed steps are gathered for the whole relationship, whereas the rows below are picked
    // for this one lead.
    const QHash<QUuid, QString> completed = completedNextSteps(data.events, m_row.rel.id);
    for (const TovelRelationshipEvent &event : leadRecentHistory(data.events, m_row.o.id, completed))
        column->addWidget(new LeadHistoryRow(event, completed, data.issues, body));
}

} // namespace orvo
