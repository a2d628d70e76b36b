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
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace orvo {

class EditorialMoodboardState;
class OrvoWindowConfirmation;
class EditorialReferenceGrid;
class SheetHost;

// A Story's creative references inside its sheet: the heading (the open
// folder's name, "Recently deleted" or "Creative references") with the
// folder menu and "[ + ADD ]", the way back to the main collection (also its
// drop target), what each load phase shows, the collection as a painted grid
// of tiles (the main collection's folders first) or Recently deleted in its
// place, and the area of the unfinished change; the folder editor, the
// deletion question and the reference viewer are sheets over it. It reads the
// store and calls its operations. Each part is built again only when what it
// shows changed; the grid and the sheets, with what was typed into them, live
// throughout.
class EditorialMoodboardView final : public QWidget
{
    Q_OBJECT

public:
    explicit EditorialMoodboardView(EditorialMoodboardState &state, QWidget *parent = nullptr);

    // Asks for files to add (several, or one when choosing an upload's file
    // again): the application's chooser by default; tests answer it themselves.
    std::function<QStringList(QWidget *parent, bool several)> chooseFiles;
    // "[ CHECK AGAIN ]" of a denied collection: the Story sheet reads the
    // operator's access again and binds the collection anew.
    std::function<void()> recheck;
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
    // Recently deleted in the collection's place (the way back to the main
    // collection turns it off).
    bool showsDeleted() const noexcept { return m_showDeleted; }
    void setShowDeleted(bool shown);

private:
    // Changes may start now: the store takes one and the console writes.
    bool editingAllowed() const;
    // The pending change's buttons may act: the collection is writable and
    // the console writes (whatever runs or is kept).
    bool controlsEnabled() const;

    void rebuild();
    void syncPhase();
    // Shows the viewer for the store's preview, a new one for another version.
    void syncViewer();
    // The parts of the column, each built again only when its key changed.
    void place(int slot, const QString &key, const std::function<QWidget *()> &make);
    QString headerKey() const;
    QWidget *header();
    void syncHeader();
    QString contentKey() const;
    QWidget *content();
    void syncContent();
    void syncGrid();
    QString statusKey() const;
    QWidget *pendingArea();
    void syncStatus();
    QString tailKey() const;
    QWidget *tail();

    QWidget *folderEditor(QDialog &dialog);
    QWidget *deletionQuestion(QDialog &dialog);
    QMenu *referenceMenu(const EditorialAssetReference &reference, QWidget *anchor);
    QMenu *folderMenu(const EditorialAssetFolder &folder, QWidget *anchor);
    QWidget *recentlyDeleted(QWidget *parent);
    void addFiles(std::optional<QUuid> folder);
    void reselect();
    // Asks the window, then runs `then` once confirmed.
    void confirmThen(const QString &heading, const QString &name, const QString &line, const QString &button,
                     std::function<void()> then);

    QPointer<EditorialMoodboardState> m_state;
    QVBoxLayout *m_column = nullptr;
    QList<QString> m_keys; // per slot: what it was built from
    EditorialReferenceGrid *m_grid = nullptr;
    bool m_rebuilding = false;
    bool m_rebuildAgain = false;
    int m_lastPhase = -1;
    bool m_rootTargeted = false;
    // The header's parts that follow the store in place.
    QPointer<QLabel> m_title;
    QPointer<QToolButton> m_menuButton;
    QPointer<QWidget> m_addButton;
    QPointer<QWidget> m_allReferences;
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
