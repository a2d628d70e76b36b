/*
 * Paints a gradient ring and, inside it, the first of three things that is available: the photo,
 * the downloaded logo or the initials. The constructor starts at most one download, and its
 * finished handler decodes the image, repaints and emits loadFinished, after a failure too. The
 * photo is kept apart from the logo, so clearing it brings the logo or the initials back. The
 * avatars share one network manager.
 */
#include "app/topbar/TenantAvatarView.h"

#include "cache/images/ImageCacheKeys.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "platform/net/TrustingNetworkAccessManager.h"

#include <QBuffer>
#include <QConicalGradient>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

namespace orvo {

namespace {

constexpr qreal kDefaultSize = 24;
constexpr qreal kRing = 2;
constexpr int kLoadTimeoutMs = 30'000;
// Logos are small; this bounds what one hostile image may make the decoder allocate.
constexpr int kDecodeLimitMb = 64;

bool isSpaceOrTab(QChar c)
{
    // A tab is a control character in Unicode, not a space separator, so it needs its own test.
    // Line breaks match neither test and are kept.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmedOfSpaces(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // The start < end test ends the scan on blank text; both indexes then meet and the result is
    // empty.
    while (start < end && isSpaceOrTab(text.at(start)))
        ++start;
    while (end > start && isSpaceOrTab(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// The first `count` user-perceived characters.
QString leadingCharacters(const QString &word, int count)
{
    // Grapheme boundaries keep a surrogate pair or a letter with its combining marks whole, where
    // cutting by QChar could split them.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // The word is shorter than asked for: "A" with count 2 reaches boundary 1, then gets -1,
        // and "A" is returned.
        if (next < 0)
            break;
        end = next;
    }
    return word.left(end);
}

} // namespace

TenantAvatarView::TenantAvatarView(const QString &name, const std::optional<QString> &logoUrl, QWidget *parent)
    : TenantAvatarView(name, logoUrl, kDefaultSize, defaultIridescentColors(), parent)
{
}

TenantAvatarView::TenantAvatarView(const QString &name, const std::optional<QString> &logoUrl, qreal size,
                                   QList<QColor> iridescentColors, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_logoUrl(logoUrl)
    , m_size(size)
    , m_colors(std::move(iridescentColors))
{
    setObjectName(QStringLiteral("tenantAvatar"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Comes last because it reads m_logoUrl and connects a handler that uses the widget.
    startLoad();
}

TenantAvatarView::~TenantAvatarView()
{
    // The reply belongs to the shared manager and would otherwise go on downloading. abort() emits
    // finished at once, which runs the handler while the members still exist; the error set by the
    // abort makes it skip the decoding.
    if (m_reply)
        m_reply->abort();
}

QList<QColor> TenantAvatarView::defaultIridescentColors()
{
    QList<QColor> colors;
    // The first colour is repeated at the end so that the ring closes without a visible seam.
    for (const char *hex : {"ff6b9d", "c06bff", "6bb6ff", "6bffb8", "ffd76b", "ff6b9d"})
        colors.append(colorFromHex(QString::fromLatin1(hex)));
    return colors;
}

QString TenantAvatarView::initials(const QString &name)
{
    const QString trimmed = trimmedOfSpaces(name);
    if (trimmed.isEmpty())
        return QStringLiteral("OP");
    // Empty parts are skipped, so "north  star" with two spaces still gives "NS". Only the plain
    // space splits: words joined by a tab count as one.
    const QStringList words = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString letters;
    if (words.size() >= 2)
        letters = leadingCharacters(words.at(0), 1) + leadingCharacters(words.at(1), 1);
    else
        letters = leadingCharacters(words.value(0), 2);
    return letters.toUpper();
}

std::optional<QUrl> TenantAvatarView::loadableUrl(const std::optional<QString> &logoUrl)
{
    // Images come only over https; the request carries no session token.
    return fetchableImageUrl(logoUrl);
}

QNetworkAccessManager &TenantAvatarView::network()
{
    static QNetworkAccessManager *manager = new TrustingNetworkAccessManager;
    return *manager;
}

void TenantAvatarView::startLoad()
{
    const std::optional<QUrl> url = loadableUrl(m_logoUrl);
    // Without a usable address nothing is requested: triedLoading() stays false and loadFinished
    // is not emitted.
    if (!url)
        return;
    m_triedLoading = true;
    QNetworkRequest request(*url);
    // A transfer that times out ends as a failed reply, so the finished handler still runs.
    request.setTransferTimeout(kLoadTimeoutMs);
    QNetworkReply *reply = network().get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Deletion is deferred because the reply is still emitting its signal; the QPointer
        // m_reply clears itself when the reply is gone.
        reply->deleteLater();
        if (reply->error() == QNetworkReply::NoError) {
            QByteArray bytes = reply->readAll();
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            reader.setAllocationLimit(kDecodeLimitMb);
            // Undecodable data gives a null image, which paintEvent treats like no logo at all.
            m_logo = reader.read();
        }
        update();
        emit loadFinished();
    });
}

void TenantAvatarView::setPhoto(const QImage &photo)
{
    // Copies that share their pixel data have the same key, so setting the same photo again costs
    // no repaint. An equal picture loaded separately has another key and does repaint.
    if (photo.cacheKey() == m_photo.cacheKey())
        return;
    m_photo = photo;
    update();
}

QSize TenantAvatarView::sizeHint() const
{
    // Rounded up so that a fractional diameter is not clipped: 24.5 asks for 25.
    const int side = qCeil(m_size);
    return {side, side};
}

void TenantAvatarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    const QPointF centre = frame.center();

    // The ring, inside the circle's bounds. Qt's conical gradient runs
    // counter-clockwise, so the stops go in reverse to sweep clockwise from 0°.
    QConicalGradient gradient(centre, 0);
    const qsizetype count = m_colors.size();
    // With six colours the stops fall at 1.0, 0.8 and so on down to 0.0. A single colour goes to
    // 0.0, which avoids dividing by zero.
    for (qsizetype i = 0; i < count; ++i)
        gradient.setColorAt(count > 1 ? 1.0 - qreal(i) / qreal(count - 1) : 0.0, m_colors.at(i));
    painter.setPen(QPen(QBrush(gradient), kRing));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so an inset of half its width puts the ring's outer edge on
    // the frame.
    painter.drawEllipse(frame.adjusted(kRing / 2, kRing / 2, -kRing / 2, -kRing / 2));

    // Takes 3 from each side, the ring's 2 and a gap of 1: a 24 avatar has an 18 wide picture.
    const qreal inner = m_size - 6;
    const QRectF content(centre.x() - inner / 2, centre.y() - inner / 2, inner, inner);
    if (const QImage &shown = m_photo.isNull() ? m_logo : m_photo; !shown.isNull()) {
        QPainterPath circle;
        circle.addEllipse(content);
        painter.setClipPath(circle);
        // Fills the circle without distortion: a 200 x 100 logo becomes 36 x 18 in an 18 x 18
        // area, and the clip cuts 9 from the left and the right.
        const QSizeF scaled = QSizeF(shown.size()).scaled(content.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(centre.x() - scaled.width() / 2, centre.y() - scaled.height() / 2, scaled.width(),
                                 scaled.height()),
                          shown);
        return;
    }
    // White initials vanish on the light canvas: they take the primary ink,
    // which is white in the dark look.
    painter.setPen(palette::textPrimary());
    painter.setFont(interFont(10, FontWeight::Bold));
    painter.drawText(frame, Qt::AlignCenter, initials(m_name));
}

} // namespace orvo
