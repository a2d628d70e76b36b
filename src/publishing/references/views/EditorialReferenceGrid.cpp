#include "publishing/references/views/EditorialReferenceGrid.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/references/EditorialMoodboardState.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QSet>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

constexpr int kTitleGap = 8;
constexpr int kPlateInset = 6;
constexpr int kPlatePadding = 3;
constexpr int kPlateSpacing = 2;

QString gridTitle(const EditorialAssetReference &reference)
{
    return reference.selectedVersion ? reference.selectedVersion->originalName
                                     : QStringLiteral("Unavailable reference");
}

QString gridSubject(const EditorialAssetReference &reference)
{
    return reference.selectedVersion ? reference.selectedVersion->originalName : QStringLiteral("Reference");
}

// `text` in the painter's font on two lines at most within `box`, the second
// cut with an ellipsis.
void paintTwoLines(QPainter &painter, const QRect &box, const QString &text)
{
    const QFontMetrics metrics(painter.font());
    QTextLayout layout(text, painter.font());
    layout.beginLayout();
    QStringList lines;
    for (int n = 0; n < 2; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        lines << (n == 1 ? metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, box.width())
                         : text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    for (int n = 0; n < lines.size(); ++n)
        painter.drawText(QRect(box.left(), box.top() + n * metrics.lineSpacing(), box.width(), metrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines.at(n));
}

} // namespace

void installReferenceGridAccessibility();

EditorialReferenceGrid::Columns EditorialReferenceGrid::columnsFor(int width)
{
    Columns columns;
    columns.count = std::max(1, (width + kColumnGap) / (kMinimumColumn + kColumnGap));
    const int shared = (width - kColumnGap * (columns.count - 1)) / columns.count;
    columns.width = std::clamp(shared, kMinimumColumn, kMaximumColumn);
    return columns;
}

EditorialReferenceGrid::EditorialReferenceGrid(EditorialMoodboardState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
{
    installReferenceGridAccessibility();
    setObjectName(QStringLiteral("referenceGrid"));
    setMouseTracking(false);
    setAcceptDrops(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QUuid EditorialReferenceGrid::tileKey(int index) const
{
    return isFolderTile(index) ? m_folders.at(index).folder.id : m_references.at(index - folderCount()).id;
}

QList<QUuid> EditorialReferenceGrid::tileKeys() const
{
    QList<QUuid> keys;
    for (int n = 0; n < tileCount(); ++n)
        keys.append(tileKey(n));
    return keys;
}

void EditorialReferenceGrid::setFolders(QList<FolderTile> folders)
{
    const QList<QUuid> before = tileKeys();
    m_folders = std::move(folders);
    contentChanged(before);
}

void EditorialReferenceGrid::setReferences(QList<EditorialAssetReference> references)
{
    const QList<QUuid> before = tileKeys();
    m_references = std::move(references);
    contentChanged(before);
}

void EditorialReferenceGrid::contentChanged(const QList<QUuid> &before)
{
    // A press stays while its tile shows the same reference or folder (a
    // thumbnail landing between press and release).
    if (m_pressed && (m_pressed->index >= tileCount() || tileKey(m_pressed->index) != before.value(m_pressed->index)))
        m_pressed.reset();
    if (m_targetedFolder
        && std::none_of(m_folders.cbegin(), m_folders.cend(),
                        [this](const FolderTile &tile) { return tile.folder.id == *m_targetedFolder; }))
        m_targetedFolder.reset();
    // Scaled pictures of tiles no longer shown go.
    QSet<QUuid> shown;
    for (const EditorialAssetReference &reference : m_references)
        shown.insert(reference.id);
    for (const FolderTile &tile : m_folders)
        if (tile.cover)
            shown.insert(tile.cover->id);
    for (auto it = m_scaled.begin(); it != m_scaled.end();)
        it = shown.contains(it.key()) ? std::next(it) : m_scaled.erase(it);
    m_asked.intersect(shown);
    updateGeometry();
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    }
}

int EditorialReferenceGrid::tileHeight() const
{
    // A reference's name and a folder's name row, each on two lines at most.
    return kPictureHeight + kTitleGap
           + 2 * std::max(QFontMetrics(interFont(12)).lineSpacing(),
                          QFontMetrics(interFont(13, FontWeight::Medium)).lineSpacing());
}

int EditorialReferenceGrid::heightForWidth(int width) const
{
    if (tileCount() == 0)
        return 0;
    const int columns = columnsFor(width).count;
    const int rows = (tileCount() + columns - 1) / columns;
    return rows * tileHeight() + (rows - 1) * kRowGap;
}

QSize EditorialReferenceGrid::sizeHint() const
{
    const int width = std::max(this->width(), kMinimumColumn);
    return QSize(width, heightForWidth(width));
}

QSize EditorialReferenceGrid::minimumSizeHint() const
{
    // The height comes from heightForWidth at the width given; a minimum of
    // the one-column height would hold a wide grid at its tallest.
    return QSize(kMinimumColumn, tileCount() == 0 ? 0 : tileHeight());
}

void EditorialReferenceGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const Columns columns = columnsFor(width());
    if (columns.count != m_columns.count)
        updateGeometry();
    m_columns = columns;
}

QRect EditorialReferenceGrid::tileRect(int index) const
{
    const Columns columns = columnsFor(width());
    const int row = index / columns.count;
    const int column = index % columns.count;
    return QRect(column * (columns.width + kColumnGap), row * (tileHeight() + kRowGap), columns.width, tileHeight());
}

QRect EditorialReferenceGrid::deleteButtonRect(int index) const
{
    const QRect tile = tileRect(index);
    const int right = tile.right() - kPlateInset - kPlatePadding;
    const int top = tile.top() + kPlateInset + kPlatePadding;
    return QRect(right - kButtonSide + 1, top, kButtonSide, kButtonSide);
}

QRect EditorialReferenceGrid::menuButtonRect(int index) const
{
    if (isFolderTile(index))
        return deleteButtonRect(index);
    return deleteButtonRect(index).translated(-(kButtonSide + kPlateSpacing), 0);
}

std::optional<int> EditorialReferenceGrid::tileAt(const QPoint &point) const
{
    const std::optional<Hit> hit = hitAt(point);
    return hit ? std::optional<int>(hit->index) : std::nullopt;
}

std::optional<EditorialReferenceGrid::Hit> EditorialReferenceGrid::hitAt(const QPoint &point) const
{
    if (point.x() < 0 || point.y() < 0)
        return std::nullopt;
    const Columns columns = columnsFor(width());
    const int column = point.x() / (columns.width + kColumnGap);
    const int row = point.y() / (tileHeight() + kRowGap);
    if (column >= columns.count)
        return std::nullopt;
    const int index = row * columns.count + column;
    if (index >= tileCount() || !tileRect(index).contains(point))
        return std::nullopt;
    if (menuButtonRect(index).contains(point))
        return Hit{index, Part::menu};
    if (!isFolderTile(index) && deleteButtonRect(index).contains(point))
        return Hit{index, Part::remove};
    return Hit{index, Part::open};
}

QRect EditorialReferenceGrid::partRect(int index, Part part) const
{
    switch (part) {
    case Part::open:
        return tileRect(index);
    case Part::menu:
        return menuButtonRect(index);
    case Part::remove:
        return isFolderTile(index) ? QRect() : deleteButtonRect(index);
    }
    return {};
}

QString EditorialReferenceGrid::tileName(int index) const
{
    return isFolderTile(index) ? m_folders.at(index).folder.name : gridTitle(m_references.at(index - folderCount()));
}

QString EditorialReferenceGrid::partName(int index, Part part) const
{
    if (isFolderTile(index)) {
        const EditorialAssetFolder &folder = m_folders.at(index).folder;
        switch (part) {
        case Part::open:
            return QStringLiteral("Open folder: ") + folder.name + QStringLiteral(", ")
                   + QString::number(folder.itemCount) + QStringLiteral(" references");
        case Part::menu:
            return QStringLiteral("Folder actions: ") + folder.name;
        case Part::remove:
            return {};
        }
        return {};
    }
    const EditorialAssetReference &reference = m_references.at(index - folderCount());
    switch (part) {
    case Part::open:
        return QStringLiteral("Open reference: ") + gridTitle(reference);
    case Part::menu:
        return QStringLiteral("Organise reference: ") + gridSubject(reference);
    case Part::remove:
        return QStringLiteral("Delete reference: ") + gridSubject(reference);
    }
    return {};
}

bool EditorialReferenceGrid::partEnabled(int index, Part part) const
{
    // A folder opens and shows its menu always; it has no delete button.
    if (isFolderTile(index))
        return part != Part::remove;
    switch (part) {
    case Part::open:
        return canOpen(m_references.at(index - folderCount()));
    case Part::menu:
        return true;
    case Part::remove:
        return m_state && m_state->canEdit();
    }
    return false;
}

void EditorialReferenceGrid::activate(int index, Part part)
{
    if (index < 0 || index >= tileCount() || !partEnabled(index, part))
        return;
    if (isFolderTile(index)) {
        const EditorialAssetFolder folder = m_folders.at(index).folder;
        if (part == Part::open)
            emit folderOpenRequested(folder.id);
        else
            emit folderMenuRequested(folder, mapToGlobal(menuButtonRect(index).bottomLeft()));
        return;
    }
    const EditorialAssetReference reference = m_references.at(index - folderCount());
    switch (part) {
    case Part::open:
        emit openRequested(reference);
        break;
    case Part::menu:
        emit menuRequested(reference, mapToGlobal(menuButtonRect(index).bottomLeft()));
        break;
    case Part::remove:
        emit deleteRequested(reference);
        break;
    }
}

bool EditorialReferenceGrid::canOpen(const EditorialAssetReference &reference) const
{
    return m_state && reference.selectedVersion && !m_state->opening();
}

QString EditorialReferenceGrid::partToolTip(int index, Part part) const
{
    if (part != Part::open && !partEnabled(index, part) && m_state) {
        if (const std::optional<QString> refusal = m_state->writeRefusal())
            return *refusal;
    }
    return part == Part::open ? tileName(index) : partName(index, part);
}

bool EditorialReferenceGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<Hit> hit = hitAt(help->pos());
        if (!hit) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const QString tip = partToolTip(hit->index, hit->part);
        // Plain text: a name is never read as markup.
        QToolTip::showText(help->globalPos(), plainToolTip(tip), this);
        return true;
    }
    return QWidget::event(event);
}

void EditorialReferenceGrid::paintEvent(QPaintEvent *event)
{
    if (tileCount() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the rows the exposed area crosses are painted.
    const Columns columns = columnsFor(width());
    const int step = tileHeight() + kRowGap;
    const int firstRow = std::max(0, event->rect().top() / step);
    const int lastRow = event->rect().bottom() / step;
    QList<EditorialAssetReference> wanted;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < columns.count; ++column) {
            const int index = row * columns.count + column;
            if (index >= tileCount())
                break;
            if (isFolderTile(index)) {
                paintFolderTile(painter, index);
                if (const std::optional<EditorialAssetReference> &cover = m_folders.at(index).cover)
                    want(*cover, wanted);
                continue;
            }
            paintTile(painter, index);
            want(m_references.at(index - folderCount()), wanted);
        }
    }
    // Asked for after the paint: the store announces, which must not repaint
    // from inside this one.
    if (!wanted.isEmpty())
        QMetaObject::invokeMethod(this, [this, wanted] { emit thumbnailsWanted(wanted); }, Qt::QueuedConnection);
}

void EditorialReferenceGrid::want(const EditorialAssetReference &reference, QList<EditorialAssetReference> &wanted)
{
    if (!m_state || m_state->thumbnails().contains(reference.id))
        m_asked.remove(reference.id);
    else if (!m_asked.contains(reference.id)) {
        m_asked.insert(reference.id);
        wanted.append(reference);
    }
}

void EditorialReferenceGrid::paintPlate(QPainter &painter, const QRect &plate)
{
    QPainterPath platePath;
    platePath.addRoundedRect(QRectF(plate), 5, 5);
    painter.fillPath(platePath, atOpacity(palette::surface(), 0.94));
}

void EditorialReferenceGrid::paintFolderTile(QPainter &painter, int index)
{
    const FolderTile &shown = m_folders.at(index);
    const QRect tile = tileRect(index);
    // The drop highlight while a drag is over the folder and it may take one.
    if (m_targetedFolder == shown.folder.id && m_state && m_state->canEdit()) {
        QPainterPath lit;
        lit.addRoundedRect(QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.fillPath(lit, palette::selectionFill());
        painter.setPen(QPen(palette::accent(), 1));
        painter.drawPath(lit);
    }
    const QRect frame(tile.left(), tile.top(), tile.width(), kPictureHeight);
    if (shown.cover) {
        paintPicture(painter, frame, *shown.cover);
    } else {
        QPainterPath well;
        well.addRoundedRect(QRectF(frame), 6, 6);
        painter.fillPath(well, atOpacity(palette::surfaceInset(), 0.6));
        const QFont caption = interFont(12);
        const int lineHeight = QFontMetrics(caption).lineSpacing();
        const int iconSide = 30;
        const int top = frame.center().y() - (iconSide + 10 + lineHeight) / 2;
        tintedSymbolIcon(QStringLiteral("folder"), palette::entry(palette::Name::textSecondary))
            .paint(&painter, QRect(frame.center().x() - iconSide / 2, top, iconSide, iconSide));
        painter.setFont(caption);
        painter.setPen(palette::textSecondary());
        painter.drawText(QRect(frame.left(), top + iconSide + 10, frame.width(), lineHeight), Qt::AlignCenter,
                         QStringLiteral("Empty folder"));
    }

    // The name row: the folder symbol, the name on two lines at most, the count at the end.
    const QFont nameFont = interFont(13, FontWeight::Medium);
    const QFontMetrics nameMetrics(nameFont);
    const int rowTop = frame.bottom() + 1 + kTitleGap;
    const QRect symbol(tile.left(), rowTop + (nameMetrics.lineSpacing() - 14) / 2, 14, 14);
    tintedSymbolIcon(QStringLiteral("folder"), palette::entry(palette::Name::textPrimary)).paint(&painter, symbol);
    const QFont countFont = monoFont(10);
    const QString count = QString::number(shown.folder.itemCount);
    const int countWidth = QFontMetrics(countFont).horizontalAdvance(count);
    painter.setFont(countFont);
    painter.setPen(palette::textSecondary());
    painter.drawText(QRect(tile.right() - countWidth, rowTop, countWidth + 1, nameMetrics.lineSpacing()),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, count);
    const QRect name(symbol.right() + 1 + 8, rowTop, std::max(0, tile.right() - countWidth - 8 - symbol.right() - 8),
                     2 * nameMetrics.lineSpacing());
    painter.setFont(nameFont);
    painter.setPen(palette::textPrimary());
    paintTwoLines(painter, name, shown.folder.name);

    const QRect menu = menuButtonRect(index);
    paintPlate(painter, menu.adjusted(-kPlatePadding, -kPlatePadding, kPlatePadding, kPlatePadding));
    tintedSymbolIcon(QStringLiteral("ellipsis"), palette::entry(palette::Name::textPrimary))
        .paint(&painter, QRect(menu.center() - QPoint(7, 7), QSize(16, 16)));
}

void EditorialReferenceGrid::paintTile(QPainter &painter, int index)
{
    const EditorialAssetReference &reference = m_references.at(index - folderCount());
    const QRect tile = tileRect(index);
    const QRect frame(tile.left(), tile.top(), tile.width(), kPictureHeight);
    paintPicture(painter, frame, reference);

    painter.setFont(interFont(12));
    painter.setPen(canOpen(reference) || !reference.selectedVersion ? palette::textPrimary()
                                                                    : atOpacity(palette::textPrimary(), 0.6));
    const QFontMetrics metrics(painter.font());
    const QRect title(tile.left(), frame.bottom() + 1 + kTitleGap, tile.width(), 2 * metrics.lineSpacing());
    paintTwoLines(painter, title, gridTitle(reference));

    // The control plate in the top-trailing corner.
    const QRect menu = menuButtonRect(index);
    const QRect remove = deleteButtonRect(index);
    paintPlate(painter, menu.united(remove).adjusted(-kPlatePadding, -kPlatePadding, kPlatePadding, kPlatePadding));
    const bool editable = m_state && m_state->canEdit();
    const QSize icon(16, 16);
    tintedSymbolIcon(QStringLiteral("ellipsis"), palette::entry(palette::Name::textPrimary))
        .paint(&painter, QRect(menu.center() - QPoint(7, 7), icon));
    tintedSymbolIcon(QStringLiteral("trash"), palette::entry(palette::Name::textPrimary))
        .paint(&painter, QRect(remove.center() - QPoint(7, 7), QSize(14, 14)), Qt::AlignCenter,
               editable ? QIcon::Normal : QIcon::Disabled);
}

void EditorialReferenceGrid::paintPicture(QPainter &painter, const QRect &frame,
                                          const EditorialAssetReference &reference)
{
    QPainterPath well;
    well.addRoundedRect(QRectF(frame), 6, 6);
    painter.save();
    painter.setClipPath(well);
    painter.fillPath(well, atOpacity(palette::surfaceInset(), 0.6));
    using Content = EditorialMoodboardState::Thumbnail::Content;
    const auto &thumbnails = m_state ? m_state->thumbnails() : QHash<QUuid, EditorialMoodboardState::Thumbnail>();
    const auto entry = thumbnails.constFind(reference.id);
    if (entry != thumbnails.cend() && entry->content == Content::ready && !entry->image.isNull()) {
        const QPixmap pixmap = scaledThumbnail(reference.id, entry->image, frame.size());
        // Centred on the frame's true middle, on whole device pixels (no
        // blur): the integer centre of a rectangle leans up and to the left.
        const qreal ratio = pixmap.devicePixelRatio();
        const QSizeF shown = pixmap.deviceIndependentSize();
        const QPointF origin(frame.left() + std::round((frame.width() - shown.width()) * ratio / 2) / ratio,
                             frame.top() + std::round((frame.height() - shown.height()) * ratio / 2) / ratio);
        painter.drawPixmap(QRectF(origin, shown), pixmap, QRectF(pixmap.rect()));
    } else if (entry != thumbnails.cend() && entry->content == Content::unavailable) {
        painter.setFont(interFont(12));
        painter.setPen(palette::textSecondary());
        painter.drawText(frame, Qt::AlignCenter, QStringLiteral("Preview unavailable"));
    } else {
        // A small spinner's ring while the picture is on its way.
        QPen pen(palette::textSecondary(), 2);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        const QRectF ring(QPointF(frame.center()) - QPointF(8, 8), QSizeF(16, 16));
        painter.drawArc(ring, 90 * 16, -270 * 16);
    }
    painter.restore();
}

QPixmap EditorialReferenceGrid::scaledThumbnail(const QUuid &reference, const QImage &image, const QSize &frame)
{
    Scaled &scaled = m_scaled[reference];
    if (scaled.image == image.cacheKey() && scaled.frame == frame && !scaled.pixmap.isNull())
        return scaled.pixmap;
    const qreal ratio = devicePixelRatioF();
    QImage fitted = image.scaled(frame * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(ratio);
    scaled = Scaled{image.cacheKey(), frame, QPixmap::fromImage(std::move(fitted))};
    return scaled.pixmap;
}

void EditorialReferenceGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = hitAt(event->position().toPoint());
    m_pressPoint = event->position().toPoint();
    event->accept();
}

void EditorialReferenceGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) || !m_state
        || (event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    if (isFolderTile(m_pressed->index)) {
        m_pressed.reset();
        return;
    }
    const EditorialAssetReference reference = m_references.at(m_pressed->index - folderCount());
    m_pressed.reset();
    // A tile is dragged only while the collection can change.
    if (!m_state->canEdit())
        return;
    const std::optional<QString> text = m_state->dragText(reference);
    if (!text)
        return;
    auto *data = new QMimeData();
    data->setText(*text);
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

void EditorialReferenceGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const std::optional<Hit> pressed = std::exchange(m_pressed, std::nullopt);
    const std::optional<Hit> released = hitAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !pressed || !released || pressed->index != released->index
        || pressed->part != released->part)
        return;
    activate(released->index, released->part);
}

void EditorialReferenceGrid::contextMenuEvent(QContextMenuEvent *event)
{
    const std::optional<Hit> hit = hitAt(event->pos());
    if (!hit) {
        event->ignore();
        return;
    }
    if (isFolderTile(hit->index))
        emit folderMenuRequested(m_folders.at(hit->index).folder, event->globalPos());
    else
        emit menuRequested(m_references.at(hit->index - folderCount()), event->globalPos());
}

std::optional<QUuid> EditorialReferenceGrid::dropFolderAt(const QPoint &point) const
{
    const std::optional<Hit> hit = hitAt(point);
    if (!hit || !isFolderTile(hit->index) || !m_state || !m_state->canEdit())
        return std::nullopt;
    return m_folders.at(hit->index).folder.id;
}

namespace {

QStringList gridDropItems(const QMimeData *data)
{
    // One plain-text item is all a drag of a tile carries.
    return data && data->hasText() ? QStringList{data->text()} : QStringList{};
}

} // namespace

void EditorialReferenceGrid::dragEnterEvent(QDragEnterEvent *event)
{
    // Taken in so that the moves over the folder tiles arrive; each move
    // decides whether the drop is taken where it is.
    if (!event->mimeData() || !event->mimeData()->hasText() || m_folders.isEmpty()) {
        event->ignore();
        return;
    }
    target(dropFolderAt(event->position().toPoint()));
    event->acceptProposedAction();
}

void EditorialReferenceGrid::target(std::optional<QUuid> folder)
{
    if (folder == m_targetedFolder)
        return;
    m_targetedFolder = folder;
    update();
}

void EditorialReferenceGrid::dragMoveEvent(QDragMoveEvent *event)
{
    const std::optional<QUuid> folder = dropFolderAt(event->position().toPoint());
    target(folder);
    // Lit for any text while the folder may change; taken only for a
    // reference the store reads out of it for that folder.
    if (folder && m_state->droppedReference(gridDropItems(event->mimeData()), *folder))
        event->acceptProposedAction();
    else
        event->ignore();
}

void EditorialReferenceGrid::dragLeaveEvent(QDragLeaveEvent *event)
{
    target(std::nullopt);
    event->accept();
}

void EditorialReferenceGrid::dropEvent(QDropEvent *event)
{
    const std::optional<QUuid> folder = dropFolderAt(event->position().toPoint());
    const QStringList items = gridDropItems(event->mimeData());
    target(std::nullopt);
    if (!folder || !m_state->droppedReference(items, *folder)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit folderDropped(items, *folder);
}

} // namespace orvo
