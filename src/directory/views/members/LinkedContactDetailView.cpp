/*
 * Draws the page from what the shared DirectoryState holds. The constructor starts both loads and
 * then calls sync, which runs again on store, feedback and write-access changes and on a new
 * source. sync picks the content, condenses it into a signature and calls rebuild only if that
 * differs from the last one drawn; a change in the member's star alone is set in the existing
 * header. The record accessors return pointers into the store, so they are looked up again for
 * each use. Unlinking and the VIP mark run as store calls, with their progress and refusals filed
 * under the member's id.
 */
#include "directory/views/members/LinkedContactDetailView.h"

#include "directory/views/DirectoryRecordFeedback.h"
#include "directory/views/members/MemberDetailViewParts.h"

#include "design/kit/WriteControl.h"
#include "workspace/WorkspaceWrites.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ShownNow.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/surfaces/OrvoRevealBorderModifier.h"
#include "design/theme/Fonts.h"
#include "directory/DirectoryState.h"
#include "directory/LegacyContactsService.h"
#include "directory/contactform/LegacyContactDietaryModel.h"
#include "directory/views/ConnectionTierControls.h"
#include "directory/views/DirectoryConfirmationCard.h"
#include "directory/views/DirectoryRecordSections.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/DirectorySearchToolbar.h"
#include "directory/views/DirectoryTenantRelationships.h"
#include "directory/views/members/PersonRecordFormat.h"
#include "platform/json/UuidText.h"
#include "editorial/EditorialText.h"
#include "editorial/InstagramHandle.h"

#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <tuple>

namespace orvo {

namespace kc = kit_colors;

namespace {

// A candidate address the mail helper accepts.
bool linkedAcceptableEmail(const std::optional<QString> &candidate)
{
    // The text checks run on a trimmed copy, and only an address that passes them reaches
    // mailtoUrl. The caller hands on the untrimmed original, so surrounding spaces pass this test
    // and stay in the value.
    if (!candidate)
        return false;
    const QString trimmed = candidate->trimmed();
    if (!trimmed.contains(QLatin1Char('@')))
        return false;
    // After trimming, only white space inside the address is left to find, and one such character
    // is enough to refuse it.
    for (const QChar c : trimmed) {
        if (c.isSpace())
            return false;
    }
    return mailtoUrl(trimmed).has_value();
}

// Turning the mark off clears whichever flag is set, the workspace's first;
// turning it on sets the member's only. Its own coroutine, so nothing it
// needs lives in a lambda's captures.
QCoro::Task<void> linkedToggleVip(QPointer<DirectoryState> store, bool tenantVip, QUuid contactId, bool memberVip,
                                  QString memberId, bool shown)
{
    // The store is held weakly because it may be destroyed while either call below is suspended,
    // hence the fresh test after each co_await.
    if (!store)
        co_return;
    // The mark's refusal is the person's, said on their pages (DirectoryRecordFeedback).
    QPointer<DirectoryRecordFeedback> feedback(&DirectoryRecordFeedback::of(*store));
    const QString key = DirectoryRecordFeedback::memberKey(memberId);
    const QString action = QStringLiteral("vip");
    // A second click while the first is still running ends here, so the mark is not flipped twice
    // from the same captured flags.
    if (feedback->isRunning(key, action))
        co_return;
    const quint64 ticket = feedback->begin(key, action);
    std::optional<QString> failure;
    // Worked cases, in the order tenantVip, memberVip, shown: true, true, true makes both calls;
    // true, false, true only the first; false, true, true only the second; false, false, false
    // only the second, which sets the member's flag. Each call is handed the flag's current value,
    // not the wanted one.
    if (tenantVip) {
        QCoro::Task<void> clearing = store->setLegacyContactVIP(contactId, true);
        co_await std::move(clearing);
        // Read straight after its own call, before the second one can touch the store's error.
        if (store)
            failure = store->actionError();
    }
    if (store && (memberVip || !shown)) {
        QCoro::Task<void> flipping = store->setMemberVIP(memberId, memberVip);
        co_await std::move(flipping);
        // The first refusal is the one said.
        if (store && !failure)
            failure = store->actionError();
    }
    // The ticket from begin goes back with the result, tying this end to the run that was begun
    // above. An empty failure means that no refusal was read.
    if (store && feedback)
        feedback->end(key, action, ticket, std::move(failure));
}

} // namespace

// sourceFromRawValue reads these same texts back, so changing one changes what it accepts. The
// empty string after the switch is reached only by a value outside the enum.
QString LinkedContactDetailView::rawValue(Source source)
{
    switch (source) {
    case Source::unified:
        return QStringLiteral("Unified");
    case Source::member:
        return QStringLiteral("Orvo ID");
    case Source::tenant:
        return QStringLiteral("Tenant record");
    }
    return {};
}

// Compares the text with each source's rawValue, so the two directions share one set of words. The
// match is exact: "Orvo ID" gives member, "orvo id" gives nullopt. A new source has to be added to
// this list as well as to the switch.
std::optional<LinkedContactDetailView::Source> LinkedContactDetailView::sourceFromRawValue(const QString &raw)
{
    for (Source source : {Source::unified, Source::member, Source::tenant}) {
        if (rawValue(source) == raw)
            return source;
    }
    return std::nullopt;
}

// The order matters: the portrait entry is noted before the signals are connected, load starts
// both requests, and the closing sync draws the first body from whatever the store holds by then.
// readOnly is kept twice because sync recomputes m_readOnly and must not lose the value given
// here.
LinkedContactDetailView::LinkedContactDetailView(DirectoryState &state, QString memberId, QUuid legacyContactId,
                                                 bool showsSourceBadge, TovelImageCache *images, bool readOnly,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_memberId(std::move(memberId))
    , m_legacyContactId(legacyContactId)
    , m_showsSourceBadge(showsSourceBadge)
    , m_images(images)
    , m_madeReadOnly(readOnly)
    , m_readOnly(readOnly)
{
    setObjectName(QStringLiteral("linkedContactDetail"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_reveal = new OrvoRevealBorderModifier(this, false);
    // The workspace record's dietary preferences, shown read-only; kept across redraws.
    m_dietary = new LegacyContactDietaryModel(state.legacyContactsService(), m_legacyContactId, true, this);
    m_dietary->start();
    m_unlinkSheet = new SheetHost(
        this, state.appState(), [this](QDialog &dialog) { return buildUnlinkConfirmation(&dialog); },
        [this] { m_unlinkSheet->setRequested(false); });
    // Taking the present entry as already seen keeps the first sync from treating it as new; that
    // address reaches m_avatar when the refresh started by load finishes.
    m_watchedAvatar = state.legacyAvatarUrls().contains(m_legacyContactId)
        ? std::optional<QString>(state.legacyAvatarUrls().value(m_legacyContactId))
        : std::nullopt;
    connect(&state, &WorkspaceStore::changed, this, &LinkedContactDetailView::sync);
    connect(&DirectoryRecordFeedback::of(state), &DirectoryRecordFeedback::changed, this, &LinkedContactDetailView::sync);
    // Write access feeds m_readOnly, so a change in it needs a sync just as a change in the store
    // does.
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    load();
    sync();
}

// Starts both requests without waiting for them. The member's completion handler is empty because
// sync picks the result up from the store; the record's handler has the portrait to fetch.
void LinkedContactDetailView::load()
{
    m_source = Source::unified;
    m_avatar.reset();
    if (!m_state)
        return;
    QPointer<LinkedContactDetailView> self(this);
    QCoro::connect(m_state->loadMemberDetail(m_memberId, false), this, [] {});
    QCoro::connect(m_state->refreshLegacyContactDetail(m_legacyContactId, false), this, [self] {
        // The portrait: the store's resolved address when it has one.
        if (self && self->m_state && self->m_state->legacyAvatarUrls().contains(self->m_legacyContactId)) {
            self->m_avatar = self->m_state->legacyAvatarUrls().value(self->m_legacyContactId);
            self->sync();
        }
    });
}

// The store holds one member detail at a time, possibly another person's, so it counts only when
// its id matches, ignoring letter case. The pointer leads into the store and is good only until
// the detail there is replaced: look it up again rather than keep it, least of all across a
// co_await.
const MemberDetail *LinkedContactDetailView::shownMember() const
{
    if (!m_state)
        return nullptr;
    const std::optional<MemberDetail> &detail = m_state->memberDetail();
    if (detail && detail->memberId.compare(m_memberId, Qt::CaseInsensitive) == 0)
        return &*detail;
    return nullptr;
}

// Null while the store holds no record or one of another contact. The two records arrive
// separately, so callers must cope with either one being there without the other.
const LegacyContact *LinkedContactDetailView::matchingTenantRecord() const
{
    if (!m_state)
        return nullptr;
    const std::optional<LegacyContact> &record = m_state->legacyContactDetail();
    return record && record->id == m_legacyContactId ? &*record : nullptr;
}

// The member's address is a candidate only on a "direct" relationship and outside the tenant
// source, the record's only outside the member source. In the unified source the member's comes
// first, and an unusable one, say without an @, falls through to the record's.
std::optional<QString> LinkedContactDetailView::actionsEmail() const
{
    const MemberDetail *member = shownMember();
    const LegacyContact *shown = m_source == Source::member ? nullptr : matchingTenantRecord();
    std::optional<QString> candidates[2];
    if (member && member->relationshipStatus == QStringLiteral("direct") && m_source != Source::tenant)
        candidates[0] = member->preferredEmail;
    if (shown)
        candidates[1] = shown->primaryEmail;
    for (const std::optional<QString> &candidate : candidates) {
        if (linkedAcceptableEmail(candidate))
            return candidate;
    }
    return std::nullopt;
}

// Unlike the email, this asks for no direct relationship. The member's handle is returned
// normalized and wins whenever normalizing yields one; the record's is returned as stored. In the
// member source shown is null, so an unusable member handle ends in nullopt.
std::optional<QString> LinkedContactDetailView::actionsInstagram() const
{
    const MemberDetail *member = shownMember();
    const LegacyContact *shown = m_source == Source::member ? nullptr : matchingTenantRecord();
    if (m_source == Source::tenant)
        return shown ? shown->instagramHandle : std::nullopt;
    if (member) {
        if (std::optional<QString> handle = normalizeInstagramHandle(member->instagramHandle))
            return handle;
    }
    return shown ? shown->instagramHandle : std::nullopt;
}

// Either flag lights the star, whatever the source. That is why turning it off may take two writes
// in linkedToggleVip: one flag left set would keep it lit.
bool LinkedContactDetailView::headerVIP() const
{
    const MemberDetail *member = shownMember();
    if (member && member->tenantIsVip)
        return true;
    const LegacyContact *record = matchingTenantRecord();
    return record && record->isVip;
}

// The source is part of the signature, so the sync that follows rebuilds the body.
void LinkedContactDetailView::setSource(Source source)
{
    if (m_source == source)
        return;
    m_source = source;
    sync();
}

// Condenses what the body is drawn from into one text for sync to compare. Anything new that the
// body shows has to go in here, or a change in it alone leaves the old body up. QJsonObject keeps
// its keys sorted, so the order of the inserts does not matter.
QString LinkedContactDetailView::signature() const
{
    QJsonObject sig;
    sig.insert(QStringLiteral("content"), int(m_content));
    sig.insert(QStringLiteral("source"), int(m_source));
    // The member's own VIP mark changes the header's star in place.
    if (const MemberDetail *member = shownMember()) {
        QJsonObject shown = member->toJson();
        shown.remove(QStringLiteral("tenant_is_vip"));
        sig.insert(QStringLiteral("member"), shown);
    }
    if (const LegacyContact *record = matchingTenantRecord())
        sig.insert(QStringLiteral("record"), record->toJson());
    if (m_state) {
        sig.insert(QStringLiteral("legacyLoading"), m_state->legacyContactDetailLoading());
        sig.insert(QStringLiteral("busy"), m_state->actionInProgress());
        sig.insert(QStringLiteral("error"), member_page::memberActionFailure(m_state, m_memberId).value_or(QString()));
        sig.insert(QStringLiteral("events"), m_state->memberEventHistory().size());
        sig.insert(QStringLiteral("requests"), m_state->memberRequestHistory().size());
    }
    sig.insert(QStringLiteral("avatar"), m_avatar.value_or(QString()));
    // Packs two running marks into one number: upgrade alone gives 2, downgrade alone 1, both 3,
    // neither 0.
    sig.insert(QStringLiteral("flags"),
               int(member_page::memberActionRunning(m_state, m_memberId, QStringLiteral("upgrade"))) * 2
                   + int(member_page::memberActionRunning(m_state, m_memberId, QStringLiteral("downgrade"))));
    sig.insert(QStringLiteral("readOnly"), m_readOnly);
    return QString::fromUtf8(QJsonDocument(sig).toJson(QJsonDocument::Compact));
}

// Many of the signals that lead here change nothing on this page, so the costly step is left to
// the signature test at the end. m_readOnly, m_avatar and m_content must be settled before
// signature is called, since it reads all three.
void LinkedContactDetailView::sync()
{
    if (!m_state)
        return;
    m_readOnly = m_madeReadOnly || directoryWorkspaceReadOnly(*m_state);
    // A dietary record saved elsewhere is read again.
    m_dietary->setRevision(m_state->legacyDietaryRevision());
    // A new portrait address replaces the shown one; a removed one keeps it.
    const std::optional<QString> entry = m_state->legacyAvatarUrls().contains(m_legacyContactId)
        ? std::optional<QString>(m_state->legacyAvatarUrls().value(m_legacyContactId))
        : std::nullopt;
    // Say B replaces A: both fields become B. When B is removed, m_watchedAvatar empties and
    // m_avatar stays B; if B returns, it differs from the empty watch and is set again.
    if (entry != m_watchedAvatar) {
        m_watchedAvatar = entry;
        if (entry)
            m_avatar = entry;
    }
    m_reveal->setActive(m_state->revealedMemberId()
                        && m_state->revealedMemberId()->compare(m_memberId, Qt::CaseInsensitive) == 0);
    // The order decides: a pending approval hides even a loaded record, and a record on hand stays
    // up while it is being refreshed. Not found needs both loads idle and no matching member; the
    // workspace record alone does not fill the page.
    if (m_state->isMemberApprovalPending(m_memberId))
        m_content = Content::awaitingApproval;
    else if (shownMember())
        m_content = Content::record;
    else if (m_state->memberDetailLoading() || m_state->legacyContactDetailLoading())
        m_content = Content::loading;
    else
        m_content = Content::notFound;
    const QString now = signature();
    const MemberDetail *member = m_content == Content::record ? shownMember() : nullptr;
    const bool vip = member && headerVIP();
    // The member's mark was left out of the signature, so a change in it arrives here and is
    // applied without a rebuild. A new toggle goes in with the star because the old one carries
    // the flags it was made with.
    if (m_body && now == m_shownSignature) {
        if (vip != m_shownVip && m_header && member)
            m_header->setVIP(vip, vipToggle(*member));
        m_shownVip = vip;
        return;
    }
    m_shownSignature = now;
    m_shownVip = vip;
    rebuild();
}

// Copies the flags and ids now, so the returned function reads neither the page nor the records
// when it runs. Without the workspace record its flag is unknown, and the function returned is
// empty.
std::function<QCoro::Task<void>()> LinkedContactDetailView::vipToggle(const MemberDetail &member) const
{
    const LegacyContact *record = matchingTenantRecord();
    if (!record)
        return {};
    QPointer<DirectoryState> weak(m_state);
    return [weak, tenantVip = record->isVip, contactId = record->id, memberVip = member.tenantIsVip,
            memberId = m_memberId, shown = headerVIP()] {
        return linkedToggleVip(weak, tenantVip, contactId, memberVip, memberId, shown);
    };
}

// Replaces the whole body according to m_content. It relies on sync having just chosen that
// content: the approval branch uses m_state and the record branch dereferences shownMember without
// testing them.
void LinkedContactDetailView::rebuild()
{
    if (m_body) {
        // Out of the page at once; deleted later, since the click that got here may come from inside it.
        DirectoryTenantRelationships::keepSectionsOf(m_body);
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    // These point into the body just dropped. A content without such a control leaves its pointer
    // null, which is what the accessors then return.
    m_switch = nullptr;
    m_header = nullptr;
    m_unlink = m_edit = m_retry = nullptr;
    m_errorLine = nullptr;
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    switch (m_content) {
    case Content::awaitingApproval:
        column->setContentsMargins(24, 24, 24, 24);
        column->addWidget(new DirectoryAwaitingOrvoApprovalView(m_state->memberDisplayName(m_memberId), page));
        column->addStretch(1);
        break;
    case Content::record:
        // buildRecord makes its own page, so the blank one goes and takes column with it; nothing
        // after the switch may use column.
        delete page;
        page = buildRecord(*shownMember());
        break;
    case Content::loading: {
        page->setObjectName(QStringLiteral("linkedLoading"));
        QProgressBar *spinner = busyBar(page);
        spinner->setFixedWidth(48);
        column->addStretch(1);
        column->addWidget(spinner, 0, Qt::AlignCenter);
        column->addStretch(1);
        break;
    }
    case Content::notFound: {
        page->setObjectName(QStringLiteral("linkedNotFound"));
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(16);
        column->addStretch(1);
        auto *icon = new QLabel(page);
        setTintedSymbol(icon, QStringLiteral("person.slash"), 28, kc::textMuted());
        icon->setAlignment(Qt::AlignCenter);
        column->addWidget(icon);
        for (const auto &[text, font, color] :
             {std::tuple{QStringLiteral("CONTACT NOT FOUND"), withTracking(monoFont(11, FontWeight::Bold), 0.2), kc::textSecondary()},
              std::tuple{QStringLiteral("This linked contact could not be loaded."), withTracking(monoFont(10), 0.2),
                         kc::textMuted()}}) {
            QLabel *label = themedLabel(text, font, color, page);
            label->setAlignment(Qt::AlignCenter);
            label->setWordWrap(true);
            column->addWidget(label);
        }
        column->addStretch(1);
        break;
    }
    }
    m_body = page;
    m_layout->addWidget(m_body);
    // Shown and placed on this turn: an action's failure line is in it, and a
    // frame drawn before Qt's queued show would say the action went through.
    showMadeNow(*m_body);
    placeNow(*this);
}

// Files the run under the member's id and "unlink". A refusal comes back through
// memberActionFailure, which is part of the signature, so the next sync redraws the page with it.
void LinkedContactDetailView::confirmUnlink()
{
    m_unlinkSheet->setRequested(false);
    if (m_state)
        member_page::startMemberAction(*m_state, m_memberId, QStringLiteral("unlink"),
                                       m_state->unlinkLegacyContact(m_legacyContactId),
                                       QStringLiteral("The contact could not be unlinked."));
}

// Cancelling, Escape and confirming all take back the sheet's request; only confirming goes on to
// start the unlinking.
QWidget *LinkedContactDetailView::buildUnlinkConfirmation(QWidget *parent)
{
    QWidget *sheet = confirmationCard(
        {QStringLiteral("unlinkConfirmation"), QStringLiteral("UNLINK CONTACT"),
         {QStringLiteral("Separate this record from the Orvo member?"),
          QStringLiteral("Your notes, organisation, title and VIP status are always kept. The member connection is "
                         "unaffected."),
          QStringLiteral("If this contact existed before they joined Orvo, the record stays in your Directory. If it was "
                         "created from their Orvo profile, Orvo-sourced contact details are removed and the record is "
                         "archived.")},
         QStringLiteral("[ UNLINK ]"), QStringLiteral("confirmUnlink")},
        parent, [this] { m_unlinkSheet->setRequested(false); }, [this] { confirmUnlink(); });
    // Its "[ UNLINK ]" follows the workspace's access while it is up.
    QPointer<LinkedContactDetailView> self(this);
    // The refusal is worked out from its two sources and not read from m_readOnly, which is only
    // as recent as the last sync. If the page or the store is gone, no refusal is given.
    confirmFollowsWrites(*sheet, QStringLiteral("confirmUnlink"), m_state ? m_state->appState() : nullptr, [self] {
        if (!self || !self->m_state)
            return std::optional<QString>();
        return writeRefusalIf(self->m_madeReadOnly || directoryWorkspaceReadOnly(*self->m_state), self->m_state->appState());
    });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), sheet);
    connect(escape, &QShortcut::activated, this, [this] { m_unlinkSheet->setRequested(false); });
    return sheet;
}

} // namespace orvo
