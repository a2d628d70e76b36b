/*
 * Shows a person's picture as a round button and opens a larger card of it. Button and card both
 * take the picture from the image cache's memory when it is held there, and otherwise start a
 * coroutine that fills it in later. The button decides at construction whether there is anything
 * to open; if so, a click asks its SheetHost for a dialog holding a PortraitPreviewSheet, which
 * closes through the callback it was given.
 */
#include "design/surfaces/FocusRing.h"
#include "design/sheet/PortraitViews.h"

#include "design/plate/Initials.h"

#include "cache/images/ImageCacheKeys.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/TovelImageCache.h"
#include "design/kit/KitColors.h"
#include "design/plate/AvatarView.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace orvo {

namespace kc = kit_colors;

namespace {

constexpr qreal kPortraitCardWidth = 420;

// The arguments are copies kept in the coroutine's frame, so they stay valid while the load is
// suspended. The avatar may be deleted in that time; its QPointer then reads null and the result
// is dropped.
QCoro::Task<void> portraitAvatarLoadBody(QPointer<AvatarView> avatar, QPointer<TovelImageCache> cache,
                                 std::optional<QString> url, std::optional<QString> identity)
{
    QImage image;
    try {
        QCoro::Task<QImage> loading = cache->image(url, identity);
        image = co_await std::move(loading);
    } catch (...) {
        co_return; // no picture: the initials stay
    }
    // A newer address or identity has its own load: this answer is stale.
    if (!avatar || avatar->url() != url || avatar->identity() != identity)
        co_return;
    avatar->setImage(image);
}

} // namespace

void loadCachedAvatar(AvatarView *avatar, TovelImageCache *cache)
{
    if (!avatar || !cache)
        return;
    // A picture already in memory is set at once, without starting a coroutine.
    const QImage held = cache->memoryImage(avatar->url(), avatar->identity());
    if (!held.isNull()) {
        avatar->setImage(held);
        return;
    }
    // The address and identity are taken as they are now, so the coroutine can tell on its return
    // whether the avatar has since been given others.
    QCoro::connect(portraitAvatarLoadBody(avatar, cache, avatar->url(), avatar->identity()), avatar, [] {});
}

QString portraitPreviewInitials(const QString &name)
{
    return leadingInitials(name, 2);
}

bool portraitCanPreview(const PortraitSubject &subject, TovelImageCache *cache)
{
    // A cached picture is enough by itself, even when the address would not pass the check at the
    // end. Without a cache, only the address decides.
    if (cache) {
        if (!cache->memoryImage(subject.imageUrl, subject.identity).isNull())
            return true;
        if (cache->diskFile(imageCacheKeys(subject.imageUrl, subject.identity)))
            return true;
    }
    // Nothing is fetched here, so true means there is an address to try, not that a picture will
    // come.
    return httpURLOrNil(subject.imageUrl).has_value();
}

PortraitPreviewSheet::PortraitPreviewSheet(PortraitSubject subject, TovelImageCache *cache,
                                           std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent)
    , m_subject(std::move(subject))
    , m_dismiss(std::move(dismiss))
{
    setObjectName(QStringLiteral("portraitPreview"));
    // The card is 420 × 525 points with 16 points round it, which makes the sheet 452 × 557.
    // paintEvent() uses the same numbers, so they have to change together.
    setFixedSize(int(kPortraitCardWidth) + 32, int(kPortraitCardWidth * 1.25) + 32);
    setFocusPolicy(Qt::StrongFocus);
    repaintOnThemeChange(this);
    auto *close = new QPushButton(this);
    close->setObjectName(QStringLiteral("closePhoto"));
    // The same white is given twice because the disc behind the icon is dark in either theme.
    close->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), DynamicColor{QColor(255, 255, 255, 230), QColor(255, 255, 255, 230)}));
    close->setFixedSize(24, 24);
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close photo"));
    // Flat: the sheet paints the dark disc under it, over the photo.
    close->setFlat(true);
    // Puts the button 8 points in from the card's top right corner, at x = 404, y = 24.
    // paintEvent() takes the disc's place from the button's geometry, so the two move together.
    close->move(16 + int(kPortraitCardWidth) - 8 - 24, 16 + 8);
    connect(close, &QPushButton::clicked, this, [this] {
        if (m_dismiss)
            m_dismiss();
    });
    m_close = close;
    if (cache) {
        m_image = cache->memoryImage(m_subject.imageUrl, m_subject.identity);
        if (m_image.isNull()) {
            QPointer<PortraitPreviewSheet> self(this);
            // The lambda captures nothing on purpose: it is gone when the constructor ends, while
            // the coroutine may still be suspended. What the coroutine needs is passed as
            // parameters, which are copied into its frame.
            auto load = [](QPointer<PortraitPreviewSheet> sheet, QPointer<TovelImageCache> images,
                           PortraitSubject who) -> QCoro::Task<void> {
                QCoro::Task<QImage> loading = images->image(who.imageUrl, who.identity);
                const QImage image = co_await std::move(loading);
                // The sheet may have been closed and deleted during the load.
                if (sheet) {
                    sheet->m_image = image;
                    sheet->update();
                }
            };
            QCoro::connect(load(self, cache, m_subject), this, [] {});
        }
    }
}

QStringList PortraitPreviewSheet::captionLines() const
{
    // The name is the first line in all cases, even when empty; paintEvent() relies on index 0
    // being the title.
    QStringList lines{m_subject.name.toUpper()};
    // A second name equal to the first is left out, so the caption does not show it twice.
    if (m_subject.secondary && !m_subject.secondary->isEmpty() && *m_subject.secondary != m_subject.name)
        lines.append(*m_subject.secondary);
    if (m_subject.role && !m_subject.role->isEmpty())
        lines.append(m_subject.role->toUpper());
    QStringList tags;
    if (m_subject.city && !m_subject.city->isEmpty())
        tags.append(m_subject.city->toUpper());
    // At most three chips follow the city on one line: city Rome with chips a, b, c and d gives
    // "ROME A B C".
    for (const QString &chip : m_subject.chips.mid(0, 3))
        tags.append(chip.toUpper());
    if (!tags.isEmpty())
        lines.append(tags.join(QLatin1Char(' ')));
    return lines;
}

void PortraitPreviewSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), kc::ground().current());
    const QRectF card(16, 16, kPortraitCardWidth, kPortraitCardWidth * 1.25);
    const QPainterPath shape = continuousRoundedRect(card, 11);
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(card, kc::surfaceRaised().current());
    if (!m_image.isNull()) {
        // Scales the picture to cover the card and lets the clip cut the excess. A square picture
        // becomes 525 × 525 on the 420 × 525 card, losing 52.5 points at the left and right.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(card.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(card.center().x() - scaled.width() / 2, card.center().y() - scaled.height() / 2,
                                 scaled.width(), scaled.height()),
                          m_image);
    } else {
        QLinearGradient placeholder(card.topLeft(), card.bottomRight());
        placeholder.setColorAt(0, kc::fill().current());
        placeholder.setColorAt(1, kc::ground().current());
        painter.fillRect(card, placeholder);
        painter.setFont(withTracking(interFont(0.3 * kPortraitCardWidth, FontWeight::Black), -1));
        painter.setPen(kc::textSecondary().atOpacity(0.35).current());
        painter.drawText(card, Qt::AlignCenter, portraitPreviewInitials(m_subject.name));
    }
    // Clear over the top third, then darkening towards the bottom, so the white caption stays
    // readable on a bright photo.
    QLinearGradient scrim(card.topLeft(), card.bottomLeft());
    scrim.setColorAt(0, Qt::transparent);
    scrim.setColorAt(1.0 / 3, Qt::transparent);
    scrim.setColorAt(2.0 / 3, QColor(0, 0, 0, int(0.55 * 255)));
    scrim.setColorAt(1, QColor(0, 0, 0, int(0.85 * 255)));
    painter.fillRect(card, scrim);
    if (m_close) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 140));
        // The close button is a child widget and paints after its parent, so its icon lands on top
        // of this disc.
        painter.drawEllipse(QRectF(m_close->geometry()));
    }

    // The caption block, bottom up.
    const QStringList lines = captionLines();
    const QRectF text = card.adjusted(16, 16, -16, -16);
    qreal y = text.bottom();
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        QFont font = i == 0 ? withTracking(interFont(20, FontWeight::Black), -0.3) : monoFont(9, FontWeight::Bold);
        QColor color(255, 255, 255, i == 0 ? 255 : 200);
        // The text is compared because index 1 holds the role or the tags when there is no second
        // name.
        if (i == 1 && m_subject.secondary && lines.at(1) == *m_subject.secondary)
            font = interFont(12);
        const qreal h = QFontMetricsF(font).height();
        y -= h;
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRectF(text.left(), y, text.width(), h), Qt::AlignHCenter | Qt::AlignVCenter, lines.at(i));
        y -= 3;
    }
    // Lifts the rounded clip before the border is drawn, so that its edge is not cut. The
    // half-point inset below keeps the 1-point line within the card.
    painter.restore();
    painter.setPen(QPen(kc::strokeStrong().current(), 1));
    painter.drawPath(continuousRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 11));
}

void PortraitPreviewSheet::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // A click released on the photo or on the space round it closes the sheet; the close button
    // handles its own clicks.
    if (m_dismiss)
        m_dismiss();
}

void PortraitPreviewSheet::keyPressEvent(QKeyEvent *event)
{
    // Escape is handled here and goes no further; other keys get the default treatment.
    if (event->key() == Qt::Key_Escape) {
        if (m_dismiss)
            m_dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

PortraitAvatarButton::PortraitAvatarButton(PortraitSubject subject, qreal size, TovelImageCache *cache, QWidget *parent)
    : QAbstractButton(parent)
    , m_subject(std::move(subject))
    , m_size(size)
    , m_cache(cache)
{
    setObjectName(QStringLiteral("portrait"));
    // Settled once, from what the cache holds now: a picture cached later does not enable a button
    // built without one.
    m_canPreview = portraitCanPreview(m_subject, cache);
    m_avatar = new AvatarView(m_subject.imageUrl, m_subject.name, size, this);
    m_avatar->setIdentity(m_subject.identity);
    // The avatar covers nearly the whole button, so the mouse has to pass through it for presses
    // to reach the button.
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Leaves 2 points free on each side, matching the 4 added in sizeHint().
    m_avatar->move(2, 2);
    loadCachedAvatar(m_avatar, cache);
    setFixedSize(sizeHint());
    if (!m_canPreview) {
        // Still read by whose picture it is, and why it does not open.
        setAccessibleName(QStringLiteral("Photo of ") + m_subject.name);
        setAccessibleDescription(QStringLiteral("No photo to view"));
        setEnabled(false);
        return;
    }
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("View photo"));
    setAccessibleName(QStringLiteral("View photo of ") + m_subject.name);
    // The round picture is the button: the ring runs round it.
    attachFocusRing(this, {width() / 2.0, 2});
    m_sheet = new SheetHost(
        this, nullptr,
        [this](QDialog &dialog) -> QWidget * {
            // The dismiss callback may be called after the dialog is gone, and the QPointer then
            // makes it do nothing.
            QPointer<QDialog> box(&dialog);
            // The sheet is built when the host asks for it, not with the button, and belongs to
            // the dialog, which deletes it.
            return new PortraitPreviewSheet(m_subject, m_cache, [box] {
                if (box)
                    box->reject();
            }, &dialog);
        },
        {});
    connect(this, &QAbstractButton::clicked, this, [this] { m_sheet->setRequested(true); });
}

QSize PortraitAvatarButton::sizeHint() const
{
    // A fractional size is rounded up before the margin is added: 30.5 gives 31 + 4 = 35.
    return QSize(int(std::ceil(m_size)) + 4, int(std::ceil(m_size)) + 4);
}

void PortraitAvatarButton::paintEvent(QPaintEvent *)
{
    if (!m_hovered || !m_canPreview)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kc::textPrimary().atOpacity(0.8).current(), 1.5));
    painter.drawEllipse(QRectF(m_avatar->geometry()).adjusted(0.75, 0.75, -0.75, -0.75));
}

void PortraitAvatarButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    // Only paintEvent() reads the hover flag, so a change shows after a repaint.
    update();
    QAbstractButton::enterEvent(event);
}

void PortraitAvatarButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace orvo
