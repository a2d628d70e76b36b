#pragma once

#include "publishing/references/EditorialAssetRecords.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <optional>

namespace orvo {

class EditorialMoodboardState;

// A tile's name as drawn in `width`: two lines at most, the second cut with
// "…" when the name goes on; a run without spaces breaks where it must.
QStringList referenceTileLines(const QString &text, const QFont &font, int width);

// The tiles of one collection, painted: one widget however many. Folder
// tiles come first (the main collection shows them): the cover's picture or
// "Empty folder", the name and item count, the folder actions menu, and a
// highlight while a drag is over them; then the reference tiles: the picture
// frame (the thumbnail, a spinner while it loads, or "Preview unavailable"),
// the name and a control plate with the organise menu and the delete button.
// Clicks, the context menu, tooltips, drags and drops are found by position.
// Columns adapt to the width: as many as fit at 190 points or more, 14 apart,
// each at most 420.
class EditorialReferenceGrid final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinimumColumn = 190;
    static constexpr int kMaximumColumn = 420;
    static constexpr int kColumnGap = 14;
    static constexpr int kRowGap = 18;
    static constexpr int kPictureHeight = 190;
    static constexpr int kButtonSide = 28;

    struct Columns
    {
        int count = 1;
        int width = kMinimumColumn;
    };
    static Columns columnsFor(int width);

    EditorialReferenceGrid(EditorialMoodboardState &state, QWidget *parent = nullptr);

    // A folder's tile: the folder and its cover, the first of its active references.
    struct FolderTile
    {
        EditorialAssetFolder folder;
        std::optional<EditorialAssetReference> cover;
    };
    void setFolders(QList<FolderTile> folders);
    const QList<FolderTile> &folders() const noexcept { return m_folders; }
    void setReferences(QList<EditorialAssetReference> references);
    const QList<EditorialAssetReference> &references() const noexcept { return m_references; }
    // Tiles are numbered folders first: reference n is tile folderCount() + n.
    int folderCount() const { return int(m_folders.size()); }
    int tileCount() const { return int(m_folders.size() + m_references.size()); }
    bool isFolderTile(int index) const { return index < m_folders.size(); }
    // The folder a drag is over now, for its highlight.
    std::optional<QUuid> targetedFolder() const { return m_targetedFolder; }

    // Where tile `index` and its buttons are, in the grid's coordinates (a
    // folder tile has its menu where a reference tile has its delete button,
    // and no delete button).
    QRect tileRect(int index) const;
    QRect menuButtonRect(int index) const;
    QRect deleteButtonRect(int index) const;
    std::optional<int> tileAt(const QPoint &point) const;

    // A tile's buttons: the picture and name that open it, the organise (or
    // folder actions) menu and a reference's delete button. Assistive technology reaches them
    // through the grid's accessible children, named as their tooltips read.
    enum class Part { open, menu, remove };
    QRect partRect(int index, Part part) const;
    QString partName(int index, Part part) const;
    // What hovering the part shows: its name, or why it is off while the
    // console refuses changes.
    QString partToolTip(int index, Part part) const;
    // The tile's name as shown.
    QString tileName(int index) const;
    bool partEnabled(int index, Part part) const;
    // What a click on the part does.
    void activate(int index, Part part);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void openRequested(const orvo::EditorialAssetReference &reference);
    void menuRequested(const orvo::EditorialAssetReference &reference, const QPoint &globalPosition);
    void deleteRequested(const orvo::EditorialAssetReference &reference);
    // Tiles painted without a thumbnail entry: only what comes into view
    // asks for its picture. Each is asked once while it has no entry.
    void thumbnailsWanted(const QList<orvo::EditorialAssetReference> &references);
    void folderOpenRequested(const QUuid &folder);
    void folderMenuRequested(const orvo::EditorialAssetFolder &folder, const QPoint &globalPosition);
    // A drop on a folder tile that the store reads as a reference to move there.
    void folderDropped(const QStringList &items, const QUuid &folder);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Inside a tile: the name under the picture, and the control plate's
    // inset from the corner, padding round its buttons and gap between them.
    static constexpr int kTitleGap = 8;
    static constexpr int kPlateInset = 6;
    static constexpr int kPlatePadding = 3;
    static constexpr int kPlateSpacing = 2;

    struct Hit
    {
        int index = -1;
        Part part = Part::open;
    };
    std::optional<Hit> hitAt(const QPoint &point) const;
    bool canOpen(const EditorialAssetReference &reference) const;
    int tileHeight() const;
    // The reference or folder a tile shows: a press lasts while it stays.
    QUuid tileKey(int index) const;
    QList<QUuid> tileKeys() const;
    void contentChanged(const QList<QUuid> &before);
    void paintTile(QPainter &painter, int index);
    void paintFolderTile(QPainter &painter, int index);
    void paintPlate(QPainter &painter, const QRect &plate);
    // Asks once for the picture of a reference painted without one.
    void want(const EditorialAssetReference &reference, QList<EditorialAssetReference> &wanted);
    // The folder tile under a drag's point that may take it; none otherwise.
    std::optional<QUuid> dropFolderAt(const QPoint &point) const;
    // Lights the folder a drag is over, none for nothing.
    void target(std::optional<QUuid> folder);
    void paintPicture(QPainter &painter, const QRect &frame, const EditorialAssetReference &reference);
    // The thumbnail scaled to its frame once, redone only when either changes.
    QPixmap scaledThumbnail(const QUuid &reference, const QImage &image, const QSize &frame);

    QPointer<EditorialMoodboardState> m_state;
    QList<FolderTile> m_folders;
    QList<EditorialAssetReference> m_references;
    std::optional<QUuid> m_targetedFolder;
    Columns m_columns;
    std::optional<Hit> m_pressed;
    QPoint m_pressPoint;
    struct Scaled
    {
        qint64 image = 0;
        QSize frame;
        QPixmap pixmap;
    };
    QHash<QUuid, Scaled> m_scaled;
    QSet<QUuid> m_asked;
};

} // namespace orvo
