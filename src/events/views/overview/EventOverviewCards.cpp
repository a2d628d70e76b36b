/*
 * Builds the cards of an event's overview from its row: the facts, the operator's texts, and the
 * hero and save-the-date pictures. The functions return plain widgets owned by the given parent,
 * and read the event and the store once while building, so a later change shows only when the
 * cards are built again. Cards paint their own surface and take content through column(). The fact
 * grid and the media shapes work out their height from the width they are offered, which the
 * layouts above them rely on. Colours are looked up at paint time, so a theme change needs no
 * rebuilding.
 */
#include "events/views/overview/EventOverviewCards.h"

#include "cache/images/ImageCacheKeys.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/CachedRemoteImage.h"
#include "design/images/TovelImageCache.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/kit/WrappingLabel.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/preview/views/CachedRemoteVideo.h"
#include "events/roster/GuestRoster.h"
#include "events/views/EventsViewKit.h"
#include "events/views/overview/EventOverviewTexts.h"
#include "platform/json/UuidText.h"
#include "workspace/WorkspaceWrites.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace ec = events_colors;

// --- OverviewCard ---

OverviewCard::OverviewCard(DynamicColor outline, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_outline(std::move(outline))
{
    // paintEvent() asks for the current colours each time, so a repaint is all that a theme change
    // takes.
    repaintOnThemeChange(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(spacing);
}

QVBoxLayout *OverviewCard::column() const
{
    // The cast holds because the constructor installs a QVBoxLayout; giving a card another kind of
    // layout would break it.
    return static_cast<QVBoxLayout *>(layout());
}

void OverviewCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A pen of width 1 is centred on its path, so the half pixel inset keeps the whole stroke
    // inside the widget. On a card 100 wide the path runs from 0.5 to 99.5 and the line covers
    // pixels 0 and 99 exactly.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
    painter.fillPath(shape, ec::surface().current());
    painter.setPen(QPen(m_outline.current(), 1));
    painter.drawPath(shape);
}

// --- OverviewAdaptiveGrid ---

OverviewAdaptiveGrid::OverviewAdaptiveGrid(int minimumCellWidth, int columnSpacing, int rowSpacing, QWidget *parent)
    : QWidget(parent)
    , m_minimumCellWidth(minimumCellWidth)
    , m_columnSpacing(columnSpacing)
    , m_rowSpacing(rowSpacing)
{
    // The grid has no layout of its own, so this flag is what makes hasHeightForWidth() true and
    // gets the parent's layout to ask heightForWidth(). Without it the height would come from
    // sizeHint(), which assumes two columns.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The grid becomes the cell's parent and so its owner, and cells fill the rows in the order they
// are added. Cells are placed only from resizeEvent(), so they belong in the grid before it gets
// its size.
void OverviewAdaptiveGrid::addCell(QWidget *cell)
{
    cell->setParent(this);
    m_cells.append(cell);
    updateGeometry();
}

int OverviewAdaptiveGrid::columnCount(int width) const
{
    // A row of n cells has n - 1 gaps, so adding one gap to the width lets a plain division count
    // them. With cells of 210 and gaps of 8, a width of 428 gives 436 / 218 = 2 columns and 427
    // gives 1. The lower bound of 1 also keeps the callers from dividing by zero.
    return std::max(1, (width + m_columnSpacing) / (m_minimumCellWidth + m_columnSpacing));
}

// Repeats the arithmetic of place() without moving anything. The two must stay in step, or the
// height promised to the layout would no longer fit the rows. For six cells at width 700 with gaps
// of 8 there are three columns of (700 - 16) / 3 = 228 and two rows; row heights of 40 and 60 with
// a row gap of 24 make 124. An empty grid answers 0.
int OverviewAdaptiveGrid::heightForWidth(int width) const
{
    const int columns = columnCount(width);
    const int cellWidth = std::max(1, (width - (columns - 1) * m_columnSpacing) / columns);
    int height = 0;
    for (int start = 0; start < m_cells.size(); start += columns) {
        int rowHeight = 0;
        for (int i = start; i < std::min<int>(start + columns, m_cells.size()); ++i) {
            QWidget *cell = m_cells.at(i);
            // Wrapped text grows taller as its cell narrows, so such a cell is asked at the real
            // cell width; the others give their fixed hint. The tallest one sets the height of the
            // row.
            rowHeight = std::max(rowHeight, cell->hasHeightForWidth() ? cell->heightForWidth(cellWidth)
                                                                      : cell->sizeHint().height());
        }
        // The gap is counted before each row except the first, so none is left hanging below the
        // last.
        height += rowHeight + (start > 0 ? m_rowSpacing : 0);
    }
    return height;
}

QSize OverviewAdaptiveGrid::sizeHint() const
{
    // The preferred size is two cells at their minimum with one gap: 428 wide for cells of 210 and
    // a gap of 8.
    const int width = m_minimumCellWidth * 2 + m_columnSpacing;
    return QSize(width, heightForWidth(width));
}

QSize OverviewAdaptiveGrid::minimumSizeHint() const
{
    // The grid can shrink to a single column. The height is left at 0 because the real need
    // depends on the width and comes from heightForWidth().
    return QSize(m_minimumCellWidth, 0);
}

void OverviewAdaptiveGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place(event->size().width());
}

// Works in two passes for each row, because the row's height is known only after all its cells
// have been measured, and the next row starts below the tallest.
void OverviewAdaptiveGrid::place(int width)
{
    const int columns = columnCount(width);
    const int cellWidth = std::max(1, (width - (columns - 1) * m_columnSpacing) / columns);
    int top = 0;
    for (int start = 0; start < m_cells.size(); start += columns) {
        int rowHeight = 0;
        const int end = std::min<int>(start + columns, m_cells.size());
        for (int i = start; i < end; ++i) {
            QWidget *cell = m_cells.at(i);
            rowHeight = std::max(rowHeight, cell->hasHeightForWidth() ? cell->heightForWidth(cellWidth)
                                                                      : cell->sizeHint().height());
        }
        for (int i = start; i < end; ++i) {
            QWidget *cell = m_cells.at(i);
            // A cell keeps its own height instead of being stretched to the row's, so shorter ones
            // line up along the top.
            const int height = cell->hasHeightForWidth() ? cell->heightForWidth(cellWidth) : cell->sizeHint().height();
            // With three cells of 228 and gaps of 8 the left edges are 0, 236 and 472, and the
            // last cell ends at 700. When the division leaves a remainder, those few pixels stay
            // free on the right.
            cell->setGeometry((i - start) * (cellWidth + m_columnSpacing), top, cellWidth, height);
        }
        top += rowHeight + m_rowSpacing;
    }
}

namespace overview_cards {

namespace {

// A box of 4 wide by 5 tall, as large as the width, its one child filling it
// inside rounded corners.
class OverviewMediaBox final : public QWidget
{
public:
    explicit OverviewMediaBox(QWidget *parent)
        : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // Whole-number division rounds down: 320 gives 400, and 330 gives 412 rather than 412.5.
    int heightForWidth(int width) const override { return width * 5 / 4; }
    QSize sizeHint() const override { return QSize(320, 400); }

protected:
    // The box has no layout, so this is where its child gets a size. The child has to be created
    // before the box is resized, as mediaColumn() does by building the picture straight after the
    // box.
    void resizeEvent(QResizeEvent *) override
    {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 4, 4);
        // A child paints over its parent, so rounding the parent's own drawing would not cut the
        // picture's corners. The mask clips the child too, in whole pixels.
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->setGeometry(rect());
    }
};

// A placeholder in the media box's proportions: dashed and empty, or filled
// with a symbol above a line.
class OverviewMediaPlaceholder final : public QWidget
{
public:
    // `dashed` chooses the frame and the title's font together: a dashed outline with a monospaced
    // title, or a raised fill with a plain one. An empty symbol or hint is left out and takes up
    // no height.
    OverviewMediaPlaceholder(bool dashed, QString symbol, QString title, QString hint, QWidget *parent)
        : QWidget(parent)
        , m_dashed(dashed)
        , m_symbol(std::move(symbol))
        , m_title(std::move(title))
        , m_hint(std::move(hint))
    {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        repaintOnThemeChange(this);
    }
    bool hasHeightForWidth() const override { return true; }
    // The same proportion as the media box, so a card keeps its height whether it shows a picture
    // or the lack of one.
    int heightForWidth(int width) const override { return width * 5 / 4; }
    QSize sizeHint() const override { return QSize(320, 400); }
    const QString &title() const noexcept { return m_title; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        const QColor ink = ec::secondary().current();
        if (m_dashed) {
            QPen pen(ec::hairline().current(), 1);
            // Dash lengths are counted in pen widths; with a pen of 1 that is 6 pixels drawn and 6
            // left free.
            pen.setDashPattern({6, 6});
            painter.setPen(pen);
            painter.drawPath(shape);
        } else {
            painter.fillPath(shape, palette::surfaceRaised());
        }
        const QFont titleFont = m_dashed ? withTracking(monoFont(10), 0.2) : interFont(12);
        const QFont hintFont = withTracking(monoFont(9), 0.2);
        const int symbolSide = m_symbol.isEmpty() ? 0 : 30;
        const int titleHeight = QFontMetrics(titleFont).height();
        const int hintHeight = m_hint.isEmpty() ? 0 : QFontMetrics(hintFont).height();
        // The parts are measured together first so that they can be centred as one block. With a
        // symbol of 30, a title 15 high and no hint the total is 53; in a height of 400 the symbol
        // starts at 173 and the title at 211.
        int total = titleHeight + (symbolSide ? symbolSide + 8 : 0) + (hintHeight ? hintHeight + 8 : 0);
        int top = (height() - total) / 2;
        if (symbolSide) {
            tintedSymbolIcon(m_symbol, ec::secondary())
                .paint(&painter, QRect((width() - symbolSide) / 2, top, symbolSide, symbolSide));
            top += symbolSide + 8;
        }
        // Set again before any text, because the dashed branch left its hairline pen on the
        // painter and the text would otherwise take that colour.
        painter.setPen(ink);
        painter.setFont(titleFont);
        painter.drawText(QRect(0, top, width(), titleHeight), Qt::AlignHCenter | Qt::AlignVCenter, m_title);
        top += titleHeight + 8;
        if (hintHeight) {
            painter.setFont(hintFont);
            painter.drawText(QRect(0, top, width(), hintHeight), Qt::AlignHCenter | Qt::AlignVCenter, m_hint);
        }
    }

private:
    bool m_dashed;
    QString m_symbol;
    QString m_title;
    QString m_hint;
};

// A status badge: the text on a 12 % wash of its colour.
class OverviewBadge final : public QLabel
{
public:
    OverviewBadge(const QString &text, DynamicColor color, QWidget *parent, const QString &objectName)
        : QLabel(text, parent)
        , m_color(std::move(color))
    {
        setObjectName(objectName);
        setTextFormat(Qt::PlainText);
        setFont(withTracking(monoFont(10, FontWeight::Bold), 0.5));
        // The label's size hint includes these margins and paintEvent() draws inside
        // contentsRect(), so the wash reaches 8 beyond the text at the sides and 4 above and
        // below.
        setContentsMargins(8, 4, 8, 4);
        // Maximum stops the badge from growing past its text when the column offers it the full
        // width.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        repaintOnThemeChange(this);
    }

protected:
    // Takes the place of QLabel's own painting, so that the text and its wash both follow the
    // theme at each repaint without a palette to keep up to date.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor wash = m_color.current();
        // Only this copy is made transparent; the text below asks for the colour again and is
        // drawn at full strength.
        wash.setAlphaF(0.12);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 3, 3);
        painter.fillPath(shape, wash);
        painter.setPen(m_color.current());
        painter.setFont(font());
        painter.drawText(contentsRect(), Qt::AlignCenter, text());
    }

private:
    DynamicColor m_color;
};

QLabel *overviewSectionHeading(const QString &text, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(10), 0.2), ec::secondary(), parent);
}

// A text section of the details card: its heading, the badge when hidden, the text.
void addOverviewTextSection(QVBoxLayout *column, const QString &heading, bool hidden, const QString &text,
                            const QString &name, QWidget *parent)
{
    // Each section brings its own divider above it, so the sections can be added or left out
    // independently without leaving two lines together or one at the end.
    column->addWidget(themedDivider(parent));
    auto *section = new QVBoxLayout;
    section->setSpacing(4);
    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(8);
    headingRow->addWidget(overviewSectionHeading(heading, parent));
    // The badge's object name is derived from the section's: `personalNote` gives
    // `personalNoteHidden`. The text itself is still shown to the operator below.
    if (hidden)
        headingRow->addWidget(themedLabel(QStringLiteral("HIDDEN"), monoFont(9), ec::amber(), parent,
                                          name + QStringLiteral("Hidden")));
    headingRow->addStretch(1);
    section->addLayout(headingRow);
    // What the operator wrote wraps, breaking a run too long for a line.
    section->addWidget(new WrappingLabel(text, withTracking(interFont(12), 0.2, text), ec::ink(), parent, name));
    column->addLayout(section);
}

// Whether the cache holds a picture for the identity, without downloading.
bool overviewCached(TovelImageCache *cache, const QString &identity)
{
    // No cache means no stored picture, so the caller falls back to the address alone.
    if (!cache)
        return false;
    // The lookup goes by identity with no address, since mediaColumn() asks only when the store
    // has none. Memory is tried first, and the disk is consulted only when that misses.
    if (!cache->memoryImage(std::nullopt, identity).isNull())
        return true;
    return cache->diskFile(imageCacheKeys(std::nullopt, identity)).has_value();
}

} // namespace

void addPanelTitle(QVBoxLayout *column, const QString &name, QWidget *parent, bool divider)
{
    // The name is given without its slashes: `HERO MEDIA` is shown as `// HERO MEDIA`. The
    // save-the-date card passes false for the divider and goes straight on to its content.
    column->addWidget(themedLabel(QStringLiteral("// ") + name, withTracking(monoFont(10, FontWeight::Bold), 0.2),
                                  ec::secondary(), parent));
    if (divider)
        column->addWidget(themedDivider(parent));
}

QWidget *factCell(const QString &label, const QString &value, QWidget *parent, const QString &objectName)
{
    auto *cell = new QWidget(parent);
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(themedLabel(label, withTracking(monoFont(10), 0.2), ec::secondary(), cell));
    column->addWidget(new WrappingLabel(value, withTracking(interFont(12), 0.2, value), ec::ink(), cell, objectName));
    // In the details card two cells share a row and the shorter one is stretched; this spare space
    // at the bottom keeps its label and value at the top.
    column->addStretch(1);
    return cell;
}

QWidget *detailsCard(const EventRow &event, QWidget *parent)
{
    auto *card = new OverviewCard(ec::hairline(), 16, parent);
    card->setObjectName(QStringLiteral("overviewDetails"));
    addPanelTitle(card->column(), QStringLiteral("EVENT DETAILS"), card);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(16);
    grid->addWidget(factCell(QStringLiteral("TYPE"), overview_texts::typeText(event), card, QStringLiteral("factType")), 0, 0);
    grid->addWidget(factCell(QStringLiteral("CAPACITY"), overview_texts::capacityText(event), card,
                             QStringLiteral("factCapacity")),
                    0, 1);
    // Equal stretch shares the spare width evenly, so a long type does not claim it all from the
    // capacity beside it.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    card->column()->addLayout(grid);
    // The optional text is read below without a test of its own, so this relies on
    // showsPersonalNote() being true only when the text is set. The same rule ties showsAbout() to
    // aboutThisEvent.
    if (overview_texts::showsPersonalNote(event))
        addOverviewTextSection(card->column(), QStringLiteral("PERSONAL NOTE"), overview_texts::personalNoteHidden(event),
                               *event.descriptionShort, QStringLiteral("personalNote"), card);
    if (overview_texts::showsAbout(event))
        addOverviewTextSection(card->column(), QStringLiteral("ABOUT THIS EVENT"), overview_texts::aboutHidden(event),
                               *event.aboutThisEvent, QStringLiteral("aboutThisEvent"), card);
    return card;
}

QWidget *rsvpCard(const EventRow &event, QWidget *parent)
{
    auto *card = new OverviewCard(ec::hairline(), 16, parent);
    card->setObjectName(QStringLiteral("overviewRsvp"));
    addPanelTitle(card->column(), QStringLiteral("RSVP AND ACCESS"), card);
    // The card's padding takes 48 off its width. The six facts stand in three columns at card
    // widths from 694 to 911, in two from 476, and in one below that.
    auto *grid = new OverviewAdaptiveGrid(210, 8, 24, card);
    grid->addCell(factCell(QStringLiteral("DEADLINE"), overview_texts::formattedDeadline(event), grid,
                           QStringLiteral("factDeadline")));
    grid->addCell(factCell(QStringLiteral("COMPANIONS"), overview_texts::companionsSummary(event), grid,
                           QStringLiteral("factCompanions")));
    grid->addCell(factCell(QStringLiteral("REMINDER"), overview_texts::reminderSummary(event), grid,
                           QStringLiteral("factReminder")));
    grid->addCell(factCell(QStringLiteral("DIETARY"), overview_texts::collectedText(event.collectDietaryRequirements),
                           grid, QStringLiteral("factDietary")));
    grid->addCell(factCell(QStringLiteral("SEATING PREFERENCES"),
                           overview_texts::collectedText(event.collectSeatingPreferences), grid,
                           QStringLiteral("factSeatingPreferences")));
    grid->addCell(factCell(QStringLiteral("AT CAPACITY"), overview_texts::atCapacityText(event), grid,
                           QStringLiteral("factAtCapacity")));
    card->column()->addWidget(grid);
    return card;
}

// Stacks the hero card and, where enabled, the save-the-date card. The store is only read here:
// the edit button hands its press to the caller's function.
QWidget *mediaColumn(const EventsState &state, const EventRow &event, bool isReadOnly, TovelImageCache *cache,
                     std::function<void()> editMedia, QWidget *parent)
{
    auto *columnHost = new QWidget(parent);
    columnHost->setObjectName(QStringLiteral("overviewMedia"));
    auto *column = new QVBoxLayout(columnHost);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);

    auto *hero = new OverviewCard(ec::hairline(), 16, columnHost);
    hero->setObjectName(QStringLiteral("heroMediaPanel"));
    addPanelTitle(hero->column(), QStringLiteral("HERO MEDIA"), hero);
    // The identity names the picture by event and not by address. One key therefore serves both
    // the cache test and the widget that shows the picture, even while the store has no URL.
    const QString heroIdentity = QStringLiteral("event_hero_") + uuidText(event.id);
    if (overview_texts::hasHeroMedia(event)) {
        const bool isVideo = overview_texts::heroIsVideo(event);
        // The badge follows the event's row alone, so it also stands above the placeholder when
        // media is set but there is nothing to preview.
        hero->column()->addWidget(new OverviewBadge(isVideo ? QStringLiteral("VIDEO ACTIVE") : QStringLiteral("IMAGE ACTIVE"),
                                                    isVideo ? ec::amber() : ec::green(), hero,
                                                    QStringLiteral("heroBadge")),
                                  0, Qt::AlignLeft);
        // Either source is enough: an address to fetch from, or a copy already in the cache. With
        // neither, the card says that the preview is unavailable, which is different from an event
        // with no media at all.
        if (state.heroMediaURL || overviewCached(cache, heroIdentity)) {
            auto *box = new OverviewMediaBox(hero);
            box->setObjectName(QStringLiteral("heroMediaBox"));
            // The new widget is not kept in a variable: the box owns it as its parent, and finds
            // it among its children when it is resized.
            if (isVideo)
                new CachedRemoteVideo(cache, state.heroMediaURL, heroIdentity, box);
            else
                new CachedRemoteImage(cache, state.heroMediaURL, heroIdentity, CachedRemoteImage::ContentMode::fill, box);
            hero->column()->addWidget(box);
        } else {
            auto *placeholder = new OverviewMediaPlaceholder(
                false, isVideo ? QStringLiteral("video.slash") : QStringLiteral("photo"),
                QStringLiteral("Preview unavailable"), QString(), hero);
            placeholder->setObjectName(QStringLiteral("heroUnavailable"));
            hero->column()->addWidget(placeholder);
        }
    } else {
        auto *placeholder = new OverviewMediaPlaceholder(true, QString(), QStringLiteral("// NO_HERO_MEDIA"),
                                                         QStringLiteral("Add an image or video."), hero);
        placeholder->setObjectName(QStringLiteral("heroEmpty"));
        hero->column()->addWidget(placeholder);
    }
    auto *edit = new OrvoSecondaryButton(QStringLiteral("[ EDIT MEDIA ]"), hero);
    edit->setObjectName(QStringLiteral("editMedia"));
    // A read-only event passes a refusal to the button; the button itself is built in either case,
    // so the card keeps its shape.
    setWriteControlState(*edit, true, writeRefusalIf(isReadOnly, state.appState()));
    // The function is moved into the handler, so the parameter must not be used after this line.
    // It may be empty, and then a press does nothing. The hero card is the context, so the
    // connection ends with it.
    QObject::connect(edit, &QAbstractButton::clicked, hero, [editMedia = std::move(editMedia)] {
        if (editMedia)
            editMedia();
    });
    hero->column()->addWidget(edit, 0, Qt::AlignLeft);
    hero->column()->addWidget(themedLabel(QStringLiteral("Image or video · 4×5 portrait"), interFont(11),
                                          ec::secondary(), hero));
    column->addWidget(hero);

    // The state is optional and is tested before its flag is read. Until it is there, or while the
    // flag is off, the column holds the hero card alone.
    if (state.stdState && state.stdState->stdEnabled) {
        auto *stdCard = new OverviewCard(ec::hairline(), 16, columnHost);
        stdCard->setObjectName(QStringLiteral("stdHeroPanel"));
        addPanelTitle(stdCard->column(), QStringLiteral("SAVE_THE_DATE_HERO"), stdCard, false);
        // The prefix differs from the hero's, so the two pictures of one event do not share a
        // cache entry.
        const QString stdIdentity = QStringLiteral("event_std_") + uuidText(event.id);
        // No field of the event is consulted here, unlike for the hero. Having neither an address
        // nor a cached copy is taken as having no image, so the badge appears only along with a
        // picture.
        if (state.stdHeroMediaURL || overviewCached(cache, stdIdentity)) {
            stdCard->column()->addWidget(new OverviewBadge(QStringLiteral("IMAGE ACTIVE"), ec::green(), stdCard,
                                                       QStringLiteral("stdBadge")),
                                     0, Qt::AlignLeft);
            auto *box = new OverviewMediaBox(stdCard);
            box->setObjectName(QStringLiteral("stdMediaBox"));
            new CachedRemoteImage(cache, state.stdHeroMediaURL, stdIdentity, CachedRemoteImage::ContentMode::fill, box);
            stdCard->column()->addWidget(box);
        } else {
            auto *placeholder = new OverviewMediaPlaceholder(true, QString(), QStringLiteral("// NO_STD_IMAGE"),
                                                             QStringLiteral("Add via EDIT STD"), stdCard);
            placeholder->setObjectName(QStringLiteral("stdEmpty"));
            stdCard->column()->addWidget(placeholder);
        }
        column->addWidget(stdCard);
    }
    // Spare height gathers below the cards, which keeps them at the top when the neighbouring
    // content is taller.
    column->addStretch(1);
    return columnHost;
}

} // namespace overview_cards

} // namespace orvo
