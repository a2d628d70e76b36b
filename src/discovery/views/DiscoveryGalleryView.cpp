/*
 * Shows the newest members as cards in a grid that adapts to its width, with a banner, busy bar or
 * message to suit the state of the load. The constructor builds these widgets once; sync() then
 * picks what shows, at the end of construction and on each changed signal from the DiscoveryState.
 * Loads are only requested here, by showEvent() and the banner's retry button, and sync() reads
 * what the state then holds. The grid measures and places its cards with the view's two static
 * column functions, so both passes agree. The state is held weakly and checked before a later use.
 */
#include "discovery/views/DiscoveryGalleryView.h"

#include "design/brand/IridescentWordmark.h"
#include "design/kit/ThemedWidgets.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/TovelImageCache.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "discovery/DiscoveryState.h"
#include "discovery/views/DiscoveryViewParts.h"
#include "discovery/views/NewestMemberCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace gallery_detail {

// The cards in rows of adaptive columns, centred.
class GalleryGrid : public QWidget
{
public:
    explicit GalleryGrid(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("galleryGrid"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // In display order. The cards are children of the grid; sync() fills this list directly and
    // must then call place() itself, since changing the list moves nothing.
    QList<NewestMemberCard *> cards;

    // Makes the layout ask for the height at the real width. Otherwise it would go by sizeHint(),
    // whose height is worked out for a width of 500.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(std::ceil(place(width, false))); }
    QSize sizeHint() const override { return QSize(int(DiscoveryGalleryView::kMinimumColumn), heightForWidth(500)); }
    // The grid demands no width of its own, so the column can become narrower than one 210-point
    // card.
    QSize minimumSizeHint() const override { return QSize(0, 0); }

    // Places the cards (when `apply`) and answers the height used.
    qreal place(qreal width, bool apply) const
    {
        // At a width of 700 three columns fit, each (700 - 32) / 3 = 222.7 wide, and left is 0. At
        // 661 only two fit, capped at 290, so 596 is used and left is 32.5.
        const int columns = DiscoveryGalleryView::columnCount(width);
        const qreal column = DiscoveryGalleryView::columnWidth(width);
        const qreal used = columns * column + (columns - 1) * DiscoveryGalleryView::kSpacing;
        const qreal left = std::max(0.0, (width - used) / 2);
        qreal top = 0;
        for (qsizetype start = 0; start < cards.size(); start += columns) {
            qreal rowHeight = 0;
            for (qsizetype i = start; i < std::min<qsizetype>(start + columns, cards.size()); ++i) {
                // Measured at the same truncated width that setGeometry() gets below, so the
                // height matches the card as placed.
                const int height = cards[i]->heightForWidth(int(column));
                // Cards keep their own heights and line up at the top of the row; the tallest
                // decides where the next row starts.
                rowHeight = std::max<qreal>(rowHeight, height);
                // Layouts may try several widths through heightForWidth(), so a measuring pass
                // must not move the cards.
                if (apply) {
                    const qreal x = left + (i - start) * (column + DiscoveryGalleryView::kSpacing);
                    cards[i]->setGeometry(QRect(int(std::lround(x)), int(std::lround(top)), int(column), height));
                }
            }
            top += rowHeight + DiscoveryGalleryView::kSpacing;
        }
        // Takes off the gap added after the last row: three rows of 300 leave top at 948 and the
        // answer is 932. Without cards the subtraction would give -16, hence the 0.
        return cards.isEmpty() ? 0 : top - DiscoveryGalleryView::kSpacing;
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place(width(), true);
    }
};

// The failed-load banner: a rounded, outlined raised surface.
class GalleryBanner : public QWidget
{
public:
    explicit GalleryBanner(QWidget *parent) : QWidget(parent) { repaintOnThemeChange(this); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half a point so that the 1-point outline, centred on the path, stays inside the
        // widget instead of being cut at its edges.
        const QPainterPath shape = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11);
        painter.fillPath(shape, palette::surfaceRaised());
        painter.setPen(QPen(palette::border(), 1));
        painter.drawPath(shape);
    }
};

} // namespace gallery_detail

using namespace gallery_detail;

int DiscoveryGalleryView::columnCount(qreal width)
{
    // n columns need n * 210 + (n - 1) * 16, so one gap is added on both sides of the division:
    // 436 gives 452 / 226 = 2, while 435 still gives 1. Below 210 the floor is 0 and one column is
    // kept.
    return std::max(1, int(std::floor((width + kSpacing) / (kMinimumColumn + kSpacing))));
}

qreal DiscoveryGalleryView::columnWidth(qreal width)
{
    const int columns = columnCount(width);
    const qreal share = (width - (columns - 1) * kSpacing) / columns;
    // Only the upper bound is enforced: at 400 the single column stays at 290, while at 150 it is
    // 150, below the nominal minimum.
    return std::min(share, kMaximumColumn);
}

DiscoveryGalleryView::DiscoveryGalleryView(DiscoveryState &state, TovelImageCache *images, QWidget *parent)
    : QWidget(parent), m_state(&state), m_images(images)
{
    setObjectName(QStringLiteral("discoveryGallery"));
    repaintOnThemeChange(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The canvas colour comes from the view's own paintEvent(), so neither the viewport nor the
    // content may fill its background over it.
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);

    auto *content = new QWidget(m_scroll);
    content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(24);

    auto *header = new QVBoxLayout;
    header->setSpacing(4);
    auto *wordmark = new IridescentWordmark(QStringLiteral("NEWEST MEMBERS"), 22, true, content);
    wordmark->setUsesToolbarPadding(false);
    header->addWidget(wordmark, 0, Qt::AlignLeft);
    header->addWidget(new DiscoveryLabel(QStringLiteral("Select a card to view a public profile."), interFont(12),
                                         palette::entry(palette::Name::textSecondary), content));
    layout->addLayout(header);

    m_banner = new GalleryBanner(content);
    m_banner->setObjectName(QStringLiteral("galleryBanner"));
    {
        auto *row = new QHBoxLayout(m_banner);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(8);
        auto *symbol = new QLabel(m_banner);
        setTintedSymbol(symbol, QStringLiteral("exclamationmark.triangle"), 14, palette::entry(palette::Name::warning));
        row->addWidget(symbol);
        auto *text = new DiscoveryLabel(QString(), interFont(12), palette::entry(palette::Name::textPrimary), m_banner);
        text->setObjectName(QStringLiteral("bannerText"));
        m_bannerText = text;
        row->addWidget(text, 1);
        auto *retry = new OrvoCompactButton(QStringLiteral("[ RETRY ]"), OrvoCompactButton::Kind::secondary, m_banner);
        retry->setObjectName(QStringLiteral("retry"));
        // The lambda holds its own copy of the weak pointer, which turns null when the state is
        // destroyed, so a late click does nothing.
        connect(retry, &QAbstractButton::clicked, this, [state = m_state] {
            if (state)
                state->loadNewestMembers(DiscoveryState::kGalleryLimit);
        });
        row->addWidget(retry);
    }
    layout->addWidget(m_banner);

    m_grid = new GalleryGrid(content);
    layout->addWidget(m_grid);

    m_loading = new QWidget(content);
    {
        auto *row = new QHBoxLayout(m_loading);
        row->setContentsMargins(0, 48, 0, 0);
        row->addStretch(1);
        QProgressBar *spinner = busyBar(m_loading);
        spinner->setObjectName(QStringLiteral("progress"));
        spinner->setFixedSize(32, 4);
        row->addWidget(spinner);
        row->addStretch(1);
    }
    layout->addWidget(m_loading);

    m_empty = new QWidget(content);
    m_empty->setObjectName(QStringLiteral("galleryEmpty"));
    {
        auto *column = new QVBoxLayout(m_empty);
        column->setContentsMargins(0, 48, 0, 0);
        column->setSpacing(16);
        auto *symbol = new QLabel(m_empty);
        symbol->setAlignment(Qt::AlignCenter);
        setTintedSymbol(symbol, QStringLiteral("sparkle.magnifyingglass"), 36,
                        palette::entry(palette::Name::textSecondary).atOpacity(0.7));
        column->addWidget(symbol);
        auto *text = new DiscoveryLabel(QStringLiteral("Search the Orvo member network from the list"),
                                        withTracking(monoFont(11), 0.2), palette::entry(palette::Name::textSecondary),
                                        m_empty);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
    }
    layout->addWidget(m_empty);
    layout->addStretch(1);
    m_scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget() turned it on

    connect(&state, &DiscoveryState::changed, this, &DiscoveryGalleryView::sync);
    // The signal only reports later changes, so the present state is read once here. This has to
    // come last, because sync() touches the banner, grid, busy bar and message.
    sync();
}

DiscoveryGalleryView::~DiscoveryGalleryView() = default;

QString DiscoveryGalleryView::bannerText() const
{
    // Asks whether the banner would show if the gallery did, so the answer is also right while the
    // gallery itself is hidden.
    return m_banner->isVisibleTo(const_cast<DiscoveryGalleryView *>(this))
        ? static_cast<DiscoveryLabel *>(m_bannerText)->text()
        : QString();
}

QList<NewestMemberCard *> DiscoveryGalleryView::cards() const
{
    return static_cast<GalleryGrid *>(m_grid)->cards;
}

void DiscoveryGalleryView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; those do not load again.
    if (m_state && !event->spontaneous())
        m_state->loadNewestMembers(DiscoveryState::kGalleryLimit);
}

void DiscoveryGalleryView::sync()
{
    if (!m_state)
        return;
    const QList<DiscoveryMember> &members = m_state->newestMembers();
    auto *grid = static_cast<GalleryGrid *>(m_grid);
    // Compares in order. With different counts the loop never starts, so it cannot index past the
    // shorter list.
    bool same = grid->cards.size() == members.size();
    for (qsizetype i = 0; same && i < members.size(); ++i)
        same = grid->cards[i]->member() == members[i];
    // The changed signal also arrives when the members are as before; the existing cards then stay
    // instead of being rebuilt.
    if (!same) {
        qDeleteAll(grid->cards);
        // The pointers dangle after qDeleteAll(), and place() walks this list, so it is emptied
        // before anything can measure the grid.
        grid->cards.clear();
        for (const DiscoveryMember &member : members) {
            auto *card = new NewestMemberCard(member, *m_state, m_images, grid);
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            card->show();
            grid->cards.append(card);
        }
        grid->updateGeometry();
        // The new cards need positions even if the grid keeps its size, in which case no resize
        // event would place them.
        grid->place(grid->width(), true);
    }

    const std::optional<QString> &error = m_state->newestError();
    m_banner->setVisible(error.has_value());
    // The error's own text appears only when there are no cards; with older cards on screen the
    // message says that they are the last ones loaded.
    if (error)
        static_cast<DiscoveryLabel *>(m_bannerText)
            ->setText(members.isEmpty() ? *error : QStringLiteral("Could not refresh. Showing the last loaded members."));
    // Order matters: loaded members stay on screen during a reload or after a failure, and a
    // running load hides the error case. With Body::nothing the three widgets below are all hidden
    // and the banner stands alone.
    if (!members.isEmpty())
        m_body = Body::grid;
    else if (m_state->newestLoading())
        m_body = Body::loading;
    else if (error)
        m_body = Body::nothing;
    else
        m_body = Body::empty;
    m_grid->setVisible(m_body == Body::grid);
    m_loading->setVisible(m_body == Body::loading);
    m_empty->setVisible(m_body == Body::empty);
}

void DiscoveryGalleryView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), palette::canvas());
}

} // namespace orvo
