// The thread view's header (title, audience badge, archive, follow and the
// private options), the archive sheet and the archived-conversation strip.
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

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;
using namespace discussion_view;
using Phase = ContextDiscussionState::Phase;
using Presentation = ContextDiscussionPresentation;

namespace {

const QString kOpenActiveTip = QStringLiteral("Archive the active conversation first to reopen this one.");

bool holdsGrant(const ContextPage &page, const QUuid &person)
{
    return std::any_of(page.grants.begin(), page.grants.end(), [&](const ContextPerson &g) { return g.id == person; });
}

} // namespace

void ContextDiscussionView::buildHeader(QVBoxLayout *stack)
{
    const bool popover = m_inputs.presentation == Presentation::popover;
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
    if (popover) {
        // The popover's own close, at the end of the header's row, with a divider under it.
        m_close = symbolButton(QStringLiteral("xmark"), QSize(20, 24), QStringLiteral("Close discussion"), m_header);
        m_close->setObjectName(QStringLiteral("discussion-close"));
        m_close->setToolTip(QStringLiteral("Close discussion"));
        connect(m_close, &QAbstractButton::clicked, this, &ContextDiscussionView::closeRequested);
        headerRow->addWidget(m_close, 0, Qt::AlignVCenter);
    }
    stack->addWidget(m_header);
    if (popover)
        stack->addWidget(themedDivider(this));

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
}

void ContextDiscussionView::buildStrip(QVBoxLayout *stack)
{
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
    m_openActive->setToolTip(kOpenActiveTip);
    connect(m_openActive, &QAbstractButton::clicked, this, [this] {
        const std::optional<ContextPage> &page = m_store->page();
        if (page && page->archive && page->archive->activeId)
            openBranch(page->archive->activeId);
    });
    actions->addWidget(m_openActive);
    m_reopen = new OrvoCompactButton(QStringLiteral("Reopen"), OrvoCompactButton::Kind::secondary, m_strip);
    m_reopen->setObjectName(QStringLiteral("discussion-reopen"));
    connect(m_reopen, &QAbstractButton::clicked, this, [this] {
        QCoro::connect(m_store->submit(QStringLiteral("reopen"), {}), this, [](std::optional<QUuid>) {});
    });
    actions->addWidget(m_reopen);
    m_start = new OrvoCompactButton(QStringLiteral("Start conversation"), OrvoCompactButton::Kind::secondary, m_strip);
    m_start->setObjectName(QStringLiteral("discussion-start"));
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
}

void ContextDiscussionView::refreshHeader()
{
    const ContextDiscussionState &s = *m_store;
    const std::optional<ContextPage> &page = s.page();
    const bool popover = m_inputs.presentation == Presentation::popover;
    // One sentence for every refusal: the one a press the guard refused would end with.
    const std::optional<QString> refusal = workspaceGuardRefusalSentence(s.appState());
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
    m_follow->setEnabled(s.canFollow());
    m_follow->setToolTip(refusal ? *refusal : m_follow->toolTip());
    m_archive->setVisible(page && page->threadId && page->archive && page->archive->canManage
                          && !page->archive->archivedAt);
    m_archive->setEnabled(s.canChangeConversation());
    m_archive->setToolTip(refusal.value_or(QStringLiteral("Archive conversation")));
    const bool privateOptions = page && m_inputs.presentation == Presentation::conversation && isPrivate
                                && page->subjectType != QLatin1String("operator_pair");
    m_privateOptions->setVisible(privateOptions);
    m_privateOptions->setEnabled(s.canChangeAccess());
    m_privateOptions->setToolTip(refusal.value_or(QString()));
}

void ContextDiscussionView::refreshStrip()
{
    // The archived-conversation strip, while the record has archived history.
    const std::optional<ContextPage> &page = m_store->page();
    const std::optional<ContextArchive> archive = page ? page->archive : std::nullopt;
    const bool hasHistory = archive && !archive->history.isEmpty();
    m_strip->setVisible(hasHistory);
    if (!hasHistory)
        return;
    const bool actionsOn = conversationActionsEnabled();
    const std::optional<QString> refusal = workspaceGuardRefusalSentence(m_store->appState());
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
    m_openActive->setEnabled(actionsOn);
    // Off with the rest while the session refuses (the read that would open
    // another conversation is refused too), and saying the same.
    const std::optional<QString> offWhy = actionsOn ? std::nullopt : refusal;
    m_history->setToolTip(offWhy.value_or(QString()));
    m_openActive->setToolTip(offWhy.value_or(kOpenActiveTip));
    // Reopening and starting change the record's conversations: off, and why, while refused.
    for (OrvoCompactButton *b : {m_reopen, m_start}) {
        b->setEnabled(m_store->canChangeConversation());
        b->setToolTip(refusal.value_or(QString()));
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

} // namespace orvo
