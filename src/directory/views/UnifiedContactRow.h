#pragma once

#include "design/theme/Palette.h"
#include "directory/records/UnifiedContact.h"

#include <QList>
#include <QString>

#include <optional>

class QImage;
class QPainter;
class QRectF;

namespace orvo {

class TovelImageCache;

// One caption of a row's status cell.
struct ContactStatusCaption
{
    QString text;
    DynamicColor color;
    bool operator==(const ContactStatusCaption &) const = default;
};

// What one contact row shows, derived from the contact alone.
struct UnifiedContactRowFacts
{
    QString name;                         // upper-cased display name
    bool nameBold = false;                // members and linked contacts
    std::optional<QString> detailLine;    // shown only when not empty
    std::optional<QString> homeCity;
    std::optional<QString> currentCity;
    bool isVip = false;
    qreal emphasis = 1.0;                 // avatar, name and home city
    QList<ContactStatusCaption> status;   // left to right

    static UnifiedContactRowFacts of(const UnifiedContact &contact);
};

// The row's layout: 64 high, 16 inset on both sides; avatar 36 + 12, the
// name cell takes the rest, then 116, 126, 46 and 148 for home city, current
// city, VIP mark and status. The column header lines up with these.
namespace unified_contact_row {
constexpr int kHeight = 64;
constexpr int kInset = 16;
constexpr int kAvatar = 36;
constexpr int kAvatarGap = 12;
constexpr int kHomeCity = 116;
constexpr int kCurrentCity = 126;
constexpr int kVip = 46;
constexpr int kStatus = 148;
constexpr int kFixedCells = kHomeCity + kCurrentCity + kVip + kStatus;

// Paints the row's cells (not its background) into rect. `avatar` is the
// portrait when one is loaded; the initials show otherwise.
void paint(QPainter &painter, const QRectF &rect, const UnifiedContact &contact, const UnifiedContactRowFacts &facts,
           const QImage &avatar);
} // namespace unified_contact_row

// The initials of a name for an avatar: the first characters (whole
// graphemes) of the first and last space-separated words, upper-cased.
QString avatarInitials(const QString &name);
// Paints a round avatar: the portrait scaled to fill, else the initials on the fill colour.
void paintAvatar(QPainter &painter, const QRectF &rect, const QString &name, const QImage &image);

} // namespace orvo
