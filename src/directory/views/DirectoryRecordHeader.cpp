#include "directory/views/DirectoryRecordHeader.h"

#include "design/access/ConsoleKeys.h"
#include "directory/PersonRoleText.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/layout/FlowLayout.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/DirectorySearchToolbar.h"
#include "editorial/InstagramHandle.h"
#include "workspace/WorkspaceWrites.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

DirectoryRecordHeader::DirectoryRecordHeader(PortraitSubject subject, std::optional<QString> currentCity,
                                             std::optional<QString> homeCity, bool isVIP, ToggleVIP toggleVIP,
                                             QList<QWidget *> badges, bool readOnly, TovelImageCache *cache,
                                             QWidget *parent)
    : QWidget(parent)
    , m_toggleVIP(std::move(toggleVIP))
    , m_readOnly(readOnly)
{
    setObjectName(QStringLiteral("recordHeader"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    m_portrait = new PortraitAvatarButton(subject, 56, cache, this);
    row->addWidget(m_portrait, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    // One line each, cut with "…" to the room beside the portrait and the
    // VIP star: a long name, role or city never widens the page past its pane.
    m_name = new ElidedLabel(subject.name.toUpper(), withTracking(interFont(18, FontWeight::Bold), -0.3, subject.name),
                             kc::textPrimary(), Qt::ElideRight, this, QStringLiteral("name"));
    texts->addWidget(m_name);
    if (subject.role && !subject.role->isEmpty()) {
        m_role = new ElidedLabel(personRoleText(*subject.role), interFont(13), kc::textSecondary(), Qt::ElideRight, this,
                                 QStringLiteral("role"));
        texts->addWidget(m_role);
    }
    if (currentCity && !currentCity->isEmpty()) {
        m_place = new ElidedLabel(QStringLiteral("\u25CF Currently in ") + *currentCity, monoFont(10), kc::green(),
                                  Qt::ElideRight, this, QStringLiteral("place"));
        m_place->setAccessibleName(QStringLiteral("Currently in ") + *currentCity);
    } else if (homeCity && !homeCity->isEmpty()) {
        m_place = new ElidedLabel(QStringLiteral("Based in ") + *homeCity, monoFont(10), kc::textSecondary(), Qt::ElideRight,
                                  this, QStringLiteral("place"));
    }
    if (m_place)
        texts->addWidget(m_place);
    if (!badges.isEmpty()) {
        auto *badgeBox = new QWidget(this);
        badgeBox->setObjectName(QStringLiteral("badges"));
        auto *flow = new FlowLayout(4, badgeBox);
        for (QWidget *badge : badges) {
            badge->setParent(badgeBox);
            flow->addWidget(badge);
        }
        texts->addWidget(badgeBox);
    }
    row->addLayout(texts, 1);

    m_vip = new QPushButton(this);
    m_vip->setObjectName(QStringLiteral("vip"));
    takeKeysFromTabOnly(*m_vip);
    m_vip->setFixedSize(32, 32);
    m_vip->setIconSize(QSize(14, 14));
    m_vip->setAccessibleName(QStringLiteral("VIP"));
    showVIP(isVIP);
    m_vip->setEnabled(m_toggleVIP && !m_readOnly);
    connect(m_vip, &QPushButton::clicked, this, &DirectoryRecordHeader::toggle);
    row->addWidget(m_vip, 0, Qt::AlignTop);
}

void DirectoryRecordHeader::showVIP(bool isVIP)
{
    m_vip->setIcon(tintedSymbolIcon(isVIP ? QStringLiteral("star.fill") : QStringLiteral("star"),
                                    isVIP ? kc::fixedAmber() : kc::textSecondary()));
    m_vip->setAccessibleDescription(isVIP ? QStringLiteral("On") : QStringLiteral("Off"));
    m_vip->setToolTip(m_readOnly && m_refusal ? *m_refusal : isVIP ? QStringLiteral("Remove VIP") : QStringLiteral("Mark as VIP"));
    m_shownVIP = isVIP;
}

void DirectoryRecordHeader::setWriteRefusal(std::optional<QString> refusal)
{
    m_refusal = std::move(refusal);
    showVIP(m_shownVIP);
}

void DirectoryRecordHeader::setVIP(bool isVIP, ToggleVIP toggleVIP)
{
    m_toggleVIP = std::move(toggleVIP);
    showVIP(isVIP);
    m_vip->setEnabled(m_toggleVIP && !m_readOnly && !m_updating);
}

void DirectoryRecordHeader::toggle()
{
    if (!m_toggleVIP || m_updating || m_readOnly)
        return;
    m_updating = true;
    m_vip->setEnabled(false);
    QPointer<DirectoryRecordHeader> self(this);
    auto run = [](QPointer<DirectoryRecordHeader> header, ToggleVIP op) -> QCoro::Task<void> {
        try {
            QCoro::Task<void> running = op();
            co_await std::move(running);
        } catch (...) {
            // The page's operation reports its own failure.
        }
        if (!header)
            co_return;
        header->m_updating = false;
        header->m_vip->setEnabled(!header->m_readOnly);
    };
    QCoro::connect(run(self, m_toggleVIP), this, [] {});
}

std::optional<QUrl> instagramProfileURL(const std::optional<QString> &stored)
{
    const std::optional<QString> handle = normalizeInstagramHandle(stored);
    if (!handle)
        return std::nullopt;
    return QUrl(QStringLiteral("https://www.instagram.com/") + *handle + QLatin1Char('/'));
}

void DirectoryContactActions::setActionLabel(QPushButton *button, const QString &title, const QString &symbol)
{
    button->setText(title.toUpper());
    button->setIcon(tintedSymbolIcon(symbol, kc::textPrimary()));
}

QPushButton *DirectoryContactActions::makeActionButton(const QString &title, const QString &symbol, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(title.toLower());
    button->setFont(withTracking(monoFont(10, FontWeight::Medium), 0.4));
    button->setIconSize(QSize(9, 9));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(28);
    setActionLabel(button, title, symbol);
    setThemedInk(button, kc::textPrimary());
    return button;
}

DirectoryContactActions::DirectoryContactActions(std::optional<QString> email, std::optional<QString> instagram,
                                                 QList<QWidget *> extra, QWidget *parent)
    : QWidget(parent)
    , m_address(std::move(email))
    , m_mail(m_address ? directoryMailtoURL(*m_address) : std::nullopt)
    , m_instagram(instagramProfileURL(instagram))
{
    setObjectName(QStringLiteral("contactActions"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_email = makeActionButton(QStringLiteral("Email"), QStringLiteral("envelope"), this);
    m_email->setEnabled(m_mail.has_value());
    connect(m_email, &QPushButton::clicked, this, [this] {
        if (m_mail)
            openDirectoryLink(*m_mail);
    });
    m_copy = makeActionButton(QStringLiteral("Copy"), QStringLiteral("doc.on.doc"), this);
    m_copy->setToolTip(QStringLiteral("Copy email address"));
    m_copy->setEnabled(m_mail.has_value());
    connect(m_copy, &QPushButton::clicked, this, &DirectoryContactActions::copy);
    m_ig = makeActionButton(QStringLiteral("IG"), QStringLiteral("arrow.up.right"), this);
    m_ig->setAccessibleName(QStringLiteral("Open Instagram profile"));
    m_ig->setEnabled(m_instagram.has_value());
    connect(m_ig, &QPushButton::clicked, this, [this] {
        if (m_instagram)
            openDirectoryLink(*m_instagram);
    });
    row->addWidget(m_email, 1);
    row->addWidget(m_copy, 1);
    row->addWidget(m_ig, 1);
    for (QWidget *widget : extra) {
        widget->setParent(this);
        row->addWidget(widget, 1);
    }
}

void DirectoryContactActions::copy()
{
    if (!m_address)
        return;
    QClipboard *clipboard = QApplication::clipboard();
    if (!clipboard)
        return;
    // The address exactly as stored, as plain text.
    auto *data = new QMimeData;
    data->setText(*m_address);
    clipboard->setMimeData(data);
    if (clipboard->text() != *m_address)
        return;
    const int count = ++m_copyCount;
    setActionLabel(m_copy, QStringLiteral("Copied"), QStringLiteral("checkmark"));
    // Each copy restarts the 1.4 seconds; an older timer finds a newer count.
    QTimer::singleShot(m_acknowledgeMs, this, [this, count] {
        if (m_copyCount != count)
            return;
        m_copyCount = 0;
        setActionLabel(m_copy, QStringLiteral("Copy"), QStringLiteral("doc.on.doc"));
    });
}

DirectoryRecordActions::DirectoryRecordActions(std::optional<QString> email, std::optional<QString> instagram,
                                               EditorialIdentity person, bool canGroup, bool readOnly, QWidget *parent)
    : QWidget(parent)
    , m_person(std::move(person))
{
    setObjectName(QStringLiteral("recordActions"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_group = DirectoryContactActions::makeActionButton(QStringLiteral("Group"), QStringLiteral("plus"), nullptr);
    m_group->setAccessibleName(QStringLiteral("Add to group"));
    m_canGroup = canGroup;
    m_readOnly = readOnly;
    m_group->setEnabled(false);
    m_actions = new DirectoryContactActions(std::move(email), std::move(instagram), {m_group}, this);
    layout->addWidget(m_actions);
    connect(m_group, &QPushButton::clicked, this, [this] {
        if (m_store)
            DirectoryScreenState::of(*m_store).setGroupingPerson(DirectoryScreenState::GroupingPerson{m_person, m_readOnly});
    });
}

void DirectoryRecordActions::setGroupStore(DirectoryState *store)
{
    m_store = store;
    setWriteControlState(*m_group, m_store && m_canGroup, writeRefusalIf(m_readOnly, m_store ? m_store->appState() : nullptr));
}

} // namespace orvo
