#include "outcomes/views/OutcomesReviewQueueView.h"

#include "appstate/AppState.h"
#include "design/kit/ActionText.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/TovelImageCache.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "outcomes/OutcomeRecordText.h"
#include "outcomes/OutcomesState.h"
#include "outcomes/views/OutcomesChrome.h"
#include "platform/json/UuidText.h"
#include "workspace/WorkspaceWrites.h"

#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

using palette::Name;

constexpr int kQueueRowHeight = 80;

struct Filter
{
    const char *caption;
    const char *value; // none: every status
};
constexpr Filter kFilters[] = {
    {"ALL", nullptr}, {"PENDING", "pending"}, {"APPROVED", "approved"}, {"HELD", "held"}, {"REJECTED", "rejected"},
};

QColor statusColor(const QString &status)
{
    if (status == QStringLiteral("approved"))
        return palette::accent();
    if (status == QStringLiteral("rejected"))
        return palette::danger();
    if (status == QStringLiteral("pending"))
        return palette::warning();
    return palette::textSecondary();
}

constexpr int kQueueThumbSide = 40;
// Thumbnails are asked for the first rows only: a longer queue shows placeholders below.
constexpr int kThumbsAtMost = 60;

// A small indeterminate progress ring, turning with the clock.
void paintProgressRing(QPainter &painter, const QPointF &centre, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette::textMuted(), 1.5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const int turn = int(QTime::currentTime().msecsSinceStartOfDay() % 1000) * 360 / 1000;
    painter.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), -turn * 16, 270 * 16);
    painter.restore();
}

void paintThumbnail(QPainter &painter, const QRectF &frame, const QImage &image, const ReviewQueueItem &item,
                    qreal radius = 4, bool loading = false)
{
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(frame, radius, radius);
    painter.setClipPath(clip);
    if (loading && image.isNull()) {
        // Downloading: the progress ring on a lighter ground.
        painter.fillRect(frame, palette::entry(Name::mutedSurface).atOpacity(0.4).current());
        painter.restore();
        paintProgressRing(painter, frame.center(), std::min<qreal>(6, frame.width() / 4));
        return;
    }
    painter.fillRect(frame, palette::entry(Name::mutedSurface).current());
    if (!image.isNull()) {
        outcomesPaintImageFilling(painter, frame, image);
    } else {
        painter.setPen(palette::textMuted());
        painter.setFont(monoFont(8, FontWeight::Bold));
        painter.drawText(frame, Qt::AlignCenter, item.platformLabel().left(2).toUpper());
    }
    painter.restore();
}

// The same colours as the theme follows them, for the detail's widgets.
DynamicColor platformInk(const QString &platform)
{
    if (platform == QLatin1String("instagram") || platform == QLatin1String("youtube")) {
        const QColor fixed = platform == QLatin1String("instagram") ? QColor::fromRgbF(0.83f, 0.18f, 0.55f)
                                                                     : QColor::fromRgbF(1.0f, 0.2f, 0.2f);
        return dynamicColor(fixed, fixed);
    }
    if (platform == QLatin1String("tiktok"))
        return palette::entry(Name::textPrimary);
    if (platform == QLatin1String("web"))
        return palette::entry(Name::accent);
    return palette::entry(Name::textSecondary);
}

DynamicColor statusInk(const QString &status)
{
    if (status == QStringLiteral("approved"))
        return palette::entry(Name::accent);
    if (status == QStringLiteral("rejected"))
        return palette::entry(Name::danger);
    if (status == QStringLiteral("pending"))
        return palette::entry(Name::warning);
    return palette::entry(Name::textSecondary);
}

DynamicColor surfaceInk(const QString &surface)
{
    const QColor fixed = surface == QLatin1String("STORY") ? QColor::fromRgbF(0.55f, 0.3f, 0.78f)
                                                           : QColor::fromRgbF(0.95f, 0.2f, 0.5f);
    return dynamicColor(fixed, fixed);
}

// A caption on a tinted rounded ground.
QLabel *chip(const QFont &font, QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(5, 1, 5, 1);
    label->setObjectName(QLatin1String(name));
    return label;
}

void tintChip(QLabel *label, const DynamicColor &ink, const DynamicColor &ground)
{
    setThemedInk(label, ink);
    setThemedPlate(label, {ground, std::nullopt, 3});
}

QColor platformColor(const QString &platform)
{
    if (platform == QLatin1String("instagram"))
        return QColor::fromRgbF(0.83f, 0.18f, 0.55f);
    if (platform == QLatin1String("tiktok"))
        return palette::textPrimary();
    if (platform == QLatin1String("youtube"))
        return QColor::fromRgbF(1.0f, 0.2f, 0.2f);
    if (platform == QLatin1String("web"))
        return palette::accent();
    return palette::textSecondary();
}

// A caption on its tinted capsule; the width it took.
qreal paintBadge(QPainter &painter, QPointF at, qreal height, const QString &text, const QFont &font, QColor ink,
                 qreal fillOpacity)
{
    const qreal width = QFontMetricsF(font).horizontalAdvance(text) + 8;
    const QRectF box(at.x(), at.y(), width, height);
    if (fillOpacity > 0) {
        QColor fill = ink;
        fill.setAlphaF(fillOpacity);
        QPainterPath capsule;
        capsule.addRoundedRect(box, 3, 3);
        painter.fillPath(capsule, fill);
    }
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, text);
    return width;
}

// The row: the picture, then the name with its platform and status, the
// excerpt, and the markers (how it matched, its surface, recipient, media).
void paintQueueRow(QPainter &painter, const QRectF &rect, const ReviewQueueItem &item, const QImage &thumb, bool selected,
                   bool loading)
{
    const QRectF frame = reviewQueueThumbnailFrame(rect, item);
    paintThumbnail(painter, frame, thumb, item, 4, loading);
    const ReviewQueueRowText text = reviewQueueRowText(item);
    // The texts start at the same place whatever the picture's width.
    const QRectF inner = rect.adjusted(16 + kQueueThumbSide + 8, 6, -16, -6);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // Title line.
    const QFont markFont = outcomesTracked(monoFont(7, FontWeight::Bold), 0.5);
    const QString status = item.reviewStatus.toUpper();
    const qreal lineHeight = 14;
    const qreal statusWidth = QFontMetricsF(markFont).horizontalAdvance(status) + 10;
    paintBadge(painter, QPointF(inner.right() - statusWidth, inner.top() + 1), lineHeight - 2, status, markFont,
               statusColor(item.reviewStatus), 0.1);
    painter.setBrush(platformColor(item.sourcePlatform));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(inner.left() + 4, inner.top() + lineHeight / 2), 3, 3);
    const QFont nameFont = text.nameIsHandle ? monoFont(9, FontWeight::Bold)
                                             : interFont(11, selected ? FontWeight::Bold : FontWeight::Medium);
    const qreal nameLeft = inner.left() + 12;
    const qreal nameWidth = std::max<qreal>(0, inner.right() - statusWidth - 6 - nameLeft);
    painter.setFont(nameFont);
    painter.setPen(palette::textPrimary());
    painter.drawText(QRectF(nameLeft, inner.top(), nameWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(nameFont).elidedText(text.name, Qt::ElideRight, nameWidth));

    // Excerpt line.
    qreal y = inner.top() + lineHeight + 3;
    if (text.excerpt) {
        const QFont excerptFont = interFont(10);
        const QFontMetricsF metrics(excerptFont);
        const qreal height = metrics.lineSpacing() * text.excerptLines;
        QString shown = *text.excerpt;
        if (text.excerptLines == 1)
            shown = metrics.elidedText(shown.simplified(), Qt::ElideRight, inner.width());
        painter.setFont(excerptFont);
        painter.setPen(palette::textSecondary());
        painter.setClipRect(QRectF(inner.left(), y, inner.width(), height));
        painter.drawText(QRectF(inner.left(), y, inner.width(), height), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         shown);
        painter.setClipping(false);
        y += height + 3;
    }

    // Markers line.
    const qreal markHeight = 12;
    qreal x = inner.left();
    const QColor amber = palette::warning();
    x += paintBadge(painter, QPointF(x, y), markHeight,
                    text.inferred ? QStringLiteral("\u2726 ") + text.match : text.match,
                    outcomesTracked(monoFont(7, FontWeight::Bold), 0.3), text.inferred ? amber : palette::accent(),
                    text.inferred ? 0.12 : 0)
         + 6;
    if (text.surface) {
        const QColor ink = *text.surface == QLatin1String("STORY") ? QColor::fromRgbF(0.55f, 0.3f, 0.78f)
                                                                   : QColor::fromRgbF(0.95f, 0.2f, 0.5f);
        x += paintBadge(painter, QPointF(x, y), markHeight, *text.surface, markFont, ink, 0.12) + 6;
    }
    const QFont smallFont = monoFont(7);
    for (const auto &[piece, ink] : {std::pair{text.recipient, palette::textSecondary()},
                                     std::pair{text.mediaType, palette::textMuted()}}) {
        if (!piece)
            continue;
        const qreal room = std::max<qreal>(0, inner.right() - x);
        painter.setFont(smallFont);
        painter.setPen(ink);
        const QString shown = QFontMetricsF(smallFont).elidedText(*piece, Qt::ElideRight, room);
        painter.drawText(QRectF(x, y, room, markHeight), Qt::AlignLeft | Qt::AlignVCenter, shown);
        x += QFontMetricsF(smallFont).horizontalAdvance(shown) + 6;
    }
    painter.restore();
}

QLabel *heading(const QString &title, QWidget *parent)
{
    return themedLabel(title, outcomesTracked(monoFont(9, FontWeight::Bold), 0.4), palette::entry(Name::textMuted), parent);
}

QLabel *wrapped(const QFont &font, Name color, QWidget *parent)
{
    QLabel *label = themedLabel(QString(), font, palette::entry(color), parent);
    label->setWordWrap(true);
    return label;
}

// The candidate's picture from its signed storage address, else the address
// recorded with the capture; null when there is none or it cannot be had.
QCoro::Task<QImage> captureThumbnailImage(QPointer<OutcomesState> state, QPointer<TovelImageCache> images,
                                          ReviewQueueItem item)
{
    std::optional<QUrl> resolved;
    bool failed = false;
    if (state && item.thumbnailStoragePath && !item.thumbnailStoragePath->isEmpty()) {
        QCoro::Task<std::optional<QUrl>> signing = state->captureThumbnailURL(*item.thumbnailStoragePath);
        resolved = co_await std::move(signing);
        failed = !resolved;
    }
    const std::optional<QUrl> address = captureThumbnailAddress(item, resolved, failed);
    if (!address || !images)
        co_return QImage();
    // The cache downloads without the session's token and caps what it keeps.
    QCoro::Task<QImage> downloading = images->image(address->toString(), std::nullopt);
    QImage image = co_await std::move(downloading);
    co_return image;
}

} // namespace

QRectF reviewQueueThumbnailFrame(const QRectF &row, const ReviewQueueItem &item)
{
    // A story is a portrait: 26 wide; anything else (a missing surface counts as a post) square.
    const bool story = item.mediaSurface.value_or(QStringLiteral("feed_post")) == QLatin1String("story");
    const qreal width = story ? 26 : kQueueThumbSide;
    return QRectF(row.left() + 16, row.center().y() - kQueueThumbSide / 2.0, width, kQueueThumbSide);
}

// The large picture at the head of the item detail: a story in a portrait
// frame, anything else in a landscape one.
class ReviewDetailPicture : public QWidget
{
public:
    explicit ReviewDetailPicture(QWidget *parent)
        : QWidget(parent)
        , m_busy(outcomesBusyBar(this))
    {
        setObjectName(QStringLiteral("reviewDetailPicture"));
        m_busy->setObjectName(QStringLiteral("reviewPictureProgress"));
        m_busy->setFixedWidth(64);
        m_busy->hide();
    }

    // An item with an address to download shows the progress indicator until
    // its picture arrives or the download ends; one without shows the
    // placeholder at once.
    void show(const ReviewQueueItem &item)
    {
        m_item = item;
        m_image = QImage();
        const bool story = item.mediaSurface.value_or(QStringLiteral("feed_post")) == QLatin1String("story");
        setFixedSize(story ? QSize(180, 320) : QSize(320, 240));
        const auto given = [](const std::optional<QString> &text) { return text && !text->isEmpty(); };
        setLoading(given(item.thumbnailStoragePath) || given(item.thumbnailUrl) || given(item.thumbnailSourceUrl));
        update();
    }
    void setImage(const QUuid &itemId, const QImage &image)
    {
        if (!m_item || m_item->id != itemId)
            return;
        m_image = image;
        setLoading(false);
        update();
    }
    // The download ended without a picture: the placeholder.
    void downloadEnded(const QUuid &itemId)
    {
        if (m_item && m_item->id == itemId && m_image.isNull())
            setLoading(false);
    }
    const QImage &image() const noexcept { return m_image; }
    bool isLoading() const noexcept { return m_loading; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_item)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_loading) {
            QPainterPath ground;
            ground.addRoundedRect(QRectF(rect()), 6, 6);
            painter.fillPath(ground, palette::entry(Name::mutedSurface).atOpacity(0.4).current());
            return;
        }
        paintThumbnail(painter, QRectF(rect()), m_image, *m_item, 6);
    }
    void resizeEvent(QResizeEvent *) override
    {
        m_busy->move((width() - m_busy->width()) / 2, (height() - m_busy->sizeHint().height()) / 2);
    }

private:
    void setLoading(bool loading)
    {
        m_loading = loading;
        m_busy->setVisible(loading);
        update();
    }

    std::optional<ReviewQueueItem> m_item;
    QImage m_image;
    QProgressBar *m_busy;
    bool m_loading = false;
};

void OutcomesReviewModel::setItems(const QList<ReviewQueueItem> &items)
{
    if (items == m_items)
        return;
    beginResetModel();
    m_items = items;
    endResetModel();
}

const ReviewQueueItem *OutcomesReviewModel::item(int row) const
{
    return row >= 0 && row < m_items.size() ? &m_items.at(row) : nullptr;
}

int OutcomesReviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant OutcomesReviewModel::data(const QModelIndex &index, int role) const
{
    const ReviewQueueItem *i = item(index.row());
    if (!i)
        return {};
    if (role == kTableRowIdRole)
        return uuidText(i->id);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return reviewHeadline(*i);
    return {};
}

OutcomesReviewQueueView::OutcomesReviewQueueView(OutcomesState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
{
    setObjectName(QStringLiteral("outcomesReviewQueue"));
    setThemedBackground(this, palette::entry(Name::canvas));
    m_thumbSpin.setInterval(80);
    connect(&m_thumbSpin, &QTimer::timeout, this, [this] {
        if (m_table)
            m_table->update();
    });
    auto *frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    frame->addWidget(split);

    // The queue column.
    QWidget *column = themedPane(palette::entry(Name::canvas), split);
    column->setMinimumWidth(280);
    column->setMaximumWidth(400);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    auto *header = new QWidget(column);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 8, 16, 8);
    headerRow->addWidget(themedLabel(QStringLiteral("REVIEW QUEUE"), outcomesTracked(interFont(15, FontWeight::Black), -0.5),
                                     palette::entry(Name::textPrimary), header));
    headerRow->addStretch(1);
    m_pending = themedLabel(QString(), monoFont(10, FontWeight::Bold), palette::entry(Name::onAccent), header,
                            QStringLiteral("reviewPendingBadge"));
    m_pending->setContentsMargins(6, 2, 6, 2);
    setThemedPlate(m_pending, {palette::entry(Name::warning), std::nullopt, 4});
    headerRow->addWidget(m_pending);
    columnLayout->addWidget(header);
    columnLayout->addWidget(themedDivider(column));
    auto *filters = new QWidget(column);
    auto *filterRow = new QHBoxLayout(filters);
    filterRow->setContentsMargins(16, 8, 16, 8);
    filterRow->setSpacing(4);
    for (const Filter &filter : kFilters) {
        auto *chip = new QToolButton(filters);
        chip->setText(QLatin1String(filter.caption));
        chip->setAutoRaise(true);
        chip->setCheckable(true);
        chip->setFont(outcomesTracked(monoFont(9, FontWeight::Medium), 0.3));
        const std::optional<QString> value =
            filter.value ? std::optional<QString>(QLatin1String(filter.value)) : std::nullopt;
        connect(chip, &QToolButton::clicked, this, [this, value] {
            if (!m_state)
                return;
            m_state->setReviewFilter(value);
            QPointer<OutcomesState> held = m_state;
            m_filterLoad.start([held](CancelToken) -> QCoro::Task<void> {
                if (held)
                    co_await held->loadReviewQueue(std::nullopt);
            });
        });
        m_filters.append(chip);
        filterRow->addWidget(chip);
    }
    filterRow->addStretch(1);
    columnLayout->addWidget(filters);
    columnLayout->addWidget(themedDivider(column));

    m_listStack = new QStackedWidget(column);
    QProgressBar *bar = outcomesBusyBar(m_listStack);
    m_listStack->addWidget(centredStack(m_listStack, {bar}, 0));
    m_table = new PaintedTable(0, m_listStack);
    m_table->header()->hide();
    m_model = new OutcomesReviewModel(m_table);
    m_table->setModel(m_model, kQueueRowHeight, [this](QPainter &painter, const QRectF &rect, int row) {
        if (const ReviewQueueItem *item = m_model->item(row))
            paintQueueRow(painter, rect, *item, m_thumbs.value(item->id), m_selected && m_selected->id == item->id,
                          m_thumbLoading == item->id);
    });
    connect(m_table, &PaintedTable::rowClicked, this, &OutcomesReviewQueueView::selectRow);
    m_listStack->addWidget(m_table);
    auto *tray = new QLabel(m_listStack);
    setTintedSymbol(tray, QStringLiteral("tray"), 28, palette::entry(Name::textMuted));
    m_filterHint = themedLabel(QStringLiteral("Try adjusting the filter"), monoFont(10), palette::entry(Name::textMuted),
                               m_listStack);
    m_listStack->addWidget(centredStack(m_listStack,
                                        {tray, themedLabel(QStringLiteral("No items to review"), interFont(12),
                                                           palette::entry(Name::textMuted), m_listStack),
                                         m_filterHint},
                                        16));
    columnLayout->addWidget(m_listStack, 1);

    // The detail pane.
    m_detailStack = new QStackedWidget(split);
    auto *symbol = new QLabel(m_detailStack);
    setTintedSymbol(symbol, QStringLiteral("text.badge.checkmark"), 36, palette::entry(Name::textMuted));
    m_detailStack->addWidget(centredStack(m_detailStack,
                                          {symbol, themedLabel(QStringLiteral("Select an item to review"),
                                                               interFont(13), palette::entry(Name::textMuted),
                                                               m_detailStack)},
                                          24));
    auto *scroll = new QScrollArea(m_detailStack);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *detail = new QWidget(scroll);
    setThemedBackground(detail, palette::entry(Name::canvas));
    auto *detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(32, 24, 32, 24);
    detailLayout->setSpacing(12);
    // The header row: where it was captured, how, and how it stands.
    m_header = new QWidget(detail);
    m_header->setObjectName(QStringLiteral("reviewHeader"));
    auto *detailHeaderRow = new QHBoxLayout(m_header);
    detailHeaderRow->setContentsMargins(0, 0, 0, 0);
    detailHeaderRow->setSpacing(8);
    m_platformSymbol = new QLabel(m_header);
    m_platformSymbol->setObjectName(QStringLiteral("reviewPlatformSymbol"));
    m_platformName = themedLabel(QString(), outcomesTracked(monoFont(10, FontWeight::Bold), 0.5),
                                 palette::entry(Name::textSecondary), m_header, QStringLiteral("reviewPlatform"));
    m_surfaceChip = chip(outcomesTracked(monoFont(8, FontWeight::Bold), 0.5), m_header, "reviewSurfaceChip");
    m_mediaChip = chip(outcomesTracked(monoFont(8, FontWeight::Bold), 0.3), m_header, "reviewMediaChip");
    tintChip(m_mediaChip, palette::entry(Name::textMuted), palette::entry(Name::mutedSurface).atOpacity(0.5));
    m_statusBadge = chip(outcomesTracked(monoFont(8, FontWeight::Bold), 0.5), m_header, "reviewStatusBadge");
    detailHeaderRow->addWidget(m_platformSymbol);
    detailHeaderRow->addWidget(m_platformName);
    detailHeaderRow->addWidget(m_surfaceChip);
    detailHeaderRow->addWidget(m_mediaChip);
    detailHeaderRow->addStretch(1);
    detailHeaderRow->addWidget(m_statusBadge);
    detailLayout->addWidget(m_header);
    m_headline = wrapped(outcomesTracked(interFont(18, FontWeight::Black), -0.3), Name::textPrimary, detail);
    m_headline->setObjectName(QStringLiteral("reviewHeadline"));
    detailLayout->addWidget(m_headline);
    m_picture = new ReviewDetailPicture(detail);
    detailLayout->addWidget(m_picture, 0, Qt::AlignLeft);
    m_link = new QToolButton(detail);
    m_link->setAutoRaise(true);
    m_link->setFont(monoFont(10));
    m_link->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_link->setIcon(tintedSymbolIcon(QStringLiteral("arrow.up.right.square"), palette::entry(Name::accent)));
    setThemedInk(m_link, palette::entry(Name::accent));
    m_link->setCursor(Qt::PointingHandCursor);
    // Only a checked web address is ever opened.
    connect(m_link, &QToolButton::clicked, this, [this] {
        if (m_linkUrl.isValid())
            QDesktopServices::openUrl(m_linkUrl);
    });
    detailLayout->addWidget(m_link, 0, Qt::AlignLeft);
    m_recipient = wrapped(interFont(12, FontWeight::Medium), Name::textSecondary, detail);
    detailLayout->addWidget(m_recipient);
    m_captionHeading = heading(QStringLiteral("CAPTION"), detail);
    detailLayout->addWidget(m_captionHeading);
    m_caption = wrapped(interFont(12), Name::textSecondary, detail);
    m_caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    detailLayout->addWidget(m_caption);
    detailLayout->addWidget(heading(QStringLiteral("ITEM DETAILS"), detail));
    // The inference panel: an AI-inferred match is always provisional.
    const DynamicColor amber = palette::entry(Name::warning);
    m_inference = new QWidget(detail);
    m_inference->setObjectName(QStringLiteral("reviewInference"));
    setThemedPlate(m_inference, {amber.atOpacity(0.05), amber.atOpacity(0.25), 6});
    auto *inferenceBox = new QVBoxLayout(m_inference);
    inferenceBox->setContentsMargins(8, 8, 8, 8);
    inferenceBox->setSpacing(8);
    auto *inferenceTop = new QHBoxLayout;
    inferenceTop->setSpacing(6);
    auto *sparkles = new QLabel(m_inference);
    setTintedSymbol(sparkles, QStringLiteral("sparkles"), 11, amber);
    m_inferenceTitle = themedLabel(QString(), outcomesTracked(monoFont(10, FontWeight::Bold), 0.4), amber, m_inference,
                                   QStringLiteral("reviewInferenceTitle"));
    QLabel *provisional = chip(outcomesTracked(monoFont(8, FontWeight::Bold), 0.5), m_inference, "reviewProvisional");
    provisional->setText(QStringLiteral("PROVISIONAL"));
    tintChip(provisional, palette::entry(Name::textSecondary), palette::entry(Name::mutedSurface).atOpacity(0.6));
    inferenceTop->addWidget(sparkles);
    inferenceTop->addWidget(m_inferenceTitle);
    inferenceTop->addStretch(1);
    inferenceTop->addWidget(provisional);
    inferenceBox->addLayout(inferenceTop);
    m_inferenceNote = wrapped(interFont(11), Name::textSecondary, m_inference);
    m_inferenceNote->setObjectName(QStringLiteral("reviewInferenceNote"));
    inferenceBox->addWidget(m_inferenceNote);
    m_cues = new QWidget(m_inference);
    m_cues->setObjectName(QStringLiteral("reviewCues"));
    auto *cueRow = new QHBoxLayout(m_cues);
    cueRow->setContentsMargins(0, 0, 0, 0);
    cueRow->setSpacing(5);
    inferenceBox->addWidget(m_cues);
    detailLayout->addWidget(m_inference);
    m_details = wrapped(monoFont(10), Name::textPrimary, detail);
    detailLayout->addWidget(m_details);
    detailLayout->addWidget(heading(QStringLiteral("PROVENANCE"), detail));
    m_provenance = wrapped(monoFont(9), Name::textMuted, detail);
    detailLayout->addWidget(m_provenance);

    m_review = new QWidget(detail);
    auto *reviewLayout = new QVBoxLayout(m_review);
    reviewLayout->setContentsMargins(0, 8, 0, 0);
    reviewLayout->setSpacing(8);
    reviewLayout->addWidget(heading(QStringLiteral("OPERATOR REVIEW"), m_review));
    reviewLayout->addWidget(themedLabel(QStringLiteral("Note (optional)"), outcomesTracked(monoFont(9), 0.2),
                                        palette::entry(Name::textMuted), m_review));
    m_note = new QPlainTextEdit(m_review);
    m_note->setObjectName(QStringLiteral("reviewNote"));
    m_note->setPlaceholderText(QStringLiteral("Add review context\u2026"));
    m_note->setFont(interFont(12));
    m_note->setTabChangesFocus(true);
    m_note->setFixedHeight(72);
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        if (m_selected && !m_showingDetail)
            m_notes.insert(m_selected->id, m_note->toPlainText());
    });
    reviewLayout->addWidget(m_note);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    auto *approve = new OrvoPrimaryButton(QStringLiteral("[ APPROVE ]"), m_review);
    auto *hold = new OrvoSecondaryButton(QStringLiteral("[ HOLD ]"), m_review);
    auto *reject = new QToolButton(m_review);
    reject->setText(QStringLiteral("[ REJECT ]"));
    reject->setAutoRaise(true);
    reject->setFont(monoFont(10, FontWeight::Bold));
    setThemedInk(reject, palette::entry(Name::danger));
    m_approve = approve;
    m_hold = hold;
    m_reject = reject;
    approve->setObjectName(QStringLiteral("reviewApprove"));
    hold->setObjectName(QStringLiteral("reviewHold"));
    reject->setObjectName(QStringLiteral("reviewReject"));
    connect(approve, &QAbstractButton::clicked, this, [this] { decide(QStringLiteral("approved")); });
    connect(hold, &QAbstractButton::clicked, this, [this] { decide(QStringLiteral("held")); });
    connect(reject, &QAbstractButton::clicked, this, [this] {
        if (!m_selected)
            return;
        m_confirmReject = m_selected;
        m_rejectSheet->setRequested(true);
    });
    buttons->addWidget(approve);
    buttons->addWidget(hold);
    buttons->addWidget(reject);
    buttons->addStretch(1);
    reviewLayout->addLayout(buttons);
    m_message = wrapped(interFont(11), Name::danger, m_review);
    m_message->setObjectName(QStringLiteral("reviewDecisionMessage"));
    m_message->hide();
    reviewLayout->addWidget(m_message);
    detailLayout->addWidget(m_review);
    detailLayout->addStretch(1);
    scroll->setWidget(detail);
    m_detailStack->addWidget(scroll);
    split->addWidget(column);
    split->addWidget(m_detailStack);
    split->setStretchFactor(1, 1);
    split->setSizes({320, 10000});

    m_rejectSheet = new SheetHost(
        this, state.appState(),
        [this](QDialog &dialog) -> QWidget * {
            auto *sheet = new OrvoRemovalSheet(
                {QStringLiteral("Reject candidate"), QStringLiteral("Reject this candidate?"),
                 QStringLiteral("It will not become evidence, and the decision is final \u2014 a rejected item cannot "
                                "be approved later. If you are not certain, hold it instead and come back to it."),
                 QStringLiteral("Reject"), true},
                &dialog);
            sheet->titleLabel()->setText(QStringLiteral("REJECT CANDIDATE"));
            setThemedInk(sheet->titleLabel(), palette::entry(Name::warning));
            // The note goes with the decision: said only when there is one.
            if (m_note && !m_note->toPlainText().isEmpty()) {
                QLabel *kept = themedLabel(QStringLiteral("Your note will be saved with the rejection."), interFont(12),
                                           palette::entry(Name::textMuted), sheet, QStringLiteral("rejectNoteKept"));
                kept->setAlignment(Qt::AlignHCenter);
                kept->setWordWrap(true);
                sheet->setFeedback(kept);
            }
            connect(sheet, &OrvoRemovalSheet::back, this, [this] {
                m_confirmReject.reset();
                m_rejectSheet->setRequested(false);
            });
            m_confirmRejectButton = sheet->removeButton();
            m_confirmRejectButton->setObjectName(QStringLiteral("rejectConfirm"));
            outcomesApplyWriteRefusal(m_confirmRejectButton, true, outcomesSheetWriteRefusal(m_state ? m_state->appState() : nullptr));
            connect(sheet, &OrvoRemovalSheet::remove, this, [this] {
                if (m_state && outcomesSheetWriteRefusal(m_state->appState()))
                    return;
                const std::optional<ReviewQueueItem> item = m_confirmReject;
                m_confirmReject.reset();
                m_rejectSheet->setRequested(false);
                if (item && m_selected && m_selected->id == item->id)
                    decide(QStringLiteral("rejected"));
            });
            return sheet;
        },
        [this] { m_confirmReject.reset(); });

    connect(&state, &OutcomesState::changed, this, &OutcomesReviewQueueView::sync);
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    sync();
}

OutcomesReviewQueueView::~OutcomesReviewQueueView() = default;

QAbstractButton *OutcomesReviewQueueView::filterButton(const QString &caption) const
{
    for (QAbstractButton *chip : m_filters)
        if (chip->text() == caption)
            return chip;
    return nullptr;
}

void OutcomesReviewQueueView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    reload();
}

void OutcomesReviewQueueView::reload()
{
    QPointer<OutcomesState> state = m_state;
    m_load.start([state](CancelToken) -> QCoro::Task<void> {
        if (state)
            co_await state->loadReviewQueue(std::nullopt);
    });
}

void OutcomesReviewQueueView::selectRow(int row)
{
    const ReviewQueueItem *item = m_model->item(row);
    if (!item)
        return;
    m_selected = *item;
    m_message->hide();
    showDetail();
    m_table->setSelectedId(uuidText(item->id));
}

void OutcomesReviewQueueView::decide(const QString &action)
{
    if (!m_state || !m_selected || m_state->isReviewingItem())
        return;
    const ReviewQueueItem item = *m_selected;
    const QString typed = m_note->toPlainText();
    const std::optional<QString> note = typed.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(typed);
    m_message->hide();
    QPointer<OutcomesState> state = m_state;
    QPointer<OutcomesReviewQueueView> self(this);
    m_decision.start([state, self, item, action, note](CancelToken) -> QCoro::Task<void> {
        if (!state)
            co_return;
        const bool done = co_await state->reviewItem(item.id, action, note, item.triggerId);
        if (!self || !state)
            co_return;
        if (!done) {
            // Not decided: the candidate and its note stay, with the reason.
            const std::optional<WriteOutcome> &outcome = state->writeOutcome(OutcomesWrite::reviewDecision);
            self->m_message->setText(outcome ? outcome->message() : QString::fromLatin1(WriteOutcome::kNotSavedText));
            self->m_message->show();
            self->sync();
            co_return;
        }
        // Only the decided candidate's note goes.
        self->m_notes.remove(item.id);
        if (self->m_selected && self->m_selected->id == item.id)
            self->m_selected.reset();
        self->m_table->setSelectedId(std::nullopt);
        self->sync();
    });
    sync();
}

void OutcomesReviewQueueView::showDetail()
{
    if (!m_selected) {
        m_detailStack->setCurrentIndex(0);
        // The picture is resolved again when the detail next appears.
        m_pictureItem.reset();
        m_pictureLoad.cancel();
        return;
    }
    const ReviewQueueItem &item = *m_selected;
    m_showingDetail = true;
    m_detailStack->setCurrentIndex(1);
    if (m_pictureItem != item.id) {
        // Another item abandons the picture still on its way for the last one.
        m_pictureItem = item.id;
        m_picture->show(item);
        m_pictureLoad.start([self = QPointer<OutcomesReviewQueueView>(this), state = m_state, images = m_images,
                             item](CancelToken token) -> QCoro::Task<void> {
            QCoro::Task<QImage> loading = captureThumbnailImage(state, images, item);
            const QImage image = co_await std::move(loading);
            if (!self || token.isCancelled())
                co_return;
            if (image.isNull())
                self->m_picture->downloadEnded(item.id);
            else
                self->m_picture->setImage(item.id, image);
        });
    }
    setTintedSymbol(m_platformSymbol, item.platformSymbolName(), 14, platformInk(item.sourcePlatform));
    m_platformName->setText(item.platformLabel().toUpper());
    const ReviewQueueRowText marks = reviewQueueRowText(item);
    m_surfaceChip->setVisible(marks.surface.has_value());
    if (marks.surface) {
        m_surfaceChip->setText(*marks.surface);
        tintChip(m_surfaceChip, surfaceInk(*marks.surface), surfaceInk(*marks.surface).atOpacity(0.12));
    }
    m_mediaChip->setVisible(marks.mediaType.has_value());
    m_mediaChip->setText(marks.mediaType.value_or(QString()));
    m_statusBadge->setText(item.reviewStatus.toUpper());
    tintChip(m_statusBadge, statusInk(item.reviewStatus), statusInk(item.reviewStatus).atOpacity(0.1));
    m_headline->setText(reviewHeadline(item));
    const std::optional<QUrl> link = outcomeWebLink(item.sourceUrl);
    m_link->setVisible(link.has_value());
    m_link->setText(plainActionText(QStringLiteral("View on ") + item.platformLabel()));
    m_linkUrl = link.value_or(QUrl());
    m_recipient->setVisible(item.recipientName.has_value());
    if (item.recipientName) {
        QString text = *item.recipientName;
        if (const std::optional<QString> kind = ledgerKindText(item.recipientRefType))
            text += QStringLiteral("  ") + *kind;
        m_recipient->setText(text);
    }
    m_caption->setText(item.captionExcerpt.value_or(QString()));
    const bool captioned = item.captionExcerpt && !item.captionExcerpt->isEmpty();
    m_captionHeading->setVisible(captioned);
    m_caption->setVisible(captioned);
    QStringList details;
    const bool inferred = item.matchType == QStringLiteral("ai_inferred_match");
    m_inference->setVisible(inferred);
    if (inferred) {
        QString title = QStringLiteral("AI INFERRED MATCH");
        if (const std::optional<qint64> percent = item.confidencePercent())
            title += QStringLiteral(" \u00b7 CONFIDENCE ") + QString::number(*percent) + QLatin1Char('%');
        m_inferenceTitle->setText(title);
        const bool noted = item.confidenceNote && !item.confidenceNote->isEmpty();
        m_inferenceNote->setVisible(noted);
        m_inferenceNote->setText(item.confidenceNote.value_or(QString()));
        // The cue chips in the order received, on one line.
        auto *cueRow = static_cast<QHBoxLayout *>(m_cues->layout());
        while (QLayoutItem *kept = cueRow->takeAt(0)) {
            delete kept->widget();
            delete kept;
        }
        const QStringList cues = item.inferenceCues.value_or(QStringList());
        for (const QString &cue : cues) {
            QLabel *cueChip = chip(outcomesTracked(monoFont(7, FontWeight::Bold), 0.3), m_cues, "reviewCue");
            cueChip->setContentsMargins(5, 2, 5, 2);
            cueChip->setText(cue.toUpper());
            tintChip(cueChip, palette::entry(Name::warning), palette::entry(Name::warning).atOpacity(0.1));
            cueRow->addWidget(cueChip);
        }
        cueRow->addStretch(1);
        m_cues->setVisible(!cues.isEmpty());
    } else {
        details.append(QStringLiteral("Match Type    EXPLICIT MATCH"));
    }
    details.append(QStringLiteral("Source        ") + reviewSourceLabel(item.sourceType));
    details.append(QStringLiteral("Platform      ") + item.platformLabel());
    if (item.authorHandle && !item.authorHandle->isEmpty())
        details.append(QStringLiteral("Author        @") + *item.authorHandle);
    details.append(QStringLiteral("Captured      ") + reviewTimestampText(item.capturedAt));
    if (item.likeCount)
        details.append(QStringLiteral("Likes         ") + outcomeShortCount(*item.likeCount));
    if (item.commentCount)
        details.append(QStringLiteral("Comments      ") + outcomeShortCount(*item.commentCount));
    if (item.note && !item.note->isEmpty())
        details.append(QStringLiteral("NOTE  ") + *item.note);
    if (item.confidenceNote && !item.confidenceNote->isEmpty())
        details.append(QStringLiteral("REVIEW NOTE  ") + *item.confidenceNote);
    m_details->setText(details.join(QLatin1Char('\n')));
    QStringList provenance{QStringLiteral("Trigger       Event \u00b7 ") + reviewShortId(item.triggerId)};
    if (item.captureJobId)
        provenance.append(QStringLiteral("Capture Job   ") + reviewShortId(*item.captureJobId));
    provenance.append(QStringLiteral("Candidate     ") + reviewShortId(item.id));
    if (item.reviewedAt)
        provenance.append(QStringLiteral("Reviewed      ") + reviewTimestampText(*item.reviewedAt));
    if (item.approvedEvidenceId)
        provenance.append(QStringLiteral("Evidence      ") + reviewShortId(*item.approvedEvidenceId));
    m_provenance->setText(provenance.join(QLatin1Char('\n')));
    const bool open = item.reviewStatus == QStringLiteral("pending") || item.reviewStatus == QStringLiteral("held");
    m_review->setVisible(open);
    const QString note = m_notes.value(item.id);
    if (m_note->toPlainText() != note)
        m_note->setPlainText(note);
    m_showingDetail = false;
}

QImage OutcomesReviewQueueView::detailPicture() const
{
    return m_picture->image();
}

void OutcomesReviewQueueView::sync()
{
    if (!m_state)
        return;
    const OutcomesState &s = *m_state;
    const std::optional<ReviewQueueCounts> &counts = s.reviewCounts();
    const bool pending = counts && counts->pendingCount >= 1;
    m_pending->setVisible(pending);
    if (pending)
        m_pending->setText(QString::number(counts->pendingCount));
    for (int i = 0; i < m_filters.size(); ++i) {
        const Filter &filter = kFilters[i];
        const bool selected = filter.value ? s.reviewFilter() == QLatin1String(filter.value) : !s.reviewFilter();
        m_filters[i]->setChecked(selected);
        QFont font = m_filters[i]->font();
        font.setWeight(selected ? QFont::Bold : QFont::Medium);
        m_filters[i]->setFont(font);
        setThemedInk(m_filters[i], palette::entry(selected ? Name::accent : Name::textSecondary));
    }
    m_model->setItems(s.reviewItems());
    loadThumbnails();
    m_filterHint->setVisible(s.reviewFilter().has_value());
    if (s.isLoadingQueue())
        m_listContent = ListContent::loading;
    else if (!s.reviewItems().isEmpty())
        m_listContent = ListContent::list;
    else
        m_listContent = ListContent::empty;
    m_listStack->setCurrentIndex(int(m_listContent));

    // The detail follows its candidate by id through every load.
    if (m_selected) {
        for (const ReviewQueueItem &item : s.reviewItems()) {
            if (item.id == m_selected->id) {
                m_selected = item;
                break;
            }
        }
        m_table->setSelectedId(uuidText(m_selected->id));
    }
    showDetail();
    const bool busy = s.isReviewingItem();
    const std::optional<QString> refusal = outcomesWriteRefusal(s.appState());
    for (QAbstractButton *button : {m_approve, m_hold, m_reject})
        outcomesApplyWriteRefusal(button, !busy, refusal);
    // A confirmation left open as the workspace turns read-only cannot reject.
    outcomesApplyWriteRefusal(m_confirmRejectButton, true, outcomesSheetWriteRefusal(s.appState()));
}

void OutcomesReviewQueueView::setImageCache(TovelImageCache *images)
{
    m_images = images;
    m_thumbsAsked.clear();
    loadThumbnails();
}

void OutcomesReviewQueueView::loadThumbnails()
{
    if (!m_state || !m_images)
        return;
    QList<ReviewQueueItem> wanted;
    for (const ReviewQueueItem &item : m_state->reviewItems().mid(0, kThumbsAtMost)) {
        if (!m_thumbsAsked.contains(item.id))
            wanted.append(item);
    }
    if (wanted.isEmpty())
        return;
    // One after another, each marked as its download starts: a run replaced
    // by a later list leaves what it did not reach to that list's run, and
    // the one it is fetching still lands.
    QPointer<OutcomesReviewQueueView> self(this);
    QPointer<OutcomesState> state = m_state;
    QPointer<TovelImageCache> images = m_images;
    m_thumbLoads.start([self, state, images, wanted](CancelToken token) -> QCoro::Task<void> {
        for (const ReviewQueueItem &item : wanted) {
            if (!self || !state || !images || token.isCancelled())
                co_return;
            if (self->m_thumbsAsked.contains(item.id))
                continue;
            self->m_thumbsAsked.insert(item.id);
            // The row turns its progress ring while its picture is on its way.
            self->m_thumbLoading = item.id;
            self->m_thumbSpin.start();
            QCoro::Task<QImage> loading = captureThumbnailImage(state, images, item);
            const QImage image = co_await std::move(loading);
            if (!self)
                co_return;
            if (self->m_thumbLoading == item.id) {
                self->m_thumbLoading.reset();
                self->m_thumbSpin.stop();
                self->m_table->update();
            }
            if (image.isNull())
                continue;
            self->m_thumbs.insert(item.id, image.scaled(kQueueThumbSide * 2, kQueueThumbSide * 2, Qt::KeepAspectRatioByExpanding,
                                                        Qt::SmoothTransformation));
            self->m_table->update();
        }
    });
}

} // namespace orvo
