/*
 * Shows one legacy contact as a scrolling page and keeps it in step with its page model and the
 * workspace's write access. Changes from either lead to sync(), which settles the sheet and the
 * archive alert, then compares a JSON signature of what should be shown with the last one drawn.
 * When the same contact is still on show, keepRecord() swaps the parts whose own signature moved;
 * otherwise rebuild() makes a new body. Buttons and dialogs do not touch the page: they set state
 * on the model, and its change signal brings the result back through sync().
 */
#include "directory/views/legacy/LegacyContactDetailView.h"

#include "design/kit/WriteControl.h"
#include "directory/views/DirectoryScreenState.h"
#include "editorial/DiscoveryTalentType.h"
#include "workspace/WorkspaceWrites.h"

#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/kit/KitColors.h"
#include "design/kit/ShownNow.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "directory/DirectoryState.h"
#include "directory/LegacyContactsService.h"
#include "directory/contactform/LegacyContactDietaryModel.h"
#include "directory/views/DirectoryConfirmationCard.h"
#include "directory/views/DirectoryRecordHeader.h"
#include "directory/views/DirectoryRecordSections.h"
#include "directory/views/DirectoryRelationshipHistory.h"
#include "directory/views/DirectoryTenantRelationships.h"
#include "directory/views/groups/DirectoryErrorView.h"
#include "directory/views/legacy/LegacyContactPageModel.h"
#include "directory/views/legacy/LegacyContactSections.h"
#include "platform/json/UuidText.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace kc = kit_colors;

// The closing sync() uses the scroll area, the sheet host, the archive alert and the dietary model
// without checking them, so it must stay after all four are made. m_madeReadOnly keeps the
// caller's wish for good, while m_readOnly is worked out again on each sync.
LegacyContactDetailView::LegacyContactDetailView(DirectoryState &state, QUuid contactId, bool showsSourceBadge,
                                                 TovelImageCache *images, bool readOnly, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_showsSourceBadge(showsSourceBadge)
    , m_images(images)
    , m_madeReadOnly(readOnly)
    , m_readOnly(readOnly)
{
    setObjectName(QStringLiteral("legacyContactDetail"));
    m_model = new LegacyContactPageModel(state, contactId, this);
    m_dietary = new LegacyContactDietaryModel(state.legacyContactsService(), contactId, true, this);
    m_dietary->start();
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("legacyPage"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setThemedBackground(m_scroll->viewport(), kc::surfaceRaised());
    m_layout->addWidget(m_scroll);

    m_sheet = new SheetHost(
        this, state.appState(),
        [this](QDialog &dialog) -> QWidget * {
            // Without a named sheet there is nothing to build, and the dialog gets no content.
            if (!m_model->confirmSheet())
                return nullptr;
            dialog.setWindowTitle(QStringLiteral("Confirm"));
            QWidget *card = legacyConfirmationSheet(*m_model, *m_model->confirmSheet(), &dialog);
            // Its confirming button follows the workspace's access while it is up.
            QPointer<LegacyContactDetailView> self(this);
            // The refusal is worked out from the state at the time of asking, not from m_readOnly,
            // which is only as fresh as the last sync. The callback holds a guarded pointer, so it
            // answers "no refusal" once the page is gone.
            confirmFollowsWrites(*card, QStringLiteral("confirmAction"), m_state ? m_state->appState() : nullptr, [self] {
                if (!self || !self->m_state)
                    return std::optional<QString>();
                return writeRefusalIf(self->m_madeReadOnly || directoryWorkspaceReadOnly(*self->m_state),
                                      self->m_state->appState());
            });
            return card;
        },
        [this] { m_model->setConfirmSheet(std::nullopt); });
    // The message starts empty because it names the contact; sync() fills it in just before the
    // alert is presented.
    m_archive = new OrvoWindowConfirmation(this, QStringLiteral("Archive contact?"), QString(), QStringLiteral("Archive"),
                                           QStringLiteral("Cancel"), true);
    connect(m_archive, &OrvoWindowConfirmation::confirmed, this, [this] {
        // The flag goes down before the archive starts, so a sync that arrives during archive()
        // does not find the alert still asked for.
        m_model->setConfirmingArchive(false);
        m_model->archive();
    });
    for (auto signal : {&OrvoWindowConfirmation::cancelled, &OrvoWindowConfirmation::dismissed})
        connect(m_archive, signal, this, [this] { m_model->setConfirmingArchive(false); });
    connect(m_model, &LegacyContactPageModel::changed, this, &LegacyContactDetailView::sync);
    // Access can change while the contact stays as it was, and the model would then have nothing
    // to announce.
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    sync();
}

LegacyContactDetailView::~LegacyContactDetailView()
{
    // The model is a child and is destroyed by the QWidget base, after this class's own members
    // are gone. Cutting the connection first keeps a late change signal from running sync() on
    // them.
    m_model->disconnect(this);
}

// Sums up the page as one string for sync() to compare. Loading, failed and not-found pages differ
// only by content and refusal; a record adds its parts. The VIP mark is listed apart because
// partSignature() leaves it out, and without it here a toggled mark would never get past the early
// return in sync().
QString LegacyContactDetailView::signature() const
{
    QJsonObject sig;
    sig.insert(QStringLiteral("content"), int(m_model->content()));
    sig.insert(QStringLiteral("readOnly"), refusalSignature());
    if (m_model->content() == LegacyContactPageModel::Content::record && m_model->contact()) {
        sig.insert(QStringLiteral("vip"), m_model->contact()->isVip);
        QJsonArray parts;
        for (int i = 0; i < partCount; ++i)
            parts.append(partSignature(Part(i)));
        sig.insert(QStringLiteral("parts"), parts);
    }
    return QString::fromUtf8(QJsonDocument(sig).toJson(QJsonDocument::Compact));
}

// Reads m_readOnly, so sync() has to refresh that field before it takes any signature. No refusal
// becomes an empty string.
QString LegacyContactDetailView::refusalSignature() const
{
    // The sentence, not only the flag: a paused session that turns into a
    // read-only workspace says the new reason on every control.
    return writeRefusalIf(m_readOnly, m_state ? m_state->appState() : nullptr).value_or(QString());
}

// Safe to call at any time and as often as wanted: each step first compares what is wanted with
// what is shown, so a call with nothing new ends at the signature check.
void LegacyContactDetailView::sync()
{
    if (!m_state)
        return;
    m_readOnly = m_madeReadOnly || directoryWorkspaceReadOnly(*m_state);
    // The sheet named by the page (another one replaces it), and the archive alert.
    if (m_model->confirmSheet() != m_shownSheet) {
        // The request is dropped before it is raised, so going from one sheet to another closes
        // the first and has the builder run for the second. With no sheet named, the second call
        // leaves it dropped. m_shownSheet is updated in between, so a sync that comes while the
        // new sheet opens sees no difference.
        m_sheet->setRequested(false);
        m_shownSheet = m_model->confirmSheet();
        m_sheet->setRequested(m_shownSheet.has_value());
    }
    // Compared with the alert's real state, so an alert that is already up is not presented twice.
    if (m_model->confirmingArchive() != m_archive->isPresented()) {
        if (const LegacyContact *contact = m_model->contact())
            m_archive->setMessage(QStringLiteral("Move \u201C") + contact->displayName
                                  + QStringLiteral("\u201D to Archived contacts? You can restore this contact from Directory."));
        m_archive->setPresented(m_model->confirmingArchive());
    }
    if (m_dietary->contactId() != m_model->contactId())
        m_dietary->setContactId(m_model->contactId());
    // A dietary record saved elsewhere is read again.
    m_dietary->setRevision(m_state->legacyDietaryRevision());
    // The dietary revision is not part of the signature: a new one reaches the dietary model above
    // and leaves the page standing. On the first call there is no body yet, so the page is built
    // whatever the signature says.
    const QString now = signature();
    if (m_body && now == m_shownSignature)
        return;
    // Stored before any building, so a sync set off by the building itself returns early when
    // nothing else has changed.
    m_shownSignature = now;
    // The same contact's record changes part by part, so the part holding the
    // operator's focus stays while what it shows is the same.
    const LegacyContact *contact = m_model->content() == LegacyContactPageModel::Content::record ? m_model->contact()
                                                                                                  : nullptr;
    // A header exists only after buildRecord(), so this also tells a record body from a loading or
    // error one. Moving from contact A to contact B fails on the id and rebuilds the whole page.
    if (m_body && m_header && contact && contact->id == m_shownContact)
        keepRecord();
    else
        rebuild();
}

// Has to cover what buildPart() draws for the same part: a value used there but missing here would
// stay stale on screen, and one listed here without being drawn would replace the part, and lose
// its focus, for nothing. The refusal is in each signature because it can alter controls in
// several parts.
QString LegacyContactDetailView::partSignature(Part part) const
{
    const LegacyContact &contact = *m_model->contact();
    // The mark changes in place; the last update shows only in the details.
    QJsonObject record = contact.toJson();
    record.remove(QStringLiteral("is_vip"));
    if (part != details)
        record.remove(QStringLiteral("updated_at"));
    QJsonObject sig;
    sig.insert(QStringLiteral("readOnly"), refusalSignature());
    switch (part) {
    case header:
        sig.insert(QStringLiteral("contact"), record);
        sig.insert(QStringLiteral("avatar"), m_model->resolvedAvatarUrl().value_or(QString()));
        break;
    case actions:
    case relationships:
        sig.insert(QStringLiteral("person"), legacyPersonIdentity(contact).toJson());
        break;
    case match:
        // With no match found only the refusal remains in the signature, so a match that appears
        // or goes away later changes it and the part is replaced.
        if (const std::optional<LegacyMemberMatch> found = legacyMemberMatch(contact, m_state->opportunityMap())) {
            sig.insert(QStringLiteral("match"), found->match.toJson());
            sig.insert(QStringLiteral("kind"), int(found->kind));
        }
        break;
    case contactAndSocial:
    case details:
        sig.insert(QStringLiteral("contact"), record);
        break;
    case history:
        sig.insert(QStringLiteral("created"), contact.createdAt.value_or(QString()));
        if (m_model->invite())
            sig.insert(QStringLiteral("invite"), m_model->invite()->toJson());
        break;
    case invitation:
        sig.insert(QStringLiteral("contact"), record);
        if (m_model->invite())
            sig.insert(QStringLiteral("invite"), m_model->invite()->toJson());
        // Packs three switches into one number: loading is 1, sending 2 and working 4. Loading and
        // working together give 5, so no two combinations look alike.
        sig.insert(QStringLiteral("flags"), int(m_model->inviteLoading()) | int(m_model->inviteSending()) << 1
                                                | int(m_model->inviteWorking()) << 2);
        sig.insert(QStringLiteral("inviteError"), m_model->inviteError().value_or(QString()));
        sig.insert(QStringLiteral("failure"), m_model->actionFailure().value_or(QString()));
        break;
    case partCount:
        break;
    }
    return QString::fromUtf8(QJsonDocument(sig).toJson(QJsonDocument::Compact));
}

// Works in two passes: it first swaps each part whose signature moved, then shows the new ones.
// Requires a body made by buildRecord(), which sync() checks through m_header; the layout cast
// below rests on that too.
void LegacyContactDetailView::keepRecord()
{
    const LegacyContact contact = *m_model->contact();
    auto *column = static_cast<QVBoxLayout *>(m_body->layout());
    QList<QPointer<QWidget>> made;
    for (int i = 0; i < partCount; ++i) {
        const auto part = Part(i);
        QString now = partSignature(part);
        if (now == m_partSignatures[i])
            continue;
        m_partSignatures[i] = std::move(now);
        QWidget *old = m_parts[i];
        // Deleted later: the click that got here may come from inside it.
        DirectoryTenantRelationships::keepSectionsOf(old);
        QWidget *fresh = buildPart(part, contact, m_body);
        // The new part takes the old one's place, so the dividers and the order stay as they were.
        // replaceWidget() hands back the old layout item, which is ours to delete; that does not
        // delete the widget in it.
        delete column->replaceWidget(old, fresh);
        old->hide();
        // Taken out of the page at once, so a search among the page's children finds only the new
        // part while the old one waits for deletion.
        old->setParent(nullptr);
        old->deleteLater();
        m_parts[i] = fresh;
        made.append(fresh);
    }
    // If the header was replaced in this pass, buildPart() has already recorded the new mark and
    // this is skipped. Otherwise the standing header is changed in place.
    if (contact.isVip != m_shownVip)
        m_header->setVIP(contact.isVip, vipToggle());
    m_shownVip = contact.isVip;
    // Shown on this turn: a record action's failure line is in a part, and a
    // frame drawn before Qt's queued show would say it went through. Only
    // once every part is in: a part's show may start a read whose change
    // syncs this record again, which must not meet this pass half done (a
    // part that pass replaced is no longer shown here).
    for (const QPointer<QWidget> &fresh : made) {
        if (fresh && std::find(m_parts.cbegin(), m_parts.cend(), fresh.data()) != m_parts.cend())
            showMadeNow(*fresh);
    }
    if (!made.isEmpty() && m_body)
        placeNow(*m_body);
}

// Replaces the whole body, whatever the model's content is, and puts the scroll position back
// afterwards.
void LegacyContactDetailView::rebuild()
{
    const int scrolled = m_scroll->verticalScrollBar()->value();
    if (m_body) {
        // Deleted later: the click that got here may come from inside it.
        DirectoryTenantRelationships::keepSectionsOf(m_body);
        // takeWidget() gives the body back to us. Left in the scroll area, it would be deleted on
        // the spot by setWidget() below.
        QWidget *old = m_scroll->takeWidget();
        old->hide();
        old->deleteLater();
    }
    // These pointed into the old body. Clearing them also makes sync() rebuild, not patch, when a
    // record follows a loading or error page.
    m_header = nullptr;
    m_parts.fill(nullptr);
    m_shownContact = QUuid();
    switch (m_model->content()) {
    case LegacyContactPageModel::Content::record:
        m_body = buildRecord();
        break;
    case LegacyContactPageModel::Content::loading:
        m_body = legacyLoadingView(nullptr);
        break;
    case LegacyContactPageModel::Content::failed: {
        QPointer<LegacyContactPageModel> model(m_model);
        m_body = new DirectoryErrorView(QStringLiteral("This contact could not be loaded."), [model] {
            if (model)
                model->readAgain();
        });
        break;
    }
    case LegacyContactPageModel::Content::notFound:
        m_body = legacyNotFoundView(nullptr);
        break;
    }
    m_body->setAutoFillBackground(false);
    m_scroll->setWidget(m_body);
    // setWidget() starts the new body at the top. The scroll bar limits the old value to its
    // current range, so a shorter page cannot end up past its end.
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

// The header may call this after the model is gone, yet it still expects a task. It then gets one
// that finishes without doing anything.
DirectoryRecordHeader::ToggleVIP LegacyContactDetailView::vipToggle() const
{
    QPointer<LegacyContactPageModel> model(m_model);
    return [model]() -> QCoro::Task<void> {
        if (!model)
            return []() -> QCoro::Task<void> { co_return; }();
        return model->toggleVip();
    };
}

QWidget *LegacyContactDetailView::buildRecord()
{
    const LegacyContact contact = *m_model->contact();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("legacyRecord"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    // Records the signature together with the widget, which gives keepRecord() its starting point.
    // Both are stored by part, so the order on the page need not follow the enum; the dividers are
    // not parts and are never swapped.
    const auto add = [&](Part part) {
        m_partSignatures[part] = partSignature(part);
        m_parts[part] = buildPart(part, contact, page);
        column->addWidget(m_parts[part]);
    };
    add(header);
    add(actions);
    add(match);
    column->addWidget(themedDivider(page));
    add(contactAndSocial);
    column->addWidget(themedDivider(page));
    add(relationships);
    add(history);
    column->addWidget(themedDivider(page));
    add(invitation);
    add(details);
    column->addStretch(1);
    m_shownContact = contact.id;
    m_shownVip = contact.isVip;
    return page;
}

// Makes one part as a child of the page. Both callers put the result straight into the layout, so
// each real part must return a widget; only partCount, which is a count and not a part, gives
// null.
QWidget *LegacyContactDetailView::buildPart(Part part, const LegacyContact &contact, QWidget *page)
{
    QPointer<LegacyContactPageModel> model(m_model);
    switch (part) {
    case header: {
        PortraitSubject subject;
        subject.imageUrl = m_model->resolvedAvatarUrl();
        subject.name = contact.displayName;
        subject.identity = QStringLiteral("legacy_") + uuidText(contact.id);
        subject.secondary = contact.artistName;
        subject.role = legacyRoleLine(contact);
        subject.city = contact.city;
        // An empty talent type counts as none, so it yields neither a chip nor a badge.
        const bool talent = contact.talentType && !contact.talentType->isEmpty();
        if (talent)
            subject.chips = {*contact.talentType};
        QList<QWidget *> badges;
        if (m_showsSourceBadge)
            badges.append(legacyBadge(QStringLiteral("LEGACY"), kc::textSecondary()));
        if (talent)
            badges.append(legacyBadge(talentTypeText(*contact.talentType).toUpper(), kc::green()));
        if (contact.archivedAt)
            badges.append(legacyBadge(QStringLiteral("ARCHIVED"), kc::amber()));
        m_header = new DirectoryRecordHeader(subject, std::nullopt, contact.city, contact.isVip, vipToggle(), badges,
                                             m_readOnly, m_images, page);
        m_header->setWriteRefusal(writeRefusalIf(m_readOnly, m_state ? m_state->appState() : nullptr));
        m_shownVip = contact.isVip;
        return m_header;
    }
    case actions: {
        auto *recordActions = new DirectoryRecordActions(contact.primaryEmail, contact.instagramHandle,
                                                         legacyPersonIdentity(contact), true, m_readOnly, page);
        recordActions->setGroupStore(m_state);
        return recordActions;
    }
    case match: {
        // The member found for the address.
        const std::optional<LegacyMemberMatch> found = legacyMemberMatch(contact, m_state->opportunityMap());
        // A widget is needed even without a match, because keepRecord() can only put a later match
        // strip in the place of an existing one.
        if (!found) {
            // Holds the place, taking no room.
            auto *none = new QWidget(page);
            none->hide();
            return none;
        }
        const QUuid memberId = found->match.memberId;
        const bool connected = found->kind == LegacyMemberMatch::Kind::connected;
        // The id and the kind are captured as values, since the match found above ends with this
        // call while the strip's button lives on. A match of the connected kind is linked; any
        // other is connected first.
        return legacyMemberMatchStrip(*found, m_images, [model, memberId, connected] {
            if (!model)
                return;
            if (connected)
                model->linkWithMember(memberId);
            else
                model->connectToMember(memberId);
        }, page);
    }
    case contactAndSocial:
        return legacyContactAndSocial(contact, m_dietary, page);
    case relationships:
        return new DirectoryTenantRelationships(*m_state, legacyPersonIdentity(contact), false, this, page);
    case history:
        return new DirectoryRelationshipHistory(
            directoryHistoryEntries({}, {}, std::nullopt, contact.createdAt, m_model->invite()), page);
    case invitation: {
        // The invitation and the record buttons.
        auto *holder = new QWidget(page);
        auto *invitationColumn = new QVBoxLayout(holder);
        invitationColumn->setContentsMargins(0, 0, 0, 0);
        invitationColumn->setSpacing(10);
        // A read-only workspace offers no invitation, edit or archive; each
        // says why.
        const std::optional<QString> refusal = writeRefusalIf(m_readOnly, m_state ? m_state->appState() : nullptr);
        if (legacyInvitePanelShown(contact, m_model->invite())) {
            QWidget *panel = legacyInvitePanel(contact, *m_model, holder);
            // Only the refusing case needs handling: when access returns, the signature changes
            // and this part is built anew with its buttons in their ordinary state.
            if (m_readOnly) {
                for (QAbstractButton *button : panel->findChildren<QAbstractButton *>())
                    setWriteControlState(*button, false, refusal);
            }
            invitationColumn->addWidget(panel);
        }
        QWidget *buttons = legacyRecordButtons(contact, *m_model, holder);
        for (QAbstractButton *button : buttons->findChildren<QAbstractButton *>()) {
            if (m_readOnly)
                setWriteControlState(*button, false, refusal);
        }
        buttons->setEnabled(!m_readOnly);
        invitationColumn->addWidget(buttons);
        if (m_model->actionFailure()) {
            QLabel *failure = themedLabel(*m_model->actionFailure(), monoFont(10), palette::entry(palette::Name::danger),
                                          holder, QStringLiteral("actionFailure"));
            failure->setWordWrap(true);
            invitationColumn->addWidget(failure);
        }
        return holder;
    }
    case details: {
        // Further details and the delete.
        auto *disclosure = static_cast<DirectoryRecordDisclosure *>(legacyAdditionalDetails(
            contact, [model] {
                // This only names the sheet on the model; sync() then opens it, and nothing is
                // deleted by this click.
                if (model)
                    model->setConfirmSheet(LegacyConfirmSheet::deleteContact);
            },
            page));
        // The delete says why it is off itself, as the record's buttons do.
        if (m_readOnly) {
            if (auto *remove = disclosure->findChild<QAbstractButton *>(QStringLiteral("deleteContact")))
                setWriteControlState(*remove, false, writeRefusalIf(true, m_state ? m_state->appState() : nullptr));
        }
        // A replaced part opens again if the operator had it open. The click comes before the
        // connection below, so replaying it does not write m_detailsExpanded.
        if (m_detailsExpanded)
            disclosure->captionButton()->click();
        connect(disclosure->captionButton(), &QPushButton::clicked, this,
                [this, disclosure] { m_detailsExpanded = disclosure->isExpanded(); });
        return disclosure;
    }
    case partCount:
        break;
    }
    return nullptr;
}

} // namespace orvo
