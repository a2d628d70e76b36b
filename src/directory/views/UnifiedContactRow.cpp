#include "directory/views/UnifiedContactRow.h"

#include "design/plate/Initials.h"
#include "directory/PersonRoleText.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <optional>

namespace orvo {

namespace kc = kit_colors;

UnifiedContactRowFacts UnifiedContactRowFacts::of(const UnifiedContact &contact)
{
    UnifiedContactRowFacts facts;
    facts.name = contact.displayName.toUpper();
    facts.nameBold = contact.contactType != ContactType::legacy;
    // A member's role stored as a talent type's code reads as its words, as
    // the record's header reads it ("Set Designer", not "set_designer").
    facts.detailLine = contact.orvoMember ? personRoleText(contact.orvoMember->roleTitle) : contact.roleLine();
    if (contact.orvoMember && contact.orvoMember->primaryCity)
        facts.homeCity = contact.orvoMember->primaryCity;
    else if (contact.legacyContact)
        facts.homeCity = contact.legacyContact->city;
    if (contact.orvoMember)
        facts.currentCity = contact.orvoMember->presenceCity;
    facts.isVip = contact.isVip;
    if (contact.contactType == ContactType::legacy)
        facts.emphasis = 0.55;
    else
        facts.emphasis = contact.relationshipStatus == QStringLiteral("direct") ? 1.0 : 0.8;

    if (contact.contactType == ContactType::legacy) {
        switch (contact.opportunity.kind) {
        case OpportunityState::Case::canLink:
            facts.status.append({QStringLiteral("LINK"), kc::green()});
            break;
        case OpportunityState::Case::canConnect:
            facts.status.append({QStringLiteral("CONNECT"), kc::blue()});
            break;
        case OpportunityState::Case::pending:
            facts.status.append({QStringLiteral("PENDING"), kc::amber()});
            break;
        case OpportunityState::Case::none:
            break;
        }
        facts.status.append({QStringLiteral("LEGACY"), kc::textSecondary()});
    } else if (contact.isAwaitingApproval()) {
        facts.status.append({QStringLiteral("AWAITING ORVO"), kc::amber()});
    } else if (!contact.relationshipStatus) {
        facts.status.append({QStringLiteral("ORVO"), kc::blue()});
    } else {
        const QString lower = contact.relationshipStatus->toLower();
        const bool live = lower == QStringLiteral("direct") || lower == QStringLiteral("confirmed");
        facts.status.append({contact.relationshipStatus->toUpper(), live ? kc::green() : kc::textSecondary()});
    }
    return facts;
}

QString avatarInitials(const QString &name)
{
    return firstAndLastInitials(name);
}

void paintAvatar(QPainter &painter, const QRectF &rect, const QString &name, const QImage &image)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(rect);
    painter.setClipPath(circle);
    if (!image.isNull()) {
        // Scaled to fill, the overflow cut by the circle.
        const QSizeF scaled = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(rect.center().x() - scaled.width() / 2, rect.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height());
        painter.drawImage(target, image);
    } else {
        painter.fillRect(rect, kc::fill().current());
        painter.setFont(interFont(0.38 * rect.width(), FontWeight::Medium));
        painter.setPen(secondaryLabelColor());
        painter.drawText(rect, Qt::AlignCenter, avatarInitials(name));
    }
    painter.restore();
}

namespace unified_contact_row {

namespace {

void drawElided(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, const QColor &color,
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF metrics(font);
    // Eliding measures the text, which shapes it as drawing does: a text
    // whose every character is the font's own and that would fit at the
    // font's widest advance for each (with room for kerning) is drawn as it
    // is, shaped once.
    const bool fitsAnyway = font.letterSpacing() == 0 && font.wordSpacing() == 0
        && qreal(text.size()) * metrics.maxWidth() <= rect.width() * 0.9
        && std::all_of(text.cbegin(), text.cend(), [&metrics](QChar c) { return !c.isSurrogate() && metrics.inFont(c); });
    painter.drawText(rect, int(align) | Qt::TextSingleLine,
                     fitsAnyway ? text : metrics.elidedText(text, Qt::ElideRight, rect.width()));
}

// The texts that repeat from row to row (cities, status captions) are
// measured once per font and width, not on every row painted: measuring
// shapes the text as drawing it does, and a new list paints a screenful of
// rows at once. Bounded: a list of distinct cities starts the cache again.
// A font's key is made once per font, not per text drawn: the row's few
// fonts (a city's, a caption's) alternate, so a handful of them are held,
// compared by their attributes, far cheaper than writing the key out.
const QString &fontKey(const QFont &font)
{
    struct Held
    {
        QFont font;
        QString key;
    };
    static std::array<std::optional<Held>, 4> held;
    static std::size_t next = 0;
    for (const std::optional<Held> &slot : held) {
        if (slot && (font.isCopyOf(slot->font) || font == slot->font))
            return slot->key;
    }
    std::optional<Held> &slot = held[next];
    next = (next + 1) % held.size();
    slot = Held{font, font.key()};
    return slot->key;
}

QString heldKey(const QString &text, const QFont &font, qreal width)
{
    return fontKey(font) + QChar(0x1) + QString::number(width, 'f', 2) + QChar(0x1) + text;
}

QString elidedRepeated(const QString &text, const QFont &font, qreal width)
{
    static QHash<QString, QString> held;
    const QString key = heldKey(text, font, width);
    if (const auto found = held.constFind(key); found != held.cend())
        return *found;
    if (held.size() >= 4096)
        held.clear();
    return *held.insert(key, QFontMetricsF(font).elidedText(text, Qt::ElideRight, width));
}

qreal advanceRepeated(const QString &text, const QFont &font)
{
    static QHash<QString, qreal> held;
    const QString key = heldKey(text, font, 0);
    if (const auto found = held.constFind(key); found != held.cend())
        return *found;
    if (held.size() >= 4096)
        held.clear();
    return *held.insert(key, QFontMetricsF(font).horizontalAdvance(text));
}

// drawElided for a text that repeats from row to row.
void drawElidedRepeated(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
                        const QColor &color)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine,
                     elidedRepeated(text, font, rect.width()));
}

// The VIP mark of a row, drawn once per look and appearance: rows are
// painted many times a second while the list scrolls.
QPixmap vipMark(bool vip, int side, qreal dpr)
{
    static QHash<QString, QPixmap> cache;
    const QString key = QStringLiteral("%1-%2-%3-%4").arg(vip).arg(side).arg(dpr).arg(int(currentAppearance()));
    const auto held = cache.constFind(key);
    if (held != cache.cend())
        return *held;
    const QIcon mark = tintedSymbolIcon(vip ? QStringLiteral("star.fill") : QStringLiteral("minus"),
                                        vip ? kc::fixedAmber() : kc::textSecondary());
    const QPixmap pixmap = mark.pixmap(QSize(side, side), dpr);
    cache.insert(key, pixmap);
    return pixmap;
}

void drawCity(QPainter &painter, const QRectF &cell, const std::optional<QString> &city, bool current)
{
    const bool has = city && !city->isEmpty();
    const QColor color = (current && has) ? kc::green().current() : kc::textSecondary().current();
    drawElidedRepeated(painter, cell.adjusted(0, 0, -12, 0), has ? *city : QStringLiteral("\u2014"), monoFont(10), color);
}

} // namespace

void paint(QPainter &painter, const QRectF &rect, const UnifiedContact &contact, const UnifiedContactRowFacts &facts,
           const QImage &avatar)
{
    painter.save();
    const QRectF inner = rect.adjusted(kInset, 0, -kInset, 0);
    qreal x = inner.left();
    const qreal midY = inner.center().y();

    painter.setOpacity(facts.emphasis);
    paintAvatar(painter, QRectF(x, midY - kAvatar / 2.0, kAvatar, kAvatar), contact.displayName, avatar);
    x += kAvatar + kAvatarGap;

    const qreal nameWidth = std::max<qreal>(0, inner.right() - kFixedCells - x - 12);
    const QFont nameFont = interFont(13, facts.nameBold ? FontWeight::Bold : FontWeight::Regular);
    const bool hasDetail = facts.detailLine && !facts.detailLine->isEmpty();
    if (hasDetail) {
        const qreal nameHeight = QFontMetricsF(nameFont).height();
        const QFont detailFont = interFont(11);
        const qreal detailHeight = QFontMetricsF(detailFont).height();
        const qreal top = midY - (nameHeight + 4 + detailHeight) / 2;
        drawElided(painter, QRectF(x, top, nameWidth, nameHeight), facts.name, nameFont, kc::textPrimary().current());
        drawElided(painter, QRectF(x, top + nameHeight + 4, nameWidth, detailHeight), *facts.detailLine, detailFont,
                   kc::textSecondary().current());
    } else {
        drawElided(painter, QRectF(x, inner.top(), nameWidth, inner.height()), facts.name, nameFont,
                   kc::textPrimary().current());
    }
    x = inner.right() - kFixedCells;
    drawCity(painter, QRectF(x, inner.top(), kHomeCity, inner.height()), facts.homeCity, false);
    x += kHomeCity;
    painter.setOpacity(1.0);
    drawCity(painter, QRectF(x, inner.top(), kCurrentCity, inner.height()), facts.currentCity, true);
    x += kCurrentCity;

    const QRectF vipCell(x, inner.top(), kVip, inner.height());
    const int side = facts.isVip ? 13 : 9;
    painter.drawPixmap(QRect(int(vipCell.center().x() - side / 2.0), int(midY - side / 2.0), side, side),
                       vipMark(facts.isVip, side, painter.device() ? painter.device()->devicePixelRatioF() : 1.0));
    x += kVip;

    const QFont captionFont = withTracking(monoFont(9, FontWeight::Bold), 0.5);
    qreal cx = x;
    for (const ContactStatusCaption &caption : facts.status) {
        const qreal w = advanceRepeated(caption.text, captionFont);
        drawElidedRepeated(painter, QRectF(cx, inner.top(), std::max<qreal>(0, inner.right() - cx), inner.height()),
                           caption.text, captionFont, caption.color.current());
        cx += w + 3;
    }
    painter.restore();
}

} // namespace unified_contact_row

} // namespace orvo
