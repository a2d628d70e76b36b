/*
 * Shared rules and widgets from which the guest detail sheets are assembled. The first functions
 * pick a member's invitation and write names and check-in times as text. The rest build widgets
 * whose parent owns them, or layouts whose widgets belong to the row passed in. The painted pieces
 * read their theme colours while painting and register with repaintOnThemeChange, so a theme
 * switch needs no rebuild. A sheet starts with guestSheetBody, adds captioned cards to its column
 * and fills them with field groups, then hands the inner widget to the scroll area.
 */
#include "events/views/guestdetail/GuestDetailKit.h"

#include "events/views/EventsViewKit.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsStateFields.h"
#include "events/views/door/DoorViewKit.h"
#include "platform/json/IsoDateTime.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QtMath>
#include <QTimeZone>
#include <QVBoxLayout>

namespace orvo {

namespace gc = guest_colors;

// Walks the list once, remembering the first match and overwriting the issued one at every hit, so
// the order of the list decides. With a member's entries in the lifecycles draft, issued, issued,
// revoked, the third is returned; with draft, revoked, the draft is.
std::optional<EventInvitation> memberInvitationFor(const QList<EventInvitation> &invitations,
                                                   const std::optional<QUuid> &memberId)
{
    if (!memberId)
        return std::nullopt;
    std::optional<EventInvitation> first;
    std::optional<EventInvitation> lastIssued;
    for (const EventInvitation &invitation : invitations) {
        if (invitation.memberId != *memberId)
            continue;
        if (!first)
            first = invitation;
        if (invitation.invitationLifecycle == QLatin1String("issued"))
            lastIssued = invitation;
    }
    return lastIssued ? lastIssued : first;
}

// Text that cannot be read comes back untouched, so the caller has something to show for any
// stored value. A readable time is converted to the zone and written with the default locale's
// month names: 18:05 UTC on 1 March 2025 for Europe/Paris gives "Mar 1, 2025 · 7:05 PM" in
// English, plus a zone note when there is one.
QString guestCheckInTimeText(const QString &stored, const std::optional<QString> &timeZone)
{
    // Whole seconds only: a time with fractions is shown as stored.
    const std::optional<QDateTime> read = stored.contains(u'.') ? std::nullopt : parseIsoDateTime(stored);
    if (!read)
        return stored;
    const QDateTime at = *read;
    // The computer's zone is the fallback for an event without a zone and for a name QTimeZone
    // does not know, because an invalid zone could not be used for the conversion below.
    QTimeZone zone = QTimeZone::systemTimeZone();
    if (timeZone) {
        const QTimeZone named(timeZone->toUtf8());
        if (named.isValid())
            zone = named;
    }
    const QString text = QLocale().toString(at.toTimeZone(zone), QStringLiteral("MMM d, yyyy · h:mm AP"));
    // The door and this sheet show one check-in at one time: the event's,
    // with its zone where this computer's clock reads otherwise.
    const QString note = event_texts::zoneNoteWhereItDiffers(zone, at);
    return note.isEmpty() ? text : text + QLatin1Char(' ') + note;
}

// Takes the leading characters of the whole name, not one per word: "Ada Byron" gives "AD". A
// one-character name gives that character and an empty name gives empty text.
QString guestInitials(const QString &name)
{
    return name.left(2).toUpper();
}

GuestAvatar::GuestAvatar(QString initials, QWidget *parent)
    : QWidget(parent)
    , m_initials(std::move(initials))
{
    setObjectName(QStringLiteral("guestAvatar"));
    setFixedSize(56, 56);
    repaintOnThemeChange(this);
}

// Keeps the image at its own size; scaling and cropping happen at each paint. Setting a null image
// brings the initials back.
void GuestAvatar::setImage(const QImage &image)
{
    m_image = image;
    update();
}

// Paints in layers: the filled disc, then the picture or the initials, then the ring. The disc
// comes first so that it shows through transparent parts of a picture.
void GuestAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset keeps the one-point ring drawn at the end inside the widget, since a
    // pen is centred on its path.
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gc::hairline().current());
    painter.drawEllipse(circle);
    if (!m_image.isNull()) {
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.setClipPath(clip);
        // Expanding fills the square and leaves the longer side overhanging, and the negative
        // offset centres it. A 100 by 200 picture becomes 56 by 112 and is drawn at y = (56 - 112)
        // / 2 = -28, so the top and bottom are cut equally.
        const QImage scaled = m_image.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.drawImage(QPointF((width() - scaled.width()) / 2.0, (height() - scaled.height()) / 2.0), scaled);
        // The clip has to go before the ring is drawn, or it would cut off the outer half of the
        // stroke, which lies outside the ellipse.
        painter.setClipping(false);
    } else {
        painter.setFont(monoFont(16, FontWeight::Bold));
        painter.setPen(gc::secondary().current());
        painter.drawText(rect(), Qt::AlignCenter, m_initials);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(gc::border().current(), 1));
    painter.drawEllipse(circle);
}

// The text is painted rather than held by a label, so it is also set as the accessible name for
// screen readers. The fixed size policy makes sizeHint the badge's actual size in a layout, so a
// stretch beside it takes the spare room instead.
GuestBadge::GuestBadge(QString text, QFont font, DynamicColor ink, std::optional<DynamicColor> fill, QSize padding,
                       qreal radius, QWidget *parent, std::optional<DynamicColor> outline)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_font(std::move(font))
    , m_ink(std::move(ink))
    , m_fill(std::move(fill))
    , m_outline(std::move(outline))
    , m_padding(padding)
    , m_radius(radius)
{
    setAccessibleName(m_text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repaintOnThemeChange(this);
}

// Rounds the measured text up to whole points so that its edge is not cut, then adds the padding
// on both sides: an advance of 30.2 with padding 8 gives 31 + 16 = 47. The font measured must be
// the one paintEvent draws with, hence m_font in both.
QSize GuestBadge::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    return QSize(qCeil(metrics.horizontalAdvance(m_text)) + 2 * m_padding.width(),
                 qCeil(metrics.height()) + 2 * m_padding.height());
}

// Fill and outline are independent, and without either only the text is drawn over whatever lies
// behind. The painter's brush is left at its default of none, so drawing the outline does not
// cover the fill.
void GuestBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius);
    if (m_fill)
        painter.fillPath(shape, m_fill->current());
    if (m_outline) {
        painter.setPen(QPen(m_outline->current(), 1));
        painter.drawPath(shape);
    }
    painter.setFont(m_font);
    painter.setPen(m_ink.current());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

// An unpadded card drops the margins, the spacing and the minimum height, for content such as
// companion rows that bring their own padding. In a padded card the alignment keeps the fields at
// the top left when the card is stretched taller than they need.
GuestCard::GuestCard(QWidget *parent, bool padded)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    const int pad = padded ? 16 : 0;
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(padded ? 8 : 0);
    if (padded) {
        setMinimumHeight(80);
        column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    }
    repaintOnThemeChange(this);
}

// The cast relies on the constructor having installed a QVBoxLayout; a card must not be given
// another kind of layout.
QVBoxLayout *GuestCard::column() const
{
    return static_cast<QVBoxLayout *>(layout());
}

void GuestCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4);
    painter.fillPath(shape, gc::hairline().current());
    painter.setPen(QPen(gc::border().current(), 1));
    painter.drawPath(shape);
}

QLabel *guestSectionCaption(const QString &text, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.2), gc::secondary(), parent);
}

QLabel *guestFieldLabel(const QString &text, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(9), 0.2), gc::tertiary(), parent);
}

QLabel *guestText(const QString &text, qreal size, DynamicColor color, QWidget *parent, const QString &name,
                  FontWeight weight)
{
    return new ElidedLabel(text, withTracking(monoFont(size, weight), 0.2), std::move(color), Qt::ElideRight, parent, name);
}

QLabel *guestSentence(const QString &text, qreal size, DynamicColor color, QWidget *parent, const QString &name)
{
    return new WrappingLabel(text, withTracking(monoFont(size), 0.2), std::move(color), parent, name);
}

// Takes over the value widget: callers may create it without a parent, and from here on it is
// destroyed with the group.
QWidget *guestFieldGroup(const QString &label, QWidget *value, QWidget *parent)
{
    auto *group = new QWidget(parent);
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(guestFieldLabel(label, group));
    value->setParent(group);
    column->addWidget(value);
    return group;
}

// The tooltip is set on the whole pill as well as on the dot, so hovering over the badge explains
// the mark too. Without the dot there is no tooltip.
QWidget *guestStatusPill(const QString &label, DynamicColor tone, bool viewedWithoutDecision, QWidget *parent)
{
    auto *pill = new QWidget(parent);
    pill->setObjectName(QStringLiteral("guestStatusPill"));
    auto *row = new QHBoxLayout(pill);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    auto *badge = new GuestBadge(label, withTracking(monoFont(10, FontWeight::Bold), 0.3), tone, tone.atOpacity(0.10),
                                 QSize(8, 3), 3, pill);
    badge->setObjectName(QStringLiteral("guestStatus"));
    row->addWidget(badge);
    if (viewedWithoutDecision) {
        row->addWidget(guestDetailPendingDot(pill));
        pill->setToolTip(QStringLiteral("Viewed invitation without decision."));
    }
    return pill;
}

// The widgets belong to the row at once, but the returned layout has no parent, so the caller must
// add it to the row's own layout. The stretch pushes the check-in badge to the right, and controls
// added later land to the right of that badge.
QHBoxLayout *guestCompanionLine(const QString &name, bool checkedIn, QWidget *row)
{
    auto *line = new QHBoxLayout();
    line->setSpacing(8);
    line->addWidget(new ElidedLabel(name, monoFont(11, FontWeight::Medium), gc::ink(), Qt::ElideRight, row,
                                    QStringLiteral("guestCompanionLabel")));
    line->addWidget(new GuestBadge(QStringLiteral("+1"), withTracking(monoFont(8, FontWeight::Bold), 0.2),
                                   gc::secondary(), gc::hairline(), QSize(4, 2), 3, row));
    line->addStretch(1);
    // A guest not yet checked in gets a muted dash without a fill. The explicit optional gives
    // both branches of the fill expression one type, which nullopt alone could not.
    line->addWidget(new GuestBadge(checkedIn ? QStringLiteral("✓ IN") : QStringLiteral("—"),
                                   withTracking(monoFont(8, FontWeight::Bold), 0.2), checkedIn ? gc::green() : gc::muted(),
                                   checkedIn ? std::optional<DynamicColor>(gc::green().atOpacity(0.12)) : std::nullopt,
                                   QSize(6, 2), 3, row));
    return line;
}

// The minimum of 50 makes the values after "TIME:" and "DIETARY:" start at the same place. It is
// no fixed width: a longer caption grows past it and its value no longer lines up.
QLabel *guestRowLabel(const QString &text, QWidget *row)
{
    QLabel *label = guestFieldLabel(text, row);
    label->setMinimumWidth(50);
    return label;
}

// The top margin of 4 and the spacing of 16 match the dietary line in
// GuestDetailSheet::companionRow; change them together to keep the two lines aligned.
QHBoxLayout *guestCompanionTimeLine(const QString &time, QWidget *row)
{
    auto *line = new QHBoxLayout();
    line->setContentsMargins(0, 4, 0, 0);
    line->setSpacing(16);
    line->addWidget(guestRowLabel(QStringLiteral("TIME:"), row));
    line->addWidget(guestText(time, 10, gc::green(), row, QStringLiteral("guestCompanionTime")));
    line->addStretch(1);
    return line;
}

// The stretch of 1 on the column shares the width equally between columns added this way. The
// stretch on the card makes it take the height left under its caption, so neighbouring cards end
// level.
GuestCard *guestColumnCard(QHBoxLayout *columns, const QString &caption, QWidget *parent)
{
    auto *column = new QVBoxLayout();
    column->setSpacing(8);
    column->addWidget(guestSectionCaption(caption, parent));
    auto *card = new GuestCard(parent);
    column->addWidget(card, 1);
    columns->addLayout(column, 1);
    return card;
}

// Appends rows to whatever the card holds, so it should run once per card. The time is shown as
// given, already written by guestCheckInTimeText. The texts are created without a parent because
// guestFieldGroup adopts them.
void fillGuestCheckInCard(GuestCard *card, bool checkedIn, const std::optional<QString> &time,
                          const std::optional<QString> &seat)
{
    card->column()->addWidget(guestFieldGroup(
        QStringLiteral("STATUS"),
        guestText(checkedIn ? QStringLiteral("✓ CHECKED IN") : QStringLiteral("NOT CHECKED IN"), 11,
                  checkedIn ? gc::green() : gc::secondary(), nullptr, QStringLiteral("guestCheckInStatus")),
        card));
    if (time) {
        card->column()->addWidget(guestFieldGroup(
            QStringLiteral("TIME"), guestText(*time, 11, gc::green(), nullptr, QStringLiteral("guestCheckInTime")), card));
    }
    if (seat) {
        card->column()->addWidget(guestFieldGroup(
            QStringLiteral("SEAT"), guestText(*seat, 11, gc::blue(), nullptr, QStringLiteral("guestSeat"), FontWeight::Bold),
            card));
    }
}

// The inner widget is not yet installed in the scroll area: the caller fills the column first and
// then calls setWidget, as GuestDetailSheet::buildBody does. Until then the scroll area owns it as
// a plain child. Being resizable, the body follows the viewport's width, so its content must elide
// or wrap instead of relying on a horizontal scroll bar.
GuestSheetBody guestSheetBody(QWidget *parent)
{
    GuestSheetBody body;
    body.scroll = new QScrollArea(parent);
    body.scroll->setFrameShape(QFrame::NoFrame);
    body.scroll->setWidgetResizable(true);
    body.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setThemedBackground(body.scroll->viewport(), gc::background());
    body.inner = new QWidget(body.scroll);
    setThemedBackground(body.inner, gc::background());
    body.column = new QVBoxLayout(body.inner);
    body.column->setContentsMargins(24, 24, 24, 24);
    body.column->setSpacing(24);
    return body;
}

namespace {

// A painted mark has no text a screen reader could find, so the tooltip's sentence is also its
// accessible name.
class GuestPendingDotView final : public QWidget
{
public:
    explicit GuestPendingDotView(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("guestPendingDot"));
        setFixedSize(12, 16);
        setToolTip(QStringLiteral("Viewed invitation without decision."));
        setAccessibleName(QStringLiteral("Viewed invitation without decision."));
        repaintOnThemeChange(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gc::muted().current());
        // Centres the dot in the 12 by 16 box: 3.5 + 2.5 = 6 across and 5.5 + 2.5 = 8 down.
        painter.drawEllipse(QRectF(3.5, 5.5, 5, 5));
    }
};

} // namespace

QWidget *guestDetailPendingDot(QWidget *parent)
{
    return new GuestPendingDotView(parent);
}

QWidget *guestDetailReconfirmTag(QWidget *parent)
{
    auto *tag = new GuestBadge(QStringLiteral("\u26A0 RECONFIRM?"), withTracking(monoFont(9, FontWeight::Bold), 0.3),
                               gc::amber(), gc::amber().atOpacity(0.12), QSize(6, 3), 3, parent);
    tag->setObjectName(QStringLiteral("guestReconfirmTag"));
    tag->setToolTip(QStringLiteral("The event date changed \u2014 this guest hasn't re-confirmed for the new date yet."));
    return tag;
}

// The callback must hold a function, since calling an empty std::function throws. The mark is
// tinted inside the paint callback, with the button's pixel ratio, so it follows the theme and
// stays sharp on dense screens; the offset of 2 centres 12 points in 16.
QWidget *guestSheetCloseIcon(std::function<void()> close, QWidget *parent)
{
    auto *button = new PaintedButton(QSize(16, 16), [](QPainter &painter, const PaintedButton &self) {
        const QPixmap mark = tintedPixmap(symbolIcon(QStringLiteral("xmark")), QSize(12, 12), gc::secondary().current(),
                                          self.devicePixelRatioF());
        painter.drawPixmap(QPointF(2, 2), mark);
    }, parent);
    button->setObjectName(QStringLiteral("guestSheetCloseIcon"));
    // Said apart from the sheet's own [ CLOSE ] at its foot.
    button->setAccessibleName(QStringLiteral("Close guest details"));
    QObject::connect(button, &QAbstractButton::clicked, button, [close] { close(); });
    return button;
}

QWidget *guestSheetCloseFooter(std::function<void()> close, QWidget *parent)
{
    auto *footer = new QWidget(parent);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(24, 24, 24, 24);
    row->addStretch(1);
    auto *button = new OrvoSecondaryButton(QStringLiteral("[ CLOSE ]"), footer);
    button->setObjectName(QStringLiteral("guestSheetClose"));
    // Escape presses this button, so the key and the click take the same path through the
    // callback. A window should hold one such footer, because two buttons with the same shortcut
    // make it ambiguous and neither is clicked.
    button->setShortcut(QKeySequence(Qt::Key_Escape));
    QObject::connect(button, &QAbstractButton::clicked, button, [close] { close(); });
    row->addWidget(button);
    return footer;
}

QLabel *guestGoneNote(QWidget *parent)
{
    QLabel *note = themedLabel(QString::fromLatin1(EventsStateFields::kRevealedGuestGoneText), interFont(12), gc::amber(),
                               parent, QStringLiteral("guestGoneNote"));
    note->setWordWrap(true);
    return note;
}

// The opacity sets a lighter rule apart from a full one: the sheet divides its header and footer
// at the default 1.0 and its companion rows at 0.5.
QWidget *guestDivider(QWidget *parent, qreal opacity)
{
    auto *line = themedPane(palette::entry(palette::Name::rule).atOpacity(opacity), parent);
    line->setFixedHeight(1);
    return line;
}

} // namespace orvo
