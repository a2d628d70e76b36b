#include "directory/views/legacy/LegacyContactDetailView.h"

#include "directory/views/DirectoryRecordPages.h"
#include "workspace/WorkspaceWrites.h"

#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "directory/DirectoryState.h"
#include "directory/LegacyContactsService.h"
#include "directory/contactform/LegacyContactDietaryModel.h"
#include "directory/views/DirectoryRecordHeader.h"
#include "directory/views/DirectoryRecordSections.h"
#include "directory/views/DirectoryRelationshipHistory.h"
#include "directory/views/DirectoryTenantRelationships.h"
#include "directory/views/legacy/LegacyContactPageModel.h"
#include "directory/views/legacy/LegacyContactSections.h"
#include "platform/json/UuidText.h"

#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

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
            if (!m_model->confirmSheet())
                return nullptr;
            dialog.setWindowTitle(QStringLiteral("Confirm"));
            return legacyConfirmationSheet(*m_model, *m_model->confirmSheet(), &dialog);
        },
        [this] { m_model->setConfirmSheet(std::nullopt); });
    m_archive = new OrvoWindowConfirmation(this, QStringLiteral("Archive contact?"), QString(), QStringLiteral("Archive"),
                                           QStringLiteral("Cancel"), true);
    connect(m_archive, &OrvoWindowConfirmation::confirmed, this, [this] {
        m_model->setConfirmingArchive(false);
        m_model->archive();
    });
    for (auto signal : {&OrvoWindowConfirmation::cancelled, &OrvoWindowConfirmation::dismissed})
        connect(m_archive, signal, this, [this] { m_model->setConfirmingArchive(false); });
    connect(m_model, &LegacyContactPageModel::changed, this, &LegacyContactDetailView::sync);
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    sync();
}

LegacyContactDetailView::~LegacyContactDetailView()
{
    m_model->disconnect(this);
}

QString LegacyContactDetailView::signature() const
{
    QJsonObject sig;
    sig.insert(QStringLiteral("content"), int(m_model->content()));
    if (const LegacyContact *contact = m_model->contact())
        sig.insert(QStringLiteral("contact"), contact->toJson());
    sig.insert(QStringLiteral("avatar"), m_model->resolvedAvatarUrl().value_or(QString()));
    if (m_model->invite())
        sig.insert(QStringLiteral("invite"), m_model->invite()->toJson());
    sig.insert(QStringLiteral("flags"), int(m_model->inviteLoading()) | int(m_model->inviteSending()) << 1
                                            | int(m_model->inviteWorking()) << 2);
    sig.insert(QStringLiteral("inviteError"), m_model->inviteError().value_or(QString()));
    sig.insert(QStringLiteral("failure"), m_model->actionFailure().value_or(QString()));
    if (const LegacyContact *contact = m_model->contact()) {
        if (const std::optional<LegacyMemberMatch> match = legacyMemberMatch(*contact, m_state->opportunityMap()))
            sig.insert(QStringLiteral("match"), match->match.toJson());
    }
    sig.insert(QStringLiteral("readOnly"), m_readOnly);
    return QString::fromUtf8(QJsonDocument(sig).toJson(QJsonDocument::Compact));
}

void LegacyContactDetailView::sync()
{
    if (!m_state)
        return;
    m_readOnly = m_madeReadOnly || directoryWorkspaceReadOnly(*m_state);
    // The sheet named by the page (another one replaces it), and the archive alert.
    if (m_model->confirmSheet() != m_shownSheet) {
        m_sheet->setRequested(false);
        m_shownSheet = m_model->confirmSheet();
        m_sheet->setRequested(m_shownSheet.has_value());
    }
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
    const QString now = signature();
    if (m_body && now == m_shownSignature)
        return;
    m_shownSignature = now;
    rebuild();
}

void LegacyContactDetailView::rebuild()
{
    const int scrolled = m_scroll->verticalScrollBar()->value();
    if (m_body) {
        // Deleted later: the click that got here may come from inside it.
        DirectoryTenantRelationships::keepSectionsOf(m_body);
        QWidget *old = m_scroll->takeWidget();
        old->hide();
        old->deleteLater();
    }
    switch (m_model->content()) {
    case LegacyContactPageModel::Content::record:
        m_body = buildRecord();
        break;
    case LegacyContactPageModel::Content::loading:
        m_body = legacyLoadingView(nullptr);
        break;
    case LegacyContactPageModel::Content::notFound:
        m_body = legacyNotFoundView(nullptr);
        break;
    }
    m_body->setAutoFillBackground(false);
    m_scroll->setWidget(m_body);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget *LegacyContactDetailView::buildRecord()
{
    const LegacyContact contact = *m_model->contact();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("legacyRecord"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);

    // 1. Header.
    PortraitSubject subject;
    subject.imageUrl = m_model->resolvedAvatarUrl();
    subject.name = contact.displayName;
    subject.identity = QStringLiteral("legacy_") + uuidText(contact.id);
    subject.secondary = contact.artistName;
    subject.role = legacyRoleLine(contact);
    subject.city = contact.city;
    const bool talent = contact.talentType && !contact.talentType->isEmpty();
    if (talent)
        subject.chips = {*contact.talentType};
    QList<QWidget *> badges;
    if (m_showsSourceBadge)
        badges.append(legacyBadge(QStringLiteral("LEGACY"), kc::textSecondary()));
    if (talent)
        badges.append(legacyBadge(contact.talentType->toUpper(), kc::green()));
    if (contact.archivedAt)
        badges.append(legacyBadge(QStringLiteral("ARCHIVED"), kc::amber()));
    QPointer<LegacyContactPageModel> model(m_model);
    DirectoryRecordHeader::ToggleVIP toggle = [model]() -> QCoro::Task<void> {
        if (!model)
            return []() -> QCoro::Task<void> { co_return; }();
        return model->toggleVip();
    };
    column->addWidget(new DirectoryRecordHeader(subject, std::nullopt, contact.city, contact.isVip, toggle, badges,
                                                m_readOnly, m_images, page));

    // 2. Record actions.
    auto *actions = new DirectoryRecordActions(contact.primaryEmail, contact.instagramHandle, legacyPersonIdentity(contact),
                                               true, m_readOnly, page);
    actions->setGroupStore(m_state);
    column->addWidget(actions);

    // 3. The member found for the address.
    if (const std::optional<LegacyMemberMatch> match = legacyMemberMatch(contact, m_state->opportunityMap())) {
        const QUuid memberId = match->match.memberId;
        const bool connected = match->kind == LegacyMemberMatch::Kind::connected;
        column->addWidget(legacyMemberMatchStrip(*match, m_images, [model, memberId, connected] {
            if (!model)
                return;
            if (connected)
                model->linkWithMember(memberId);
            else
                model->connectToMember(memberId);
        }, page));
    }
    column->addWidget(themedDivider(page));

    // 5. Contact and social.
    column->addWidget(legacyContactAndSocial(contact, m_dietary, page));
    column->addWidget(themedDivider(page));

    // 7. Workspace relationships.
    column->addWidget(new DirectoryTenantRelationships(*m_state, legacyPersonIdentity(contact), false, this, page));

    // 8. History.
    column->addWidget(new DirectoryRelationshipHistory(
        directoryHistoryEntries({}, {}, std::nullopt, contact.createdAt, m_model->invite()), page));
    column->addWidget(themedDivider(page));

    // 10. Invitation and record buttons.
    auto *invitation = new QVBoxLayout;
    invitation->setSpacing(10);
    // A read-only workspace offers no invitation, edit or archive; the
    // shell's banner says why.
    if (legacyInvitePanelShown(contact, m_model->invite())) {
        QWidget *panel = legacyInvitePanel(contact, *m_model, page);
        if (m_readOnly) {
            for (QAbstractButton *button : panel->findChildren<QAbstractButton *>())
                button->setEnabled(false);
        }
        invitation->addWidget(panel);
    }
    QWidget *buttons = legacyRecordButtons(contact, *m_model, page);
    buttons->setEnabled(!m_readOnly);
    invitation->addWidget(buttons);
    if (m_model->actionFailure()) {
        QLabel *failure = themedLabel(*m_model->actionFailure(), monoFont(10), palette::entry(palette::Name::danger),
                                      page, QStringLiteral("actionFailure"));
        failure->setWordWrap(true);
        invitation->addWidget(failure);
    }
    column->addLayout(invitation);

    // 11. Further details and the delete.
    auto *details = static_cast<DirectoryRecordDisclosure *>(legacyAdditionalDetails(
        contact, [model] {
            if (model)
                model->setConfirmSheet(LegacyConfirmSheet::deleteContact);
        },
        page));
    if (m_detailsExpanded)
        details->captionButton()->click();
    connect(details->captionButton(), &QPushButton::clicked, this,
            [this, details] { m_detailsExpanded = details->isExpanded(); });
    column->addWidget(details);
    column->addStretch(1);
    return page;
}

} // namespace orvo
