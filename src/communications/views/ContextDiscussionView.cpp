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

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <cmath>

namespace orvo {

namespace kc = kit_colors;
using namespace discussion_view;
using Phase = ContextDiscussionState::Phase;
using Presentation = ContextDiscussionPresentation;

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

    buildHeader(stack);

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

    buildStrip(stack);

    m_audience = mutedLabel(QString(), interFont(11), this);
    m_audience->setObjectName(QStringLiteral("discussion-audience"));
    stack->addWidget(m_audience);

    m_latest = plainButton(QStringLiteral("Latest messages"), this);
    connect(m_latest, &QPushButton::clicked, this,
            [this] {
                m_latestAsked = true;
                start(m_store->read(std::nullopt, std::nullopt, true), this);
            });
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

    m_readOnly = themedLabel(QString::fromUtf8(kReadOnlyText), monoFont(9), kc::textSecondary(), this,
                             QStringLiteral("discussion-read-only"));
    stack->addWidget(m_readOnly);

    buildWriting(stack);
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

    // No page: the title and the load state.
    const QString loadText = page ? QString() : loadStateText();
    m_loadState->setText(loadText);
    m_loadState->setVisible(!page && !loadText.isEmpty());
    m_tryAgain->setVisible(!page && loadText.isEmpty());
    m_backToInternal->setVisible(!page && m_branch && phase != Phase::loading);
    const bool live = page && isLiveConversation(*page);
    const bool isPrivate = page && page->audience == QLatin1String("private");
    refreshHeader();
    refreshStrip();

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
    // Who "@" offers follows the page, with notes or none yet.
    if (page)
        offerMentions(*page);
    if (hasFeed)
        showFeed(*page, visibleNote, author);
    m_feed->setVisible(hasFeed);
    m_empty->setText(isPrivate ? QStringLiteral("No messages yet.") : QStringLiteral("No notes yet."));
    m_empty->setVisible(page && !hasFeed && live);
    m_popoverSpace->setVisible(popover && page && !hasFeed);
    m_popoverDivider->setVisible(popover && page);
    m_stale->setVisible(page && phase == Phase::stale);
    refreshWriting();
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
    return m_store->conversationActionsReady();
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