// The menus of a collection's tiles and its drop targets, and the small
// pieces the moodboard view's files share.
#include "publishing/references/views/EditorialMoodboardView.h"

#include "design/kit/ActionText.h"
#include "publishing/references/EditorialMoodboardState.h"
#include "publishing/references/views/EditorialMoodboardParts.h"

#include <QDropEvent>
#include <QEvent>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>

#include <utility>

namespace orvo {

namespace moodboard_parts {

DynamicColor ink()
{
    return palette::entry(palette::Name::textPrimary);
}

DynamicColor muted()
{
    return palette::entry(palette::Name::textSecondary);
}

QString referenceName(const EditorialAssetReference &reference)
{
    return reference.selectedVersion ? reference.selectedVersion->originalName : QStringLiteral("Reference");
}

QVBoxLayout *column(QWidget *section, int spacing)
{
    auto *made = new QVBoxLayout(section);
    made->setContentsMargins(0, 0, 0, 0);
    made->setSpacing(spacing);
    return made;
}

QStringList dropItems(const QMimeData *data)
{
    // One plain-text item is all a drag of a tile carries.
    return data && data->hasText() ? QStringList{data->text()} : QStringList{};
}

namespace {

// The filter that makes a widget a drop target of the main collection or of
// one folder.
class MoodboardDropTarget final : public QObject
{
public:
    MoodboardDropTarget(EditorialMoodboardState &state, std::optional<QUuid> folder, QWidget *target,
                        std::function<void(bool)> hovered)
        : QObject(target)
        , m_state(&state)
        , m_folder(folder)
        , m_hovered(std::move(hovered))
    {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!m_state)
            return false;
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (event->type() == QEvent::DragEnter && m_hovered)
                m_hovered(true);
            if (m_state->droppedReference(dropItems(drag->mimeData()), m_folder))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::DragLeave:
            if (m_hovered)
                m_hovered(false);
            return false;
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (m_hovered)
                m_hovered(false);
            const QStringList items = dropItems(drop->mimeData());
            // Refused while no change may start, or for text that reads as
            // no reference to move here.
            if (!m_state->canEdit() || !m_state->droppedReference(items, m_folder)) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            // The store reads the drop again when the move starts.
            start(m_state, m_state->drop(items, m_folder));
            return true;
        }
        default:
            return false;
        }
    }

private:
    QPointer<EditorialMoodboardState> m_state;
    std::optional<QUuid> m_folder;
    std::function<void(bool)> m_hovered;
};

} // namespace

void acceptReferenceDrops(EditorialMoodboardState &state, std::optional<QUuid> folder, QWidget *target,
                          std::function<void(bool hovered)> hovered)
{
    new MoodboardDropTarget(state, folder, target, std::move(hovered));
}

} // namespace moodboard_parts

using namespace moodboard_parts;

QMenu *EditorialMoodboardView::folderMenu(const EditorialAssetFolder &folder, QWidget *anchor)
{
    if (!m_state)
        return nullptr;
    auto *menu = new QMenu(anchor);
    menu->setObjectName(QStringLiteral("folderActions"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = editingAllowed();
    const QUuid id = folder.id;
    QAction *add = menu->addAction(QStringLiteral("Add images\u2026"));
    add->setEnabled(editable);
    connect(add, &QAction::triggered, this, [this, id] { addFiles(id); });
    menu->addSeparator();
    QAction *rename = menu->addAction(QStringLiteral("Rename folder\u2026"));
    rename->setEnabled(editable);
    connect(rename, &QAction::triggered, this, [this, id] { openFolderEditor(id); });
    QAction *remove = menu->addAction(QStringLiteral("Delete folder\u2026"));
    remove->setEnabled(editable);
    connect(remove, &QAction::triggered, this, [this, folder] { askToDelete(Deletion{std::nullopt, folder}); });
    return menu;
}

QMenu *EditorialMoodboardView::referenceMenu(const EditorialAssetReference &reference, QWidget *anchor)
{
    if (!m_state)
        return nullptr;
    auto *menu = new QMenu(anchor);
    menu->setObjectName(QStringLiteral("referenceActions"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = editingAllowed();
    QMenu *move = menu->addMenu(QStringLiteral("Move to"));
    move->setEnabled(editable);
    QAction *root = move->addAction(QStringLiteral("Main collection"));
    root->setEnabled(reference.folderId.has_value());
    connect(root, &QAction::triggered, this, [this, reference] {
        if (m_state)
            start(this, m_state->organise(EditorialAssetOrganisationKind::move, std::nullopt, std::nullopt, reference,
                                          std::nullopt));
    });
    for (const EditorialAssetFolder &folder : m_state->folders()) {
        // A folder's name as typed: "&" marks no shortcut.
        QAction *into = move->addAction(plainActionText(folder.name));
        into->setEnabled(reference.folderId != folder.id);
        const QUuid target = folder.id;
        connect(into, &QAction::triggered, this, [this, reference, target] {
            if (m_state)
                start(this, m_state->organise(EditorialAssetOrganisationKind::move, std::nullopt, std::nullopt,
                                              reference, target));
        });
    }
    QAction *reload = menu->addAction(QStringLiteral("Reload preview"));
    connect(reload, &QAction::triggered, this, [this, reference] {
        if (m_state)
            start(this, m_state->requestThumbnail(reference, true));
    });
    return menu;
}

} // namespace orvo
