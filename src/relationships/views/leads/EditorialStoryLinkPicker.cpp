/*
 * Offers the desk's Stories in a search field inside a sheet and hands the chosen one to the
 * setup's choose callback; it stores no link itself. sync() turns the desk's load phase, its
 * Stories, the query and the setup's answers into suggestions and one status line, at construction
 * and whenever the desk reports a change. Choosing looks the id up in the Stories visible at that
 * moment. Most setup callbacks may be empty, and the desk may be missing, which reads as a failed
 * load.
 */
#include "relationships/views/leads/EditorialStoryLinkPicker.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialCreationSheet.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/suggestions/TovelFloatingSearchField.h"
#include "design/theme/Fonts.h"
#include "platform/json/UuidText.h"
#include "relationships/leads/StoryLinkPickerRules.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;
namespace slp = story_link_picker;

// m_desk is read from m_setup, not from setup, which has already been moved from. This needs
// m_setup to be declared before m_desk.
EditorialStoryLinkPicker::EditorialStoryLinkPicker(Setup setup, QWidget *parent)
    : QWidget(parent)
    , m_setup(std::move(setup))
    , m_desk(m_setup.desk)
{
    setObjectName(QStringLiteral("storyLinkPicker"));
    auto *fields = new QWidget;
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    // A person takes the place of the subtitle when both are given; with neither, the sheet starts
    // at the search field.
    if (m_setup.person) {
        auto *head = new QVBoxLayout;
        head->setSpacing(4);
        // Names and titles from records: one line each (two for a lead's
        // title), cut with "…", so the sheet keeps its search in view.
        head->addWidget(new ElidedLabel(m_setup.person->name, interFont(16, FontWeight::Bold), kc::textPrimary(),
                                        Qt::ElideRight, fields, QStringLiteral("storyLinkPerson")));
        const QString role = m_setup.person->roleLine();
        if (!role.isEmpty())
            head->addWidget(
                new ElidedLabel(role, interFont(13), kc::textMuted(), Qt::ElideRight, fields, QStringLiteral("storyLinkRole")));
        column->addLayout(head);
    } else if (!m_setup.subtitle.isEmpty()) {
        auto *subtitle = new WrappingLabel(m_setup.subtitle, interFont(14, FontWeight::Semibold), kc::textPrimary(), fields,
                                           QStringLiteral("storyLinkSubtitle"));
        subtitle->setMaximumLines(2);
        column->addWidget(subtitle);
    }

    auto *search = new QWidget(fields);
    auto *block = new QVBoxLayout(search);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(8);
    m_search = new TovelFloatingSearchField(QStringLiteral("Search Stories"), QStringLiteral("Search Stories"), false,
                                            true, search);
    m_search->setObjectName(QStringLiteral("link-story-search"));
    m_search->lineEdit()->setObjectName(QStringLiteral("storyLinkQuery"));
    connect(m_search, &TovelFloatingSearchField::queryChanged, this, &EditorialStoryLinkPicker::queryEdited);
    connect(m_search, &TovelFloatingSearchField::selected, this, &EditorialStoryLinkPicker::chooseSuggestion);
    block->addWidget(m_search);
    m_status = themedLabel(QString(), interFont(12), kc::textMuted(), search, QStringLiteral("storyLinkStatus"));
    m_status->setWordWrap(true);
    block->addWidget(m_status);
    m_retry = new OrvoSecondaryButton(QStringLiteral("Try again"), search);
    m_retry->setObjectName(QStringLiteral("storyLinkRetry"));
    connect(m_retry, &QAbstractButton::clicked, this, &EditorialStoryLinkPicker::retryLoad);
    block->addWidget(m_retry, 0, Qt::AlignLeft);
    auto *field = new EditorialCreationField(QStringLiteral("Story"), search, fields);
    column->addWidget(field);
    if (m_setup.extra)
        column->addWidget(m_setup.extra);
    // Puts the search field above its siblings. Otherwise extra, which joined the parent later,
    // would cover any part of the field that reaches over it.
    field->raise();

    m_sheet = new EditorialCreationSheet(m_setup.context, QStringLiteral("Link Story"), 520, m_setup.close, fields,
                                         m_setup.footer, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_sheet);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape works while the focus is in the picker or one of its children, and leaves the rest of
    // the window alone.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &EditorialStoryLinkPicker::escape);
    if (m_desk)
        connect(m_desk, &LeadStoryDesk::changed, this, &EditorialStoryLinkPicker::sync);
    // Also runs without a desk, so the failed line and the retry button show from the start.
    sync();
}

QString EditorialStoryLinkPicker::query() const
{
    return m_search->query();
}

void EditorialStoryLinkPicker::setQuery(const QString &query)
{
    // Equal text is left alone, so a caller that passes the field's own query back does not set it
    // again.
    if (m_search->query() != query)
        m_search->setQuery(query);
}

// A setup without a ready callback counts as ready. sync() applies the same test for the status,
// so the list and the line under the field agree.
QList<LeadLinkStory> EditorialStoryLinkPicker::visibleStories() const
{
    if (!m_desk)
        return {};
    return slp::visibleStories(m_desk->storyPhase(), m_desk->stories(), !m_setup.ready || m_setup.ready(), query());
}

TovelSearchSuggestion EditorialStoryLinkPicker::suggestion(const LeadLinkStory &story) const
{
    const bool linked = m_setup.linked && m_setup.linked(story.id);
    // The id goes in as text and comes back through chooseSuggestion(), which uses it to find the
    // Story.
    return {uuidText(story.id), story.title, slp::suggestionDetail(story, linked), QString()};
}

void EditorialStoryLinkPicker::chooseSuggestion(const QString &id)
{
    // An id that no longer matches a visible Story, for instance after the desk's list changed,
    // chooses nothing.
    if (const std::optional<LeadLinkStory> story = slp::pick(visibleStories(), id); story && m_setup.choose)
        m_setup.choose(*story);
}

void EditorialStoryLinkPicker::retryLoad()
{
    QPointer<EditorialStoryLinkPicker> self(this);
    // The picker is passed as a parameter and not captured: a coroutine copies its parameters into
    // its own frame, while captures would live in the lambda, which is gone once retryLoad()
    // returns.
    const auto run = [](QPointer<EditorialStoryLinkPicker> picker) -> QCoro::Task<void> {
        if (!picker)
            co_return;
        if (QPointer<LeadStoryDesk> desk = picker->m_desk)
            co_await desk->readStories();
        // The picker is tested again because it may have been destroyed during the wait. The
        // setup's own retry starts after the Stories have been read, and still runs when there is
        // no desk.
        if (picker && picker->m_setup.retry)
            co_await picker->m_setup.retry();
    };
    // Nothing is left to do at the end, as the desk's changed signal brings new Stories in through
    // sync().
    QCoro::connect(run(self), this, [] {});
}

// Works in two steps: with the suggestions open, the first Escape just closes them and the next
// one closes the sheet.
void EditorialStoryLinkPicker::escape()
{
    if (m_search->presented()) {
        m_search->setPresented(false);
        return;
    }
    if (m_setup.close)
        m_setup.close();
}

void EditorialStoryLinkPicker::sync()
{
    QList<TovelSearchSuggestion> choices;
    for (const LeadLinkStory &story : visibleStories())
        choices.append(suggestion(story));
    m_search->setChoices(std::move(choices));
    const slp::Status status =
        m_desk ? slp::status(m_desk->storyPhase(), m_desk->stories(), !m_setup.ready || m_setup.ready(), query(),
                             m_setup.selected ? m_setup.selected() : std::nullopt)
               : slp::Status{slp::Status::Kind::failed, slp::failedText()};
    m_status->setText(status.text);
    m_status->setVisible(status.kind != slp::Status::Kind::nothing);
    // A chosen Story's title is drawn larger, bolder and in the primary colour; hints and errors
    // stay small and muted. Font and colour are set on every pass, so the line also changes back
    // when the choice is dropped.
    const bool chosen = status.kind == slp::Status::Kind::selectedTitle;
    m_status->setFont(chosen ? interFont(13, FontWeight::Semibold) : interFont(12));
    setThemedLabelColor(m_status, chosen ? kc::textPrimary() : kc::textMuted());
    m_retry->setVisible(status.kind == slp::Status::Kind::failed);
}

} // namespace orvo
