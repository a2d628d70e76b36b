// The thread view's writing area (the reply bar, the composer, the saved
// input's actions, the notice and the unsent input actions) and its feed's
// wiring: the rows it builds from the page and what their controls ask.
#include "communications/views/ContextDiscussionView.h"

#include "communications/ContextSignalBus.h"
#include "communications/views/ContextDiscussionViewParts.h"
#include "communications/views/ContextFeedPosition.h"
#include "communications/views/ContextMessageFeed.h"
#include "communications/views/ContextReplyBar.h"
#include "design/composer/TovelMessageComposer.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ActionText.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/time/RecordDate.h"
#include "platform/json/UuidText.h"
#include "workspace/WorkspaceWrites.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace kc = kit_colors;
using namespace discussion_view;
using Phase = ContextDiscussionState::Phase;
using Presentation = ContextDiscussionPresentation;

void ContextDiscussionView::buildWriting(QVBoxLayout *stack)
{
    const bool popover = m_inputs.presentation == Presentation::popover;
    m_replyBar = new ContextReplyBar(this);
    connect(m_replyBar, &ContextReplyBar::cancelled, this, [this] { m_store->cancelReply(); });
    stack->addWidget(m_replyBar);

    m_composer = new TovelMessageComposer(
        popover ? QStringLiteral("Write note or @mention…") : QStringLiteral("Write note…"),
        QStringLiteral("Send discussion message"), this);
    // Every keystroke goes into the store's input, which protects it shortly after.
    connect(m_composer, &TovelMessageComposer::textEdited, this, [this](const QString &text) {
        if (m_store->sendingNote() && m_store->busy())
            return;
        // The field's mentions are those still standing in its text. An older
        // saved input names people without tokens: kept as saved, for the
        // send to write them in.
        const ContextSavedInput &input = m_store->input();
        const QList<MentionCandidate> &mentioned = m_composer->field()->mentions();
        if (mentioned.isEmpty() && !input.mentionTokens && !input.mentions.isEmpty()) {
            m_store->setText(text, input.mentions);
            return;
        }
        QList<ContextMention> tokens;
        QList<QUuid> ids;
        for (const MentionCandidate &person : mentioned) {
            tokens.append(ContextMention{person.id, person.name, std::nullopt});
            ids.append(person.id);
        }
        m_store->setText(text, ids, tokens);
    });
    connect(m_composer, &TovelMessageComposer::sendRequested, this, &ContextDiscussionView::sendNote);
    stack->addWidget(m_composer);

    m_openSaved = new OrvoCompactButton(QStringLiteral("Open saved input"), OrvoCompactButton::Kind::secondary, this);
    connect(m_openSaved, &QAbstractButton::clicked, this, &ContextDiscussionView::reopenDiscussion);
    stack->addWidget(m_openSaved, 0, Qt::AlignLeft);

    m_discardSaved = new OrvoCompactButton(QStringLiteral("Discard saved input"), OrvoCompactButton::Kind::secondary,
                                           this);
    stack->addWidget(m_discardSaved, 0, Qt::AlignLeft);
    m_discard = new OrvoWindowConfirmation(this, QStringLiteral("Discard saved input"),
                                           QStringLiteral("The saved input of this discussion cannot be read.\n"
                                                          "Discard it to type here again?"),
                                           QStringLiteral("Discard"), QStringLiteral("Cancel"), true);
    connect(m_discardSaved, &QAbstractButton::clicked, this, [this] { m_discard->setPresented(true); });
    connect(m_discard, &OrvoWindowConfirmation::confirmed, this,
            [this] { start(m_store->discardUnreadableInput(), this); });

    m_notice = mutedLabel(QString(), interFont(11), this);
    m_notice->setObjectName(QStringLiteral("discussion-notice"));
    stack->addWidget(m_notice);

    m_unsent = new QWidget(this);
    auto *unsentRow = new QHBoxLayout(m_unsent);
    unsentRow->setContentsMargins(0, 0, 0, 0);
    m_checkRetry = new OrvoCompactButton(QStringLiteral("[ CHECK / RETRY ]"), OrvoCompactButton::Kind::secondary, m_unsent);
    connect(m_checkRetry, &QAbstractButton::clicked, this,
            [this] { QCoro::connect(m_store->perform(), this, [](std::optional<QUuid>) {}); });
    unsentRow->addWidget(m_checkRetry);
    m_review = new OrvoCompactButton(QStringLiteral("[ REVIEW UNSENT INPUT ]"), OrvoCompactButton::Kind::secondary,
                                     m_unsent);
    connect(m_review, &QAbstractButton::clicked, this, [this] { start(m_store->settle(), this); });
    unsentRow->addWidget(m_review);
    unsentRow->addStretch(1);
    stack->addWidget(m_unsent);
}

void ContextDiscussionView::refreshWriting()
{
    const ContextDiscussionState &s = *m_store;
    const std::optional<ContextPage> &page = s.page();
    const Phase phase = s.phase();
    const std::optional<QString> refusal = workspaceWriteRefusalSentence(s.appState());
    const bool live = page && isLiveConversation(*page);

    const bool canPost = page && page->canPost;
    m_readOnly->setVisible(page && !canPost && live);
    m_composer->setVisible(canPost);
    m_replyBar->setVisible(canPost && s.input().replyTo.has_value());
    if (s.input().replyTo)
        m_replyBar->setReference(*s.input().replyTo);
    // While a note is out the field is empty; its text comes back if the send fails.
    const bool sending = s.sendingNote() && s.busy();
    m_composer->setText(sending ? QString() : s.input().text);
    if (!sending) {
        QList<MentionCandidate> saved;
        for (const ContextMention &token : s.input().mentionTokens.value_or(QList<ContextMention>{}))
            saved.append(MentionCandidate{token.id, token.label});
        m_composer->field()->setMentions(saved);
    }
    const bool writable = phase == Phase::loaded && !s.input().pending && s.inputReady() && !refusal;
    m_composer->setComposerDisabled(writable ? s.busy() : true);
    m_composer->setToolTip(refusal.value_or(QString()));

    // Opening an unreadable copy again reads the same bytes: only its discard helps.
    m_openSaved->setVisible(page && !s.inputReady() && !s.inputUnreadable());
    m_discardSaved->setVisible(page && s.inputUnreadable());
    if (!s.inputUnreadable() && m_discard->isPresented())
        m_discard->setPresented(false);
    m_notice->setText(s.notice().value_or(QString()));
    m_notice->setVisible(s.notice().has_value());
    m_unsent->setVisible(s.canCheckPending());
    placeBadge();

    // A finished private continuation opens in Conversations.
    if (s.completedPrivateThread() != m_announced) {
        m_announced = s.completedPrivateThread();
        if (m_inputs.presentation == Presentation::conversation && m_announced)
            ContextSignalBus::shared().postOpen(ContextPointer{*m_announced, std::nullopt});
    }
}

void ContextDiscussionView::wireFeed()
{
    ContextMessageFeed *feed = m_feed;
    recordMessageHeight(0);
    connect(feed, &ContextMessageFeed::contentHeightChanged, this, [this](int h) { recordMessageHeight(h); });
    connect(feed, &ContextMessageFeed::editRequested, this, [this](const ContextMessage &m) { m_store->beginEdit(m); });
    connect(feed, &ContextMessageFeed::editCancelled, this, [this] { m_store->cancelEdit(); });
    connect(feed, &ContextMessageFeed::editSaved, this, [this] { start(m_store->saveEdit(), this); });
    connect(feed, &ContextMessageFeed::editTextEdited, this, [this, feed](const QString &text) {
        QList<ContextMention> tokens;
        for (const MentionCandidate &person : feed->editor()->mentions())
            tokens.append(ContextMention{person.id, person.name, std::nullopt});
        m_store->setEditText(text, tokens);
    });
    connect(feed, &ContextMessageFeed::replyRequested, this, [this](const ContextMessage &m) { m_store->reply(m); });
    connect(feed, &ContextMessageFeed::privateReplyRequested, this,
            [this](const ContextMessage &m) { start(m_store->preparePrivateReply(m), this); });
    connect(feed, &ContextMessageFeed::referenceOpened, this, [](const ContextReference &reference) {
        // A quote opens only where it names its thread.
        if (reference.threadId)
            ContextSignalBus::shared().postOpen(ContextPointer{*reference.threadId, reference.messageId});
    });
    connect(feed, &ContextMessageFeed::removeRequested, this, &ContextDiscussionView::askRemoval);
    connect(feed, &ContextMessageFeed::reacted, this,
            [this](const ContextMessage &m, const QString &emoji) { start(m_store->react(m, emoji), this); });
    connect(feed, &ContextMessageFeed::reached, this, [this](qint64 sequence) {
        // The mark names the page the row was drawn from; the store drops it for another.
        if (const std::optional<ContextPage> &page = m_store->page())
            start(m_store->markReached(sequence, *page), this);
    });

    m_removal = new OrvoWindowConfirmation(this, QStringLiteral("Remove message"),
                                           QStringLiteral("Remove this message from the conversation?\n"
                                                          "A removal marker will remain in the conversation."),
                                           QStringLiteral("Remove"), QStringLiteral("Cancel"), true);
    connect(m_removal, &OrvoWindowConfirmation::confirmed, this, [this] {
        // The selection clears first, then the removal leaves with the revision seen.
        const std::optional<ContextMessage> message = std::exchange(m_removing, std::nullopt);
        if (!message)
            return;
        QCoro::connect(m_store->submit(QStringLiteral("remove"), {{QStringLiteral("message_id"), uuidText(message->id)},
                                                                  {QStringLiteral("message_revision"), message->revision}}),
                       this, [](std::optional<QUuid>) {});
    });
    connect(m_removal, &OrvoWindowConfirmation::cancelled, this, [this] { m_removing.reset(); });
    connect(m_removal, &OrvoWindowConfirmation::dismissed, this, [this] { m_removing.reset(); });
}

void ContextDiscussionView::askRemoval(const ContextMessage &message)
{
    m_removing = message;
    m_removal->setPresented(true);
}

void ContextDiscussionView::showFeed(const ContextPage &page,
                                     const std::optional<ContextDiscussionState::SendingNote> &note,
                                     const QString &author)
{
    const ContextDiscussionState &s = *m_store;
    const Presentation presentation = m_inputs.presentation;
    const ContextSavedInput &input = s.input();
    const bool canWrite = !s.privateReply() && page.canPost && s.inputReady() && s.phase() == Phase::loaded
                          && !s.busy() && !input.pending;
    QList<ContextPerson> candidates;
    for (const ContextPerson &person : page.people) {
        const bool granted = std::any_of(page.grants.begin(), page.grants.end(),
                                         [&](const ContextPerson &g) { return g.id == person.id; });
        if (person.id != m_inputs.actor && (page.audience != QLatin1String("private") || granted))
            candidates.append(person);
    }
    {
        QList<MentionCandidate> offered;
        for (const ContextPerson &person : candidates)
            offered.append(MentionCandidate{person.id, person.name});
        m_composer->field()->setMentionCandidates(offered);
    }
    ContextFeedContent content;
    content.note = note;
    content.noteAuthor = author;
    content.noteAuthorId = m_inputs.actor;
    content.dayHeadings = presentation != Presentation::popover;
    content.cardPadding = presentation == Presentation::popover ? 9 : presentation == Presentation::conversation ? 12 : 0;
    const QString thread = page.threadId ? uuidText(*page.threadId) : QStringLiteral("empty");
    content.readScope = uuidText(page.actorId) + QLatin1Char(':') + uuidText(page.tenantId) + QLatin1Char(':') + thread;
    content.rows.reserve(page.messages.size());
    for (const ContextMessage &message : page.messages) {
        ContextMessageRowValue row;
        row.compactCard = presentation == Presentation::popover;
        row.message = message;
        row.actor = m_inputs.actor;
        row.canWrite = canWrite;
        row.editing = input.editingId && *input.editingId == message.id;
        if (row.editing) {
            row.editSnapshot = input.editText;
            row.editTokenSnapshot = input.editTokens;
        }
        row.authority = page.accessRevision;
        row.people = candidates;
        row.canPrivateReply = presentation == Presentation::conversation
                              && (!message.actorId || *message.actorId != m_inputs.actor)
                              && page.subjectType != QLatin1String("operator_pair");
        content.rows.append(std::move(row));
    }
    ContextFeedAnchor anchor;
    anchor.scope = uuidText(m_inputs.actor) + QLatin1Char(':') + uuidText(m_inputs.tenant) + QLatin1Char(':')
                   + m_inputs.subject.type + QLatin1Char(':') + uuidText(m_inputs.subject.id) + QLatin1Char(':') + thread;
    if (!page.messages.isEmpty())
        anchor.first = page.messages.first().id;
    anchor.last = note ? std::optional<QUuid>(note->id)
                       : (page.messages.isEmpty() ? std::nullopt : std::optional<QUuid>(page.messages.last().id));
    anchor.history = s.readingHistory();
    if (const std::optional<QUuid> wanted = target())
        if (std::any_of(page.messages.begin(), page.messages.end(), [&](const ContextMessage &m) { return m.id == *wanted; }))
            anchor.target = wanted;
    anchor.ownAppend = note.has_value()
                       || (!page.messages.isEmpty() && page.messages.last().actorId
                           && *page.messages.last().actorId == m_inputs.actor);
    m_feed->setContent(std::move(content), anchor);
    m_feed->editor()->setMentionCandidates(m_composer->field()->mentionCandidates());
    if (input.editingId) {
        m_feed->setEditText(input.editText.value_or(QString()));
        QList<MentionCandidate> editing;
        for (const ContextMention &token : input.editTokens.value_or(QList<ContextMention>{}))
            editing.append(MentionCandidate{token.id, token.label});
        m_feed->editor()->setMentions(editing);
    }
}

void ContextDiscussionView::sendNote()
{
    if (m_store->busy() || m_store->input().pending)
        return;
    start(m_store->send(), this);
}

} // namespace orvo
