/*
 * Builds the part of the member page where a connection is requested, withdrawn, raised, lowered
 * or ended, and starts those actions. buildActions chooses the controls from the cooldown, the
 * pending request and the relationship status. Requesting, withdrawing, upgrading and downgrading
 * go through runAction, which starts a store call under the member's id and an action name.
 * Disconnecting asks first: the button only opens a sheet, and confirmDisconnect starts the
 * action. A failure is read back from that shared record when the section is next built, so the
 * buttons keep no outcome of their own.
 */
#include "directory/views/members/MemberDetailView.h"

#include "directory/views/members/MemberDetailViewParts.h"

#include "design/kit/WriteControl.h"
#include "workspace/WorkspaceWrites.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "directory/DirectoryState.h"
#include "directory/views/ConnectionTierControls.h"
#include "directory/views/DirectoryConfirmationCard.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

// Only the prior status "declined" gets its own first sentence; any other status, or none, is
// worded as an ended connection. The second sentence is the same in both cases.
QString MemberDetailView::cooldownExplanation(const std::optional<QString> &priorStatus)
{
    const QString first = priorStatus == QStringLiteral("declined")
        ? QStringLiteral("This member declined a previous connection request.")
        : QStringLiteral("This connection was recently ended.");
    return first
        + QStringLiteral(" A cooldown period applies before a new request can be sent \u2014 this protects members "
                         "from repeated outreach.");
}

// Looks the record up at the time of the call, so the popover explains the record shown when it is
// opened. With no record the ended wording is used.
QString MemberDetailView::cooldownExplanation() const
{
    const MemberDetail *detail = shownRecord();
    return cooldownExplanation(detail ? detail->cooldownPriorStatus : std::nullopt);
}

QWidget *MemberDetailView::buildCooldownPanel(const MemberDetail &detail, const QDateTime &end, QWidget *parent)
{
    Q_UNUSED(detail);
    auto *panel = new member_page::RoundedPanel(kc::surfaceRaised(), std::nullopt, parent);
    panel->setObjectName(QStringLiteral("cooldownPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(4);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    auto *glass = new QLabel(panel);
    setTintedSymbol(glass, QStringLiteral("hourglass"), 11, kc::textSecondary());
    header->addWidget(glass);
    header->addWidget(themedLabel(QStringLiteral("COOLDOWN PERIOD"), withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                  kc::textSecondary(), panel, QStringLiteral("cooldownTitle")));
    auto *info = new QToolButton(panel);
    info->setObjectName(QStringLiteral("cooldownInfo"));
    info->setIcon(tintedSymbolIcon(QStringLiteral("info.circle"), kc::textMuted()));
    info->setIconSize(QSize(10, 10));
    info->setAutoRaise(true);
    info->setToolTip(QStringLiteral("Why is this member on cooldown?"));
    connect(info, &QToolButton::clicked, this, &MemberDetailView::toggleCooldownInfo);
    // Kept because toggleCooldownInfo places its popover under this button.
    m_cooldownInfo = info;
    header->addWidget(info);
    header->addStretch(1);
    column->addLayout(header);
    // The change to local time comes before the time of day is dropped: an end at 02:00 UTC reads
    // as the day before for someone five hours behind UTC.
    const QString date = QLocale().toString(end.toLocalTime().date(), QStringLiteral("MMM d, yyyy"));
    QLabel *line = themedLabel(QStringLiteral("This member can be contacted again from ") + date,
                               withTracking(monoFont(11, FontWeight::Bold), 0.3), kc::textPrimary(), panel,
                               QStringLiteral("cooldownDate"));
    line->setWordWrap(true);
    column->addWidget(line);
    return panel;
}

// The flag alone is not enough: it is cleared when the popover is destroyed, which can come after
// it has closed, so the widget's own visibility is asked too.
bool MemberDetailView::isCooldownInfoShown() const
{
    return m_showCooldownInfo && m_popover && m_popover->isVisible();
}

// Flips the flag first and then makes the popover match it. Closing also deletes the popover, so
// each opening builds a new one with the current explanation.
void MemberDetailView::toggleCooldownInfo()
{
    m_showCooldownInfo = !m_showCooldownInfo;
    if (!m_showCooldownInfo) {
        if (m_popover)
            m_popover->close();
        return;
    }
    // A Qt::Popup also closes on a click outside it, without passing through this method. Deletion
    // on close and the destroyed handler below bring the flag back to false then; without them the
    // next click would only clear the flag and open nothing.
    auto *popover = new QWidget(this, Qt::Popup);
    popover->setObjectName(QStringLiteral("cooldownExplanation"));
    popover->setAttribute(Qt::WA_DeleteOnClose);
    setThemedBackground(popover, kc::surface());
    auto *column = new QVBoxLayout(popover);
    column->setContentsMargins(16, 16, 16, 16);
    QLabel *text = themedLabel(cooldownExplanation(), interFont(12), kc::textSecondary(), popover,
                               QStringLiteral("explanation"));
    text->setWordWrap(true);
    // With the width fixed, adjustSize can work out the height of the wrapped text.
    text->setFixedWidth(260);
    column->addWidget(text);
    connect(popover, &QObject::destroyed, this, [this] { m_showCooldownInfo = false; });
    if (m_cooldownInfo) {
        // Centres the popover under the button with a gap of 4. With a button 20 wide at screen x
        // 400, below.x() is 410; the popover is 260 plus two margins of 16, so 292 wide, and
        // starts at 410 - 146 = 264. adjustSize has to run before the width is read.
        const QPoint below = m_cooldownInfo->mapToGlobal(QPoint(m_cooldownInfo->width() / 2, m_cooldownInfo->height()));
        popover->adjustSize();
        popover->move(below.x() - popover->width() / 2, below.y() + 4);
    }
    m_popover = popover;
    popover->show();
}

// Makes two separate choices. The first shows at most one of cooldown, pending request and request
// button, in that order of precedence; the second adds controls by status. No status with a
// request pending gives the banner and its withdraw button; "confirmed" with neither cooldown nor
// request gives upgrade and disconnect. m_state must be set, as it is used here without a test.
QWidget *MemberDetailView::buildActions(const MemberDetail &detail, QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QWidget *section = member_page::stack(parent, 8, &column);
    section->setObjectName(QStringLiteral("memberActions"));
    m_actions = section;
    column->addWidget(member_page::caption(QStringLiteral("Actions"), section, QStringLiteral("actionsCaption")), 0,
                      Qt::AlignHCenter);
    const bool busy = m_state->actionInProgress();
    // A missing status becomes an empty string and matches neither "confirmed" nor "direct". The
    // request button tests the optional itself, so a status of some other name gets no request
    // button either.
    const QString status = detail.relationshipStatus.value_or(QString());

    // Captures section by value, as a pointer, to parent each button. An empty symbol leaves the
    // button without an icon, as the running states below do.
    auto wideButton = [section](const QString &name, const QString &symbol, const QString &text) {
        auto *button = new OrvoSecondaryButton(text, section);
        button->setObjectName(name);
        if (!symbol.isEmpty())
            button->setIcon(symbolIcon(symbol));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return button;
    };

    if (const std::optional<QDateTime> end = detail.activeCooldownEnd(m_state ? QDateTime::currentDateTimeUtc()
                                                                              : QDateTime::currentDateTimeUtc())) {
        m_cooldownPanel = buildCooldownPanel(detail, *end, section);
        column->addWidget(m_cooldownPanel);
    } else if (detail.pendingRequestAt) {
        auto *banner = new member_page::RoundedPanel(kc::amber().atOpacity(0.1), kc::amber().atOpacity(0.25), section);
        banner->setObjectName(QStringLiteral("requestedBanner"));
        auto *row = new QHBoxLayout(banner);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(6);
        auto *check = new QLabel(banner);
        setTintedSymbol(check, QStringLiteral("checkmark.circle"), 11, kc::amber());
        row->addWidget(check);
        row->addWidget(themedLabel(QStringLiteral("CONNECTION REQUESTED"), withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                   kc::amber(), banner, QStringLiteral("requestedText")));
        row->addStretch(1);
        m_requestedBanner = banner;
        column->addWidget(banner);
        const bool withdrawing = isWithdrawingRequest();
        // Both states keep the same object name, so a lookup by name finds the button whether or
        // not the withdrawal is running.
        auto *withdraw = withdrawing
            ? wideButton(QStringLiteral("withdrawRequest"), QString(), QStringLiteral("WITHDRAWING..."))
            : wideButton(QStringLiteral("withdrawRequest"), QStringLiteral("arrow.uturn.backward"),
                         QStringLiteral("Withdraw Request"));
        // Two things hold the button back: its own action running and any other action the store
        // reports in progress. The refusal to write is passed separately.
        setWriteControlState(*withdraw, !withdrawing && !busy, writeRefusal());
        connect(withdraw, &QAbstractButton::clicked, this, &MemberDetailView::withdrawRequest);
        m_withdraw = withdraw;
        column->addWidget(withdraw);
    } else if (!detail.relationshipStatus) {
        const bool requesting = isRequestingConnection();
        auto *request = requesting
            ? wideButton(QStringLiteral("requestConnection"), QString(), QStringLiteral("SENDING REQUEST..."))
            : wideButton(QStringLiteral("requestConnection"), QStringLiteral("person.badge.plus"),
                         QStringLiteral("Request Connection"));
        setWriteControlState(*request, !requesting && !busy, writeRefusal());
        connect(request, &QAbstractButton::clicked, this, &MemberDetailView::requestConnection);
        m_request = request;
        column->addWidget(request);
    }
    if (status == QStringLiteral("confirmed")) {
        // This control takes one flag for being unavailable, so a busy store and read-only access
        // are joined; the tooltip then carries the refusal. It is touched only when there is one,
        // leaving whatever tooltip the control has.
        auto *upgradeControl = new RequestDirectUpgradeControl(detail.pendingActiveUpgrade, isRequestingUpgrade(), busy || m_readOnly,
                                                               [this] { requestUpgrade(); }, section);
        if (const std::optional<QString> refusal = writeRefusal())
            upgradeControl->setToolTip(*refusal);
        column->addWidget(upgradeControl);
    }
    if (status == QStringLiteral("direct")) {
        auto *downgradeControl = new DowngradeToConfirmedControl(isDowngrading(), busy || m_readOnly, [this] { downgrade(); }, section);
        // Written even without a refusal, in which case the tooltip is emptied, unlike that of the
        // upgrade control.
        downgradeControl->setToolTip(writeRefusal().value_or(QString()));
        column->addWidget(downgradeControl);
    }
    if (status == QStringLiteral("confirmed") || status == QStringLiteral("direct")) {
        auto *disconnect = new member_page::DisconnectButton(QStringLiteral("[ DISCONNECT ]"), section);
        disconnect->setObjectName(QStringLiteral("disconnect"));
        disconnect->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Passed as enabled even while the store is busy, since a click here only opens the
        // confirmation; the refusal to write still goes along.
        setWriteControlState(*disconnect, true, writeRefusal());
        connect(disconnect, &QAbstractButton::clicked, this, &MemberDetailView::presentDisconnect);
        m_disconnect = disconnect;
        column->addWidget(disconnect);
    }
    // What this member's own actions came to; another record's refusal never shows here.
    if (const std::optional<QString> failure = member_page::memberActionFailure(m_state, m_memberId)) {
        m_errorLine = themedLabel(*failure, withTracking(monoFont(11), 0.2), member_page::fixedRed(), section,
                                  QStringLiteral("actionError"));
        m_errorLine->setWordWrap(true);
        column->addWidget(m_errorLine);
    }
    return section;
}

// The common path of the four connection actions. It does nothing without a store or a shown
// record, or while the same action is already running for this page. call gets the store and the
// id as arguments, so the functions passed in need no captures and do not depend on the page
// living on.
void MemberDetailView::runAction(const QString &action,
                                 std::function<QCoro::Task<bool>(DirectoryState &, QString)> call, bool refreshDiscovery)
{
    const MemberDetail *detail = shownRecord();
    if (!m_state || !detail || actionRunning(action))
        return;
    // The run is filed under m_memberId, the key buildActions uses to look for a failure, while
    // the store call gets the id from the loaded record.
    member_page::startMemberAction(*m_state, m_memberId, action,
                                   member_page::connectionStep(m_state, detail->memberId, std::move(call), refreshDiscovery),
                                   QStringLiteral("The connection could not be changed."));
}

// Requesting and withdrawing pass true for refreshDiscovery, which connectionStep receives with
// the call; the two tier changes below pass false.
void MemberDetailView::requestConnection()
{
    runAction(QStringLiteral("request"),
              [](DirectoryState &store, QString id) { return store.requestConnection(std::move(id)); }, true);
}

void MemberDetailView::withdrawRequest()
{
    runAction(QStringLiteral("withdraw"),
              [](DirectoryState &store, QString id) { return store.withdrawConnectionRequest(std::move(id)); }, true);
}

// The name "upgrade" is what the running state and the repeat guard in runAction go by, so it must
// stay the same wherever this action is asked about.
void MemberDetailView::requestUpgrade()
{
    runAction(QStringLiteral("upgrade"),
              [](DirectoryState &store, QString id) { return store.requestDirectUpgrade(std::move(id)); }, false);
}

void MemberDetailView::downgrade()
{
    runAction(QStringLiteral("downgrade"),
              [](DirectoryState &store, QString id) { return store.downgradeToConfirmed(std::move(id)); }, false);
}

// Changes nothing on the connection; it only requests the sheet that buildDisconnectConfirmation
// fills.
void MemberDetailView::presentDisconnect()
{
    m_disconnectSheet->setRequested(true);
}

// Closes the sheet in every case, then asks for the refusal again, because write access may have
// ended while the question was up. This action bypasses runAction and needs no loaded record: the
// id is the page's own.
void MemberDetailView::confirmDisconnect()
{
    m_disconnectSheet->setRequested(false);
    if (!m_state || writeRefusal())
        return;
    member_page::startMemberAction(*m_state, m_memberId, QStringLiteral("disconnect"), m_state->disconnectMember(m_memberId),
                                   QStringLiteral("Could not disconnect this member."));
}

QWidget *MemberDetailView::buildDisconnectConfirmation(QWidget *parent)
{
    // The conditional yields a temporary optional, not a reference into the store; binding it to a
    // const reference keeps that copy alive to the end of the method. Without a detail the
    // question reads "End your connection with this member?".
    const std::optional<MemberDetail> &detail = m_state ? m_state->memberDetail() : std::nullopt;
    const QString name = detail ? detail->displayName : QStringLiteral("this member");
    QWidget *sheet = confirmationCard(
        {QStringLiteral("disconnectConfirmation"), QStringLiteral("DISCONNECT MEMBER"),
         {QStringLiteral("End your connection with ") + name + QStringLiteral("?"),
          QStringLiteral("Your Directory record for them is kept, with your notes, organisation, title and VIP mark "
                         "intact. What ends is the live connection and the member data that came with it."),
          QStringLiteral("A 30-day cooldown applies before you can reconnect.")},
         QStringLiteral("[ DISCONNECT ]"), QStringLiteral("confirmDisconnect")},
        parent, [this] { m_disconnectSheet->setRequested(false); }, [this] { confirmDisconnect(); });
    // Its "[ DISCONNECT ]" follows the workspace's access while it is up.
    if (auto *confirm = sheet->findChild<QAbstractButton *>(QStringLiteral("confirmDisconnect"))) {
        QPointer<QAbstractButton> held(confirm);
        const auto follow = [this, held] {
            if (held)
                setWriteControlState(*held, true, writeRefusal());
        };
        // Called once by hand so the button starts in the right state, then again on each change
        // of access. held empties when the button is destroyed with its sheet, and follow then
        // does nothing.
        follow();
        followWorkspaceWrites(m_state ? m_state->appState() : nullptr, held, follow);
    }
    // Owned by the sheet, so the shortcut ends with it. Escape takes the request back just as
    // cancelling does, and no action starts.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), sheet);
    connect(escape, &QShortcut::activated, this, [this] { m_disconnectSheet->setRequested(false); });
    return sheet;
}

} // namespace orvo
