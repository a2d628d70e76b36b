#include "publishing/references/views/EditorialMoodboardView.h"

#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/kit/ActionText.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "platform/json/IsoDateTime.h"
#include "publishing/references/EditorialMoodboardState.h"
#include "publishing/references/views/EditorialReferenceGrid.h"
#include "publishing/references/views/EditorialReferenceThumbnail.h"
#include "publishing/references/views/EditorialReferenceViewer.h"

#include <QDialog>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

DynamicColor moodboardInk()
{
    return palette::entry(palette::Name::textPrimary);
}

DynamicColor moodboardMuted()
{
    return palette::entry(palette::Name::textSecondary);
}

QString moodboardName(const EditorialAssetReference &reference)
{
    return reference.selectedVersion ? reference.selectedVersion->originalName : QStringLiteral("Reference");
}

template <typename T>
void moodboardStart(QObject *context, QCoro::Task<T> task)
{
    QCoro::connect(std::move(task), context, [](auto &&...) {});
}

// A section's column: no margins, its own spacing.
QVBoxLayout *moodboardColumn(QWidget *section, int spacing)
{
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

QStringList moodboardDropItems(const QMimeData *data)
{
    // One plain-text item is all a drag of a tile carries.
    return data && data->hasText() ? QStringList{data->text()} : QStringList{};
}

// The main collection or one folder as a drop target: it takes a drop only
// when the store reads a reference out of it for that target.
class MoodboardDropTarget final : public QObject
{
public:
    MoodboardDropTarget(EditorialMoodboardState &state, std::optional<QUuid> folder, QWidget *target)
        : QObject(target)
        , m_state(&state)
        , m_folder(folder)
    {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!m_state)
            return false;
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (m_state->droppedReference(moodboardDropItems(drag->mimeData()), m_folder))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList items = moodboardDropItems(drop->mimeData());
            if (!m_state->droppedReference(items, m_folder)) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            // The store reads the drop again when the move starts.
            moodboardStart(m_state, m_state->drop(items, m_folder));
            return true;
        }
        return false;
    }

private:
    QPointer<EditorialMoodboardState> m_state;
    std::optional<QUuid> m_folder;
};

// The folder editor's content: it may not be left while the store works on
// a change or holds one unfinished.
class MoodboardFolderEditor final : public QWidget, public SheetLock
{
public:
    MoodboardFolderEditor(EditorialMoodboardState &state, QWidget *parent)
        : QWidget(parent)
        , m_state(&state)
    {
    }

    bool refusesClose() const override { return m_state && m_state->hasPendingWork(); }

private:
    QPointer<EditorialMoodboardState> m_state;
};

} // namespace

EditorialMoodboardView::EditorialMoodboardView(EditorialMoodboardState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
{
    setObjectName(QStringLiteral("moodboardView"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    chooseFiles = [](QWidget *dialogParent) {
        return QFileDialog::getOpenFileNames(dialogParent, QStringLiteral("Add references"), QString(),
                                             QStringLiteral("References (*.jpg *.jpeg *.png *.webp *.pdf)"));
    };
    m_confirmation = new OrvoWindowConfirmation(this, QString(), QString(), QString(), QStringLiteral("[ CANCEL ]"), true);
    connect(m_confirmation, &OrvoWindowConfirmation::confirmed, this, [this] {
        const std::function<void()> then = std::exchange(m_confirmed, {});
        if (then)
            then();
    });
    connect(m_confirmation, &OrvoWindowConfirmation::cancelled, this, [this] { m_confirmed = {}; });
    connect(m_confirmation, &OrvoWindowConfirmation::dismissed, this, [this] { m_confirmed = {}; });
    m_viewerSheet = new SheetHost(
        this, state.appState(),
        [this](QDialog &dialog) -> QWidget * {
            if (!m_state || !m_state->preview())
                return nullptr;
            auto *viewer = new EditorialReferenceViewer(*m_state->preview(), [this] {
                if (m_state)
                    m_state->closePreview();
            }, &dialog);
            // As large as the window allows, a margin left around it.
            const QSize room = window()->size() - QSize(80, 80);
            viewer->setFixedSize(std::clamp(room.width(), 480, 1200), std::clamp(room.height(), 360, 860));
            return viewer;
        },
        [this] {
            m_viewerVersion.reset();
            if (m_state)
                m_state->closePreview();
        });
    m_folderSheet = new SheetHost(this, state.appState(), [this](QDialog &dialog) { return folderEditor(dialog); },
                                  [] {});
    m_grid = new EditorialReferenceGrid(state, this);
    m_grid->hide();
    m_column->setSpacing(14);
    m_column->addWidget(m_grid);
    connect(m_grid, &EditorialReferenceGrid::openRequested, this, [this](const EditorialAssetReference &reference) {
        if (m_state && reference.selectedVersion)
            moodboardStart(this, m_state->openPreview(reference, *reference.selectedVersion));
    });
    connect(m_grid, &EditorialReferenceGrid::menuRequested, this,
            [this](const EditorialAssetReference &reference, const QPoint &at) {
                // Made when it opens: a collection of hundreds builds no menu up front.
                if (QMenu *menu = referenceMenu(reference, m_grid))
                    menu->popup(at);
            });
    connect(m_grid, &EditorialReferenceGrid::folderOpenRequested, this, [this](const QUuid &folder) {
        if (m_state)
            m_state->selectFolder(folder);
    });
    connect(m_grid, &EditorialReferenceGrid::folderMenuRequested, this,
            [this](const EditorialAssetFolder &folder, const QPoint &at) {
                if (QMenu *menu = folderMenu(folder, m_grid))
                    menu->popup(at);
            });
    connect(m_grid, &EditorialReferenceGrid::folderDropped, this, [this](const QStringList &items, const QUuid &folder) {
        // The store reads the drop again when the move starts.
        if (m_state)
            moodboardStart(this, m_state->drop(items, folder));
    });
    connect(m_grid, &EditorialReferenceGrid::thumbnailsWanted, this,
            [this](const QList<EditorialAssetReference> &references) {
                for (const EditorialAssetReference &reference : references) {
                    if (m_state)
                        moodboardStart(this, m_state->requestThumbnail(reference));
                }
            });
    m_deletionSheet = new SheetHost(this, state.appState(), [this](QDialog &dialog) { return deletionQuestion(dialog); },
                                    [this] { m_deletion.reset(); });
    connect(m_grid, &EditorialReferenceGrid::deleteRequested, this,
            [this](const EditorialAssetReference &reference) { askToDelete(Deletion{reference, std::nullopt}); });
    if (!state.renderThumbnail)
        state.renderThumbnail = referenceThumbnail;
    connect(&state, &WorkspaceStore::changed, this, &EditorialMoodboardView::rebuild);
    // A preview already open shows once the view has its window and size.
    m_viewerDeferred = true;
    rebuild();
    QTimer::singleShot(0, this, [this] {
        m_viewerDeferred = false;
        syncViewer();
    });
}

void EditorialMoodboardView::openFolderEditor(std::optional<QUuid> folder)
{
    // A new opening is a new sheet: the one shown goes first.
    m_folderSheet->setRequested(false);
    m_editing = folder;
    m_openingName.clear();
    if (folder && m_state) {
        for (const EditorialAssetFolder &existing : m_state->folders()) {
            if (existing.id == *folder)
                m_openingName = existing.name;
        }
    }
    m_folderSheet->setRequested(true);
}

bool EditorialMoodboardView::folderEditorOpen() const
{
    return m_folderSheet->isRequested();
}

void EditorialMoodboardView::setShowDeleted(bool shown)
{
    if (m_showDeleted == shown)
        return;
    m_showDeleted = shown;
    rebuild();
}

void EditorialMoodboardView::rebuild()
{
    if (!m_state)
        return;
    // A change announced while building (a thumbnail asked for) builds again after.
    if (m_rebuilding) {
        m_rebuildAgain = true;
        return;
    }
    m_rebuilding = true;
    do {
        m_rebuildAgain = false;
        build();
    } while (m_rebuildAgain && m_state);
    m_rebuilding = false;
    syncViewer();
}

void EditorialMoodboardView::syncViewer()
{
    if (m_viewerDeferred)
        return;
    const std::optional<QUuid> shown =
        m_state && m_state->preview() ? std::optional<QUuid>(m_state->preview()->version.id) : std::nullopt;
    if (shown == m_viewerVersion)
        return;
    m_viewerSheet->setRequested(false);
    m_viewerVersion = shown;
    if (shown)
        m_viewerSheet->setRequested(true);
}

void EditorialMoodboardView::build()
{
    // The grid stays where it is across rebuilds (a click or menu under way
    // is not cut off).
    for (QWidget *old : {m_body, m_tail}) {
        if (old) {
            m_column->removeWidget(old);
            delete old;
        }
    }
    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(header(m_body));
    m_tail = new QWidget(this);
    auto *tail = new QVBoxLayout(m_tail);
    tail->setContentsMargins(0, 0, 0, 0);
    tail->setSpacing(14);
    bool showsGrid = false;
    using Phase = EditorialMoodboardState::Phase;
    switch (m_state->phase()) {
    case Phase::idle:
    case Phase::loading:
        column->addWidget(themedLabel(QStringLiteral("Opening references\u2026"), interFont(13), moodboardMuted(),
                                      m_body, QStringLiteral("moodboardOpening")));
        break;
    case Phase::denied:
        break;
    case Phase::failed: {
        auto *retry = new OrvoSecondaryButton(QStringLiteral("[ TRY AGAIN ]"), m_body);
        retry->setObjectName(QStringLiteral("moodboardRetry"));
        connect(retry, &QAbstractButton::clicked, this, [this] {
            if (m_state)
                moodboardStart(this, m_state->refresh());
        });
        column->addWidget(retry, 0, Qt::AlignLeft);
        break;
    }
    case Phase::loaded:
        // Recently deleted takes the collection's place while it is asked for.
        if (m_showDeleted) {
            column->addWidget(recentlyDeleted(m_body));
            break;
        }
        if (QWidget *empty = emptyText(m_body))
            column->addWidget(empty);
        showsGrid = fillGrid();
        break;
    }
    if (!showsGrid)
        m_grid->setReferences({});
    m_grid->setVisible(showsGrid);
    tail->addWidget(pendingArea(m_tail));
    if (m_state->phase() == Phase::loaded && !m_showDeleted) {
        if (const qsizetype deleted = m_state->recentlyDeleted().size(); deleted > 0) {
            auto *open = new QPushButton(QStringLiteral("Recently deleted (") + QString::number(deleted)
                                             + QStringLiteral(")"),
                                         m_tail);
            open->setObjectName(QStringLiteral("showRecentlyDeleted"));
            open->setFlat(true);
            open->setFont(interFont(12));
            setThemedInk(open, moodboardMuted());
            connect(open, &QAbstractButton::clicked, this, [this] { setShowDeleted(true); });
            tail->addWidget(open, 0, Qt::AlignLeft);
        }
    }
    m_column->insertWidget(0, m_body);
    m_column->addWidget(m_tail);
}

QWidget *EditorialMoodboardView::header(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const bool loaded = m_state->phase() == EditorialMoodboardState::Phase::loaded;
    const bool deletedShown = loaded && m_showDeleted;
    QLabel *title = themedLabel(deletedShown ? QStringLiteral("Recently deleted") : QStringLiteral("Creative references"),
                                interFont(17, FontWeight::Bold), moodboardInk(), bar, QStringLiteral("moodboardTitle"));
    row->addWidget(title);
    if (loaded) {
        // The main collection and each folder, the chosen one marked; none
        // while Recently deleted is shown, whose way back each of them is.
        const auto kindFor = [deletedShown](bool chosen) {
            return chosen && !deletedShown ? OrvoCompactButton::Kind::selected : OrvoCompactButton::Kind::secondary;
        };
        auto *all = new OrvoCompactButton(QStringLiteral("All creative references"),
                                          kindFor(!m_state->selectedFolder()), bar);
        all->setObjectName(QStringLiteral("allReferences"));
        new MoodboardDropTarget(*m_state, std::nullopt, all);
        connect(all, &QAbstractButton::clicked, this, [this] {
            if (!m_state)
                return;
            m_showDeleted = false;
            // Selecting the main collection again announces nothing.
            if (m_state->selectedFolder())
                m_state->selectFolder(std::nullopt);
            else
                rebuild();
        });
        row->addWidget(all);
        for (const EditorialAssetFolder &folder : m_state->folders()) {
            auto *chip = new OrvoCompactButton(plainActionText(folder.name),
                                               kindFor(m_state->selectedFolder() == folder.id), bar);
            chip->setObjectName(QStringLiteral("folderChip"));
            new MoodboardDropTarget(*m_state, folder.id, chip);
            const QUuid id = folder.id;
            connect(chip, &QAbstractButton::clicked, this, [this, id] {
                if (!m_state)
                    return;
                m_showDeleted = false;
                if (m_state->selectedFolder() != id)
                    m_state->selectFolder(id);
                else
                    rebuild();
            });
            row->addWidget(chip);
        }
    }
    row->addStretch(1);
    if (!loaded)
        return bar;
    auto *menuButton = new QToolButton(bar);
    menuButton->setObjectName(QStringLiteral("folderMenu"));
    menuButton->setAutoRaise(true);
    menuButton->setText(QStringLiteral("\u2026"));
    menuButton->setFixedSize(28, 28);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(menuButton);
    const bool editable = m_state->canEdit();
    QAction *add = menu->addAction(QStringLiteral("Add images\u2026"));
    add->setEnabled(editable);
    connect(add, &QAction::triggered, this, [this] { addFiles(m_state ? m_state->selectedFolder() : std::nullopt); });
    QAction *deleted = menu->addAction(QStringLiteral("Recently deleted"));
    connect(deleted, &QAction::triggered, this, [this] { setShowDeleted(true); });
    QAction *create = menu->addAction(QStringLiteral("New folder\u2026"));
    create->setEnabled(editable);
    connect(create, &QAction::triggered, this, [this] { openFolderEditor(std::nullopt); });
    if (const std::optional<EditorialAssetFolder> chosen = m_state->selectedFolderRecord()) {
        QAction *rename = menu->addAction(QStringLiteral("Rename folder\u2026"));
        rename->setEnabled(editable);
        const QUuid id = chosen->id;
        connect(rename, &QAction::triggered, this, [this, id] { openFolderEditor(id); });
        QAction *remove = menu->addAction(QStringLiteral("Delete folder\u2026"));
        remove->setEnabled(editable);
        const EditorialAssetFolder folder = *chosen;
        connect(remove, &QAction::triggered, this,
                [this, folder] { askToDelete(Deletion{std::nullopt, folder}); });
    }
    menuButton->setMenu(menu);
    row->addWidget(menuButton);
    auto *addButton = new OrvoSecondaryButton(QStringLiteral("[ ADD REFERENCES ]"), bar);
    addButton->setObjectName(QStringLiteral("addReferences"));
    addButton->setEnabled(editable);
    connect(addButton, &QAbstractButton::clicked, this,
            [this] { addFiles(m_state ? m_state->selectedFolder() : std::nullopt); });
    row->addWidget(addButton);
    return bar;
}

QWidget *EditorialMoodboardView::folderEditor(QDialog &dialog)
{
    auto *editor = new MoodboardFolderEditor(*m_state, &dialog);
    editor->setObjectName(QStringLiteral("folderEditor"));
    setThemedBackground(editor, palette::entry(palette::Name::canvas));
    editor->setFixedWidth(500);
    QVBoxLayout *column = moodboardColumn(editor, 24);
    column->setContentsMargins(30, 30, 30, 30);
    column->addWidget(themedLabel(m_editing ? QStringLiteral("Rename folder") : QStringLiteral("New folder"),
                                  interFont(24, FontWeight::Bold), moodboardInk(), editor));
    column->addWidget(themedDivider(editor));
    auto *field = new QLineEdit(editor);
    field->setObjectName(QStringLiteral("folderName"));
    field->setPlaceholderText(QStringLiteral("Folder name"));
    field->setAccessibleName(QStringLiteral("Folder name"));
    field->setText(m_openingName);
    applyEditorialPlainFieldStyle(field);
    column->addWidget(field);
    QLabel *notice = themedLabel(QString(), interFont(12), moodboardMuted(), editor, QStringLiteral("folderNotice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    column->addWidget(notice);
    column->addWidget(themedDivider(editor));
    auto *buttons = new QHBoxLayout();
    auto *cancel = new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]"), editor);
    cancel->setObjectName(QStringLiteral("cancelFolder"));
    connect(cancel, &QAbstractButton::clicked, this, [this] { m_folderSheet->setRequested(false); });
    auto *save = new OrvoPrimaryButton(m_editing ? QStringLiteral("[ SAVE ]") : QStringLiteral("[ CREATE FOLDER ]"),
                                       editor);
    save->setObjectName(QStringLiteral("saveFolder"));
    // What the store says now: its notice, and whether a change may start.
    const auto update = [this, field, notice, cancel, save] {
        if (!m_state)
            return;
        notice->setText(m_state->notice().value_or(QString()));
        notice->setVisible(m_state->notice().has_value());
        cancel->setEnabled(!m_state->busy());
        save->setEnabled(m_state->canEdit() && !field->text().trimmed().isEmpty());
    };
    update();
    connect(field, &QLineEdit::textChanged, save, update);
    connect(m_state, &WorkspaceStore::changed, editor, update);
    connect(save, &QAbstractButton::clicked, this, [this, field] {
        if (!m_state)
            return;
        std::optional<EditorialAssetFolder> folder;
        for (const EditorialAssetFolder &existing : m_state->folders()) {
            if (m_editing && existing.id == *m_editing)
                folder = existing;
        }
        const auto kind = folder ? EditorialAssetOrganisationKind::rename : EditorialAssetOrganisationKind::create;
        QPointer<EditorialMoodboardView> self(this);
        QPointer<QWidget> sheet(field->window());
        // The name as typed; the sheet closes only once the change is saved.
        QCoro::connect(m_state->organise(kind, folder, field->text(), std::nullopt, std::nullopt), this,
                       [self, sheet](bool saved) {
                           if (self && saved && sheet && self->m_folderSheet->dialog() == sheet)
                               self->m_folderSheet->setRequested(false);
                       });
    });
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(save);
    column->addLayout(buttons);
    return editor;
}

void EditorialMoodboardView::askToDelete(Deletion deletion)
{
    // A new question is a new sheet: the one shown goes first.
    m_deletionSheet->setRequested(false);
    m_deletion = std::move(deletion);
    m_deletionSheet->setRequested(true);
}

QWidget *EditorialMoodboardView::deletionQuestion(QDialog &dialog)
{
    if (!m_state || !m_deletion)
        return nullptr;
    // A folder's deletion whatever reference the question also holds.
    const bool folder = m_deletion->folder.has_value();
    auto *sheet = new QWidget(&dialog);
    sheet->setObjectName(QStringLiteral("deletionSheet"));
    setThemedBackground(sheet, palette::entry(palette::Name::canvas));
    sheet->setFixedWidth(540);
    QVBoxLayout *column = moodboardColumn(sheet, 24);
    column->setContentsMargins(30, 30, 30, 30);
    column->addWidget(themedLabel(folder ? QStringLiteral("Delete folder?") : QStringLiteral("Delete reference?"),
                                  interFont(24, FontWeight::Bold), moodboardInk(), sheet,
                                  QStringLiteral("deletionTitle")));
    column->addWidget(themedDivider(sheet));
    const QString subject = folder              ? m_deletion->folder->name
                            : m_deletion->reference ? moodboardName(*m_deletion->reference)
                                                    : QStringLiteral("Reference");
    QLabel *name = themedLabel(subject, interFont(15, FontWeight::Medium), moodboardInk(), sheet,
                               QStringLiteral("deletionSubject"));
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    column->addWidget(name);
    QLabel *line = themedLabel(
        folder ? QStringLiteral("Its references will return to the main collection. No files will be deleted.")
               : QStringLiteral("It will leave this Story\u2019s collection. You can restore it from Recently deleted "
                                "for 30 days."),
        interFont(13), moodboardMuted(), sheet, QStringLiteral("deletionLine"));
    line->setWordWrap(true);
    column->addWidget(line);
    column->addWidget(themedDivider(sheet));
    auto *buttons = new QHBoxLayout();
    auto *cancel = new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]"), sheet);
    cancel->setObjectName(QStringLiteral("cancelDeletion"));
    connect(cancel, &QAbstractButton::clicked, this, [this] { m_deletionSheet->setRequested(false); });
    auto *remove = new OrvoDestructiveButton(folder ? QStringLiteral("[ DELETE FOLDER ]")
                                                    : QStringLiteral("[ DELETE REFERENCE ]"),
                                             sheet);
    remove->setObjectName(QStringLiteral("confirmDeletion"));
    const auto update = [this, remove] {
        if (m_state)
            remove->setEnabled(m_state->canEdit());
    };
    update();
    connect(m_state, &WorkspaceStore::changed, sheet, update);
    connect(remove, &QAbstractButton::clicked, this, [this] {
        if (!m_state || !m_deletion || !m_state->canEdit())
            return;
        // The sheet closes before the server answers; a refusal comes back as
        // the store's notice.
        const Deletion deletion = *std::exchange(m_deletion, std::nullopt);
        m_deletionSheet->setRequested(false);
        if (deletion.folder)
            moodboardStart(this, m_state->organise(EditorialAssetOrganisationKind::remove, *deletion.folder,
                                                   std::nullopt, std::nullopt, std::nullopt));
        else if (deletion.reference)
            moodboardStart(this, m_state->perform(EditorialAssetActionKind::detach, *deletion.reference));
    });
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(remove);
    column->addLayout(buttons);
    return sheet;
}

QWidget *EditorialMoodboardView::emptyText(QWidget *parent)
{
    if (m_state->activeReferences().isEmpty() && m_state->folders().isEmpty())
        return themedLabel(QStringLiteral("Add images or a finished moodboard."), interFont(13), moodboardMuted(), parent,
                           QStringLiteral("moodboardEmpty"));
    if (m_state->selectedFolder() && m_state->folderReferences().isEmpty())
        return themedLabel(
            QStringLiteral("This folder is empty. Add references here, or move them from the main collection."),
            interFont(13), moodboardMuted(), parent, QStringLiteral("moodboardEmptyFolder"));
    return nullptr;
}

bool EditorialMoodboardView::fillGrid()
{
    // The main collection shows its folders first, each with its first active
    // reference as its cover.
    QList<EditorialReferenceGrid::FolderTile> folders;
    if (!m_state->selectedFolder()) {
        const QList<EditorialAssetReference> active = m_state->activeReferences();
        for (const EditorialAssetFolder &folder : m_state->folders()) {
            EditorialReferenceGrid::FolderTile tile{folder, std::nullopt};
            const auto cover = std::find_if(active.cbegin(), active.cend(), [&](const EditorialAssetReference &reference) {
                return reference.folderId == folder.id;
            });
            if (cover != active.cend())
                tile.cover = *cover;
            folders.append(tile);
        }
    }
    const QList<EditorialAssetReference> shown = m_state->folderReferences();
    m_grid->setFolders(folders);
    m_grid->setReferences(shown);
    return m_grid->tileCount() > 0;
}

QMenu *EditorialMoodboardView::folderMenu(const EditorialAssetFolder &folder, QWidget *anchor)
{
    if (!m_state)
        return nullptr;
    auto *menu = new QMenu(anchor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = m_state->canEdit();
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
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = m_state->canEdit();
    QMenu *move = menu->addMenu(QStringLiteral("Move to"));
    move->setEnabled(editable);
    QAction *root = move->addAction(QStringLiteral("Main collection"));
    root->setEnabled(reference.folderId.has_value());
    connect(root, &QAction::triggered, this, [this, reference] {
        if (m_state)
            moodboardStart(this, m_state->organise(EditorialAssetOrganisationKind::move, std::nullopt, std::nullopt,
                                                   reference, std::nullopt));
    });
    for (const EditorialAssetFolder &folder : m_state->folders()) {
        QAction *into = move->addAction(plainActionText(folder.name));
        into->setEnabled(reference.folderId != folder.id);
        const QUuid target = folder.id;
        connect(into, &QAction::triggered, this, [this, reference, target] {
            if (m_state)
                moodboardStart(this, m_state->organise(EditorialAssetOrganisationKind::move, std::nullopt, std::nullopt,
                                                       reference, target));
        });
    }
    QAction *reload = menu->addAction(QStringLiteral("Reload preview"));
    connect(reload, &QAction::triggered, this, [this, reference] {
        if (m_state)
            moodboardStart(this, m_state->requestThumbnail(reference, true));
    });
    return menu;
}

QWidget *EditorialMoodboardView::recentlyDeleted(QWidget *parent)
{
    auto *area = new QWidget(parent);
    area->setObjectName(QStringLiteral("recentlyDeleted"));
    QVBoxLayout *column = moodboardColumn(area, 14);
    column->addWidget(themedLabel(QStringLiteral("References can be restored for 30 days after deletion."),
                                  interFont(12), moodboardMuted(), area));
    const QList<EditorialAssetReference> deleted = m_state->recentlyDeleted();
    if (deleted.isEmpty())
        column->addWidget(themedLabel(QStringLiteral("No recently deleted references."), interFont(13),
                                      moodboardMuted(), area));
    for (const EditorialAssetReference &reference : deleted) {
        auto *row = new QHBoxLayout();
        row->setContentsMargins(0, 8, 0, 8);
        row->setSpacing(14);
        auto *texts = new QVBoxLayout();
        texts->setSpacing(6);
        QLabel *name = themedLabel(reference.selectedVersion ? reference.selectedVersion->originalName
                                                             : QStringLiteral("Deleted reference"),
                                   interFont(13, FontWeight::Medium), moodboardInk(), area,
                                   QStringLiteral("deletedName"));
        name->setTextFormat(Qt::PlainText);
        texts->addWidget(name);
        if (const std::optional<QDateTime> until =
                reference.recoveryUntil ? parseIsoDateTime(*reference.recoveryUntil) : std::nullopt) {
            // The day in the locale's month names, the time to the minute.
            const QString when = QLocale().toString(until->toLocalTime(), QStringLiteral("d MMM yyyy, HH:mm"));
            texts->addWidget(themedLabel(QStringLiteral("Restore before ") + when, interFont(11), moodboardMuted(), area,
                                         QStringLiteral("deletedUntil")));
        }
        QString origin = QStringLiteral("Main collection");
        for (const EditorialAssetFolder &folder : m_state->folders()) {
            if (reference.folderId == folder.id) {
                origin = folder.name;
                break;
            }
        }
        QLabel *from = themedLabel(origin, interFont(11), moodboardMuted(), area, QStringLiteral("deletedOrigin"));
        from->setTextFormat(Qt::PlainText);
        texts->addWidget(from);
        row->addLayout(texts, 1);
        auto *restore = new OrvoCompactButton(QStringLiteral("[ RESTORE ]"), OrvoCompactButton::Kind::secondary, area);
        restore->setObjectName(QStringLiteral("restoreReference"));
        restore->setEnabled(m_state->canEdit() && m_state->canRecover(reference));
        connect(restore, &QAbstractButton::clicked, this, [this, reference] {
            if (m_state)
                moodboardStart(this, m_state->perform(EditorialAssetActionKind::recover, reference));
        });
        row->addWidget(restore, 0, Qt::AlignTop);
        column->addLayout(row);
        column->addWidget(themedDivider(area));
    }
    return area;
}

QWidget *EditorialMoodboardView::pendingArea(QWidget *parent)
{
    auto *area = new QWidget(parent);
    area->setObjectName(QStringLiteral("moodboardStatus"));
    QVBoxLayout *column = moodboardColumn(area, 8);
    if (m_state->busy()) {
        auto *bar = new QProgressBar(area);
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(6);
        column->addWidget(bar);
        if (!m_state->progress().isEmpty())
            column->addWidget(themedLabel(m_state->progress(), interFont(12), moodboardMuted(), area));
    }
    if (m_state->notice()) {
        QLabel *notice = themedLabel(*m_state->notice(), interFont(12), moodboardInk(), area,
                                     QStringLiteral("moodboardNotice"));
        notice->setTextFormat(Qt::PlainText);
        notice->setWordWrap(true);
        column->addWidget(notice);
    }
    const bool writable = m_state->writable() && !m_state->busy();
    if (const std::optional<EditorialAssetPending> &pending = m_state->pending()) {
        QString line;
        if (pending->upload) {
            line = QStringLiteral("Attaching ") + pending->upload->input.originalName;
            const qsizetype more = pending->remaining ? pending->remaining->size() : 0;
            if (more > 0)
                line += QStringLiteral(" \u00b7 ") + QString::number(more) + QStringLiteral(" more selected");
        } else if (pending->organisation) {
            line = QStringLiteral("A folder change is unfinished.");
        } else {
            line = QStringLiteral("A reference change is unfinished.");
        }
        QLabel *summary = themedLabel(line, interFont(13), moodboardInk(), area, QStringLiteral("pendingSummary"));
        summary->setTextFormat(Qt::PlainText);
        column->addWidget(summary);
        auto *buttons = new QHBoxLayout();
        auto *go = new OrvoPrimaryButton(QStringLiteral("[ CONTINUE ]"), area);
        go->setObjectName(QStringLiteral("continuePending"));
        go->setEnabled(writable);
        connect(go, &QAbstractButton::clicked, this, [this] {
            if (m_state)
                moodboardStart(this, m_state->drainPending());
        });
        buttons->addWidget(go);
        if (pending->upload) {
            auto *choose = new OrvoSecondaryButton(QStringLiteral("[ CHOOSE ORIGINAL ]"), area);
            choose->setEnabled(!m_state->busy());
            connect(choose, &QAbstractButton::clicked, this, &EditorialMoodboardView::reselect);
            buttons->addWidget(choose);
            const bool queued = pending->remaining && !pending->remaining->isEmpty();
            auto *cancel = new OrvoSecondaryButton(queued ? QStringLiteral("[ SKIP FILE ]")
                                                          : QStringLiteral("[ CANCEL UPLOAD ]"),
                                                   area);
            cancel->setEnabled(writable);
            connect(cancel, &QAbstractButton::clicked, this, [this] {
                if (m_state)
                    moodboardStart(this, m_state->cancelUpload(false));
            });
            buttons->addWidget(cancel);
            if (queued) {
                auto *all = new OrvoSecondaryButton(QStringLiteral("[ CANCEL REMAINING ]"), area);
                all->setEnabled(writable);
                connect(all, &QAbstractButton::clicked, this, [this] {
                    if (m_state)
                        moodboardStart(this, m_state->cancelUpload(true));
                });
                buttons->addWidget(all);
            }
        } else {
            auto *discard = new OrvoDestructiveButton(QStringLiteral("[ DISCARD ]"), area);
            discard->setObjectName(QStringLiteral("discardPending"));
            discard->setEnabled(!m_state->busy());
            connect(discard, &QAbstractButton::clicked, this, [this] {
                confirmThen(QStringLiteral("Discard the saved change?"), QString(),
                            QStringLiteral("The unfinished change will not be sent."), QStringLiteral("[ DISCARD ]"),
                            [this] {
                                if (m_state)
                                    moodboardStart(this, m_state->discardPending());
                            });
            });
            buttons->addWidget(discard);
        }
        buttons->addStretch(1);
        column->addLayout(buttons);
    } else if (m_state->unreadableJournal()) {
        auto *discard = new OrvoDestructiveButton(QStringLiteral("[ DISCARD ]"), area);
        discard->setObjectName(QStringLiteral("discardPending"));
        connect(discard, &QAbstractButton::clicked, this, [this] {
            confirmThen(QStringLiteral("Discard the saved change?"), QString(),
                        QStringLiteral("A change saved on this computer can no longer be read."),
                        QStringLiteral("[ DISCARD ]"), [this] {
                            if (m_state)
                                moodboardStart(this, m_state->discardPending());
                        });
        });
        column->addWidget(discard, 0, Qt::AlignLeft);
    }
    for (const QString &line : m_state->uploadProblems()) {
        QLabel *problem = themedLabel(line, interFont(12), palette::entry(palette::Name::danger), area);
        problem->setTextFormat(Qt::PlainText);
        column->addWidget(problem);
    }
    if (!m_state->pending()) {
        for (const QString &line : m_state->uploadReports()) {
            if (m_state->uploadProblems().contains(line))
                continue;
            QLabel *report = themedLabel(line, interFont(12), moodboardMuted(), area);
            report->setTextFormat(Qt::PlainText);
            column->addWidget(report);
        }
    }
    return area;
}

void EditorialMoodboardView::confirmThen(const QString &heading, const QString &name, const QString &line,
                                         const QString &button, std::function<void()> then)
{
    m_confirmation->setTitle(heading);
    m_confirmation->setMessage(name.isEmpty() ? line : name + QStringLiteral("\n\n") + line);
    m_confirmation->setConfirmLabel(button);
    m_confirmed = std::move(then);
    m_confirmation->setPresented(true);
}

void EditorialMoodboardView::addFiles(std::optional<QUuid> folder)
{
    if (!m_state || !m_state->canEdit() || !chooseFiles)
        return;
    const QStringList chosen = chooseFiles(this);
    if (!m_state)
        return;
    if (chosen.isEmpty()) {
        m_state->importFailed(EditorialMoodboardState::ImportFailure::cancelled);
        return;
    }
    // The chooser hands over files this computer can read, or none at all.
    for (const QString &path : chosen) {
        const QFileInfo file(path);
        if (!file.isAbsolute() || !file.isFile() || !file.isReadable()) {
            m_state->importFailed(EditorialMoodboardState::ImportFailure::unreadable);
            return;
        }
    }
    moodboardStart(this, m_state->attach(chosen, folder));
}

void EditorialMoodboardView::reselect()
{
    if (!m_state || !chooseFiles)
        return;
    const QStringList chosen = chooseFiles(this);
    if (!chosen.isEmpty() && m_state)
        moodboardStart(this, m_state->reselect(chosen.first()));
}

} // namespace orvo
