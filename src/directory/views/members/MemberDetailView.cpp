#include "directory/views/members/MemberDetailView.h"

#include "design/kit/WriteControl.h"
#include "workspace/WorkspaceWrites.h"

#include "directory/views/DirectoryTenantRelationships.h"

#include "design/badges/RelationshipBadge.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/layout/FlowLayout.h"
#include "design/sheet/SheetHost.h"
#include "design/surfaces/OrvoRevealBorderModifier.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "directory/views/ConnectionTierControls.h"
#include "directory/views/DirectoryConfirmationCard.h"
#include "directory/views/DirectoryRecordHeader.h"
#include "directory/views/DirectoryRecordSections.h"
#include "directory/views/DirectoryRelationshipHistory.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/DirectorySearchToolbar.h"
#include "directory/views/members/PersonRecordFormat.h"
#include "platform/json/UuidText.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// Holds the discovery refresh beside the store it belongs to.
class MemberPageServices final : public QObject
{
public:
    explicit MemberPageServices(QObject *parent)
        : QObject(parent)
    {
        setObjectName(QStringLiteral("memberPageServices"));
    }
    MemberPageDiscoveryRefresh refresh;
};

MemberPageServices *memberPageServices(DirectoryState &store, bool make)
{
    auto *found = store.findChild<MemberPageServices *>(QStringLiteral("memberPageServices"), Qt::FindDirectChildrenOnly);
    if (!found && make)
        found = new MemberPageServices(&store);
    return found;
}

DynamicColor memberFixedRed()
{
    return dynamicColor(QColor(QStringLiteral("#FF3333")), QColor(QStringLiteral("#FF3333")));
}

bool memberTextPresent(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// A filled, rounded panel that follows the theme.
class MemberRoundedPanel final : public QWidget
{
public:
    MemberRoundedPanel(DynamicColor fill, std::optional<DynamicColor> stroke, QWidget *parent)
        : QWidget(parent), m_fill(fill), m_stroke(stroke)
    {
        repaintOnThemeChange(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(m_stroke ? QPen(m_stroke->current(), 1) : Qt::NoPen);
        painter.setBrush(m_fill.current());
        painter.drawRoundedRect(box, 6, 6);
    }

private:
    DynamicColor m_fill;
    std::optional<DynamicColor> m_stroke;
};

// A chip of the dietary block: capsule on the raised surface.
class MemberChip final : public QLabel
{
public:
    MemberChip(const QString &text, QWidget *parent)
        : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
        setObjectName(QStringLiteral("dietaryChip"));
        setFont(withTracking(monoFont(10, FontWeight::Bold), 0.2));
        setContentsMargins(8, 3, 8, 3);
        setThemedLabelColor(this, kc::textPrimary());
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(kc::surfaceRaised().current());
            painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        }
        QLabel::paintEvent(event);
    }
};

// "[ DISCONNECT ]": the secondary button with its label in the fixed red.
class MemberDisconnectButton final : public DeskButtonChrome
{
public:
    MemberDisconnectButton(const QString &text, QWidget *parent)
        : DeskButtonChrome(text, redLook(), parent)
    {
    }

private:
    static Look redLook()
    {
        Look look = OrvoSecondaryButton::secondaryLook();
        look.label = memberFixedRed();
        return look;
    }
};

// Its own coroutine, so nothing it needs lives in a lambda's captures.
QCoro::Task<void> memberToggleVip(QPointer<DirectoryState> store, QString memberId, bool currentMark)
{
    if (!store)
        co_return;
    QCoro::Task<void> saving = store->setMemberVIP(std::move(memberId), currentMark);
    co_await std::move(saving);
}

QLabel *memberCaption(const QString &text, QWidget *parent, const QString &name = {})
{
    return themedLabel(text.toUpper(), withTracking(monoFont(11), 0.2), kc::textSecondary(), parent, name);
}

QWidget *memberStack(QWidget *parent, int spacing, QVBoxLayout **layout)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    *layout = column;
    return box;
}

QWidget *presenceRow(const QString &label, const MemberPresenceLines::Line &line, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(DirectoryRecordRow::text(label, line.city, row), 1);
    if (line.countryCode) {
        QLabel *flag = themedLabel(countryFlag(*line.countryCode), interFont(12), kc::textPrimary(), row,
                                   QStringLiteral("countryFlag"));
        layout->addWidget(flag);
    }
    return row;
}

// Runs a store call for the page and leaves the outcome to `done`, which
// also runs when the page has gone (the store still applies its result).
void startOnStore(DirectoryState &store, QCoro::Task<bool> task, std::function<void(bool)> done)
{
    QCoro::connect(std::move(task), &store, std::move(done));
}

QCoro::Task<bool> connectionStep(QPointer<DirectoryState> store, QString memberId,
                                 std::function<QCoro::Task<bool>(DirectoryState &, QString)> call,
                                 bool refreshDiscovery)
{
    if (!store)
        co_return false;
    QCoro::Task<bool> running = call(*store, memberId);
    const bool done = co_await std::move(running);
    if (done && refreshDiscovery && store) {
        if (MemberPageServices *services = memberPageServices(*store, false); services && services->refresh) {
            QCoro::Task<void> refreshing = services->refresh();
            co_await std::move(refreshing);
        }
    }
    co_return done;
}

} // namespace

void setMemberPageDiscoveryRefresh(DirectoryState &store, MemberPageDiscoveryRefresh refresh)
{
    memberPageServices(store, true)->refresh = std::move(refresh);
}

std::optional<QString> MemberDetailView::writeRefusal() const
{
    return writeRefusalIf(m_readOnly, m_state ? m_state->appState() : nullptr);
}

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
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    sync();
    // The load drops the record on show and answers only for the latest request.
    QCoro::Task<void> load = state.loadMemberDetail(m_memberId, false);
    QCoro::connect(std::move(load), &state, [] {});
}

MemberDetailView::~MemberDetailView() = default;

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
    for (const LegacyContact &contact : m_state->legacyContacts()) {
        if (contact.orvoMemberId && uuidText(*contact.orvoMemberId).compare(m_memberId, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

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
    sig.insert(QStringLiteral("readOnly"), m_readOnly);
    return QString::fromUtf8(QJsonDocument(sig).toJson(QJsonDocument::Compact));
}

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
    sig.insert(QStringLiteral("error"), m_state->actionError().value_or(QString()));
    sig.insert(QStringLiteral("flags"), QStringLiteral("%1%2%3%4")
                                            .arg(int(m_requesting))
                                            .arg(int(m_withdrawing))
                                            .arg(int(m_upgrading))
                                            .arg(int(m_downgrading)));
    sig.insert(QStringLiteral("readOnly"), m_readOnly);
    return QString::fromUtf8(QJsonDocument(sig).toJson(QJsonDocument::Compact));
}

void MemberDetailView::sync()
{
    if (!m_state)
        return;
    m_readOnly = m_madeReadOnly || directoryWorkspaceReadOnly(*m_state);
    m_reveal->setActive(isRevealed());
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
    m_shownSignature = now;
    m_shownActions = actions;
    m_shownVip = vip;
    rebuild();
}

void MemberDetailView::rebuildActions(const MemberDetail &detail)
{
    QWidget *old = m_actions;
    QWidget *page = old->parentWidget();
    m_request = m_withdraw = m_disconnect = m_cooldownInfo = nullptr;
    m_cooldownPanel = m_requestedBanner = nullptr;
    m_errorLine = nullptr;
    QWidget *fresh = buildActions(detail, page);
    delete page->layout()->replaceWidget(old, fresh);
    // Out of the page at once; deleted later, since the click that got here may come from inside it.
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
}

DirectoryRecordHeader::ToggleVIP MemberDetailView::vipToggle(const MemberDetail &detail) const
{
    const QString status = detail.relationshipStatus.value_or(QString());
    if (status != QStringLiteral("direct") && status != QStringLiteral("confirmed"))
        return {};
    QPointer<DirectoryState> weak(m_state);
    const QString id = detail.memberId;
    const bool mark = detail.tenantIsVip;
    return [weak, id, mark] { return memberToggleVip(weak, id, mark); };
}

void MemberDetailView::setFlag(bool MemberDetailView::*flag, bool value)
{
    this->*flag = value;
    sync();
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
        m_body = buildRecord(*shownRecord());
        break;
    case Content::loading: {
        auto *page = new QWidget(this);
        page->setObjectName(QStringLiteral("memberLoading"));
        auto *column = new QVBoxLayout(page);
        auto *spinner = new QProgressBar(page);
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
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
}

QWidget *MemberDetailView::centredNotice(const QString &symbol, const QString &title, const QString &note)
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("memberNotFound"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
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

QWidget *MemberDetailView::buildRecord(const MemberDetail &detail)
{
    const QString status = detail.relationshipStatus.value_or(QString());
    const bool direct = status == QStringLiteral("direct");
    const bool connected = direct || status == QStringLiteral("confirmed");
    const MemberPresenceLines presence = detail.presenceLines();

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("memberRecord"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Rows wrap to the column; the page never scrolls sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setThemedBackground(scroll->viewport(), kc::surfaceRaised());
    auto *page = new QWidget(scroll);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);

    // 1. Header.
    PortraitSubject subject;
    subject.imageUrl = detail.avatarUrl;
    subject.name = detail.displayName;
    subject.identity = QStringLiteral("orvo_") + detail.memberId;
    subject.secondary = detail.artistName;
    subject.role = detail.roleTitle;
    subject.city = presence.currentlyIn ? std::optional<QString>(presence.currentlyIn->city) : detail.primaryCity;
    QList<QWidget *> badges;
    if (detail.relationshipStatus) {
        auto *badge = new RelationshipBadge(*detail.relationshipStatus);
        badge->setText(badge->text().toUpper());
        badges.append(badge);
    }
    m_header = new DirectoryRecordHeader(
        subject, presence.currentlyIn ? std::optional<QString>(presence.currentlyIn->city) : std::nullopt,
        detail.primaryCity, detail.tenantIsVip, vipToggle(detail), badges, m_readOnly, m_images, page);
    m_header->setWriteRefusal(writeRefusal());
    column->addWidget(m_header);

    // 2. Record actions, 3. divider.
    EditorialIdentity person;
    person.state = QStringLiteral("available");
    person.kind = QStringLiteral("member");
    const QUuid asUuid = QUuid::fromString(m_memberId);
    if (!asUuid.isNull())
        person.memberId = asUuid;
    person.name = detail.displayName;
    person.instagram = detail.instagramHandle;
    person.city = detail.primaryCity;
    person.role = detail.roleTitle;
    person.inDirectory = true;
    auto *actions = new DirectoryRecordActions(direct ? detail.preferredEmail : std::nullopt, detail.instagramHandle,
                                               person, connected, m_readOnly, page);
    actions->setGroupStore(m_state);
    column->addWidget(actions);
    column->addWidget(themedDivider(page));

    // 4. Contact and social.
    const bool social = hasSocialLinks(detail);
    if (direct || social) {
        QVBoxLayout *block = nullptr;
        QWidget *box = memberStack(page, 8, &block);
        box->setObjectName(QStringLiteral("contactAndSocial"));
        auto *section = new DirectoryRecordSection(QStringLiteral("CONTACT & SOCIAL"), QStringLiteral("LIVE · ORVO"), box);
        block->addWidget(section);
        block->addSpacing(8);
        if (direct) {
            if (memberTextPresent(detail.preferredEmail))
                block->addWidget(new DirectoryRecordRow(
                    QStringLiteral("Email"), new DirectoryEmailText(*detail.preferredEmail, interFont(13)), box));
            if (detail.preferredAddress && detail.preferredAddress->hasDisplayText())
                block->addWidget(DirectoryRecordRow::text(QStringLiteral("Primary address"),
                                                          detail.preferredAddress->displayText(), box));
            if (!detail.hasSharedContact())
                block->addWidget(themedLabel(QStringLiteral("No contact information shared"),
                                             withTracking(monoFont(11), 0.2), kc::textMuted(), box,
                                             QStringLiteral("noContactShared")));
        }
        if (social) {
            for (const SocialRowValue &row : memberSocialRows(detail, TikTokHandleText::withAtSign))
                block->addWidget(new DirectorySocialRow(row.label, row.handle, row.destination, box));
        }
        column->addWidget(box);
    }

    // 5. Profile and location.
    {
        QVBoxLayout *block = nullptr;
        QWidget *box = memberStack(nullptr, 8, &block);
        block->addWidget(new DirectoryRecordSection(QStringLiteral("PROFILE & LOCATION"), QStringLiteral("LIVE · ORVO"), box));
        if (detail.artistName)
            block->addWidget(DirectoryRecordRow::text(QStringLiteral("Artist name"), *detail.artistName, box));
        if (detail.pronouns)
            block->addWidget(DirectoryRecordRow::text(QStringLiteral("Pronouns"), *detail.pronouns, box));
        if (detail.primaryCity)
            block->addWidget(DirectoryRecordRow::text(QStringLiteral("Primary city"), *detail.primaryCity, box));
        if (presence.currentlyIn) {
            block->addWidget(presenceRow(QStringLiteral("Currently in"), *presence.currentlyIn, box));
            if (presence.currentlyIn->endsAt)
                block->addWidget(DirectoryRecordRow::text(QStringLiteral("Until"),
                                                          presenceDateText(*presence.currentlyIn->endsAt), box));
        }
        const std::pair<QString, const std::optional<MemberPresenceLines::Line> *> stays[] = {
            {QStringLiteral("Planned stay"), &presence.plannedStay}, {QStringLiteral("Upcoming in"), &presence.upcoming}};
        for (const auto &[label, line] : stays) {
            if (!*line)
                continue;
            block->addWidget(presenceRow(label, **line, box));
            if ((*line)->startsAt && (*line)->endsAt)
                block->addWidget(DirectoryRecordRow::text(
                    QStringLiteral("Period"), presencePeriodText(*(*line)->startsAt, *(*line)->endsAt), box));
        }
        if (detail.relationshipStatus && (detail.pendingActiveUpgrade || detail.connectedSince)) {
            block->addWidget(memberCaption(QStringLiteral("Relationship"), box));
            if (detail.pendingActiveUpgrade)
                block->addWidget(themedLabel(QStringLiteral("Direct upgrade pending"), withTracking(monoFont(10), 0.2),
                                             kc::green(), box, QStringLiteral("upgradePending")));
            if (detail.connectedSince)
                block->addWidget(DirectoryRecordRow::text(QStringLiteral("Connected"),
                                                          connectedSinceText(*detail.connectedSince), box));
        }
        m_profile = new DirectoryRecordDisclosure(QStringLiteral("Profile & location"), box, page);
        m_profile->setObjectName(QStringLiteral("profileDisclosure"));
        if (m_profileExpanded)
            m_profile->captionButton()->click();
        connect(m_profile->captionButton(), &QAbstractButton::clicked, this,
                [this, disclosure = QPointer<DirectoryRecordDisclosure>(m_profile)] {
                    if (disclosure)
                        m_profileExpanded = disclosure->isExpanded();
                });
        column->addWidget(m_profile);
    }

    // 6. Dietary, 7. seating: shared with a direct connection only.
    if (direct && detail.dietaryPreferences && !detail.dietaryPreferences->labels().isEmpty()) {
        QVBoxLayout *block = nullptr;
        QWidget *box = memberStack(page, 8, &block);
        box->setObjectName(QStringLiteral("dietaryBlock"));
        block->addWidget(memberCaption(QStringLiteral("Dietary Preferences"), box));
        auto *chips = new QWidget(box);
        auto *flow = new FlowLayout(4, chips);
        for (const QString &tag : detail.dietaryPreferences->labels())
            flow->addWidget(new MemberChip(tag, chips));
        block->addWidget(chips);
        if (memberTextPresent(detail.dietaryPreferences->notes)) {
            block->addSpacing(2);
            QLabel *notes = themedLabel(*detail.dietaryPreferences->notes, withTracking(monoFont(11), 0.2),
                                        kc::textSecondary(), box, QStringLiteral("dietaryNotes"));
            notes->setWordWrap(true);
            block->addWidget(notes);
        }
        column->addWidget(box);
    }
    if (direct && memberTextPresent(detail.seatingPreference)) {
        QVBoxLayout *block = nullptr;
        QWidget *box = memberStack(page, 8, &block);
        box->setObjectName(QStringLiteral("seatingBlock"));
        block->addWidget(memberCaption(QStringLiteral("Seating Preference"), box));
        QLabel *text = themedLabel(*detail.seatingPreference, withTracking(monoFont(11), 0.2), kc::textSecondary(),
                                   box, QStringLiteral("seatingText"));
        text->setWordWrap(true);
        block->addWidget(text);
        column->addWidget(box);
    }

    // 8. The workspace's own record of a connected member.
    if (connected) {
        column->addWidget(themedDivider(page));
        if (!hasLinkedLegacyRecord()) {
            auto *create = new OrvoSecondaryButton(QStringLiteral("[ CREATE TENANT RECORD ]"), page);
            create->setObjectName(QStringLiteral("createTenantRecord"));
            setWriteControlState(*create, true, writeRefusal());
            create->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            const QString id = detail.memberId;
            connect(create, &QAbstractButton::clicked, this, [this, id] {
                if (!m_state)
                    return;
                DirectoryScreenState &screen = DirectoryScreenState::of(*m_state);
                screen.setEnrichingMemberId(id);
                screen.setShowEnrichSheet(true);
            });
            m_createRecord = create;
            column->addWidget(create);
        }
    }

    // The workspace's relationships of a connected member; a direct one's shared entries too.
    if (connected) {
        column->addWidget(themedDivider(page));
        column->addWidget(new DirectoryTenantRelationships(*m_state, person, direct, this, page));
    }

    // 9. History, 10. divider, 11. actions.
    column->addWidget(new DirectoryRelationshipHistory(
        directoryHistoryEntries(direct ? m_state->memberEventHistory() : QList<MemberEventHistory>{},
                                direct ? m_state->memberRequestHistory() : QList<MemberRequestHistory>{},
                                detail.connectedSince, std::nullopt, std::nullopt),
        page));
    column->addWidget(themedDivider(page));
    column->addWidget(buildActions(detail, page));
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

QString MemberDetailView::cooldownExplanation(const std::optional<QString> &priorStatus)
{
    const QString first = priorStatus == QStringLiteral("declined")
        ? QStringLiteral("This member declined a previous connection request.")
        : QStringLiteral("This connection was recently ended.");
    return first
        + QStringLiteral(" A cooldown period applies before a new request can be sent \u2014 this protects members "
                         "from repeated outreach.");
}

QString MemberDetailView::cooldownExplanation() const
{
    const MemberDetail *detail = shownRecord();
    return cooldownExplanation(detail ? detail->cooldownPriorStatus : std::nullopt);
}

QWidget *MemberDetailView::buildCooldownPanel(const MemberDetail &detail, const QDateTime &end, QWidget *parent)
{
    Q_UNUSED(detail);
    auto *panel = new MemberRoundedPanel(kc::surfaceRaised(), std::nullopt, parent);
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
    m_cooldownInfo = info;
    header->addWidget(info);
    header->addStretch(1);
    column->addLayout(header);
    const QString date = QLocale().toString(end.toLocalTime().date(), QStringLiteral("MMM d, yyyy"));
    QLabel *line = themedLabel(QStringLiteral("This member can be contacted again from ") + date,
                               withTracking(monoFont(11, FontWeight::Bold), 0.3), kc::textPrimary(), panel,
                               QStringLiteral("cooldownDate"));
    line->setWordWrap(true);
    column->addWidget(line);
    return panel;
}

bool MemberDetailView::isCooldownInfoShown() const
{
    return m_showCooldownInfo && m_popover && m_popover->isVisible();
}

void MemberDetailView::toggleCooldownInfo()
{
    m_showCooldownInfo = !m_showCooldownInfo;
    if (!m_showCooldownInfo) {
        if (m_popover)
            m_popover->close();
        return;
    }
    auto *popover = new QWidget(this, Qt::Popup);
    popover->setObjectName(QStringLiteral("cooldownExplanation"));
    popover->setAttribute(Qt::WA_DeleteOnClose);
    setThemedBackground(popover, kc::surface());
    auto *column = new QVBoxLayout(popover);
    column->setContentsMargins(16, 16, 16, 16);
    QLabel *text = themedLabel(cooldownExplanation(), interFont(12), kc::textSecondary(), popover,
                               QStringLiteral("explanation"));
    text->setWordWrap(true);
    text->setFixedWidth(260);
    column->addWidget(text);
    connect(popover, &QObject::destroyed, this, [this] { m_showCooldownInfo = false; });
    if (m_cooldownInfo) {
        const QPoint below = m_cooldownInfo->mapToGlobal(QPoint(m_cooldownInfo->width() / 2, m_cooldownInfo->height()));
        popover->adjustSize();
        popover->move(below.x() - popover->width() / 2, below.y() + 4);
    }
    m_popover = popover;
    popover->show();
}

QWidget *MemberDetailView::buildActions(const MemberDetail &detail, QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QWidget *section = memberStack(parent, 8, &column);
    section->setObjectName(QStringLiteral("memberActions"));
    m_actions = section;
    column->addWidget(memberCaption(QStringLiteral("Actions"), section, QStringLiteral("actionsCaption")), 0,
                      Qt::AlignHCenter);
    const bool busy = m_state->actionInProgress();
    const QString status = detail.relationshipStatus.value_or(QString());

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
        auto *banner = new MemberRoundedPanel(kc::amber().atOpacity(0.1), kc::amber().atOpacity(0.25), section);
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
        auto *withdraw = m_withdrawing
            ? wideButton(QStringLiteral("withdrawRequest"), QString(), QStringLiteral("WITHDRAWING..."))
            : wideButton(QStringLiteral("withdrawRequest"), QStringLiteral("arrow.uturn.backward"),
                         QStringLiteral("Withdraw Request"));
        setWriteControlState(*withdraw, !m_withdrawing && !busy, writeRefusal());
        connect(withdraw, &QAbstractButton::clicked, this, &MemberDetailView::withdrawRequest);
        m_withdraw = withdraw;
        column->addWidget(withdraw);
    } else if (!detail.relationshipStatus) {
        auto *request = m_requesting
            ? wideButton(QStringLiteral("requestConnection"), QString(), QStringLiteral("SENDING REQUEST..."))
            : wideButton(QStringLiteral("requestConnection"), QStringLiteral("person.badge.plus"),
                         QStringLiteral("Request Connection"));
        setWriteControlState(*request, !m_requesting && !busy, writeRefusal());
        connect(request, &QAbstractButton::clicked, this, &MemberDetailView::requestConnection);
        m_request = request;
        column->addWidget(request);
    }
    if (status == QStringLiteral("confirmed")) {
        auto *upgradeControl = new RequestDirectUpgradeControl(detail.pendingActiveUpgrade, m_upgrading, busy || m_readOnly,
                                                               [this] { requestUpgrade(); }, section);
        if (const std::optional<QString> refusal = writeRefusal())
            upgradeControl->setToolTip(*refusal);
        column->addWidget(upgradeControl);
    }
    if (status == QStringLiteral("direct")) {
        auto *downgradeControl = new DowngradeToConfirmedControl(m_downgrading, busy || m_readOnly, [this] { downgrade(); }, section);
        downgradeControl->setToolTip(writeRefusal().value_or(QString()));
        column->addWidget(downgradeControl);
    }
    if (status == QStringLiteral("confirmed") || status == QStringLiteral("direct")) {
        auto *disconnect = new MemberDisconnectButton(QStringLiteral("[ DISCONNECT ]"), section);
        disconnect->setObjectName(QStringLiteral("disconnect"));
        disconnect->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setWriteControlState(*disconnect, true, writeRefusal());
        connect(disconnect, &QAbstractButton::clicked, this, &MemberDetailView::presentDisconnect);
        m_disconnect = disconnect;
        column->addWidget(disconnect);
    }
    if (m_state->actionError()) {
        m_errorLine = themedLabel(*m_state->actionError(), withTracking(monoFont(11), 0.2), memberFixedRed(), section,
                                  QStringLiteral("actionError"));
        m_errorLine->setWordWrap(true);
        column->addWidget(m_errorLine);
    }
    return section;
}

void MemberDetailView::runFlagged(bool MemberDetailView::*flag,
                                  std::function<QCoro::Task<bool>(DirectoryState &, QString)> call,
                                  bool refreshDiscovery)
{
    const MemberDetail *detail = shownRecord();
    if (!m_state || !detail || this->*flag)
        return;
    const QString id = detail->memberId;
    setFlag(flag, true);
    QPointer<MemberDetailView> self(this);
    startOnStore(*m_state, connectionStep(m_state, id, std::move(call), refreshDiscovery), [self, flag](bool) {
        if (self)
            self->setFlag(flag, false);
    });
}

void MemberDetailView::requestConnection()
{
    runFlagged(&MemberDetailView::m_requesting,
               [](DirectoryState &store, QString id) { return store.requestConnection(std::move(id)); }, true);
}

void MemberDetailView::withdrawRequest()
{
    runFlagged(&MemberDetailView::m_withdrawing,
               [](DirectoryState &store, QString id) { return store.withdrawConnectionRequest(std::move(id)); }, true);
}

void MemberDetailView::requestUpgrade()
{
    runFlagged(&MemberDetailView::m_upgrading,
               [](DirectoryState &store, QString id) { return store.requestDirectUpgrade(std::move(id)); }, false);
}

void MemberDetailView::downgrade()
{
    runFlagged(&MemberDetailView::m_downgrading,
               [](DirectoryState &store, QString id) { return store.downgradeToConfirmed(std::move(id)); }, false);
}

void MemberDetailView::presentDisconnect()
{
    m_disconnectSheet->setRequested(true);
}

void MemberDetailView::confirmDisconnect()
{
    m_disconnectSheet->setRequested(false);
    if (!m_state)
        return;
    startOnStore(*m_state, m_state->disconnectMember(m_memberId), [](bool) {});
}

QWidget *MemberDetailView::buildDisconnectConfirmation(QWidget *parent)
{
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
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), sheet);
    connect(escape, &QShortcut::activated, this, [this] { m_disconnectSheet->setRequested(false); });
    return sheet;
}

} // namespace orvo
