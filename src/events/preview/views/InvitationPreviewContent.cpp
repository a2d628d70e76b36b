#include "events/preview/views/InvitationPreviewContent.h"

#include "cache/images/ImageCacheKeys.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/CachedRemoteImage.h"
#include "design/images/TovelImageCache.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "events/preview/InvitationPreviewTexts.h"
#include "events/preview/views/CachedRemoteVideo.h"
#include "events/preview/views/PreviewText.h"
#include "platform/json/UuidText.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMargins>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace orvo {

namespace preview_card_detail {

using Card = InvitationPreviewContent;

DynamicColor fixed(QColor color, qreal opacity = 1)
{
    color.setAlphaF(color.alphaF() * opacity);
    return dynamicColor(color, color);
}

// The member app's system face: Inter by weight; monospaced: JetBrains Mono.
QFont sansFont(qreal size, FontWeight weight)
{
    return interFont(size, weight);
}

QFont serifFont(qreal size, bool italic)
{
    QFont font(QStringLiteral("serif"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(qMax(1, int(std::lround(size))));
    font.setItalic(italic);
    return font;
}

QFont captionFont(qreal s)
{
    return withTracking(monoFont(10 * s, FontWeight::Semibold), 0.5);
}

// The ground of the details, about and RSVP cards.
class CardGround : public QWidget
{
public:
    CardGround(qreal s, QWidget *parent)
        : QWidget(parent)
        , m_s(s)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Card::kCardRadius * m_s);
        QColor fill = Card::iosCard();
        fill.setAlphaF(0.85);
        p.fillPath(shape, fill);
        QColor edge = Card::iosBorder();
        edge.setAlphaF(0.6);
        p.strokePath(shape, QPen(edge, 1));
    }

private:
    qreal m_s;
};

// A text on a rounded plate: the type badge and the two RSVP buttons.
class Plate : public QWidget
{
public:
    Plate(QString text, QFont font, QColor textColor, QColor fill, std::optional<QColor> outline, qreal radius,
          QMargins padding, QWidget *parent)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_font(std::move(font))
        , m_textColor(textColor)
        , m_fill(fill)
        , m_outline(outline)
        , m_radius(radius)
        , m_padding(padding)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(m_font);
        return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))) + m_padding.left() + m_padding.right(),
                     int(std::ceil(metrics.height())) + m_padding.top() + m_padding.bottom());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius);
        p.fillPath(shape, m_fill);
        if (m_outline)
            p.strokePath(shape, QPen(*m_outline, 1));
        p.setFont(m_font);
        p.setPen(m_textColor);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
    }

private:
    QString m_text;
    QFont m_font;
    QColor m_textColor;
    QColor m_fill;
    std::optional<QColor> m_outline;
    qreal m_radius;
    QMargins m_padding;
};

// A horizontal rule one point high.
class Rule : public QWidget
{
public:
    explicit Rule(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QColor color = Card::iosBorder();
        color.setAlphaF(0.6);
        QPainter(this).fillRect(rect(), color);
    }
};

// The hero area: 4 by 5, rounded; the local image, a remote image or video
// (a child), or the placeholder.
class HeroArea : public QWidget
{
public:
    HeroArea(qreal s, QWidget *parent)
        : QWidget(parent)
        , m_s(s)
    {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setImage(QImage image) { m_image = std::move(image); }
    void setSymbol(const QString &symbol) { m_symbol = symbol; }
    void setNoMedia() { m_noMedia = true; }
    void setChild(QWidget *child)
    {
        m_child = child;
        m_child->setParent(this);
        m_corners = new Corners(m_s, this);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(std::lround(width / 0.8)); }
    QSize sizeHint() const override { return {int(300 * m_s), heightForWidth(int(300 * m_s))}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (m_child)
            m_child->setGeometry(rect());
        if (m_corners) {
            m_corners->setGeometry(rect());
            m_corners->raise();
        }
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPainterPath shape = continuousRoundedRect(QRectF(rect()), Card::kCardRadius * m_s);
        p.fillPath(shape, Card::iosCard());
        p.setClipPath(shape);
        if (!m_image.isNull()) {
            const QSizeF target = size();
            const qreal k = qMax(target.width() / m_image.width(), target.height() / m_image.height());
            const QSizeF shown(target.width() / k, target.height() / k);
            const QRectF source(QPointF((m_image.width() - shown.width()) / 2, (m_image.height() - shown.height()) / 2),
                                shown);
            p.drawImage(QRectF(rect()), m_image, source);
            return;
        }
        QColor gray = Card::iosGray();
        gray.setAlphaF(0.5);
        if (!m_symbol.isEmpty()) {
            const int side = int(std::lround(28 * m_s));
            const QPixmap glyph = tintedPixmap(symbolIcon(m_symbol), QSize(side, side), gray, devicePixelRatioF());
            p.drawPixmap(QRectF(width() / 2.0 - side / 2.0, height() / 2.0 - side / 2.0, side, side), glyph,
                         QRectF(glyph.rect()));
        } else if (m_noMedia) {
            p.setFont(withTracking(monoFont(11 * m_s, FontWeight::Semibold), 0.5));
            p.setPen(gray);
            p.drawText(rect(), Qt::AlignCenter, QStringLiteral("NO MEDIA"));
        }
    }

private:
    // Rounds the corners of a child over the letter's ground.
    class Corners : public QWidget
    {
    public:
        Corners(qreal s, QWidget *parent)
            : QWidget(parent)
            , m_s(s)
        {
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath outside;
            outside.addRect(QRectF(rect()));
            outside = outside.subtracted(continuousRoundedRect(QRectF(rect()), Card::kCardRadius * m_s));
            p.fillPath(outside, Card::letterGround());
        }

    private:
        qreal m_s;
    };

    qreal m_s;
    QImage m_image;
    QString m_symbol;
    bool m_noMedia = false;
    QWidget *m_child = nullptr;
    Corners *m_corners = nullptr;
};

PreviewText *addText(QVBoxLayout *layout, const QString &text, const QFont &font, DynamicColor color,
                     Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *label = new PreviewText(text, font, std::move(color));
    label->setAlignment(alignment);
    layout->addWidget(label);
    return label;
}

// A card ground with a padded column on it.
QVBoxLayout *groundedColumn(QVBoxLayout *parentLayout, qreal s, int spacing, QWidget *owner)
{
    auto *ground = new CardGround(s, owner);
    ground->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto *column = new QVBoxLayout(ground);
    const int pad = int(std::lround(24 * s));
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(spacing);
    parentLayout->addWidget(ground);
    return column;
}

} // namespace preview_card_detail

QString InvitationPreviewContent::heroIdentity(const EventRow &event)
{
    return QStringLiteral("event_hero_") + uuidText(event.id);
}

QString InvitationPreviewContent::wordmarkIdentity(const EventRow &event)
{
    return QStringLiteral("tenant_wordmark_") + uuidText(event.tenantId);
}

bool InvitationPreviewContent::cacheHolds(const QString &identity) const
{
    if (!m_cache)
        return false;
    if (!m_cache->memoryImage(std::nullopt, identity).isNull())
        return true;
    return m_cache->diskFile(imageCacheKeys(std::nullopt, identity)).has_value();
}

InvitationPreviewContent::InvitationPreviewContent(TovelImageCache *cache, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_cache(cache)
    , m_inputs(std::move(inputs))
{
    using namespace preview_card_detail;
    namespace texts = invitation_texts;
    const qreal s = m_inputs.scale;
    const EventRow &event = m_inputs.event;
    const auto px = [s](qreal v) { return int(std::lround(v * s)); };
    setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(px(24), 0, px(24), 0);
    outer->setSpacing(px(24));

    // 1. Header row.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, px(16), 0, 0);
    auto *close = new PreviewText(QStringLiteral("CLOSE"), withTracking(monoFont(11 * s, FontWeight::Semibold), 0.8),
                                  fixed(iosGray()));
    close->setWrap(false);
    header->addWidget(close, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(new Plate(texts::badgeText(event), withTracking(monoFont(9 * s, FontWeight::Semibold), 0.5),
                                letterGround(), letterText(), std::nullopt, 4 * s,
                                QMargins(px(10), px(4), px(10), px(4)), this),
                      0, Qt::AlignVCenter);
    outer->addLayout(header);

    // 2. Host block.
    auto *host = new QVBoxLayout;
    host->setSpacing(px(10));
    const QString wordmarkId = wordmarkIdentity(event);
    m_showsWordmark = m_inputs.tenantWordmarkUrl.has_value() || cacheHolds(wordmarkId);
    if (m_showsWordmark) {
        auto *wordmark = new CachedRemoteImage(cache, m_inputs.tenantWordmarkUrl, wordmarkId,
                                               CachedRemoteImage::ContentMode::fit, this);
        wordmark->setFixedHeight(px(36));
        wordmark->setAttribute(Qt::WA_TransparentForMouseEvents);
        host->addWidget(wordmark);
    }
    auto *title = addText(host, texts::displayTitle(event), sansFont(22 * s, FontWeight::Black), fixed(letterText()),
                          Qt::AlignHCenter);
    title->setLineSpacing(2 * s);
    addText(host, QStringLiteral("Hosted by ") + texts::hostName(event, m_inputs.tenantName),
            sansFont(15 * s, FontWeight::Regular), fixed(iosGray()), Qt::AlignHCenter);
    if (const std::optional<QString> via = texts::viaLine(event, m_inputs.tenantName))
        addText(host, *via, monoFont(11 * s), fixed(iosGray(), 0.85), Qt::AlignHCenter);
    outer->addLayout(host);

    // 3. Hero.
    auto *hero = new HeroArea(s, this);
    const QString heroId = heroIdentity(event);
    if (!m_inputs.heroImage.isNull()) {
        hero->setImage(m_inputs.heroImage);
        m_heroContent = HeroContent::localImage;
    } else if (m_inputs.heroMediaUrl || cacheHolds(heroId)) {
        if (texts::mediaIsVideo(event)) {
            m_heroChild = new CachedRemoteVideo(cache, m_inputs.heroMediaUrl, heroId);
            m_heroContent = HeroContent::video;
        } else {
            m_heroChild = new CachedRemoteImage(cache, m_inputs.heroMediaUrl, heroId, CachedRemoteImage::ContentMode::fill);
            m_heroContent = HeroContent::remoteImage;
        }
        hero->setChild(m_heroChild);
    } else if (event.invitationMediaKind) {
        m_heroSymbol = texts::mediaIsVideo(event) ? QStringLiteral("play.fill") : QStringLiteral("photo.fill");
        hero->setSymbol(m_heroSymbol);
        m_heroContent = HeroContent::symbol;
    } else {
        hero->setNoMedia();
        m_heroContent = HeroContent::noMedia;
    }
    outer->addWidget(hero);

    // 4. When and where.
    {
        QVBoxLayout *card = groundedColumn(outer, s, px(16), this);
        auto *when = new QVBoxLayout;
        when->setSpacing(px(6));
        addText(when, QStringLiteral("WHEN"), captionFont(s), fixed(iosGray()));
        addText(when, texts::whenText(event), sansFont(16 * s, FontWeight::Medium), fixed(letterText()));
        card->addLayout(when);
        auto *where = new QVBoxLayout;
        where->setSpacing(px(6));
        addText(where, QStringLiteral("WHERE"), captionFont(s), fixed(iosGray()));
        addText(where, texts::whereText(event), sansFont(16 * s, FontWeight::Medium), fixed(letterText()));
        if (const std::optional<QString> city = texts::cityLine(event))
            addText(where, *city, sansFont(14 * s, FontWeight::Regular), fixed(iosGray()));
        card->addLayout(where);
    }

    // 5. Personal note.
    if (texts::showsPersonalNote(event)) {
        auto *note = new QVBoxLayout;
        note->setContentsMargins(0, px(8), 0, px(16));
        note->setSpacing(px(10));
        note->addWidget(new Rule(this));
        const texts::NoteHeading heading = texts::noteHeading(m_inputs.tenantName);
        addText(note, heading.heading, captionFont(s), fixed(iosGray()));
        auto *body = addText(note, *event.descriptionShort, serifFont(17 * s, false), fixed(letterText(), 0.92));
        body->setLineSpacing(4 * s);
        if (heading.signature) {
            auto *signature = addText(note, *heading.signature, serifFont(15 * s, true), fixed(letterText(), 0.7));
            signature->setWrap(false);
        }
        outer->addLayout(note);
    }

    // 6. About.
    if (texts::showsAbout(event)) {
        QVBoxLayout *card = groundedColumn(outer, s, px(6), this);
        addText(card, QStringLiteral("ABOUT THIS EVENT"), captionFont(s), fixed(iosGray()));
        auto *about = addText(card, *event.aboutThisEvent, sansFont(14 * s, FontWeight::Regular),
                              fixed(letterText(), 0.9));
        about->setLineSpacing(4 * s);
        about->setMaxLines(4);
    }

    // 7. RSVP, always.
    {
        QVBoxLayout *card = groundedColumn(outer, s, px(16), this);
        addText(card, QStringLiteral("RSVP REQUIRED"), captionFont(s), fixed(iosGray()), Qt::AlignHCenter);
        if (const std::optional<QString> by = texts::rsvpByText(event))
            addText(card, *by, withTracking(monoFont(10 * s), 0.3), fixed(iosGray(), 0.7), Qt::AlignHCenter);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(px(10));
        const QFont buttonFont = withTracking(monoFont(13 * s, FontWeight::Bold), 0.8);
        QColor outline = iosBorder();
        outline.setAlphaF(0.6);
        auto *accept = new Plate(QStringLiteral("ACCEPT"), buttonFont, letterGround(), iosGreen(), std::nullopt,
                                 kCardRadius * s, {}, this);
        auto *decline = new Plate(QStringLiteral("DECLINE"), buttonFont, iosGray(), iosCard(), outline,
                                  kCardRadius * s, {}, this);
        for (Plate *plate : {accept, decline}) {
            plate->setFixedHeight(px(44));
            plate->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            buttons->addWidget(plate, 1);
        }
        card->addLayout(buttons);
    }

    // 8. Room at the end.
    outer->addSpacing(px(44));
}

QStringList InvitationPreviewContent::texts() const
{
    QStringList out;
    for (const PreviewText *text : findChildren<PreviewText *>())
        out.append(text->text());
    return out;
}

} // namespace orvo
