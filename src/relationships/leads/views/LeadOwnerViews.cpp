/*
 * Builds two small widgets: an owner's portrait and a button that copies an address. The portrait
 * picks its form once, in the constructor: with a name it holds an avatar, without one a label
 * with a symbol, and later pictures go to the avatar alone. The button has two states: a click
 * writes the clipboard, the text read back decides the state, and a single-shot timer returns it
 * to COPY.
 */
#include "relationships/leads/views/LeadOwnerViews.h"

#include "design/icons/OrvoSymbols.h"
#include "design/images/PortraitViews.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/plate/AvatarView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace orvo {

LeadOwner::LeadOwner(std::optional<QUuid> id, std::optional<QString> name, int size, QWidget *parent)
    : QWidget(parent)
    , m_id(std::move(id))
{
    setObjectName(QStringLiteral("leadOwnerPortrait"));
    setFixedSize(size, size);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (name) {
        m_avatar = new AvatarView(std::nullopt, *name, size, this);
        // An owner with a name but no id keeps the avatar without setting an identity.
        if (m_id)
            m_avatar->setIdentity(m_id->toString(QUuid::WithoutBraces));
        layout->addWidget(m_avatar);
        setToolTip(plainToolTip(*name));
        setAccessibleName(*name);
        return;
    }
    auto *placeholder = new QLabel(this);
    placeholder->setAlignment(Qt::AlignCenter);
    setTintedSymbol(placeholder, QStringLiteral("person"), size * 3 / 4, kit_colors::textSecondary());
    layout->addWidget(placeholder);
    setAccessibleName(QStringLiteral("Owner unavailable"));
}

void LeadOwner::setImage(const std::optional<QString> &url, TovelImageCache *cache)
{
    if (!m_avatar)
        return;
    const bool secure = url && QUrl(*url).scheme() == QLatin1String("https") && !QUrl(*url).host().isEmpty();
    // A refused or missing address is passed on as nullopt, so it replaces an earlier one instead
    // of leaving it in place.
    m_avatar->setUrl(secure ? url : std::nullopt);
    if (secure)
        loadCachedAvatar(m_avatar, cache);
}

LeadCopyButton::LeadCopyButton(std::optional<QString> email, QWidget *parent)
    : QPushButton(QStringLiteral("COPY"), parent)
    , m_email(std::move(email))
    , m_reset(new QTimer(this))
{
    setObjectName(QStringLiteral("leadCopy"));
    setEnabled(m_email && !m_email->isEmpty());
    m_reset->setSingleShot(true);
    m_reset->setTimerType(Qt::PreciseTimer);
    m_reset->setInterval(kCopiedMilliseconds);
    connect(m_reset, &QTimer::timeout, this, &LeadCopyButton::resetCopied);
    connect(this, &QPushButton::clicked, this, &LeadCopyButton::copy);
}

void LeadCopyButton::copy()
{
    if (!m_email || m_email->isEmpty())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        setCopied(false);
        return;
    }
    clipboard->clear();
    clipboard->setText(*m_email);
    // Reading the text back makes a write that did not take show COPY.
    setCopied(clipboard->text() == *m_email);
}

void LeadCopyButton::resetCopied()
{
    m_reset->stop();
    setCopied(false);
}

// A failed copy during the confirmation drops it at once and stops the timer.
void LeadCopyButton::setCopied(bool copied)
{
    const bool was = m_copied;
    m_copied = copied;
    setText(copied ? QStringLiteral("COPIED") : QStringLiteral("COPY"));
    // The wait starts when the confirmation turns on, not on every copy.
    if (copied && !was)
        m_reset->start();
    else if (!copied)
        m_reset->stop();
}

} // namespace orvo
