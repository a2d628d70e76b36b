#pragma once

#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "events/records/EventGuest.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace orvo {

// --- rules the guest detail sheets share ---

// A member's invitation: the last issued one naming the member, else the
// first naming it; none without a member id or an invitation.
std::optional<EventInvitation> memberInvitationFor(const QList<EventInvitation> &invitations,
                                                   const std::optional<QUuid> &memberId);
// A stored check-in time written "MMM d, yyyy · h:mm a" in the event's zone
// (the computer's when the event names none it knows); the stored text as it
// is when it is not a whole-second ISO 8601 time.
QString guestCheckInTimeText(const QString &stored, const std::optional<QString> &timeZone);
// The first two characters of a name, upper-cased.
QString guestInitials(const QString &name);

// --- pieces ---

// The sheets' round portrait: 56 points, initials until an image is set.
class GuestAvatar final : public QWidget
{
public:
    GuestAvatar(QString initials, QWidget *parent);
    void setImage(const QImage &image);
    const QString &initials() const { return m_initials; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_initials;
    QImage m_image;
};

// A short text on a rounded fill (tags, pills, badges).
class GuestBadge final : public QWidget
{
public:
    GuestBadge(QString text, QFont font, DynamicColor ink, std::optional<DynamicColor> fill, QSize padding,
               qreal radius, QWidget *parent, std::optional<DynamicColor> outline = std::nullopt);
    const QString &text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
    QFont m_font;
    DynamicColor m_ink;
    std::optional<DynamicColor> m_fill;
    std::optional<DynamicColor> m_outline;
    QSize m_padding;
    qreal m_radius;
};

// A captioned card's box: hairline fill, border, radius 4, padding 16, at
// least 80 points high; its layout is a column with spacing 8.
class GuestCard final : public QWidget
{
public:
    explicit GuestCard(QWidget *parent, bool padded = true);
    QVBoxLayout *column() const;

protected:
    void paintEvent(QPaintEvent *) override;
};

QLabel *guestSectionCaption(const QString &text, QWidget *parent);
QLabel *guestFieldLabel(const QString &text, QWidget *parent);
// One line of a guest's text (an address, an organisation, a seat): cut with
// "…" to the room it has.
QLabel *guestText(const QString &text, qreal size, DynamicColor color, QWidget *parent, const QString &name = {},
                  FontWeight weight = FontWeight::Regular);
// A guest's text that wraps (a note, a sentence naming someone), breaking a
// run too long for its line.
QLabel *guestSentence(const QString &text, qreal size, DynamicColor color, QWidget *parent, const QString &name = {});

// A field label over its value (the value is moved into the group).
QWidget *guestFieldGroup(const QString &label, QWidget *value, QWidget *parent);
// The RSVP pill: the status on a 10 % tint of its colour, with the dot of an
// invitation viewed without an answer (and its tooltip).
QWidget *guestStatusPill(const QString &label, DynamicColor tone, bool viewedWithoutDecision, QWidget *parent);
// A companion row's first line: name, "+1", space, the check-in badge.
// Callers may add controls after it.
QHBoxLayout *guestCompanionLine(const QString &name, bool checkedIn, QWidget *row);
// A companion row's "TIME:" line with the written time.
QHBoxLayout *guestCompanionTimeLine(const QString &time, QWidget *row);
// A companion row's "DIETARY:" label, as wide as the "TIME:" one.
QLabel *guestRowLabel(const QString &text, QWidget *row);
// A captioned card in one of the body's two equal columns: the caption over
// the card, added to the row of columns; answers the card to fill.
class GuestCard;
GuestCard *guestColumnCard(QHBoxLayout *columns, const QString &caption, QWidget *parent);
// The check-in card's rows: the state, the written time when there is one,
// and the seat when there is one.
void fillGuestCheckInCard(GuestCard *card, bool checkedIn, const std::optional<QString> &time,
                          const std::optional<QString> &seat);
// The sheets' scrolling body: a column with padding 24 and spacing 24.
struct GuestSheetBody
{
    QScrollArea *scroll = nullptr;
    QWidget *inner = nullptr;
    QVBoxLayout *column = nullptr;
};
GuestSheetBody guestSheetBody(QWidget *parent);

// The status marks placed beside a guest's RSVP state: the grey dot of an
// invitation viewed without an answer, and the amber tag of a guest who has
// not confirmed the event's new date.
QWidget *guestDetailPendingDot(QWidget *parent);
QWidget *guestDetailReconfirmTag(QWidget *parent);

// The header's close mark and the footer row with "[ CLOSE ]" (Escape).
QWidget *guestSheetCloseIcon(std::function<void()> close, QWidget *parent);
QWidget *guestSheetCloseFooter(std::function<void()> close, QWidget *parent);
// The line of a sheet whose guest her event's list no longer holds: the
// sheet shows her as it opened on her.
QLabel *guestGoneNote(QWidget *parent);
// A horizontal rule in the default divider colour.
QWidget *guestDivider(QWidget *parent, qreal opacity = 1.0);

} // namespace orvo
