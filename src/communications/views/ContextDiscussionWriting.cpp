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
#include "design/theme/OrvoProxyStyle.h"
#include "design/time/RecordDate.h"
#include "platform/json/UuidText.h"
#include "workspace/WorkspaceWrites.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <algorithm>

namespace orvo {

namespace kc = kit_colors;
using namespace discussion_view;
using Phase = ContextDiscussionState::Phase;
using Presentation = ContextDiscussionPresentation;

void ContextDiscussionView::buildWriting(QVBoxLayout *stack)
{
    const bool popover = m_inputs.presentation == Presentation::popover;
    // While a private reply is written: whom it goes to, and the way back to
    // the discussion's own input.
    m_privateHeader = new QWidget(this);
    m_privateHeader->setObjectName(QStringLiteral("discussion-private-header"));
    auto *privateRow = new QHBoxLayout(m_privateHeader);
    privateRow->setContentsMargins(0, 0, 0, 0);
    privateRow->setSpacing(6);
    auto *lock = new QLabel(m_privateHeader);
    setTintedSymbol(lock, QStringLiteral("lock"), 12, kc::textPrimary());
    privateRow->addWidget(lock);
    m_privateName = themedLabel(QString(), interFont(12, FontWeight::Semibold), kc::textPrimary(), m_privateHeader,
                                QStringLiteral("discussion-private-name"));
    m_privateName->setTextFormat(Qt::PlainText);
    privateRow->addWidget(m_privateName);
    privateRow->addStretch(1);
    m_backToDiscussion = plainButton(QStringLiteral("Back to Discussion"), m_privateHeader);
    connect(m_backToDiscussion, &QPushButton::clicked, this, [this] { start(m_store->leavePrivateReply(false), this); });
    privateRow->addWidget(m_backToDiscussion);
    stack->addWidget(m_privateHeader);

    m_replyBar = new ContextReplyBar(this);
    connect(m_replyBar, &ContextReplyBar::cancelled, this, [this] { m_store->cancelReply(); });
    stack->addWidget(m_replyBar);

    m_editElsewhere = new QWidget(this);
    m_editElsewhere->setObjectName(QStringLiteral("editElsewhere"));
    auto *editRow = new QHBoxLayout(m_editElsewhere);
    editRow->setContentsMargins(0, 0, 0, 0);
    editRow->setSpacing(8);
    m_editElsewhereText = mutedLabel(QString(), interFont(11), m_editElsewhere);
    m_editElsewhereText->setObjectName(QStringLiteral("editElsewhereText"));
    m_editElsewhereText->setWordWrap(true);
    editRow->addWidget(m_editElsewhereText, 1);
    m_showEdited = new OrvoCompactButton(QStringLiteral("[ SHOW MESSAGE ]"), OrvoCompactButton::Kind::secondary,
                                         m_editElsewhere);
    m_showEdited->setObjectName(QStringLiteral("showEditedMessage"));
    connect(m_showEdited, &QAbstractButton::clicked, this, [this] {
        const std::optional<QUuid> editing = m_store->input().editingId;
        if (!editing)
            return;
        QPointer<ContextDiscussionView> self(this);
        QCoro::connect(m_store->read(std::nullopt, *editing), this, [self, editing] {
            if (!self)
                return;
            // The window around it came back without it: the server no longer holds it.
            const ContextDiscussionState &store = self->store();
            const std::optional<ContextPage> &page = store.page();
            if (store.phase() == Phase::loaded && page && store.input().editingId == editing
                && std::none_of(page->messages.begin(), page->messages.end(),
                                [&](const ContextMessage &m) { return m.id == *editing; }))
                self->m_editedNotFound = editing;
            self->refreshWriting();
        });
    });
    editRow->addWidget(m_showEdited);
    m_discardEdit = new OrvoCompactButton(QStringLiteral("[ DISCARD EDIT ]"), OrvoCompactButton::Kind::secondary,
                                          m_editElsewhere);
    m_discardEdit->setObjectName(QStringLiteral("discardEdit"));
    connect(m_discardEdit, &QAbstractButton::clicked, this, [this] { m_store->cancelEdit(); });
    editRow->addWidget(m_discardEdit);
    stack->addWidget(m_editElsewhere);

    m_openPrivate = plainButton(QStringLiteral("Open saved private reply in Conversations"), this);
    connect(m_openPrivate, &QPushButton::clicked, this, [this] {
        const std::optional<ContextPage> &page = m_store->page();
        if (page && page->threadId)
            ContextSignalBus::shared().postOpen(ContextPointer{*page->threadId, std::nullopt});
    });
    stack->addWidget(m_openPrivate, 0, Qt::AlignLeft);

    m_chips = new QWidget(this);
    m_chips->setObjectName(QStringLiteral("discussion-saved-mentions"));
    auto *chipRow = new QHBoxLayout(m_chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->addStretch(1);
    stack->addWidget(m_chips);

    // A private reply on its way shows here, not in the discussion's feed.
    m_privateSending = new ContextMessageFeed(this);
    m_privateSending->setObjectName(QStringLiteral("discussion-private-sending"));
    m_privateSending->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_privateSending, &ContextMessageFeed::contentHeightChanged, m_privateSending,
            [this](int height) { m_privateSending->setFixedHeight(height); });
    stack->addWidget(m_privateSending);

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
    // The "@" menu: one item per colleague, each asking the field for a mention.
    m_mentionMenu = new QToolButton(m_composer);
    m_mentionMenu->setObjectName(QStringLiteral("discussion-mention-menu"));
    m_mentionMenu->setText(QStringLiteral("@"));
    m_mentionMenu->setFont(interFont(13, FontWeight::Medium));
    m_mentionMenu->setAutoRaise(true);
    m_mentionMenu->setFixedSize(28, 28);
    m_mentionMenu->setAccessibleName(QStringLiteral("Mention colleague"));
    m_mentionMenu->setToolTip(QStringLiteral("Mention colleague"));
    m_mentionMenu->setPopupMode(QToolButton::InstantPopup);
    // Its caption says it opens a list. A style sheet left it on the ink of
    // the theme it was made in.
    hideMenuArrow(m_mentionMenu);
    m_mentionItems = new QMenu(m_mentionMenu);
    m_mentionMenu->setMenu(m_mentionItems);
    // Built as it opens: a rebuild on every store change would delete the item being chosen.
    connect(m_mentionItems, &QMenu::aboutToShow, this, [this] {
        m_mentionItems->clear();
        const std::optional<ContextPage> &page = m_store->page();
        if (!page)
            return;
        for (const ContextPerson &person : mentionCandidates(*page, m_inputs.actor))
            m_mentionItems->addAction(plainActionText(QLatin1Char('@') + person.name), this, [this, person] {
                m_composer->field()->insertMention(MentionCandidate{person.id, person.name});
            });
    });
    m_composer->addAccessory(m_mentionMenu);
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
    const std::optional<QString> refusal = s.writeRefusal();
    const bool live = page && isLiveConversation(*page);

    const bool canPost = page && page->canPost;
    const std::optional<ContextPrivateReply> &privateReply = s.privateReply();
    m_readOnly->setVisible(page && !canPost && live);
    m_composer->setVisible(canPost);
    m_privateHeader->setVisible(canPost && privateReply);
    if (privateReply)
        m_privateName->setText(QStringLiteral("Private ") + privateReply->personName);
    m_backToDiscussion->setEnabled(!s.busy() && !s.input().pending);
    m_replyBar->setVisible(canPost && !privateReply && s.input().replyTo.has_value());
    if (s.input().replyTo)
        m_replyBar->setReference(*s.input().replyTo);
    // An edit kept for a message the page does not show keeps a way to it
    // and a way out: every other control waits for the edit to end.
    const std::optional<QUuid> &editing = s.input().editingId;
    const bool editShown = editing && page
                           && std::any_of(page->messages.begin(), page->messages.end(),
                                          [&](const ContextMessage &m) { return m.id == *editing; });
    if (m_editedNotFound != editing || editShown)
        m_editedNotFound.reset();
    const bool gone = m_editedNotFound.has_value();
    m_editElsewhere->setVisible(page && editing && !editShown && !privateReply);
    m_editElsewhereText->setText(gone ? QStringLiteral("The message you were editing is no longer in this discussion. "
                                                       "Your edit is kept until you discard it.")
                                      : QStringLiteral("You are editing a message that is not shown here."));
    m_showEdited->setVisible(!gone);
    // Reading around the message is refused where the guard refuses the discussion's reads.
    m_showEdited->setEnabled(!s.busy() && phase != Phase::loading && !refusal);
    m_showEdited->setToolTip(refusal.value_or(QString()));
    m_discardEdit->setEnabled(!s.busy() && !s.input().pending);
    m_openPrivate->setVisible(canPost && m_inputs.presentation != Presentation::conversation
                              && s.input().privateIntent.has_value());
    const bool chips = canPost && s.inputReady() && !s.input().mentionTokens && !s.input().mentions.isEmpty();
    if (chips)
        refreshChips(*page);
    m_chips->setVisible(chips && !m_chipIds.isEmpty());
    const bool privateSending = canPost && privateReply && s.sendingNote() && s.sendingNote()->privateReply;
    if (privateSending)
        showPrivateSending(*page);
    m_privateSending->setVisible(privateSending);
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
    m_mentionMenu->setEnabled(!m_composer->composerDisabled());
    m_mentionMenu->setToolTip(refusal.value_or(QStringLiteral("Mention colleague")));

    // Opening an unreadable copy again reads the same bytes: only its discard helps.
    m_openSaved->setVisible(page && !s.inputReady() && !s.inputUnreadable());
    m_discardSaved->setVisible(page && s.inputUnreadable());
    if (!s.inputUnreadable() && m_discard->isPresented())
        m_discard->setPresented(false);
    m_notice->setText(s.notice().value_or(QString()));
    m_notice->setVisible(s.notice().has_value());
    m_unsent->setVisible(s.canCheckPending());
    // A retry sends the operation again, which the guard refuses with any
    // write; the review only checks it (and may keep the input for typing),
    // which a paused session alone stops. Off, each saying why.
    const std::optional<QString> checkRefusal = s.checkRefusal();
    m_checkRetry->setEnabled(!refusal);
    m_checkRetry->setToolTip(refusal.value_or(QString()));
    m_review->setEnabled(!checkRefusal);
    m_review->setToolTip(checkRefusal.value_or(QString()));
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
    const std::optional<QString> refusal = rowRefusal();
    const bool canWrite = !refusal && s.canWrite();
    const QList<ContextPerson> candidates = mentionCandidates(page, m_inputs.actor);
    ContextFeedContent content;
    content.note = note;
    content.noteAuthor = author;
    content.noteAuthorId = m_inputs.actor;
    content.dayHeadings = presentation != Presentation::popover;
    content.cardPadding = presentation == Presentation::popover ? 9 : presentation == Presentation::conversation ? 12 : 0;
    const QString thread = page.threadId ? uuidText(*page.threadId) : QStringLiteral("empty");
    content.readScope = uuidText(page.actorId) + QLatin1Char(':') + uuidText(page.tenantId) + QLatin1Char(':') + thread;
    content.refusal = refusal;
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
    anchor.followLatest = m_latestAsked;
    if (!anchor.history)
        m_latestAsked = false;
    if (const std::optional<QUuid> wanted = target())
        if (std::any_of(page.messages.begin(), page.messages.end(), [&](const ContextMessage &m) { return m.id == *wanted; }))
            anchor.target = wanted;
    anchor.ownNote = note.has_value();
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

void ContextDiscussionView::offerMentions(const ContextPage &page)
{
    QList<MentionCandidate> offered;
    for (const ContextPerson &person : mentionCandidates(page, m_inputs.actor))
        offered.append(MentionCandidate{person.id, person.name});
    m_composer->field()->setMentionCandidates(offered);
}

QList<ContextPerson> ContextDiscussionView::mentionCandidates(const ContextPage &page, const QUuid &actor)
{
    QList<ContextPerson> candidates;
    const bool isPrivate = page.audience == QLatin1String("private");
    for (const ContextPerson &person : page.people) {
        const bool granted = std::any_of(page.grants.begin(), page.grants.end(),
                                         [&](const ContextPerson &g) { return g.id == person.id; });
        if (person.id != actor && (!isPrivate || granted))
            candidates.append(person);
    }
    return candidates;
}

std::optional<QString> ContextDiscussionView::rowRefusal() const
{
    if (std::optional<QString> refusal = m_store->writeRefusal())
        return refusal;
    // A page the operator may read but not post in: its messages' controls say so.
    if (const std::optional<ContextPage> &page = m_store->page(); page && !page->canPost)
        return QString::fromUtf8(kReadOnlyText);
    if (const std::optional<ContextPrivateReply> &reply = m_store->privateReply())
        return QStringLiteral("Writing a private reply to %1. Go Back to Discussion to act on these messages.")
            .arg(reply->personName);
    return std::nullopt;
}

QList<QAbstractButton *> ContextDiscussionView::savedMentionChips() const
{
    QList<QAbstractButton *> chips;
    if (m_chips->isHidden())
        return chips;
    for (QAbstractButton *chip : m_chips->findChildren<QAbstractButton *>())
        if (!chip->isHidden())
            chips.append(chip);
    return chips;
}

void ContextDiscussionView::refreshChips(const ContextPage &page)
{
    // One chip per candidate saved in the input, in the page's order; a saved
    // person no longer offered keeps no chip and stays saved.
    QList<ContextPerson> shown;
    for (const ContextPerson &person : mentionCandidates(page, m_inputs.actor))
        if (m_store->input().mentions.contains(person.id))
            shown.append(person);
    QList<QUuid> ids;
    for (const ContextPerson &person : shown)
        ids.append(person.id);
    if (ids == m_chipIds)
        return;
    m_chipIds = ids;
    auto *row = static_cast<QHBoxLayout *>(m_chips->layout());
    for (QAbstractButton *old : m_chips->findChildren<QAbstractButton *>()) {
        row->removeWidget(old);
        old->hide();
        // Later: it may be the chip whose press asked for this change.
        old->deleteLater();
    }
    int at = 0;
    for (const ContextPerson &person : shown) {
        QPushButton *chip = plainButton(QLatin1Char('@') + person.name + QStringLiteral(" \u00D7"), m_chips);
        setThemedInk(chip, kc::green());
        chip->setToolTip(QStringLiteral("Remove saved mention"));
        connect(chip, &QPushButton::clicked, this, [this, id = person.id] { m_store->removeSavedMention(id); });
        row->insertWidget(at++, chip);
        chip->show();
    }
}

void ContextDiscussionView::showPrivateSending(const ContextPage &page)
{
    const ContextDiscussionState::SendingNote &note = *m_store->sendingNote();
    ContextFeedContent content;
    content.note = note;
    content.noteAuthor = QStringLiteral("You");
    for (const ContextPerson &person : page.people)
        if (person.id == m_inputs.actor) {
            content.noteAuthor = person.name;
            break;
        }
    content.noteAuthorId = m_inputs.actor;
    content.dayHeadings = false;
    content.cardPadding = m_inputs.presentation == Presentation::popover      ? 9
                          : m_inputs.presentation == Presentation::conversation ? 12
                                                                                : 0;
    content.readScope = QStringLiteral("private-sending");
    m_privateSending->setContent(std::move(content), ContextFeedAnchor{});
}

void ContextDiscussionView::sendNote()
{
    if (m_store->busy() || m_store->input().pending)
        return;
    start(m_store->send(), this);
}

} // namespace orvo
