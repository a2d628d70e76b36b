/*
 * Builds the card for an assigned guest and paints the guest's round portrait. The constructor
 * stores the record and its extras, then lays out header, scrolling body and footer once; the two
 * box builders fill the body from the stored members. Clicks leave through the callbacks in
 * m_actions, while the portrait loads on its own through the image cache and repaints when it
 * arrives. Later calls change only the body's height and the state of the two writing buttons,
 * which are looked up by object name. Sizing comes last in construction because it measures the
 * finished body and layout.
 */
#include "events/views/seating/guests/SeatingGuestDetailPanel.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/images/TovelImageCache.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/seating/SeatingLabels.h"
#include "events/views/seating/guests/SeatingDietaryTags.h"
#include "events/views/seating/guests/SeatingGuestKit.h"
#include "events/views/guestdetail/GuestDetailKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

using namespace seating;

namespace {

DynamicColor panelMuted()
{
    return palette::entry(palette::Name::textMuted);
}

QFont panelCaptionFont()
{
    return withTracking(monoFont(9), 0.2);
}

// The seat and dietary sections' box: raised, outlined, radius 4.
SeatingGuestPlate *panelBox(QWidget *parent)
{
    return new SeatingGuestPlate(palette::entry(palette::Name::surfaceInset), palette::entry(palette::Name::border), 4,
                                 parent);
}

// A small caption above its value. The value may have been made with another parent, as the seat
// box does, so it is moved under the field here. The left alignment keeps a badge at its own width
// instead of stretching it across the column.
QWidget *panelField(const QString &caption, QWidget *value, QWidget *parent)
{
    auto *field = new QWidget(parent);
    auto *column = new QVBoxLayout(field);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(themedLabel(caption, panelCaptionFont(), panelMuted().atOpacity(0.6), field));
    value->setParent(field);
    column->addWidget(value, 0, Qt::AlignLeft);
    return field;
}

// A titled part of the body: a bold caption over a box that fills the width. The name becomes the
// section's object name, and the box is moved under the section, which then owns it.
QWidget *panelSection(const QString &caption, QWidget *box, QWidget *parent, const QString &name)
{
    auto *section = new QWidget(parent);
    section->setObjectName(name);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(themedLabel(caption, withTracking(monoFont(10, FontWeight::Bold), 0.2), panelMuted(), section));
    box->setParent(section);
    column->addWidget(box);
    return section;
}

} // namespace

// --- avatar ---

SeatingGuestAvatar::SeatingGuestAvatar(const QString &name, std::optional<QUrl> url, TovelImageCache *cache,
                                       QWidget *parent)
    : QWidget(parent)
    , m_initials(seating::guestInitials(name))
    , m_cache(cache)
{
    setObjectName(QStringLiteral("seatingGuestAvatar"));
    setFixedSize(kSize, kSize);
    repaintOnThemeChange(this);
    // Without an address or a cache nothing is loaded and the initials stay for good.
    if (!url || !m_cache)
        return;
    // A picture already in memory is taken at once, so the first paint shows it and the initials
    // never flash. imageArrived is not emitted on this path; a listener has to look at image() as
    // well.
    const QImage held = m_cache->memoryImage(url->toString(), std::nullopt);
    if (!held.isNull()) {
        m_image = held;
        return;
    }
    // The avatar as context drops the empty continuation when it is destroyed, but the coroutine
    // itself still runs to its end, which is why load() guards its own pointer.
    QCoro::connect(load(*url), this, [] {});
}

// Fetches the picture and swaps it in for the initials. The address is taken by value so that it
// lives in the coroutine's frame; a reference could dangle after the first suspension.
QCoro::Task<void> SeatingGuestAvatar::load(QUrl url)
{
    // The card may be closed while the picture is loading. The guarded pointer turns null then,
    // and it is checked after the wait before a member is touched.
    QPointer<SeatingGuestAvatar> self(this);
    QPointer<TovelImageCache> cache = m_cache;
    if (!cache)
        co_return;
    QCoro::Task<QImage> loading = cache->image(url.toString(), std::nullopt);
    const QImage image = co_await std::move(loading);
    // A failed load keeps the initials.
    if (!self || image.isNull())
        co_return;
    m_image = image;
    update();
    // Emitted last, so the slots see the new image and nothing here uses the avatar after they
    // have run.
    emit imageArrived();
}

void SeatingGuestAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Half a point in on each side, so the one-point outline drawn along this circle stays within
    // the widget: 55 points across in a 56-point square.
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::surfaceInset());
    painter.drawEllipse(circle);
    if (!m_image.isNull()) {
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.save();
        painter.setClipPath(clip);
        // The picture covers the whole circle and keeps its proportions; the clip cuts what sticks
        // out. A 200 × 100 picture becomes 110 × 55, centred, and loses 27.5 points at the left
        // and at the right.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(circle.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
        painter.drawImage(target, m_image);
        painter.restore();
    } else {
        painter.setPen(palette::textMuted());
        painter.setFont(monoFont(16));
        painter.drawText(circle, Qt::AlignCenter, m_initials);
    }
    // The outline comes last, after the clip is lifted, so it lies over the picture's edge.
    painter.setPen(QPen(palette::border(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
}

// --- panel ---

int SeatingGuestDetailPanel::cardWidth(int areaWidth)
{
    // An area 1000 wide gives 480, 400 gives 352 and 300 gives 280. The lower bound holds even
    // where the area itself is narrower than 280.
    return std::min(std::max(areaWidth - 48, 280), 480);
}

int SeatingGuestDetailPanel::bodyLimit(int areaHeight)
{
    // Room of 800 gives 520, 500 gives 280 and 250 gives 80, since the 30 left there is below the
    // floor.
    return std::max(std::min(areaHeight - 220, 520), 80);
}

// The record, extras and callbacks are moved into the members first. Everything below, the box
// builders included, must read the members, because the parameters have been moved from.
SeatingGuestDetailPanel::SeatingGuestDetailPanel(GuestDetailData data, std::optional<GuestExtraState> extra,
                                                 TovelImageCache *cache, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_data(std::move(data))
    , m_extra(std::move(extra))
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("seatingGuestPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: portrait, name and badges, the member line.
    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 24, 24, 24);
    headerRow->setSpacing(16);
    // Without extras, or with an address httpsAddress does not accept, there is no portrait and
    // the avatar keeps the initials.
    const std::optional<QUrl> portrait = m_extra ? EventsState::httpsAddress(m_extra->avatarUrl) : std::nullopt;
    m_avatar = new SeatingGuestAvatar(m_data.name, portrait, cache, header);
    headerRow->addWidget(m_avatar, 0, Qt::AlignVCenter);
    auto *identity = new QVBoxLayout;
    identity->setSpacing(4);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    // This text can shrink to 24 points and ends in an ellipsis, so a long name can be cut instead
    // of forcing the header wider.
    nameRow->addWidget(new SeatingGuestText(m_data.name.toUpper(), interFont(20, FontWeight::Bold),
                                            palette::entry(palette::Name::textPrimary), header,
                                            QStringLiteral("seatingPanelName")));
    const DynamicColor amber = palette::entry(palette::Name::warning);
    if (m_data.isVip) {
        auto *vip = new GuestBadge(QStringLiteral("VIP"), monoFont(10, FontWeight::Semibold), amber,
                                          amber.atOpacity(0.13), QSize(6, 2), 3, header);
        vip->setObjectName(QStringLiteral("seatingPanelVip"));
        nameRow->addWidget(vip, 0, Qt::AlignVCenter);
    }
    auto *kind = new GuestBadge(m_data.guestKind.toUpper(), monoFont(10, FontWeight::Semibold), panelMuted(),
                                       palette::entry(palette::Name::surfaceInset), QSize(8, 3), 3, header);
    kind->setObjectName(QStringLiteral("seatingPanelKind"));
    nameRow->addWidget(kind, 0, Qt::AlignVCenter);
    nameRow->addStretch(1);
    identity->addLayout(nameRow);
    if (m_data.memberId)
        identity->addWidget(themedLabel(QStringLiteral("ORVO MEMBER"), withTracking(monoFont(10), 0.2),
                                        panelMuted().atOpacity(0.6), header, QStringLiteral("seatingPanelMember")));
    headerRow->addLayout(identity, 1);
    column->addWidget(header);
    column->addWidget(themedDivider(this));

    // Body: the seat, then the dietary flags; scrolls when taller than allowed.
    m_body = new QWidget;
    m_body->setAutoFillBackground(false);
    auto *bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(24, 24, 24, 24);
    bodyColumn->setSpacing(24);
    bodyColumn->addWidget(
        panelSection(QStringLiteral("SEAT ASSIGNMENTS"), buildSeatBox(m_body), m_body, QStringLiteral("seatingPanelSeat")));
    bodyColumn->addWidget(
        panelSection(QStringLiteral("// DIETARY"), buildDietaryBox(m_body), m_body, QStringLiteral("seatingPanelDietary")));
    m_scroll = seatingGuestScrollArea(this, QStringLiteral("seatingPanelBody"));
    // The scroll area takes ownership of the body here. m_body stays a plain pointer that
    // setAreaHeight measures, so the list in m_scroll must not be replaced afterwards.
    seatingGuestReplaceList(m_scroll, m_body);
    column->addWidget(m_scroll);
    column->addWidget(themedDivider(this));

    auto *footer = new QWidget(this);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(24, 16, 24, 16);
    footerRow->addStretch(1);
    auto *close = new OrvoSecondaryButton(QStringLiteral("[ CLOSE ]"), footer);
    close->setObjectName(QStringLiteral("seatingPanelClose"));
    // Each callback is tested before it is called, since calling an empty std::function throws.
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (m_actions.close)
            m_actions.close();
    });
    footerRow->addWidget(close);
    column->addWidget(footer);
    // Gives the body a starting height until the owner reports the real room. It has to come after
    // the body, the scroll area and the footer are in place.
    setAreaHeight(760);
}

// Builds one of two shapes: a lone "UNASSIGNED" line, or the seat's fields followed by the action
// buttons.
QWidget *SeatingGuestDetailPanel::buildSeatBox(QWidget *parent)
{
    auto *box = panelBox(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    // Both the flag and a seat id are required. The early return leaves out the actions, so an
    // unassigned card has no buttons for setWriteRefusal to find.
    if (!m_data.isAssigned || !m_data.seatId) {
        column->addWidget(themedLabel(QStringLiteral("UNASSIGNED"), withTracking(monoFont(12), 0.2),
                                      panelMuted().atOpacity(0.6), box, QStringLiteral("seatingPanelUnassigned")));
        return box;
    }
    // The id is copied out of the optional here, and the click handlers below each keep their own
    // copy.
    const QUuid seatId = *m_data.seatId;
    column->addWidget(panelField(QStringLiteral("SEAT"),
                                 themedLabel(m_data.seatIdentifier.value_or(QString::fromUtf16(kNoSeatLabel)),
                                             monoFont(16, FontWeight::Bold), palette::entry(palette::Name::textPrimary),
                                             box, QStringLiteral("seatingPanelSeatId")),
                                 box));
    if (m_data.elementLabel)
        column->addWidget(panelField(QStringLiteral("ELEMENT"),
                                     themedLabel(*m_data.elementLabel, withTracking(monoFont(12), 0.2), panelMuted(),
                                                 box, QStringLiteral("seatingPanelElement")),
                                     box));
    QWidget *status = nullptr;
    if (m_data.checkedIn) {
        const DynamicColor green = palette::entry(palette::Name::accent);
        status = new GuestBadge(QStringLiteral("CHECKED IN"), monoFont(11, FontWeight::Semibold), green,
                                       green.atOpacity(0.08), QSize(8, 3), 3, box);
    } else {
        status = themedLabel(QStringLiteral("NOT CHECKED IN"), withTracking(monoFont(11), 0.2),
                             panelMuted().atOpacity(0.6), box);
    }
    // Badge and plain label share one object name, so the status is found the same way whether or
    // not the guest has checked in.
    status->setObjectName(QStringLiteral("seatingPanelStatus"));
    column->addWidget(panelField(QStringLiteral("STATUS"), status, box));
    column->addWidget(themedDivider(box));
    auto *actions = new QVBoxLayout;
    actions->setSpacing(4);
    // Adds one full-width button. The helper captures locals by reference and is used only inside
    // this method; the handler moves `run` into the connection, so that part outlives the call.
    const auto action = [&](const QString &text, OrvoCompactButton::Kind kind, const QString &name,
                            std::function<void()> run) {
        auto *button = new OrvoCompactButton(text, kind, box);
        button->setObjectName(name);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(button, &QAbstractButton::clicked, this, [run = std::move(run)] { run(); });
        actions->addWidget(button);
    };
    action(QStringLiteral("[ LOCATE SEAT ]"), OrvoCompactButton::Kind::secondary, QStringLiteral("seatingPanelLocate"),
           [this, seatId] {
               if (m_actions.locate)
                   m_actions.locate(seatId);
           });
    // The record is passed by reference to the card's own member. A receiver that needs it after
    // the card is gone has to copy it.
    action(QStringLiteral("[ MOVE TO ANOTHER SEAT ]"), OrvoCompactButton::Kind::secondary,
           QStringLiteral("seatingPanelMove"), [this, seatId] {
               if (m_actions.move)
                   m_actions.move(seatId, m_data);
           });
    action(QStringLiteral("[ UNASSIGN ]"), OrvoCompactButton::Kind::destructive, QStringLiteral("seatingPanelUnassign"),
           [this, seatId] {
               if (m_actions.unassign)
                   m_actions.unassign(seatId);
           });
    column->addLayout(actions);
    return box;
}

// Collects the keys whose flag is set into m_tags and shows them as chips; a key stored with false
// is left out. It appends without clearing, so it must run only once per card, as the constructor
// does. Missing extras, missing dietary data and all flags false end in the same "None specified"
// line.
QWidget *SeatingGuestDetailPanel::buildDietaryBox(QWidget *parent)
{
    auto *box = panelBox(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    if (m_extra && m_extra->dietary) {
        for (auto it = m_extra->dietary->cbegin(); it != m_extra->dietary->cend(); ++it) {
            if (it.value())
                m_tags.append(it.key());
        }
    }
    if (!m_tags.isEmpty())
        column->addWidget(new SeatingDietaryFlow(m_tags, box));
    else
        column->addWidget(themedLabel(QStringLiteral("None specified"), withTracking(monoFont(10), 0.2),
                                      panelMuted().atOpacity(0.6), box, QStringLiteral("seatingPanelNoDiet")));
    return box;
}

QStringList SeatingGuestDetailPanel::dietaryTags() const
{
    return m_tags;
}

// Fixes the height of the scrolling body for the given room. It can be called again whenever the
// room changes.
void SeatingGuestDetailPanel::setAreaHeight(int areaHeight)
{
    m_body->adjustSize();
    // Taken from the body's content rather than from the scroll area, so it does not depend on the
    // height fixed by an earlier call.
    const int natural = m_body->sizeHint().height();
    // The header and the footer stay whole: the body gives up what they take
    // beyond the usual allowance where the room is short.
    const int chrome = layout() ? std::max(0, layout()->sizeHint().height() - m_scroll->minimumHeight()) : 0;
    // With room 400 and chrome 230, bodyLimit allows 180 but only 170 is left, so the limit is
    // 170. With room 250 the two values are 80 and 20, and the floor lifts the result to 48.
    const int limit = std::max(std::min(bodyLimit(areaHeight), areaHeight - chrome), kLeastBodyHeight);
    // Content shorter than the limit gets just its own height, so no empty space opens above the
    // footer.
    m_scroll->setFixedHeight(std::min(limit, natural));
    // The policy is set outright on each call: the bar shows only when content is really cut off,
    // and content exactly as high as the limit has none.
    m_scroll->setVerticalScrollBarPolicy(natural > limit ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// Finds the buttons by the object names buildSeatBox gives them, so both places must change
// together. An unassigned card has neither button and the loop passes over them.
void SeatingGuestDetailPanel::setWriteRefusal(const std::optional<QString> &refusal)
{
    for (const char *name : {"seatingPanelMove", "seatingPanelUnassign"}) {
        if (auto *button = findChild<QAbstractButton *>(QLatin1String(name)))
            setWriteControlState(*button, true, refusal);
    }
}

// The height last fixed by setAreaHeight, not the content's full height.
int SeatingGuestDetailPanel::bodyHeight() const
{
    return m_scroll->height();
}

} // namespace orvo
