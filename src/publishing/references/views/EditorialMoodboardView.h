#pragma once

#include "publishing/references/EditorialAssetRecords.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QDialog;
class QMenu;
class QVBoxLayout;

namespace orvo {

class EditorialMoodboardState;
class OrvoWindowConfirmation;
class EditorialReferenceGrid;
class SheetHost;

// A Story's creative references inside its sheet: the folders and the
// collection of the chosen one (a painted grid of tiles with their menus,
// the main collection's folders first),
// Recently deleted and the area of the unfinished change; the folder editor
// and the reference viewer are sheets over it. It reads the store and calls
// its operations. Rebuilt when the store announces a change; the grid and the
// sheets, with what was typed into them, live across rebuilds.
class EditorialMoodboardView final : public QWidget
{
    Q_OBJECT

public:
    explicit EditorialMoodboardView(EditorialMoodboardState &state, QWidget *parent = nullptr);

    // Asks for files to add: the application's chooser by default; tests
    // answer it themselves.
    std::function<QStringList(QWidget *parent)> chooseFiles;
    // The question before an unfinished change is discarded, asked of the window.
    OrvoWindowConfirmation *confirmation() const { return m_confirmation; }
    // What "Delete reference?" or "Delete folder?" asks about; a folder
    // counts over a reference.
    struct Deletion
    {
        std::optional<EditorialAssetReference> reference;
        std::optional<EditorialAssetFolder> folder;
    };
    void askToDelete(Deletion deletion);
    SheetHost *deletionSheet() const { return m_deletionSheet; }

    // The folder editor: none, a new folder, or the folder being renamed.
    void openFolderEditor(std::optional<QUuid> folder);
    bool folderEditorOpen() const;
    SheetHost *folderSheet() const { return m_folderSheet; }
    // The sheet of the reference shown full size; shown while the store
    // holds a preview.
    SheetHost *viewerSheet() const { return m_viewerSheet; }
    // Recently deleted in the collection's place (the header's way back, the
    // main collection or a folder, turns it off).
    bool showsDeleted() const noexcept { return m_showDeleted; }
    void setShowDeleted(bool shown);

private:
    void rebuild();
    // Shows the viewer for the store's preview, a new one for another version.
    void syncViewer();
    void build();
    QWidget *header(QWidget *parent);
    QWidget *folderEditor(QDialog &dialog);
    QWidget *deletionQuestion(QDialog &dialog);
    // The line over an empty collection or folder; none otherwise.
    QWidget *emptyText(QWidget *parent);
    // Hands the grid the references shown; false when there are none.
    bool fillGrid();
    QMenu *referenceMenu(const EditorialAssetReference &reference, QWidget *anchor);
    QMenu *folderMenu(const EditorialAssetFolder &folder, QWidget *anchor);
    QWidget *recentlyDeleted(QWidget *parent);
    QWidget *pendingArea(QWidget *parent);
    void addFiles(std::optional<QUuid> folder);
    void reselect();
    // Asks the window, then runs `then` once confirmed.
    void confirmThen(const QString &heading, const QString &name, const QString &line, const QString &button,
                     std::function<void()> then);

    QPointer<EditorialMoodboardState> m_state;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_tail = nullptr;
    EditorialReferenceGrid *m_grid = nullptr;
    bool m_rebuilding = false;
    bool m_rebuildAgain = false;
    OrvoWindowConfirmation *m_confirmation = nullptr;
    std::function<void()> m_confirmed;
    std::optional<QUuid> m_editing;
    QString m_openingName;
    SheetHost *m_folderSheet = nullptr;
    SheetHost *m_viewerSheet = nullptr;
    SheetHost *m_deletionSheet = nullptr;
    std::optional<Deletion> m_deletion;
    std::optional<QUuid> m_viewerVersion;
    bool m_viewerDeferred = false;
    bool m_showDeleted = false;
};

} // namespace orvo
