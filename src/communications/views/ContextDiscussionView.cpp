#include "communications/views/ContextDiscussionView.h"

#include "communications/ContextSignalBus.h"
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

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <cmath>

namespace orvo {

namespace kc = kit_colors;

namespace {

using Phase = ContextDiscussionState::Phase;
using Presentation = ContextDiscussionPresentation;

// A borderless text button, as links in the discussion read.
QPushButton *plainButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(plainActionText(text), parent);
    button->setFlat(true);
    button->setFont(interFont(11));
    button->setCursor(Qt::PointingHandCursor);
    setThemedInk(button, kc::textPrimary());
    return button;
}

QLabel *mutedLabel(const QString &text, const QFont &font, QWidget *parent)
{
    QLabel *label = themedLabel(text, font, kc::textSecondary(), parent);
    label->setWordWrap(true);
    return label;
}

// Starts a store call the view does not wait for; the store's guards decide.
void start(QCoro::Task<void> task, QObject *context)
{
    QCoro::connect(std::move(task), context, [] {});
}

void submit(ContextDiscussionState &store, const QString &action, ContextValue::Object payload, QObject *context)
{
    QCoro::connect(store.submit(action, std::move(payload)), context, [](std::optional<QUuid>) {});
}

// A header control drawn as its symbol alone, the whole frame pressable.
QToolButton *symbolButton(const QString &symbol, QSize frame, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(tintedSymbolIcon(symbol, kc::textSecondary()));
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(frame);
    button->setAccessibleName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

bool holdsGrant(const ContextPage &page, const QUuid &person)
{
    return std::any_of(page.grants.begin(), page.grants.end(), [&](const ContextPerson &g) { return g.id == person; });
}

} // namespace

QString ContextDiscussionView::taskKey(const ContextSubject &subject, const QUuid &actor, const QUuid &tenant,
                                       const std::optional<QUuid> &branch)
{
    return subject.type + QLatin1Char(':') + uuidText(subject.id) + QLatin1Char(':') + uuidText(actor)
           + QLatin1Char(':') + uuidText(tenant) + QLatin1Char(':')
           + (branch ? uuidText(*branch) : QStringLiteral("internal"));
}

bool ContextDiscussionView::isLiveConversation(const ContextPage &page)
{
    if (!page.archive)
        return true;
    if (page.archive->archivedAt)
        return false;
    return page.threadId.has_value() || page.archive->history.isEmpty();
}

ContextDiscussionView::ContextDiscussionView(Inputs inputs, std::unique_ptr<ContextDiscussionState> store,
                                             QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_store(std::move(store))
    , m_branch(m_inputs.initialThread)
{
    build();
    connect(m_store.get(), &WorkspaceStore::changed, this, &ContextDiscussionView::refresh);
    // A read-only workspace or a paused session holds the writing controls, and says why.
    followWorkspaceWrites(m_store->appState(), this, [this] { refresh(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Back from another application: read again, the cursors as they stand.
        if (state == Qt::ApplicationActive && m_openKey)
            start(m_store->read(), this);
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        // The typed input is in the keychain before the process ends.
        QCoro::connect(m_store->saveInput(), this, [](bool) {});
    });
    refresh();
}

ContextDiscussionView::~ContextDiscussionView()
{
    if (m_openKey)
        m_store->close();
}

void ContextDiscussionView::build()
{
    const bool popover = m_inputs.presentation == Presentation::popover;
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 16, 0, 16);
    stack->setSpacing(12);

    m_topDivider = themedDivider(this);
    m_topDivider->setVisible(!popover);
    stack->addWidget(m_topDivider);

    // The header: the title and the audience badge (over the record's title in
    // the popover), then the follow control.
    m_header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(popover ? 6 : 8);
    auto *titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(popover ? 4 : 8);
    m_title = themedLabel(popover ? QStringLiteral("TEAM DISCUSSION") : QStringLiteral("Discussion"),
                          popover ? monoFont(10, FontWeight::Bold) : interFont(17, FontWeight::Bold),
                          kc::textPrimary(), m_header, QStringLiteral("discussion-title"));
    titleRow->addWidget(m_title);
    if (!popover)
        titleRow->addStretch(1);
    // The audience badge with its lock: beside the title, or on a line of its
    // own under it when the header is too narrow for both (placeBadge).
    m_badgeBox = new QWidget(m_header);
    m_badgeBox->setObjectName(QStringLiteral("discussion-badge-box"));
    // Asks no width of the header's row: the header may narrow until the
    // badge moves under the title.
    if (!popover)
        m_badgeBox->setMinimumWidth(1);
    auto *badgeRow = new QHBoxLayout(m_badgeBox);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    badgeRow->setSpacing(4);
    m_lock = new QLabel(m_badgeBox);
    setTintedSymbol(m_lock, QStringLiteral("lock"), 10, kc::textSecondary());
    badgeRow->addWidget(m_lock);
    m_badge = themedLabel(QString(), monoFont(9), kc::textSecondary(), m_badgeBox, QStringLiteral("discussion-badge"));
    badgeRow->addWidget(m_badge);
    titleRow->addWidget(m_badgeBox);
    if (popover)
        titleRow->addStretch(1);
    titleBlock->addLayout(titleRow);
    m_titleRow = titleRow;
    m_badgeLine = new QHBoxLayout;
    m_badgeLine->setContentsMargins(0, 0, 0, 0);
    titleBlock->addLayout(m_badgeLine);
    m_recordTitle = themedLabel(QString(), interFont(14, FontWeight::Bold), kc::textPrimary(), m_header,
                                QStringLiteral("discussion-record-title"));
    m_recordTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleBlock->addWidget(m_recordTitle);
    headerRow->addLayout(titleBlock, 1);
    m_archive = symbolButton(QStringLiteral("archivebox"), QSize(24, 26), QStringLiteral("Archive conversation"), m_header);
    m_archive->setObjectName(QStringLiteral("discussion-archive"));
    m_archive->setToolTip(QStringLiteral("Archive conversation"));
    connect(m_archive, &QAbstractButton::clicked, this, [this] {
        const std::optional<ContextPage> &page = m_store->page();
        if (page && page->threadId && page->archive && conversationActionsEnabled())
            beginArchiving(*page->threadId, *page, *page->archive);
    });
    headerRow->addWidget(m_archive, 0, Qt::AlignVCenter);
    m_follow = new OrvoCompactButton(QString(), OrvoCompactButton::Kind::secondary, m_header);
    m_follow->setObjectName(QStringLiteral("discussion-follow"));
    connect(m_follow, &QAbstractButton::clicked, this, [this] {
        const std::optional<ContextPage> &page = m_store->page();
        if (!page)
            return;
        // The label changes once the store has read the page again.
        QCoro::connect(m_store->submit(QStringLiteral("follow"), {{QStringLiteral("following"), !page->following}}),
                       this, [](std::optional<QUuid>) {});
    });
    headerRow->addWidget(m_follow, 0, Qt::AlignVCenter);
    m_privateOptions = symbolButton(QStringLiteral("ellipsis"), QSize(28, 28),
                                    QStringLiteral("Existing private discussion options"), m_header);
    m_privateOptions->setObjectName(QStringLiteral("discussion-private-options"));
    m_privateOptions->setPopupMode(QToolButton::InstantPopup);
    m_privateMenu = new QMenu(m_privateOptions);
    m_privateOptions->setMenu(m_privateMenu);
    // Built as it opens: a rebuild on every store change would delete the item being chosen.
    connect(m_privateMenu, &QMenu::aboutToShow, this, [this] {
        if (const std::optional<ContextPage> &page = m_store->page())
            fillPrivateOptions(*page);
    });
    headerRow->addWidget(m_privateOptions, 0, Qt::AlignVCenter);
    stack->addWidget(m_header);

    // The sheet stands while a selection does; a paused session hides it until the session is back.
    m_archiveSheet = new SheetHost(
        this, m_store->appState(),
        [this](QDialog &dialog) -> QWidget * {
            if (!m_archiving)
                return nullptr;
            auto *sheet = new OrvoRemovalSheet(
                {QStringLiteral("Archive conversation"), QStringLiteral("Archive this conversation for the team?"),
                 QStringLiteral("Everyone with access can find it under Archived conversations on this record."),
                 QStringLiteral("Archive"), false},
                &dialog);
            connect(sheet, &OrvoRemovalSheet::back, this, [this] {
                m_archiving.reset();
                m_archiveSheet->setRequested(false);
            });
            connect(sheet, &OrvoRemovalSheet::remove, this, [this] {
                const std::optional<ArchiveSelection> selection = std::exchange(m_archiving, std::nullopt);
                m_archiveSheet->setRequested(false);
                if (selection)
                    confirmArchive(*selection);
            });
            return sheet;
        },
        [this] { m_archiving.reset(); });

    m_shareHistory = new OrvoWindowConfirmation(
        this, QStringLiteral("Share this private history?"),
        QStringLiteral("This colleague will be able to read all existing messages in this private continuation "
                       "while they retain source access."),
        QStringLiteral("Add colleague"), QStringLiteral("Cancel"), false);
    connect(m_shareHistory, &OrvoWindowConfirmation::confirmed, this, [this] {
        if (m_adding)
            submit(*m_store, QStringLiteral("grant_add"),
                   {{QStringLiteral("person_id"), uuidText(m_adding->id)},
                    {QStringLiteral("history_acknowledged"), true}},
                   this);
    });

    auto *loadRow = new QWidget(this);
    auto *loadLayout = new QVBoxLayout(loadRow);
    loadLayout->setContentsMargins(0, 0, 0, 0);
    m_loadState = mutedLabel(QString(), interFont(12), loadRow);
    m_loadState->setObjectName(QStringLiteral("discussion-load-state"));
    loadLayout->addWidget(m_loadState);
    m_tryAgain = plainButton(QString::fromUtf8(kTryAgainText), loadRow);
    m_tryAgain->setFont(interFont(12));
    setThemedInk(m_tryAgain, kc::textSecondary());
    connect(m_tryAgain, &QPushButton::clicked, this, &ContextDiscussionView::reopenDiscussion);
    loadLayout->addWidget(m_tryAgain, 0, Qt::AlignLeft);
    stack->addWidget(loadRow);

    m_backToInternal = plainButton(QStringLiteral("Back to internal discussion"), this);
    connect(m_backToInternal, &QPushButton::clicked, this, [this] { openBranch(std::nullopt); });
    stack->addWidget(m_backToInternal, 0, Qt::AlignLeft);

    // The archived conversations: the history menu, the archived line, the actions.
    m_strip = new QWidget(this);
    auto *strip = new QVBoxLayout(m_strip);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(6);
    m_history = new QToolButton(m_strip);
    m_history->setObjectName(QStringLiteral("discussion-history"));
    m_history->setAutoRaise(true);
    m_history->setPopupMode(QToolButton::InstantPopup);
    m_history->setFont(interFont(12));
    m_historyMenu = new QMenu(m_history);
    m_history->setMenu(m_historyMenu);
    // Built as it opens: a rebuild on every store change would delete the item being chosen.
    connect(m_historyMenu, &QMenu::aboutToShow, this, [this] {
        m_historyMenu->clear();
        const std::optional<ContextPage> &page = m_store->page();
        if (!page || !page->archive)
            return;
        for (const ContextArchiveEntry &entry : page->archive->history) {
            const QString label =
                QStringLiteral("Discussion %1 · %2").arg(entry.number).arg(archiveDateText(entry.date));
            m_historyMenu->addAction(plainActionText(label), this, [this, id = entry.id] { openBranch(id); });
        }
    });
    strip->addWidget(m_history, 0, Qt::AlignLeft);
    m_archivedLine = mutedLabel(QString(), interFont(12), m_strip);
    m_archivedLine->setObjectName(QStringLiteral("discussion-archived-line"));
    strip->addWidget(m_archivedLine);
    auto *actions = new QHBoxLayout;
    m_openActive = new OrvoCompactButton(QStringLiteral("Open active conversation"), OrvoCompactButton::Kind::secondary,
                                         m_strip);
    m_openActive->setToolTip(QStringLiteral("Archive the active conversation first to reopen this one."));
    connect(m_openActive, &QAbstractButton::clicked, this, [this] {
        const std::optional<ContextPage> &page = m_store->page();
        if (page && page->archive && page->archive->activeId)
            openBranch(page->archive->activeId);
    });
    actions->addWidget(m_openActive);
    m_reopen = new OrvoCompactButton(QStringLiteral("Reopen"), OrvoCompactButton::Kind::secondary, m_strip);
    connect(m_reopen, &QAbstractButton::clicked, this, [this] {
        QCoro::connect(m_store->submit(QStringLiteral("reopen"), {}), this, [](std::optional<QUuid>) {});
    });
    actions->addWidget(m_reopen);
    m_start = new OrvoCompactButton(QStringLiteral("Start conversation"), OrvoCompactButton::Kind::secondary, m_strip);
    connect(m_start, &QAbstractButton::clicked, this, [this] {
        QCoro::connect(m_store->submit(QStringLiteral("start"), {}), this, [this](std::optional<QUuid> thread) {
            if (thread)
                openBranch(thread);
        });
    });
    actions->addWidget(m_start);
    actions->addStretch(1);
    strip->addLayout(actions);
    stack->addWidget(m_strip);

    m_audience = mutedLabel(QString(), interFont(11), this);
    m_audience->setObjectName(QStringLiteral("discussion-audience"));
    stack->addWidget(m_audience);

    m_latest = plainButton(QStringLiteral("Latest messages"), this);
    connect(m_latest, &QPushButton::clicked, this,
            [this] { start(m_store->read(std::nullopt, std::nullopt, true), this); });
    stack->addWidget(m_latest, 0, Qt::AlignLeft);
    m_earlier = plainButton(QStringLiteral("Earlier messages"), this);
    connect(m_earlier, &QPushButton::clicked, this, [this] {
        const std::optional<ContextPage> &page = m_store->page();
        if (!page)
            return;
        std::optional<qint64> before;
        if (!page->messages.isEmpty())
            before = page->messages.first().sequence;
        start(m_store->read(before, std::nullopt, false), this);
    });
    stack->addWidget(m_earlier, 0, Qt::AlignLeft);

    m_feed = new ContextMessageFeed(this);
    m_feed->setObjectName(QStringLiteral("discussion-feed"));
    stack->addWidget(m_feed, popover ? 1 : 0);
    wireFeed();
    m_empty = mutedLabel(QString(), interFont(12), this);
    m_empty->setObjectName(QStringLiteral("discussion-empty"));
    stack->addWidget(m_empty);

    m_popoverSpace = new QWidget(this);
    m_popoverSpace->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    stack->addWidget(m_popoverSpace, 1);
    m_popoverDivider = themedDivider(this);
    stack->addWidget(m_popoverDivider);

    m_stale = themedLabel(QString::fromUtf8(kStaleText), interFont(11), kc::amber(), this,
                          QStringLiteral("discussion-stale"));
    m_stale->setWordWrap(true);
    stack->addWidget(m_stale);

    m_readOnly = themedLabel(QStringLiteral("Read-only discussion"), monoFont(9), kc::textSecondary(), this,
                             QStringLiteral("discussion-read-only"));
    stack->addWidget(m_readOnly);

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

QString ContextDiscussionView::loadStateText() const
{
    switch (m_store->phase()) {
    case Phase::idle:
    case Phase::loading:
        return QString::fromUtf8(kOpeningText);
    case Phase::denied:
        return QString::fromUtf8(kDeniedText);
    case Phase::unavailable:
        return QString::fromUtf8(kUnavailableText);
    case Phase::loaded:
    case Phase::failed:
    case Phase::stale:
        break;
    }
    return {};
}

void ContextDiscussionView::refresh()
{
    const ContextDiscussionState &s = *m_store;
    const std::optional<ContextPage> &page = s.page();
    const bool popover = m_inputs.presentation == Presentation::popover;
    const Phase phase = s.phase();
    const std::optional<QString> refusal = workspaceWriteRefusalSentence(s.appState());

    // No page: the title and the load state.
    const QString loadText = page ? QString() : loadStateText();
    m_loadState->setText(loadText);
    m_loadState->setVisible(!page && !loadText.isEmpty());
    m_tryAgain->setVisible(!page && loadText.isEmpty());
    m_backToInternal->setVisible(!page && m_branch && phase != Phase::loading);
    const bool live = page && isLiveConversation(*page);
    const bool isPrivate = page && page->audience == QLatin1String("private");
    m_lock->setVisible(isPrivate);
    m_badge->setText(isPrivate ? QStringLiteral("PRIVATE")
                               : (popover ? QStringLiteral("INTERNAL") : QStringLiteral("INTERNAL TEAM")));
    m_badge->setVisible(page.has_value());
    // The record's title only in the popover, elided, whole in its tooltip.
    m_recordTitle->setVisible(popover && page);
    if (popover && page) {
        m_recordTitle->setText(page->title.toUpper());
        m_recordTitle->setToolTip(plainToolTip(page->title));
    }
    const bool following = page && page->following;
    m_follow->setVisible(live);
    m_follow->setText(following ? QStringLiteral("Following") : QStringLiteral("Follow"));
    m_follow->setKind(popover && following ? OrvoCompactButton::Kind::selected : OrvoCompactButton::Kind::secondary);
    m_follow->setToolTip(following ? QStringLiteral("Unfollow discussion. Direct @mentions still notify you.")
                                   : QStringLiteral("Follow discussion to see replies in Conversations."));
    m_follow->setAccessibleName(following ? QStringLiteral("Unfollow discussion") : QStringLiteral("Follow discussion"));
    m_follow->setEnabled(!s.busy() && !s.input().pending && s.inputReady() && !s.privateReply() && !refusal);
    m_follow->setToolTip(refusal ? *refusal : m_follow->toolTip());
    m_archive->setVisible(page && page->threadId && page->archive && page->archive->canManage
                          && !page->archive->archivedAt);
    m_archive->setEnabled(conversationActionsEnabled() && !refusal);
    const bool privateOptions = page && m_inputs.presentation == Presentation::conversation && isPrivate
                                && page->subjectType != QLatin1String("operator_pair");
    m_privateOptions->setVisible(privateOptions);
    m_privateOptions->setEnabled(!s.busy() && !s.input().pending && s.inputReady() && !refusal);
    // The archived-conversation strip, while the record has archived history.
    const std::optional<ContextArchive> archive = page ? page->archive : std::nullopt;
    const bool hasHistory = archive && !archive->history.isEmpty();
    m_strip->setVisible(hasHistory);
    if (hasHistory) {
        const bool actionsOn = conversationActionsEnabled();
        m_history->setText(QStringLiteral("Archived conversations (%1)").arg(archive->history.size()));
        m_history->setEnabled(actionsOn);
        m_archivedLine->setVisible(archive->archivedAt.has_value());
        if (archive->archivedAt)
            m_archivedLine->setText(QStringLiteral("Discussion %1 · Archived %2")
                                        .arg(archive->number)
                                        .arg(archiveDateText(*archive->archivedAt)));
        const bool viewingOther = archive->activeId && page->threadId != archive->activeId;
        m_openActive->setVisible(viewingOther);
        m_reopen->setVisible(!archive->activeId && archive->canManage && archive->archivedAt);
        m_start->setVisible(!archive->activeId && archive->canManage);
        for (OrvoCompactButton *b : {m_openActive, m_reopen, m_start})
            b->setEnabled(actionsOn);
    }

    QStringList granted;
    if (page)
        for (const ContextPerson &person : page->grants)
            granted.append(person.name);
    m_audience->setText(QStringLiteral("Only ") + granted.join(QStringLiteral(", ")));
    m_audience->setVisible(isPrivate);
    m_latest->setVisible(page && s.readingHistory());
    m_earlier->setVisible(page && page->hasEarlier);

    // A private reply in flight shows in the writing area, not in the feed.
    std::optional<ContextDiscussionState::SendingNote> visibleNote;
    if (s.sendingNote() && !s.sendingNote()->privateReply)
        visibleNote = s.sendingNote();
    const bool hasFeed = page && (!page->messages.isEmpty() || visibleNote);
    QString author = QStringLiteral("You");
    if (page)
        for (const ContextPerson &person : page->people)
            if (person.id == m_inputs.actor)
                author = person.name;
    if (hasFeed)
        showFeed(*page, visibleNote, author);
    m_feed->setVisible(hasFeed);
    m_empty->setText(isPrivate ? QStringLiteral("No messages yet.") : QStringLiteral("No notes yet."));
    m_empty->setVisible(page && !hasFeed && live);
    m_popoverSpace->setVisible(popover && page && !hasFeed);
    m_popoverDivider->setVisible(popover && page);
    m_stale->setVisible(page && phase == Phase::stale);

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

void ContextDiscussionView::placeBadge()
{
    if (m_inputs.presentation == ContextDiscussionPresentation::popover)
        return;
    // What the one-row header needs: the title, the badge and the controls shown.
    const int spacing = m_header->layout()->spacing();
    int needed = m_title->sizeHint().width() + spacing + m_badgeBox->sizeHint().width();
    for (QWidget *control : {static_cast<QWidget *>(m_archive), static_cast<QWidget *>(m_follow),
                             static_cast<QWidget *>(m_privateOptions)})
        if (!control->isHidden())
            needed += spacing + control->sizeHint().width();
    const bool narrow = m_header->width() < needed;
    if (narrow == m_narrowHeader)
        return;
    m_narrowHeader = narrow;
    if (narrow) {
        m_titleRow->removeWidget(m_badgeBox);
        m_badgeLine->addWidget(m_badgeBox, 0, Qt::AlignLeft);
    } else {
        m_badgeLine->removeWidget(m_badgeBox);
        m_titleRow->addWidget(m_badgeBox);
    }
}

void ContextDiscussionView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

void ContextDiscussionView::fillPrivateOptions(const ContextPage &page)
{
    m_privateMenu->clear();
    m_privateMenu->addAction(QStringLiteral("Back to Discussion"), this, [parent = page.parentId] {
        if (parent)
            ContextSignalBus::shared().postOpen(ContextPointer{*parent, std::nullopt});
    });
    if (!page.canManage || !page.canPost)
        return;
    for (const ContextPerson &person : page.people) {
        if (holdsGrant(page, person.id))
            continue;
        m_privateMenu->addAction(plainActionText(QStringLiteral("Add ") + person.name + QStringLiteral("…")), this,
                                 [this, person] {
                                     m_adding = person;
                                     m_shareHistory->setPresented(true);
                                 });
    }
    for (const ContextPerson &person : page.grants) {
        if (person.id == m_inputs.actor)
            continue;
        m_privateMenu->addAction(plainActionText(QStringLiteral("Remove ") + person.name), this, [this, id = person.id] {
            submit(*m_store, QStringLiteral("grant_remove"), {{QStringLiteral("person_id"), uuidText(id)}}, this);
        });
    }
}

void ContextDiscussionView::beginArchiving(const QUuid &thread, const ContextPage &page, const ContextArchive &archive)
{
    m_archiving = ArchiveSelection{thread, page.audienceRevision, archive.messageSequence};
    m_archiveSheet->setRequested(true);
}

void ContextDiscussionView::confirmArchive(const ArchiveSelection &selection)
{
    // The discussion as it stands now, not as the sheet found it: another
    // thread, a changed audience or a new message stops the archive.
    const std::optional<ContextPage> &page = m_store->page();
    if (!page || page->threadId != selection.id || page->audienceRevision != selection.revision || !page->archive
        || page->archive->messageSequence != selection.messageSequence) {
        m_store->setNotice(QString::fromUtf8(kArchiveChangedText));
        return;
    }
    submit(*m_store, QStringLiteral("archive"), {{QStringLiteral("message_sequence"), selection.messageSequence}}, this);
}

bool ContextDiscussionView::asksOperator() const
{
    return m_removal->isPresented() || m_shareHistory->isPresented() || m_archiveSheet->isRequested()
           || m_discard->isPresented();
}

std::optional<QUuid> ContextDiscussionView::target() const
{
    return m_branch == m_inputs.initialThread ? m_inputs.targetMessage : std::nullopt;
}

void ContextDiscussionView::openDiscussionTask()
{
    m_openKey = taskKey(m_inputs.subject, m_inputs.actor, m_inputs.tenant, m_branch);
    m_messageHeight.reset();
    recordMessageHeight(0); // a new discussion starts at the unmeasured height
    const bool resume = m_inputs.presentation == Presentation::conversation;
    QCoro::connect(m_store->open(m_inputs.subject, m_branch, m_inputs.actor, m_inputs.tenant, target()), this,
                   [this, resume, key = *m_openKey] {
                       // A later opening (another thread) or a close owns the store now.
                       if (resume && m_openKey == key)
                           start(m_store->resumePrivateReply(), this);
                   });
}

void ContextDiscussionView::reopenDiscussion()
{
    start(m_store->open(m_inputs.subject, m_branch, m_inputs.actor, m_inputs.tenant, target()), this);
}

void ContextDiscussionView::setBranch(std::optional<QUuid> branch)
{
    if (branch == m_branch)
        return;
    m_branch = branch;
    if (m_openKey)
        openDiscussionTask();
    refresh();
}

bool ContextDiscussionView::conversationActionsEnabled() const
{
    const ContextDiscussionState &s = *m_store;
    return s.phase() == Phase::loaded && s.inputReady() && !s.input().pending && !s.busy() && !s.privateReply()
           && !s.input().editingId;
}

QString ContextDiscussionView::archiveDateText(const QString &date)
{
    const std::optional<QDateTime> parsed = parseRecordDate(date);
    if (!parsed)
        return date;
    return formattedRecordDate(parsed) + QLatin1Char(' ') + shortTimeText(parsed->toLocalTime().time());
}

void ContextDiscussionView::openBranch(std::optional<QUuid> thread)
{
    const ContextSavedInput &input = m_store->input();
    if (input.pending || m_store->busy() || input.editingId)
        return;
    QCoro::connect(m_store->saveInput(), this, [](bool) {});
    setBranch(thread);
}

void ContextDiscussionView::recordMessageHeight(qreal height)
{
    if (height > 0 && std::abs(height - m_messageHeight.value_or(0)) > 1)
        m_messageHeight = height;
    // Inside a page the feed takes its content's height up to 300 points; in
    // the popover it takes the room the panel gives it.
    if (m_inputs.presentation != Presentation::popover)
        m_feed->setFixedHeight(int(std::min<qreal>(m_messageHeight.value_or(150), 300)));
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

void ContextDiscussionView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_openKey)
        openDiscussionTask();
}

void ContextDiscussionView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window hides spontaneously; only leaving the view closes it.
    if (event->spontaneous() || !m_openKey)
        return;
    // The selection belongs to the page that goes with the store: asked again on return.
    m_archiving.reset();
    m_archiveSheet->setRequested(false);
    m_openKey.reset();
    m_store->close();
}

} // namespace orvo
