#pragma once

#include "publishing/references/EditorialAssetRecords.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QMenu;
class QVBoxLayout;

namespace orvo {

class EditorialMoodboardState;
class OrvoWindowConfirmation;

// A Story's creative references inside its sheet: the folders and the
// collection of the chosen one, the tiles with their menus, Recently deleted,
// the folder editor and the area of the unfinished change. It reads the
// store and calls its operations; it keeps nothing of its own but the folder
// name being typed. Rebuilt when the store announces a change; the typed
// folder name lives across rebuilds in the same field.
class EditorialMoodboardView final : public QWidget
{
    Q_OBJECT

public:
    explicit EditorialMoodboardView(EditorialMoodboardState &state, QWidget *parent = nullptr);

    // Asks for files to add: the application's chooser by default; tests
    // answer it themselves.
    std::function<QStringList(QWidget *parent)> chooseFiles;
    // The confirmation of a removal ("Delete reference?"), asked of the window.
    OrvoWindowConfirmation *confirmation() const { return m_confirmation; }

    // The folder editor: none, a new folder, or the folder being renamed.
    void openFolderEditor(std::optional<QUuid> folder);
    bool folderEditorOpen() const { return m_editorOpen; }

private:
    void rebuild();
    void build();
    QWidget *header(QWidget *parent);
    QWidget *folderEditor(QWidget *parent);
    QWidget *collection(QWidget *parent);
    QWidget *tile(int index, QWidget *parent);
    QMenu *referenceMenu(const EditorialAssetReference &reference, QWidget *anchor);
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
    QLineEdit *m_folderName = nullptr;
    bool m_editorOpen = false;
    bool m_rebuilding = false;
    bool m_rebuildAgain = false;
    QList<EditorialAssetReference> m_wantThumbnails;
    OrvoWindowConfirmation *m_confirmation = nullptr;
    std::function<void()> m_confirmed;
    std::optional<QUuid> m_editing;
};

} // namespace orvo
