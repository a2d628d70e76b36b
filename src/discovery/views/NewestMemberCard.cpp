/*
 * Lays out one gallery card as a portrait above a strip and keeps both in step with the shared
 * discovery state. The card owns a copy of the member, and the portrait paints from a reference to
 * that copy. When a portrait address can be used, a coroutine fetches the image and hands it to
 * setImage(); until then the initials are painted. Activating the portrait writes the selected
 * member id to the state, and pressing the strip's button asks the state for a connection. Changes
 * to the state or to workspace writes come back through syncStrip(), which picks the strip page
 * again and refreshes the button.
 */
#include "discovery/views/NewestMemberCard.h"

#include "directory/PersonRoleText.h"

#include "workspace/WorkspaceWrites.h"

#include "design/kit/AccessibleControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/surfaces/FocusRing.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/TovelImageCache.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "discovery/DiscoveryCooldown.h"
#include "discovery/DiscoveryState.h"
#include "discovery/views/CardHoverSheen.h"
#include "discovery/views/DiscoveryViewParts.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <cmath>

namespace orvo {

namespace newest_card_detail {

// The card's outer radius. The portrait gets one less, because it lies inside the card's 1-pixel
// margin.
constexpr qreal kCardRadius = 11;
// At most this many talent signals become chips, taken from the front of the list. Later ones are
// not shown, even when the row has room.
constexpr int kCardChipLimit = 2;

// The parameters are taken by value on purpose: a coroutine keeps them in its own frame, whereas
// references could dangle once it suspends. The cache is used before the first suspension, while
// the caller's check for null still holds. A failed fetch ends in the catch, so no exception
// leaves the task.
QCoro::Task<void> fetchPortrait(QPointer<NewestMemberPortrait> portrait, QPointer<TovelImageCache> cache,
                                QString address)
{
    try {
        QCoro::Task<QImage> pending = cache->image(address, std::nullopt);
        const QImage image = co_await std::move(pending);
        // The card may have been destroyed while the image was loading; the QPointer is null then
        // and the image is dropped.
        if (portrait)
            portrait->setImage(image);
    } catch (...) {
        // The initials stay.
    }
}

QColor white(qreal opacity)
{
    return atOpacity(QColor(Qt::white), opacity);
}

// A line of text centred in `area` at `top`; answers its height.
qreal drawCentredLine(QPainter &painter, const QRectF &area, qreal top, const QString &text, const QFont &tracked,
                      const QColor &color)
{
    // Measuring, cutting and drawing all use this one font. Measuring with the tracked font
    // instead could cut text that fits once its tracking is dropped.
    const QFont font = discoveryDrawnFont(tracked, text);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, area.width());
    painter.drawText(QRectF(area.left(), top, area.width(), metrics.height()), Qt::AlignCenter | Qt::TextSingleLine,
                     shown);
    return metrics.height();
}

// A strip page holding a single text. The label takes all the width, so its centring is that of
// the strip, and the 10-pixel margins above and below match the 20 that RequestStripButton adds to
// its font height.
QWidget *stripText(const QString &text, DynamicColor color, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 10, 0, 10);
    auto *label = new DiscoveryLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.5), std::move(color), page);
    label->setObjectName(QStringLiteral("stripText"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 1);
    return page;
}

// The request button: its label across the full width, the whole strip clickable.
class RequestStripButton : public QPushButton
{
public:
    explicit RequestStripButton(QWidget *parent) : QPushButton(QStringLiteral("[ REQUEST CONNECTION ]"), parent)
    {
        setObjectName(QStringLiteral("requestConnection"));
        setFlat(true);
        attachFocusRing(this, {0, -2});
        setCursor(Qt::PointingHandCursor);
        setFont(withTracking(monoFont(10, FontWeight::Bold), 0.5));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        repaintOnThemeChange(this);
    }
    // The width is the stock button's, but the height comes from the font alone: a font height of
    // 13.2 gives 14 + 20 = 34. The card fixes the whole strip at this height, so a change here
    // moves every strip page.
    QSize sizeHint() const override
    {
        return QSize(QPushButton::sizeHint().width(), int(std::ceil(QFontMetricsF(font()).height())) + 20);
    }

protected:
    // The base class is not called, so no style frame or background is drawn, and the text is the
    // only thing painted here. A disabled button shows only by its fainter ink.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        QColor ink = palette::textPrimary();
        if (!isEnabled())
            ink = atOpacity(ink, 0.4);
        painter.setPen(ink);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

} // namespace newest_card_detail

using namespace newest_card_detail;

// Keeps a reference to the member, not a copy, so the caller must pass a record that stays in
// place and never a temporary.
NewestMemberPortrait::NewestMemberPortrait(const DiscoveryMember &member, QWidget *parent)
    : QWidget(parent), m_member(member)
{
    setObjectName(QStringLiteral("portrait"));
    // Strong focus lets both Tab and a click focus the portrait; without focus, keyPressEvent()
    // would never see Space or Return.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("View public profile: ") + member.displayName);
    // A button; focused, a ring inside its edges.
    setAccessibleControl(this);
    attachFocusRing(this, {0, -2});
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    repaintOnThemeChange(this);
}

// A null image brings the initials back, because paintEvent() chooses between the two by isNull().
void NewestMemberPortrait::setImage(const QImage &image)
{
    m_image = image;
    update();
}

// Height is 5/4 of the width, rounded to the nearest pixel: 240 gives 300, and 238 gives 297.5 and
// so 298. The card calls this both to report its own height and to fix the portrait's, so the two
// agree.
int NewestMemberPortrait::heightForWidth(int width) const
{
    return int(std::lround(width * 1.25));
}

QSize NewestMemberPortrait::sizeHint() const
{
    return QSize(240, heightForWidth(240));
}

// The initials scale with the portrait: at a width of 240 their font size is 72. They are drawn
// before the shade and the name block, which go on top.
void NewestMemberPortrait::paintPlaceholder(QPainter &painter, const QRectF &area) const
{
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, palette::mutedSurface());
    gradient.setColorAt(1, palette::canvas());
    painter.fillRect(area, gradient);
    QFont font = withTracking(interFont(0.3 * area.width(), FontWeight::Black), -1);
    painter.setFont(font);
    painter.setPen(atOpacity(palette::textSecondary(), 0.35));
    painter.drawText(area, Qt::AlignCenter, cardInitials(m_member.displayName));
}

// Measures all the lines first, then draws them downwards from a start that puts the last one on
// the bottom margin. The measuring and drawing halves must use the same conditions, fonts and
// 3-pixel gaps; a line added to only one of them shifts the block off that margin.
void NewestMemberPortrait::paintNameBlock(QPainter &painter, const QRectF &area) const
{
    const QRectF inner = area.adjusted(10, 10, -10, -10);
    const QFont nameFont = withTracking(interFont(15, FontWeight::Black), -0.3);
    const QFont artistFont = interFont(11);
    const QFont roleFont = withTracking(monoFont(9, FontWeight::Bold), 0.4);
    const QFont cityFont = withTracking(monoFont(9), 0.3);
    const QFont chipFont = withTracking(monoFont(8, FontWeight::Bold), 0.4);

    const std::optional<QString> artist = shownArtistName(m_member.artistName, m_member.displayName);
    const bool hasRole = m_member.roleTitle && !m_member.roleTitle->isEmpty();
    const bool hasCity = m_member.primaryCity && !m_member.primaryCity->isEmpty();
    QStringList chips;
    if (m_member.talentSignals) {
        for (qsizetype i = 0; i < m_member.talentSignals->size() && i < kCardChipLimit; ++i)
            chips.append(discoveryChipText(m_member.talentSignals->at(i)));
    }
    const bool hasChipRow = hasCity || !chips.isEmpty();
    const qreal chipHeight = QFontMetricsF(chipFont).height() + 3;
    // The city and the chips share one row, as high as the taller of them. Without chips their
    // height counts as 0, so a row with only a city is no higher than its text.
    const qreal rowHeight = std::max(QFontMetricsF(cityFont).height(), chips.isEmpty() ? 0.0 : chipHeight);

    qreal height = QFontMetricsF(nameFont).height();
    if (artist)
        height += 3 + QFontMetricsF(artistFont).height();
    if (hasRole)
        height += 3 + QFontMetricsF(roleFont).height();
    if (hasChipRow)
        height += 3 + rowHeight;
    // For example, a 15-high name and a 12-high artist line make 15 + 3 + 12 = 30, so with the
    // inner bottom at 288 the name starts at 258.
    qreal top = inner.bottom() - height;

    top += drawCentredLine(painter, inner, top, m_member.displayName.toUpper(), nameFont, white(1));
    // The line is drawn 3 below the previous one, and top then moves by that gap plus the height
    // returned, which leaves it at the bottom of the new line.
    if (artist)
        top += 3 + drawCentredLine(painter, inner, top + 3, *artist, artistFont, white(0.75));
    if (hasRole)
        top += 3 + drawCentredLine(painter, inner, top + 3, personRoleText(*m_member.roleTitle).toUpper(), roleFont, white(0.85));
    if (!hasChipRow)
        return;
    top += 3;
    // City, then the chips, spaced 5 and centred as one row.
    const QList<CardRowPart> row =
        cardChipRow(hasCity ? m_member.primaryCity->toUpper() : QString(), chips, cityFont, chipFont, inner.width());
    // Starting at -5 cancels the gap that the loop adds after the last part. Widths of 40, 30 and
    // 20 give -5 + 45 + 35 + 25 = 100, which is 90 of text and two gaps.
    qreal total = -5;
    for (const CardRowPart &part : row)
        total += part.width + 5;
    // The cap on the total keeps the row from starting left of the inner area.
    qreal x = inner.center().x() - std::min(total, inner.width()) / 2;
    for (const CardRowPart &part : row) {
        if (part.chip) {
            // The chip is centred in the row's height, for when the city text is the taller of the
            // two.
            const QRectF capsule(x, top + (rowHeight - chipHeight) / 2, part.width, chipHeight);
            painter.fillPath(capsulePath(capsule), white(0.15));
            painter.setFont(part.font);
            painter.setPen(white(0.85));
            painter.drawText(capsule, Qt::AlignCenter | Qt::TextSingleLine, part.text);
        } else {
            painter.setFont(part.font);
            painter.setPen(white(0.7));
            painter.drawText(QRectF(x, top, part.width, rowHeight), Qt::AlignCenter | Qt::TextSingleLine, part.text);
        }
        x += part.width + 5;
    }
}

// Not const, unlike the other paint helpers, because it records where the mark was drawn so that
// event() can find it again for the tooltip.
void NewestMemberPortrait::paintTopRow(QPainter &painter, const QRectF &area)
{
    const QRectF inner = area.adjusted(8, 8, -8, -8);
    if (const std::optional<QString> joined = m_member.joinedLabel()) {
        const QFont font = withTracking(monoFont(8, FontWeight::Bold), 0.5);
        const QFontMetricsF metrics(font);
        // The badge grows with its text: 6 pixels of padding on the left and right, 3 above and
        // below.
        const QRectF badge(inner.topLeft(), QSizeF(metrics.horizontalAdvance(*joined) + 12, metrics.height() + 6));
        painter.fillPath(capsulePath(badge), atOpacity(QColor(Qt::black), 0.55));
        painter.setFont(font);
        painter.setPen(white(0.9));
        painter.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, *joined);
    }
    // Cleared on every paint, so that no tooltip answers for a mark that is not drawn. An empty
    // rectangle contains no point.
    m_markRect = QRectF();
    if (m_member.openToRequests.value_or(false)) {
        // A 10-pixel symbol with 5 of padding on each side makes a 20-pixel circle; the drawing
        // offset of (5, 5) below relies on the same numbers.
        const qreal side = 10 + 2 * 5;
        m_markRect = QRectF(inner.right() - side, inner.top(), side, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(atOpacity(QColor(Qt::black), 0.55));
        painter.drawEllipse(m_markRect);
        const QPixmap symbol =
            tintedPixmap(symbolIcon(QStringLiteral("sparkles")), QSize(10, 10), palette::accent(), devicePixelRatioF());
        painter.drawPixmap(m_markRect.topLeft() + QPointF(5, 5), symbol);
    }
}

// Paints in layers, and the order matters: photo or initials, then the shade, then the texts and
// marks that must stay readable over it, and the focus ring last.
void NewestMemberPortrait::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    // Only the top corners are the card's; the strip continues below.
    QPainterPath clip = continuousRoundedRect(area.adjusted(0, 0, 0, m_cornerRadius * 2), m_cornerRadius);
    // The rounded shape reaches two radii below the widget, so its lower corners fall outside and
    // the portrait's bottom edge stays square. With a radius of 10, a 298-high portrait is clipped
    // by a 318-high shape.
    painter.setClipPath(clip);
    if (m_image.isNull()) {
        paintPlaceholder(painter, area);
    } else {
        // Scales the photo to cover the area without distorting it, then centres it, and the clip
        // cuts off the excess. A 400 x 400 photo in a 238 x 298 area becomes 298 x 298 and loses
        // 30 pixels on each side.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(area.center().x() - scaled.width() / 2, area.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height());
        painter.drawImage(target, m_image);
    }
    // The top third is left clear; from there the black deepens to 0.55 at two thirds and 0.85 at
    // the bottom, behind the white name block.
    QLinearGradient shade(area.topLeft(), area.bottomLeft());
    shade.setColorAt(0, Qt::transparent);
    shade.setColorAt(1.0 / 3, Qt::transparent);
    shade.setColorAt(2.0 / 3, atOpacity(QColor(Qt::black), 0.55));
    shade.setColorAt(1, atOpacity(QColor(Qt::black), 0.85));
    painter.fillRect(area, shade);
    paintNameBlock(painter, area);
    paintTopRow(painter, area);
    if (hasFocus()) {
        // The rounded clip would cut the corners of the square ring. The ring is 2 wide and inset
        // by 1, so its whole stroke stays inside the widget.
        painter.setClipping(false);
        QPen ring(palette::focusRing(), 2);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area.adjusted(1, 1, -1, -1));
    }
}

void NewestMemberPortrait::mousePressEvent(QMouseEvent *event)
{
    // Taken, so that the release comes here too.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

// Releasing outside the portrait cancels the click, as on a usual button.
void NewestMemberPortrait::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit activated();
}

// Other keys go to the base class, which leaves them for the parent, so shortcuts and navigation
// there keep working.
void NewestMemberPortrait::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit activated();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Every widget parented directly to the portrait is stretched over all of it, so a child that
// needs its own geometry cannot be added here without changing the loop.
void NewestMemberPortrait::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The sheen covers the whole portrait.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setGeometry(rect());
}

// Only the mark has a tooltip, so the position is tested against the rectangle from the last
// paint; both are in the portrait's coordinates. Returning true ends the handling, also when the
// pointer is elsewhere and an open tooltip is hidden.
bool NewestMemberPortrait::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (m_markRect.contains(help->pos()))
            QToolTip::showText(help->globalPos(), QStringLiteral("Open to requests"), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

NewestMemberCard::NewestMemberCard(DiscoveryMember member, DiscoveryState &state, TovelImageCache *images,
                                   QWidget *parent)
    : QWidget(parent), m_member(std::move(member)), m_state(&state)
{
    setObjectName(QStringLiteral("newestMemberCard"));
    setAttribute(Qt::WA_Hover);
    repaintOnThemeChange(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    // Must be given m_member and not the parameter: the parameter has been moved from, and the
    // portrait keeps a reference to what it gets.
    m_portrait = new NewestMemberPortrait(m_member, this);
    m_portrait->setCornerRadius(kCardRadius - 1);
    layout->addWidget(m_portrait);
    m_sheen = new CardHoverSheen(1.15, m_portrait);
    m_sheen->setObjectName(QStringLiteral("sheen"));
    // Without a usable address or a cache, nothing is fetched and the initials remain. The
    // returned task is not kept: a QCoro task starts at once and runs on by itself.
    if (const std::optional<QUrl> url = usablePortraitUrl(m_member.avatarUrl); url && images)
        fetchPortrait(QPointer<NewestMemberPortrait>(m_portrait), QPointer<TovelImageCache>(images), url->toString());
    connect(m_portrait, &NewestMemberPortrait::activated, this, [this] {
        if (m_state)
            m_state->setSelectedMemberId(m_member.memberId);
    });

    m_strips = new QStackedWidget(this);
    m_strips->setObjectName(QStringLiteral("requestStrip"));
    m_requestedPage = stripText(QStringLiteral("CONNECTION REQUESTED"), palette::entry(palette::Name::warning), m_strips);
    m_cooldownPage = stripText(QStringLiteral("COOLDOWN"), palette::entry(palette::Name::textSecondary).atOpacity(0.7),
                               m_strips);
    // The help text is worked out once, from the record the card was built with.
    m_cooldownPage->setToolTip(cooldownHelpText(m_member.cooldownUntil));
    m_sendingPage = new QWidget(m_strips);
    {
        auto *row = new QHBoxLayout(m_sendingPage);
        row->setContentsMargins(0, 10, 0, 10);
        row->setSpacing(6);
        row->addStretch(1);
        QProgressBar *spinner = busyBar(m_sendingPage);
        spinner->setFixedSize(16, 4);
        row->addWidget(spinner, 0, Qt::AlignVCenter);
        auto *text = new DiscoveryLabel(QStringLiteral("SENDING REQUEST..."),
                                        withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                        palette::entry(palette::Name::textSecondary), m_sendingPage);
        text->setObjectName(QStringLiteral("stripText"));
        row->addWidget(text);
        row->addStretch(1);
    }
    m_request = new RequestStripButton(m_strips);
    // Each card's request says whose it is.
    m_request->setAccessibleName(QStringLiteral("Request connection with ") + m_member.displayName);
    connect(m_request, &QAbstractButton::clicked, this, [state = QPointer<DiscoveryState>(m_state), id = m_member.memberId] {
        // Not tied to the card: the request completes even if the card goes.
        if (state)
            state->requestConnection(id);
    });
    for (QWidget *page : {m_requestedPage, m_cooldownPage, m_sendingPage, static_cast<QWidget *>(m_request)})
        m_strips->addWidget(page);
    // All pages share the button's height, so switching between them never changes the card's
    // height. heightForWidth() reads this fixed value.
    m_strips->setFixedHeight(m_request->sizeHint().height());
    layout->addWidget(m_strips);

    connect(&state, &DiscoveryState::changed, this, &NewestMemberCard::syncStrip);
    followWorkspaceWrites(state.appState(), this, [this] { syncStrip(); });
    // The first choice of page. It has to come after all four pages and the button exist, since
    // syncStrip() uses them without checking.
    syncStrip();
}

NewestMemberCard::~NewestMemberCard() = default;

// The order settles overlaps: a pending member who is also in cooldown shows as requested, and one
// in cooldown shows that even while the state is acting on the same id.
NewestMemberCard::Strip NewestMemberCard::stripFor(const DiscoveryMember &member, const DiscoveryState &state)
{
    if (member.connectionStatus == QStringLiteral("pending"))
        return Strip::requested;
    if (member.isInCooldown())
        return Strip::cooldown;
    if (state.actingMemberId() == member.memberId)
        return Strip::sending;
    return Strip::button;
}

// Runs on each change of the state or of workspace writes, and does nothing once the state is
// gone. The button is refreshed whichever page is showing, so it is already right when its page
// comes up. It follows the state's action as a whole, so a request for another member counts here
// too.
void NewestMemberCard::syncStrip()
{
    if (!m_state)
        return;
    m_strip = stripFor(m_member, *m_state);
    switch (m_strip) {
    case Strip::requested:
        m_strips->setCurrentWidget(m_requestedPage);
        break;
    case Strip::cooldown:
        m_strips->setCurrentWidget(m_cooldownPage);
        break;
    case Strip::sending:
        m_strips->setCurrentWidget(m_sendingPage);
        break;
    case Strip::button:
        m_strips->setCurrentWidget(m_request);
        break;
    }
    // Nothing is requested while writes are refused; the button says why.
    setWriteControlState(*m_request, !m_state->actionInProgress(), workspaceWriteRefusalSentence(m_state->appState()));
}

// The border takes 1 pixel on each side. At a width of 240 the portrait gets 238 and is 298 high;
// with a 34-high strip the card is 298 + 34 + 2 = 334.
int NewestMemberCard::heightForWidth(int width) const
{
    return m_portrait->heightForWidth(width - 2) + m_strips->height() + 2;
}

// A repeated value returns early, so the sheen is told only about real changes.
void NewestMemberCard::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_sheen->setHovered(hovered);
    update();
}

void NewestMemberCard::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void NewestMemberCard::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

// Pins the portrait's height to its new width, less the two border pixels. Without this the layout
// could stretch or squeeze it away from its proportions.
void NewestMemberCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_portrait->setFixedHeight(m_portrait->heightForWidth(width() - 2));
}

void NewestMemberCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel centres the 1-pixel border on whole pixels, so its straight edges
    // stay sharp under antialiasing.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = continuousRoundedRect(frame, kCardRadius);
    painter.fillPath(shape, palette::surfaceRaised());
    // The strip's hairline along its top edge.
    const qreal stripTop = m_strips->geometry().top();
    painter.fillRect(QRectF(1, stripTop - 1, width() - 2, 1), palette::border());
    painter.setPen(QPen(m_hovered ? atOpacity(palette::textPrimary(), 0.7) : palette::border(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

} // namespace orvo
