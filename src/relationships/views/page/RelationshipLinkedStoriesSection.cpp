/*
 * Fills a column with the stories linked to a relationship: a heading row with a story menu, one
 * plate per story, and a status with an optional retry button. The page supplies the stories,
 * their subtitles and the status, and clicks go back to it as navigation or a retry. The widgets
 * are a snapshot of the page at the time of the call, and nothing here updates them later.
 */
#include "relationships/views/page/RelationshipLinkedStoriesSection.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "relationships/views/leads/LeadInspectorSections.h"
#include "relationships/page/RelationshipPageState.h"
#include "relationships/views/TovelRelationshipLinkRow.h"
#include "relationships/views/page/RelationshipPageChrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

// Only appends to the column, so a second call adds a second set below the first; a caller that
// refreshes has to clear the old widgets itself.
void addRelationshipLinkedStories(RelationshipPageState &page, const TovelOpportunity &opportunity,
                                  QVBoxLayout *column, QWidget *parent)
{
    auto *planRow = new QWidget(parent);
    planRow->setObjectName(QStringLiteral("editorialPlanRow"));
    auto *plan = new QHBoxLayout(planRow);
    plan->setContentsMargins(0, 0, 0, 0);
    // Cut with "…" in a narrow column, the menu kept in view.
    plan->addWidget(new ElidedLabel(QStringLiteral("EDITORIAL PLAN STORIES"), monoFont(10), kc::textSecondary(),
                                    Qt::ElideRight, planRow),
                    1);
    plan->addStretch(1);
    // Each handler takes its own copy of this guard. The widgets may outlive the page, and a click
    // that comes after it has gone then does nothing.
    QPointer<RelationshipPageState> guarded(&page);
    auto *menu = new LeadStoryMenu(page.state(), opportunity.archived,
                                   [guarded](LeadStoryAction action) {
                                       if (guarded)
                                           guarded->navigate(TovelRelationshipPage::storyAction(action), false);
                                   },
                                   planRow);
    menu->setObjectName(QStringLiteral("relationshipStoryMenu"));
    plan->addWidget(menu);
    column->addWidget(planRow);

    for (const RelationshipPageStory &story : page.linkedStories()) {
        // The holder exists for the 6 pixels above each plate, which keeps the gap with the story
        // and leaves the column's own spacing alone.
        auto *holder = new QWidget(parent);
        auto *padded = new QVBoxLayout(holder);
        padded->setContentsMargins(0, 6, 0, 0);
        QVBoxLayout *plateLayout = nullptr;
        // Sets plateLayout as well as returning the plate, so the row can be added to that layout
        // only after this call.
        QWidget *plate = relationshipPagePlate(holder, &plateLayout, 0); // one row: no spacing to keep
        auto *row = new TovelRelationshipLinkRow(story.title,
                                                 page.linkedStorySubtitle(story),
                                                 QStringLiteral("arrow.up.right"), std::nullopt,
                                                 TovelRelationshipLinkRow::Presentation::relationship, plate);
        row->setObjectName(QStringLiteral("linkedStory"));
        row->setProperty("storyId", story.id);
        // Copied for the handler, because the story is a reference into the list being looped over
        // and a click comes long after the loop has ended.
        const QUuid id = story.id;
        // The row is also the context object, so the connection ends with the row.
        QObject::connect(row, &QAbstractButton::clicked, row, [guarded, id] {
            if (guarded)
                guarded->navigate(TovelRelationshipPage::story(id), false);
        });
        plateLayout->addWidget(row);
        padded->addWidget(plate);
        column->addWidget(holder);
    }

    // Independent of the rows above: stories and a status can show together, and without a status
    // no box is made, so no empty padding is left behind.
    if (const std::optional<QString> status = page.linkedStoriesStatus()) {
        auto *box = new QWidget(parent);
        box->setObjectName(QStringLiteral("linkedStoriesStatus"));
        auto *lines = new QVBoxLayout(box);
        lines->setContentsMargins(0, 12, 0, 12);
        lines->setSpacing(8);
        lines->addWidget(
            relationshipPageText(*status, 12, box, kc::textSecondary(), QStringLiteral("linkedStoriesStatusText")));
        // A status that is not a failure shows its text alone; the retry button is added only when
        // reading the stories failed.
        if (page.linkedStoriesFailed()) {
            auto *retry = new OrvoCompactButton(QStringLiteral("Try again"), OrvoCompactButton::Kind::secondary, box);
            retry->setObjectName(QStringLiteral("linkedStoriesRetry"));
            QObject::connect(retry, &QAbstractButton::clicked, retry, [guarded] {
                if (guarded)
                    guarded->retryStoryReads();
            });
            lines->addWidget(retry, 0, Qt::AlignLeft);
        }
        column->addWidget(box);
    }
}

} // namespace orvo
