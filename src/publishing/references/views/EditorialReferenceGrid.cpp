#include "publishing/references/views/EditorialReferenceGrid.h"

#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "publishing/references/EditorialMoodboardState.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>
#include <QToolTip>

#include <algorithm>

namespace orvo {

namespace {

QString gridTitle(const EditorialAssetReference &reference)
{
    return reference.selectedVersion ? reference.selectedVersion->originalName
                                     : QStringLiteral("Unavailable reference");
}

QString gridSubject(const EditorialAssetReference &reference)
{
    return reference.selectedVersion ? reference.selectedVersion->originalName : QStringLiteral("Reference");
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
