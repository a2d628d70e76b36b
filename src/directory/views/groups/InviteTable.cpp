/*
 * Lays out and paints the invite table: its caption strip, its rows and the status pill inside
 * each row. Header and rows both take their column positions from inviteColumns, computed afresh
 * from their own width, so captions stand over their cells as long as both are equally wide. A row
 * paints its text itself but holds the pill as a child widget, which has to be moved whenever the
 * width or the invite changes. Status words and their spelling come from the invite rules, and the
 * pill picks its colours by comparing those words.
 */
#include "directory/views/groups/InviteTable.h"

#include "design/kit/KitColors.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "design/time/RecordDate.h"
#include "directory/views/groups/InviteRules.h"
#include "directory/views/groups/InvitesView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvo {

namespace kc = kit_colors;

namespace {

// Once EMAIL would fall below this, a date column is dropped instead of narrowing it further.
constexpr int kInviteEmailNarrowest = 150;

DynamicColor inviteBadgeRed()
{
    return dynamicColor(QColor(0xFF, 0x33, 0x33), QColor(0xFF, 0x33, 0x33));
}

} // namespace

// Room works out as the width less 280, so the whole table fits from 748, EMAIL narrows from there
// down to 654, SENT is gone below that, EXPIRES below 542 and EMAIL below 430. At 700 the room is
// 420, which leaves EMAIL 420 - 224 = 196.
InviteColumns inviteColumns(int width)
{
    InviteColumns c;
    // A width under the minimum is laid out as the minimum, so columns never overlap but STATUS
    // may then reach past the widget's edge.
    c.end = std::max(width, kInviteTableMinimum) - 16;
    c.status = c.end - kInviteStatusWidth;
    c.name = 16;
    // What EMAIL, SENT and EXPIRES may take beside NAME at its narrowest.
    const int room = c.status - c.name - kInviteNameNarrowest;
    c.emailWidth = kInviteEmailWidth;
    if (room >= kInviteEmailWidth + 2 * kInviteDateWidth) {
        // The whole table.
    } else if (room >= kInviteEmailNarrowest + 2 * kInviteDateWidth) {
        c.emailWidth = room - 2 * kInviteDateWidth;
    } else if (room >= kInviteEmailNarrowest + kInviteDateWidth) {
        c.showsSent = false;
        // Dropping SENT frees its width, so EMAIL may grow again, up to its full width: at 653 the
        // room is 373 and EMAIL returns to 244.
        c.emailWidth = std::min(kInviteEmailWidth, room - kInviteDateWidth);
    } else if (room >= kInviteEmailNarrowest) {
        c.showsSent = c.showsExpires = false;
        c.emailWidth = std::min(kInviteEmailWidth, room);
    } else {
        c.showsSent = c.showsExpires = c.showsEmail = false;
        c.emailWidth = 0;
    }
    // Starts are worked out from STATUS leftwards, a hidden column taking no width. At 600, STATUS
    // is at 476, EXPIRES and SENT both at 364, and EMAIL at 364 - 208 = 156, which leaves NAME its
    // narrowest 140.
    c.expires = c.status - (c.showsExpires ? kInviteDateWidth : 0);
    c.sent = c.expires - (c.showsSent ? kInviteDateWidth : 0);
    c.email = c.sent - (c.showsEmail ? c.emailWidth : 0);
    return c;
}

InviteTableHeader::InviteTableHeader(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(28);
    repaintOnThemeChange(this);
}

void InviteTableHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kc::surface().current());
    p.setFont(withTracking(monoFont(9, FontWeight::Bold), 0.5));
    p.setPen(kc::textSecondary().current());
    const InviteColumns c = inviteColumns(width());
    const auto cell = [&](int x, int right, const QString &text) {
        p.drawText(QRect(x, 0, right - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    // With EMAIL hidden its start equals that of STATUS, so NAME gets all the space between
    // without a case of its own.
    cell(c.name, c.email, QStringLiteral("NAME"));
    if (c.showsEmail)
        cell(c.email, c.sent, QStringLiteral("EMAIL"));
    if (c.showsSent)
        cell(c.sent, c.expires, QStringLiteral("SENT"));
    if (c.showsExpires)
        cell(c.expires, c.status, QStringLiteral("EXPIRES"));
    cell(c.status, c.end, QStringLiteral("STATUS"));
    p.fillRect(0, height() - 1, width(), 1, kc::strokeStrong().current());
}

// --- InviteStatusBadge ---

InviteStatusBadge::InviteStatusBadge(const QString &status, QWidget *parent)
    : QWidget(parent)
    , m_status(status)
    , m_text(inviteBadgeText(status))
{
    setObjectName(QStringLiteral("inviteStatusBadge"));
    setAccessibleName(m_text);
    // Needs m_text already set, because sizeHint measures it.
    setFixedSize(sizeHint());
    repaintOnThemeChange(this);
}

void InviteStatusBadge::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    // Text comes before size, as in the constructor; the fixed size would otherwise fit the old
    // word. The position is left to the owning row.
    m_status = status;
    m_text = inviteBadgeText(status);
    setAccessibleName(m_text);
    setFixedSize(sizeHint());
    update();
}

QSize InviteStatusBadge::sizeHint() const
{
    // Must be the same font and tracking as in paintEvent, or the word would no longer fit its
    // pill. The extra 12 and 4 give 6 points at each side and 2 above and below.
    const QFontMetrics metrics(withTracking(monoFont(9, FontWeight::Bold), 0.5));
    return {metrics.horizontalAdvance(m_text) + 12, metrics.height() + 4};
}

void InviteStatusBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor text;
    QColor fill;
    if (m_status == QStringLiteral("claimed")) {
        text = kc::green().current();
        fill = kc::green().atOpacity(0.15).current();
    } else if (m_status == QStringLiteral("sent")) {
        text = kc::textMuted().current();
        fill = kc::surfaceRaised().current();
    } else if (m_status == QStringLiteral("pending")) {
        text = kc::amber().current();
        fill = kc::amber().atOpacity(0.15).current();
    } else if (m_status == QStringLiteral("revoked") || m_status == QStringLiteral("failed")) {
        text = inviteBadgeRed().current();
        fill = inviteBadgeRed().atOpacity(0.10).current();
    } else {
        // Takes "expired" and any word not listed above, so a new status is still painted, in
        // neutral colours.
        text = kc::textSecondary().current();
        fill = kc::surfaceRaised().current();
    }
    QPainterPath path;
    // A radius of half the height makes both ends full half circles.
    path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.fillPath(path, fill);
    p.setPen(text);
    p.setFont(withTracking(monoFont(9, FontWeight::Bold), 0.5));
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

// --- InviteRowView ---

InviteRowView::InviteRowView(MemberInvite invite, QWidget *parent)
    : QAbstractButton(parent)
    , m_invite(std::move(invite))
{
    setObjectName(QStringLiteral("inviteRow"));
    setFocusPolicy(Qt::NoFocus);
    // 60 points of content and one for the line beneath, which paintEvent and the badge's centring
    // both count on.
    setFixedHeight(61);
    setMinimumWidth(kInviteTableMinimum);
    setAccessibleName(inviteRowName(m_invite));
    m_badge = new InviteStatusBadge(inviteDisplayStatus(m_invite), this);
    // Lets presses on the badge reach the row, which is the button; a child widget would otherwise
    // be the one under the mouse.
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    repaintOnThemeChange(this);
}

// Reuses the row for another record, leaving its selection as it was. The badge is placed again
// because its size follows the new status word.
void InviteRowView::setInvite(MemberInvite invite)
{
    m_invite = std::move(invite);
    setAccessibleName(inviteRowName(m_invite));
    m_badge->setStatus(inviteDisplayStatus(m_invite));
    m_badge->move(inviteColumns(width()).status, (60 - m_badge->height()) / 2);
    update();
}

void InviteRowView::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize InviteRowView::sizeHint() const
{
    return {kInviteTableWhole, 61};
}

void InviteRowView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int rowHeight = 60;
    // Selection wins over hover, and neither wash covers the separator line.
    if (m_selected)
        p.fillRect(0, 0, width(), rowHeight, kc::greenWashStrong().current());
    else if (underMouse())
        p.fillRect(0, 0, width(), rowHeight, kc::textPrimaryWash().current());
    p.fillRect(0, rowHeight, width(), 1, kc::strokeStrong().current());
    const InviteColumns c = inviteColumns(width());
    const QFont nameFont = interFont(13, FontWeight::Bold);
    const QFont cellFont = monoFont(10);
    p.setFont(nameFont);
    p.setPen(kc::textPrimary().current());
    // Keeps 12 points clear before the next column. At the narrowest this is 156 - 16 - 12 = 128,
    // and longer names are cut at the end.
    const int nameWidth = std::max(0, c.email - c.name - 12);
    p.drawText(QRect(c.name, 0, nameWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(nameFont).elidedText(inviteRowName(m_invite), Qt::ElideRight, nameWidth));
    p.setFont(cellFont);
    const QFontMetrics cell(cellFont);
    // Cutting in the middle keeps both the start of the address and the end of its domain
    // readable.
    if (c.showsEmail)
        p.drawText(QRect(c.email, 0, c.emailWidth - 8, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   cell.elidedText(m_invite.email, Qt::ElideMiddle, c.emailWidth - 8));
    // A resend date takes the place of the first delivery date, so the column shows the latest
    // sending.
    const std::optional<QString> sent = m_invite.resentAt ? m_invite.resentAt : m_invite.deliveredAt;
    if (c.showsSent)
        p.drawText(QRect(c.sent, 0, kInviteDateWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   formattedRecordDate(sent));
    // Set after SENT is drawn, so amber marks the expiry date alone.
    p.setPen((m_invite.isExpired ? kc::amber() : kc::textMuted()).current());
    if (c.showsExpires)
        p.drawText(QRect(c.expires, 0, kInviteDateWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   formattedRecordDate(std::optional<QString>(m_invite.expiresAt)));
}

void InviteRowView::resizeEvent(QResizeEvent *event)
{
    // Text finds its columns at each paint, but the badge is a child and stays where it was unless
    // moved here.
    QAbstractButton::resizeEvent(event);
    // The badge stands at the STATUS column of this width.
    m_badge->move(inviteColumns(width()).status, (60 - m_badge->height()) / 2);
}


} // namespace orvo
