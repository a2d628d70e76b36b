/*
 * Keeps one member's page in step with the shared directory state. Changes in the store, the
 * record feedback and the workspace's writes all lead to sync(), which picks one of four contents
 * and compares two JSON signatures with those last shown. It then does the least that will do:
 * update the VIP mark, swap the action section, or replace the whole body through rebuild().
 * Widget pointers held by the view reach into the current body, so they are cleared whenever the
 * part they point into is replaced.
 */
#include "directory/views/members/MemberDetailView.h"

#include "directory/views/members/MemberDetailViewParts.h"

#include "design/kit/WriteControl.h"
#include "workspace/WorkspaceWrites.h"
#include "directory/views/DirectoryTenantRelationships.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ShownNow.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/surfaces/OrvoRevealBorderModifier.h"
#include "design/theme/Fonts.h"
#include "directory/DirectoryState.h"
#include "directory/views/DirectoryConfirmationCard.h"
#include "directory/views/ConnectionTierControls.h"
#include "directory/views/DirectoryRecordFeedback.h"
#include "directory/views/DirectoryScreenState.h"
#include "platform/json/UuidText.h"

#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

std::optional<QString> MemberDetailView::writeRefusal() const
{
    return writeRefusalIf(m_readOnly, m_state ? m_state->appState() : nullptr);
}

// The readOnly argument is stored twice: m_madeReadOnly keeps it for good, while m_readOnly is
// worked out again by each sync(). The layout and the reveal border must exist before the first
// sync() below, which uses both.
MemberDetailView::MemberDetailView(DirectoryState &state, QString memberId, TovelImageCache *images, bool readOnly,
                                   QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_memberId(std::move(memberId))
    , m_images(images)
    , m_madeReadOnly(readOnly)
    , m_readOnly(readOnly)
{
    setObjectName(QStringLiteral("memberDetail"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_reveal = new OrvoRevealBorderModifier(this, false);
    m_disconnectSheet = new SheetHost(
        this, state.appState(), [this](QDialog &dialog) { return buildDisconnectConfirmation(&dialog); },
        [this] { m_disconnectSheet->setRequested(false); });
    connect(&state, &WorkspaceStore::changed, this, &MemberDetailView::sync);
    connect(&DirectoryRecordFeedback::of(state), &DirectoryRecordFeedback::changed, this, &MemberDetailView::sync);
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    // Draws from whatever the state already holds, since the connections above only report later
    // changes.
    sync();
    // The load drops the record on show and answers only for the latest request.
    QCoro::Task<void> load = state.loadMemberDetail(m_memberId, false);
    // The callback is empty because sync() reads the record from the state. Its context is the
    // state, not this view, so it doesn't hang on the view's lifetime.
    QCoro::connect(std::move(load), &state, [] {});
}

MemberDetailView::~MemberDetailView() = default;

// Returns the state's record only if it is for this member, since the state holds one detail at a
// time and it may belong to another. Ids match without regard to case, so "AB12" equals "ab12".
// The pointer leads into the state's own optional: fetch it again after a change instead of
// keeping it.
const MemberDetail *MemberDetailView::shownRecord() const
{
    if (!m_state)
        return nullptr;
    const std::optional<MemberDetail> &detail = m_state->memberDetail();
    if (detail && detail->memberId.compare(m_memberId, Qt::CaseInsensitive) == 0)
        return &*detail;
    return nullptr;
}

bool MemberDetailView::isRevealed() const
{
    return m_state && m_state->revealedMemberId()
        && m_state->revealedMemberId()->compare(m_memberId, Qt::CaseInsensitive) == 0;
}

bool MemberDetailView::hasLinkedLegacyRecord() const
{
    if (!m_state)
        return false;
    // Contacts without a member id are passed over; the others have theirs turned into text to
    // compare with m_memberId.
    for (const LegacyContact &contact : m_state->legacyContacts()) {
        if (contact.orvoMemberId && uuidText(*contact.orvoMemberId).compare(m_memberId, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Covers what calls for a full rebuild when it changes. The VIP mark and the three request and
// cooldown fields are taken out of the record, because sync() handles them without touching the
// rest of the page. A new record field that toJson() writes therefore causes a rebuild unless it
// is removed here too.
QString MemberDetailView::signature() const
{
    QJsonObject sig;
    sig.insert(QStringLiteral("content"), int(m_content));
    if (const MemberDetail *detail = shownRecord()) {
        QJsonObject record = detail->toJson();
        record.remove(QStringLiteral("tenant_is_vip"));
        for (const char *actionsOnly : {"pending_request_at", "cooldown_until", "cooldown_prior_status"})
            record.remove(QLatin1String(actionsOnly));
        sig.insert(QStringLiteral("record"), record);
    }
    if (m_state) {
        sig.insert(QStringLiteral("events"), m_state->memberEventHistory().size());
        sig.insert(QStringLiteral("requests"), m_state->memberRequestHistory().size());
        sig.insert(QStringLiteral("approvalName"), m_state->memberDisplayName(m_memberId).value_or(QString()));
    }
    sig.insert(QStringLiteral("linked"), hasLinkedLegacyRecord());
    // Controls are built with this flag, so a switch to or from read-only has to build them again.
    sig.insert(QStringLiteral("readOnly"), m_readOnly);
    return QString::fromUtf8(QJsonDocument(sig).toJson(QJsonDocument::Compact));
}

// Covers what the connection actions depend on, and is empty when no record is on show. Status and
// pending upgrade also stay in signature(), so a change in either rebuilds the whole page.
QString MemberDetailView::actionsSignature() const
{
    const MemberDetail *detail = m_content == Content::record ? shownRecord() : nullptr;
    if (!detail || !m_state)
        return {};
    QJsonObject sig;
    sig.insert(QStringLiteral("status"), detail->relationshipStatus.value_or(QString()));
    sig.insert(QStringLiteral("requested"), detail->pendingRequestAt.value_or(QString()));
    sig.insert(QStringLiteral("cooldown"), detail->cooldownUntil.value_or(QString()));
    sig.insert(QStringLiteral("priorStatus"), detail->cooldownPriorStatus.value_or(QString()));
    sig.insert(QStringLiteral("upgrade"), detail->pendingActiveUpgrade);
    sig.insert(QStringLiteral("busy"), m_state->actionInProgress());
    sig.insert(QStringLiteral("error"), member_page::memberActionFailure(m_state, m_memberId).value_or(QString()));
    // One digit for each action, in the order request, withdraw, upgrade, downgrade: "0100" means
    // a withdrawal is running.
    sig.insert(QStringLiteral("flags"), QStringLiteral("%1%2%3%4")
                                            .arg(int(isRequestingConnection()))
                                            .arg(int(isWithdrawingRequest()))
                                            .arg(int(isRequestingUpgrade()))
                                            .arg(int(isDowngrading())));
    sig.insert(QStringLiteral("readOnly"), m_readOnly);
    return QString::fromUtf8(QJsonDocument(sig).toJson(QJsonDocument::Compact));
}

void MemberDetailView::sync()
{
    if (!m_state)
        return;
    // A view made read-only stays so whatever the workspace says; otherwise the flag follows the
    // workspace.
    m_readOnly = m_madeReadOnly || directoryWorkspaceReadOnly(*m_state);
    m_reveal->setActive(isRevealed());
    // The order sets the priority: a pending approval hides even a loaded record, and a record on
    // hand is shown even while a load runs.
    if (m_state->isMemberApprovalPending(m_memberId))
        m_content = Content::awaitingApproval;
    else if (shownRecord())
        m_content = Content::record;
    else if (m_state->memberDetailLoading())
        m_content = Content::loading;
    else
        m_content = Content::notFound;
    const QString now = signature();
    const QString actions = actionsSignature();
    const MemberDetail *record = m_content == Content::record ? shownRecord() : nullptr;
    const bool vip = record && record->tenantIsVip;
    if (m_body && now == m_shownSignature) {
        // A header exists only in a record body, and an equal signature means the same content, so
        // record isn't null here. The toggle is replaced along with the mark because the old one
        // captured the previous mark.
        if (vip != m_shownVip && m_header)
            m_header->setVIP(vip, vipToggle(*record));
        m_shownVip = vip;
        // The connection actions are built again on their own: the record
        // above them, and the focus in it, stay.
        if (actions != m_shownActions && record && m_actions)
            rebuildActions(*record);
        m_shownActions = actions;
        return;
    }
    // All three are stored together with the rebuild; with a stale one, the next sync() would find
    // a difference that is no longer on screen.
    m_shownSignature = now;
    m_shownActions = actions;
    m_shownVip = vip;
    rebuild();
}

// Needs a non-null m_actions, which sync() checks before the call.
void MemberDetailView::rebuildActions(const MemberDetail &detail)
{
    QWidget *old = m_actions;
    QWidget *page = old->parentWidget();
    // These point into the section being replaced. m_header, m_profile and m_createRecord are left
    // alone because their widgets stay on the page.
    m_request = m_withdraw = m_disconnect = m_cooldownInfo = nullptr;
    m_cooldownPanel = m_requestedBanner = nullptr;
    m_errorLine = nullptr;
    QWidget *fresh = buildActions(detail, page);
    // replaceWidget puts the new section in the old one's place and returns the old layout item,
    // which the caller owns. The delete frees that item, not the widget.
    delete page->layout()->replaceWidget(old, fresh);
    // Out of the page at once; deleted later, since the click that got here may come from inside it.
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
    // Shown and placed on this turn: an action's failure line is in it, and a
    // frame drawn before Qt's queued show would say the action went through.
    showMadeNow(*fresh);
    placeNow(*page);
}

// Gives an empty toggle unless the status is "direct" or "confirmed". Otherwise the closure holds
// a guarded state pointer and copies of the id and the mark, so it depends on neither this view
// nor the detail it was built from.
DirectoryRecordHeader::ToggleVIP MemberDetailView::vipToggle(const MemberDetail &detail) const
{
    const QString status = detail.relationshipStatus.value_or(QString());
    if (status != QStringLiteral("direct") && status != QStringLiteral("confirmed"))
        return {};
    QPointer<DirectoryState> weak(m_state);
    const QString id = detail.memberId;
    const bool mark = detail.tenantIsVip;
    return [weak, id, mark] { return member_page::toggleVip(weak, id, mark); };
}

bool MemberDetailView::actionRunning(const QString &action) const
{
    return member_page::memberActionRunning(m_state, m_memberId, action);
}

bool MemberDetailView::isRequestingConnection() const
{
    return actionRunning(QStringLiteral("request"));
}

bool MemberDetailView::isWithdrawingRequest() const
{
    return actionRunning(QStringLiteral("withdraw"));
}

bool MemberDetailView::isRequestingUpgrade() const
{
    return actionRunning(QStringLiteral("upgrade"));
}

bool MemberDetailView::isDowngrading() const
{
    return actionRunning(QStringLiteral("downgrade"));
}

void MemberDetailView::rebuild()
{
    if (m_body) {
        // Out of the page at once; deleted later, since the click that got here may come from inside it.
        DirectoryTenantRelationships::keepSectionsOf(m_body);
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    // All of these pointed into the old body. buildRecord() sets only those that apply, and the
    // other contents leave them null, which sync() tests before using m_header or m_actions.
    m_profile = nullptr;
    m_header = nullptr;
    m_request = m_withdraw = m_disconnect = m_createRecord = m_cooldownInfo = nullptr;
    m_cooldownPanel = m_requestedBanner = m_actions = nullptr;
    m_errorLine = nullptr;
    switch (m_content) {
    case Content::awaitingApproval: {
        auto *page = new QWidget(this);
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(24, 24, 24, 24);
        column->addWidget(new DirectoryAwaitingOrvoApprovalView(m_state->memberDisplayName(m_memberId), page));
        column->addStretch(1);
        m_body = page;
        break;
    }
    case Content::record:
        // The dereference relies on sync() having chosen Content::record from a non-null
        // shownRecord() just before.
        m_body = buildRecord(*shownRecord());
        break;
    case Content::loading: {
        auto *page = new QWidget(this);
        page->setObjectName(QStringLiteral("memberLoading"));
        auto *column = new QVBoxLayout(page);
        QProgressBar *spinner = busyBar(page);
        spinner->setFixedWidth(48);
        column->addStretch(1);
        column->addWidget(spinner, 0, Qt::AlignCenter);
        column->addStretch(1);
        m_body = page;
        break;
    }
    case Content::notFound:
        m_body = centredNotice(QStringLiteral("person.slash"), QStringLiteral("MEMBER NOT FOUND"),
                               QStringLiteral("This member's details could not be loaded."));
        break;
    }
    m_layout->addWidget(m_body);
    // On this turn, as rebuildActions shows its section.
    showMadeNow(*m_body);
    placeNow(*this);
}

QWidget *MemberDetailView::centredNotice(const QString &symbol, const QString &title, const QString &note)
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("memberNotFound"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    // This stretch and the one at the end share the spare height equally, which centres the notice
    // vertically.
    column->addStretch(1);
    auto *icon = new QLabel(page);
    setTintedSymbol(icon, symbol, 28, kc::textMuted());
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    QLabel *heading = themedLabel(title, withTracking(monoFont(11, FontWeight::Bold), 0.2), kc::textSecondary(),
                                  page, QStringLiteral("noticeTitle"));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    QLabel *line = themedLabel(note, withTracking(monoFont(10), 0.2), kc::textMuted(), page,
                               QStringLiteral("noticeNote"));
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    column->addWidget(line);
    column->addStretch(1);
    return page;
}

} // namespace orvo
