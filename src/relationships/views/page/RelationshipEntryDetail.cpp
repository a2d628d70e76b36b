/*
 * Builds the column that shows one history entry, from widgets that are filled once and not
 * refreshed when the page changes. Lines that depend on optional data are added only when a helper
 * or the page returns something, so a sparse entry gives a shorter column. Links share one helper
 * for their look and one factory for their action, which asks the page to navigate.
 */
#include "relationships/views/page/RelationshipEntryDetail.h"

#include "design/controls/WrappingTextButton.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/theme/Fonts.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/page/RelationshipPageRules.h"
#include "relationships/page/RelationshipPageState.h"
#include "relationships/page/TovelRelationshipPage.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// A link of the detail: a flat button showing its text as typed, wrapped so
// a long title (a correction's, a Story's) keeps to the sheet's width.
WrappingTextButton *entryDetailLink(const QString &text, const QFont &font, const QString &name, QWidget *parent,
                                    std::function<void()> open)
{
    auto *link = new WrappingTextButton(text, parent);
    link->setObjectName(name);
    link->setFocusPolicy(Qt::StrongFocus);
    link->setFont(font);
    link->setAccessibleName(text);
    setThemedInk(link, kc::textPrimary());
    // The link is also the connection's context, so the action goes away with it; the checked flag
    // of the signal is dropped because `open` takes no argument.
    QObject::connect(link, &QAbstractButton::clicked, link, std::move(open));
    return link;
}

// Hands back the label it was given, so a call can sit inside addWidget or an assignment.
QLabel *entryDetailWrapped(QLabel *label)
{
    label->setWordWrap(true);
    // A run without spaces does not wrap here: it may not widen the sheet.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    return label;
}

} // namespace

QWidget *makeRelationshipEntryDetail(RelationshipPageState &page, const TovelRelationshipEvent &entry, QWidget *parent)
{
    auto *detail = new QWidget(parent);
    detail->setObjectName(QStringLiteral("relationshipEntryDetail"));
    auto *column = new QVBoxLayout(detail);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    // Points into the state's own data, null while there is none. It is read only during this
    // build and not captured by a link, which could outlive it.
    const TovelRelationshipWorkspace *data = page.state().data() ? &*page.state().data() : nullptr;
    QPointer<RelationshipPageState> guard(&page);
    // Works in two steps: open(target) runs now and returns the action for the click, which holds
    // its own copies of the target and the guarded page. A click after the page is gone does
    // nothing.
    const auto open = [guard](TovelRelationshipPage target) {
        return [guard, target] {
            if (guard)
                guard->navigate(target, false);
        };
    };

    // The lines quote the record (its author, title, issues): a run without
    // spaces breaks too, so the sheet keeps its width.
    column->addWidget(new WrappingLabel(entryDetailMetaLine(entry), monoFont(10), kc::textSecondary(), detail,
                                        QStringLiteral("entryDetailMeta")));
    column->addWidget(new WrappingLabel(page.entryTitle(entry, std::nullopt), interFont(24, FontWeight::Bold),
                                        kc::textPrimary(), detail, QStringLiteral("entryDetailTitle")));
    // Issues are looked up in the loaded data; without it the line is left out, whatever the entry
    // holds.
    if (const std::optional<QString> issues = data ? entryIssueLine(entry, data->issues) : std::nullopt)
        column->addWidget(
            new WrappingLabel(*issues, monoFont(10), kc::textSecondary(), detail, QStringLiteral("entryDetailIssues")));
    if (!entry.detail.isEmpty()) {
        QLabel *text = entryDetailWrapped(
            themedLabel(entry.detail, interFont(15), kc::textPrimary(), detail, QStringLiteral("entryDetailText")));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(text);
    }
    if (const std::optional<QString> statement = entryStatementLine(entry))
        column->addWidget(new WrappingLabel(*statement, interFont(13), kc::textSecondary(), detail,
                                            QStringLiteral("entryDetailStatement")));
    // This gives one link at most, while the loop below may add several: two corrections give two
    // links with the same object name, so a lookup by that name must expect more than one.
    if (const std::optional<TovelRelationshipEvent> original = page.supersededEntry(entry))
        column->addWidget(entryDetailLink(QStringLiteral("View original update"), interFont(13),
                                          QStringLiteral("entryDetailOriginal"), detail,
                                          open(TovelRelationshipPage::event(original->id))),
                          0, Qt::AlignLeft);
    for (const TovelRelationshipEvent &correction : page.supersedingEntries(entry))
        column->addWidget(entryDetailLink(QStringLiteral("View superseding update: ") + correction.title, interFont(13),
                                          QStringLiteral("entryDetailSuperseding"), detail,
                                          open(TovelRelationshipPage::event(correction.id))),
                          0, Qt::AlignLeft);
    // The target carries the Story's id; the page supplies just the wording.
    for (const RelationshipPageStory &story : page.entryStories(entry))
        column->addWidget(entryDetailLink(page.entryStoryLinkText(story), interFont(13), QStringLiteral("entryDetailStory"),
                                          detail, open(TovelRelationshipPage::story(story.id))),
                          0, Qt::AlignLeft);
    for (const RelationshipChangeRow &change : page.entryChangeRows(entry)) {
        // Label and value get a widget of their own so that they sit 6 apart, while the column
        // keeps 24 between one change and the next.
        auto *row = new QWidget(detail);
        row->setObjectName(QStringLiteral("entryDetailChange"));
        auto *pair = new QVBoxLayout(row);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(6);
        pair->addWidget(themedLabel(change.label.toUpper(), monoFont(10), kc::textSecondary(), row,
                                    QStringLiteral("entryDetailChangeLabel")));
        pair->addWidget(entryDetailWrapped(themedLabel(change.value, interFont(14), kc::textPrimary(), row,
                                                       QStringLiteral("entryDetailChangeValue"))));
        column->addWidget(row);
    }
    // Takes up the spare height, so a short entry stays at the top instead of spreading over the
    // sheet.
    column->addStretch(1);
    return detail;
}

} // namespace orvo
