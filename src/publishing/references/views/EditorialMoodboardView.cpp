// The frame of a Story's collection: what each load phase shows, the grid,
// and when each part (the heading among them, in EditorialMoodboardHeader.cpp)
// is built again.
#include "publishing/references/views/EditorialMoodboardView.h"

#include "design/access/ConsoleKeys.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ActionText.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoProxyStyle.h"
#include "publishing/references/EditorialMoodboardState.h"
#include "publishing/references/views/EditorialMoodboardParts.h"
#include "publishing/references/views/EditorialReferenceGrid.h"
#include "publishing/references/views/EditorialReferenceThumbnail.h"
#include "publishing/references/views/EditorialReferenceViewer.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orvo {

using namespace moodboard_parts;

namespace {

// content() reads these texts with QString::fromUtf8. The ellipsis takes three bytes in UTF-8, so
// reading them as Latin-1 would show three wrong characters.
constexpr char kOpeningText[] = "Opening references\u2026";
constexpr char kFailedText[] = "References could not be refreshed.";
constexpr char kDeniedText[] = "References are unavailable with your current access.";

} // namespace

EditorialMoodboardView::EditorialMoodboardView(EditorialMoodboardState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
{
    setObjectName(QStringLiteral("moodboardView"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    // A member that can be replaced, so callers test that it is set. Both modes return a list, and
    // an empty one means the operator cancelled; the single path is wrapped for that reason, as a
    // list holding one empty string would look like a choice.
    chooseFiles = [](QWidget *dialogParent, bool several) {
        const QString filter = QStringLiteral("References (*.jpg *.jpeg *.png *.webp *.pdf)");
        if (!several) {
            const QString one =
                QFileDialog::getOpenFileName(dialogParent, QStringLiteral("Choose the original file"), QString(), filter);
            return one.isEmpty() ? QStringList() : QStringList{one};
        }
        return QFileDialog::getOpenFileNames(dialogParent, QStringLiteral("Add references"), QString(), filter);
    };
    m_confirmation = new OrvoWindowConfirmation(this, QString(), QString(), QString(), QStringLiteral("[ CANCEL ]"), true);
    connect(m_confirmation, &OrvoWindowConfirmation::confirmed, this, [this] {
        // The action is taken out of m_confirmed before it runs. It may then ask a new question
        // through confirmThen() without that being wiped, and a repeated signal finds nothing left
        // to run.
        const std::function<void()> then = std::exchange(m_confirmed, {});
        if (then)
            then();
    });
    connect(m_confirmation, &OrvoWindowConfirmation::cancelled, this, [this] { m_confirmed = {}; });
    connect(m_confirmation, &OrvoWindowConfirmation::dismissed, this, [this] { m_confirmed = {}; });
    // The first function builds the sheet's content from the open preview, or gives null when
    // there is none. The second runs on closing and lets go of the preview in the store.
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
            // A window of 1000 by 700 leaves 920 by 620 for the viewer. One of 1600 by 1000 is
            // held to 1200 by 860, and one of 400 by 300 still gets 480 by 360.
            viewer->setFixedSize(std::clamp(room.width(), 480, 1200), std::clamp(room.height(), 360, 860));
            return viewer;
        },
        [this] {
            // Cleared before the store is told. If closing the preview announces a change,
            // syncViewer() then finds no preview on either side and leaves the sheet alone.
            m_viewerVersion.reset();
            if (m_state)
                m_state->closePreview();
        });
    m_folderSheet = new SheetHost(this, state.appState(), [this](QDialog &dialog) { return folderEditor(dialog); },
                                  [] {});
    // Closing the sheet forgets the deletion it asked about, so a later opening cannot pick up an
    // old one.
    m_deletionSheet = new SheetHost(this, state.appState(), [this](QDialog &dialog) { return deletionQuestion(dialog); },
                                    [this] { m_deletion.reset(); });

    // Every slot holds a widget from the start; the grid stays for the
    // view's life (a click or menu under way is not cut off).
    for (int slot = 0; slot <= tailSlot; ++slot) {
        // Keys and layout items share the slot number as index, so one of each is added per slot.
        // An empty key makes the first place() build its slot; the grid's key stays empty because
        // rebuild() never places that slot.
        m_keys.append(QString());
        if (slot == gridSlot) {
            m_grid = new EditorialReferenceGrid(state, this);
            m_grid->hide();
            m_column->addWidget(m_grid);
        } else {
            auto *empty = new QWidget(this);
            empty->hide();
            m_column->addWidget(empty);
        }
    }
    // A reference without a selected version has nothing to preview, and opening it does nothing.
    connect(m_grid, &EditorialReferenceGrid::openRequested, this, [this](const EditorialAssetReference &reference) {
        if (m_state && reference.selectedVersion)
            start(this, m_state->openPreview(reference, *reference.selectedVersion));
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
            start(this, m_state->drop(items, folder));
    });
    connect(m_grid, &EditorialReferenceGrid::thumbnailsWanted, this,
            [this](const QList<EditorialAssetReference> &references) {
                // The store is tested for each reference, not once for the list, because starting
                // one request may already set off changes.
                for (const EditorialAssetReference &reference : references) {
                    if (m_state)
                        start(this, m_state->requestThumbnail(reference));
                }
            });
    connect(m_grid, &EditorialReferenceGrid::deleteRequested, this,
            [this](const EditorialAssetReference &reference) { askToDelete(Deletion{reference, std::nullopt}); });
    // Set only when the store has no renderer yet, so one supplied earlier is kept.
    if (!state.renderThumbnail)
        state.renderThumbnail = referenceThumbnail;
    // Has to be recorded before the first rebuild(), or syncPhase() would take the phase found
    // here for a change.
    m_lastPhase = int(state.phase());
    connect(&state, &WorkspaceStore::changed, this, &EditorialMoodboardView::rebuild);
    // A preview already open shows once the view has its window and size.
    m_viewerDeferred = true;
    rebuild();
    // The zero timer fires once control returns to the event loop. Until then m_viewerDeferred
    // makes syncViewer() return early, including the call at the end of the rebuild() above.
    QTimer::singleShot(0, this, [this] {
        m_viewerDeferred = false;
        syncViewer();
    });
}

// Governs the restore buttons in Recently deleted. The status area's acting buttons go by
// controlsEnabled() instead, which asks the store different questions.
bool EditorialMoodboardView::editingAllowed() const
{
    return m_state && m_state->canEdit();
}

// Both have to hold: the store is writable and gives no reason for refusing. A missing store
// counts as off.
bool EditorialMoodboardView::controlsEnabled() const
{
    return m_state && m_state->writable() && !m_state->writeRefusal();
}

// Without a folder the editor opens with an empty name. With one, its present name is looked up in
// the store; an id not found there also leaves the name empty, though m_editing keeps the id.
void EditorialMoodboardView::openFolderEditor(std::optional<QUuid> folder)
{
    // A new opening is a new sheet: the one shown goes first.
    m_folderSheet->setRequested(false);
    // Set between closing and opening, so the closing sheet is done with the old values and the
    // new one starts from these.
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

// This choice belongs to the view and not the store, so no change signal follows and the rebuild
// has to be called here.
void EditorialMoodboardView::setShowDeleted(bool shown)
{
    if (m_showDeleted == shown)
        return;
    m_showDeleted = shown;
    rebuild();
}

// Brings each slot in line with the store. syncPhase() goes first because it may reset
// m_showDeleted, which the content, grid and tail steps read. Each sync step follows its place(),
// since a newly made widget has no write state yet.
void EditorialMoodboardView::rebuild()
{
    if (!m_state)
        return;
    // A change announced while building (a thumbnail asked for) builds again after.
    if (m_rebuilding) {
        // A nested call only leaves this mark, and the loop then makes another pass. Running it at
        // once could replace a slot while place() is halfway through the same one. The loop also
        // tests m_state, which may have gone meanwhile.
        m_rebuildAgain = true;
        return;
    }
    m_rebuilding = true;
    do {
        m_rebuildAgain = false;
        syncPhase();
        place(headerSlot, headerKey(), [this] { return header(); });
        syncHeader();
        place(contentSlot, contentKey(), [this] { return content(); });
        syncContent();
        syncGrid();
        place(statusSlot, statusKey(), [this] { return pendingArea(); });
        syncStatus();
        place(tailSlot, tailKey(), [this] { return tail(); });
    } while (m_rebuildAgain && m_state);
    m_rebuilding = false;
    // Called with m_rebuilding already cleared, so a change announced while the viewer opens or
    // closes gets a full rebuild of its own.
    syncViewer();
}

void EditorialMoodboardView::syncPhase()
{
    // Access lost while shown: the sheets over the collection close and
    // Recently deleted gives way (not for the phase found when first shown).
    const int phase = int(m_state->phase());
    // Acts on the step between phases, not the phase itself. Going from loaded to denied runs the
    // closing below once; further changes while denied stop here, and going back to loaded is
    // merely recorded.
    if (phase == m_lastPhase)
        return;
    m_lastPhase = phase;
    if (m_state->phase() != EditorialMoodboardState::Phase::denied)
        return;
    m_folderSheet->setRequested(false);
    m_deletionSheet->setRequested(false);
    m_deletion.reset();
    // Set directly, as setShowDeleted() would ask for another pass. The steps that read it come
    // later in this one.
    m_showDeleted = false;
}

// Replaces the widget in a slot when its key has changed. The slot must never be left empty,
// because the other slots are found by index and the sync functions use the widget there without
// testing it.
void EditorialMoodboardView::place(int slot, const QString &key, const std::function<QWidget *()> &make)
{
    // An unchanged key keeps the widget, and with it focus and a press under way. An empty key
    // never counts as unchanged.
    if (m_keys.at(slot) == key && !key.isEmpty())
        return;
    m_keys[slot] = key;
    QWidget *made = make();
    if (!made) {
        made = new QWidget(this);
        made->hide();
    } else {
        made->show();
    }
    QLayoutItem *old = m_column->itemAt(slot);
    QWidget *gone = old ? old->widget() : nullptr;
    // The new widget goes in before the old one leaves. Replacing slot 1 in [a, b, c] gives [a,
    // new, b, c] and then [a, new, c], so the later slots end at their old index.
    m_column->insertWidget(slot, made);
    if (gone) {
        m_column->removeWidget(gone);
        // A button of it may be the one whose press brought us here: it goes
        // later, out of the view at once.
        gone->hide();
        gone->setParent(nullptr);
        gone->deleteLater();
    }
}

// Compares the version in the store's preview with the one on the sheet. The same version leaves
// the sheet untouched, another closes it and opens it anew, and none, or no store, just closes it.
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

// Serves twice: place() uses it to notice a change, and content() picks what to build from it. A
// new case therefore needs a branch in both. The grid's key is fixed because syncGrid() passes its
// tiles on separately.
QString EditorialMoodboardView::contentKey() const
{
    using Phase = EditorialMoodboardState::Phase;
    switch (m_state->phase()) {
    case Phase::idle:
    case Phase::loading:
        return QStringLiteral("opening");
    case Phase::failed:
        return QStringLiteral("failed");
    case Phase::denied:
        return QStringLiteral("denied");
    case Phase::loaded:
        break;
    }
    if (m_showDeleted) {
        // The rows and what they say; whether each may be restored is set in place.
        QStringList rows{QStringLiteral("deleted")};
        // The revision, name, recovery time and folder of each row are included, as is every
        // folder's name below. Renaming a folder thus rebuilds the rows that give it as their
        // origin.
        for (const EditorialAssetReference &reference : m_state->recentlyDeleted())
            rows << reference.id.toString() + QLatin1Char(':') + QString::number(reference.revision) + QLatin1Char(':')
                        + referenceName(reference) + QLatin1Char(':')
                        + reference.recoveryUntil.value_or(QString()) + QLatin1Char(':')
                        + (reference.folderId ? reference.folderId->toString() : QString());
        for (const EditorialAssetFolder &folder : m_state->folders())
            rows << folder.id.toString() + QLatin1Char('=') + folder.name;
        return rows.join(QLatin1Char('|'));
    }
    if (m_state->activeReferences().isEmpty() && m_state->folders().isEmpty())
        return QStringLiteral("empty");
    // Asked only when a folder is open. A main collection that holds folders but no loose
    // references still counts as "grid", because the folder tiles are there to show.
    if (m_state->selectedFolder() && m_state->folderReferences().isEmpty())
        return QStringLiteral("emptyFolder");
    return QStringLiteral("grid");
}

// Gives null for "grid", so this slot gets a hidden widget and the grid in its own slot is what
// shows.
QWidget *EditorialMoodboardView::content()
{
    const QString key = contentKey();
    const auto line = [this](const char *text, const char *name) {
        QLabel *label = themedLabel(QString::fromUtf8(text), interFont(12), muted(), this, QString::fromLatin1(name));
        label->setWordWrap(true);
        return label;
    };
    if (key == QLatin1String("opening"))
        return line(kOpeningText, "moodboardOpening");
    if (key == QLatin1String("failed") || key == QLatin1String("denied")) {
        const bool denied = key == QLatin1String("denied");
        auto *area = new QWidget(this);
        QVBoxLayout *rows = column(area, 16);
        rows->addWidget(line(denied ? kDeniedText : kFailedText, denied ? "moodboardDenied" : "moodboardFailed"));
        auto *again = new OrvoCompactButton(denied ? QStringLiteral("[ CHECK AGAIN ]") : QStringLiteral("[ TRY AGAIN ]"),
                                            OrvoCompactButton::Kind::secondary, area);
        again->setObjectName(denied ? QStringLiteral("moodboardRecheck") : QStringLiteral("moodboardRetry"));
        // After a denial the button calls recheck, a function that may not be set; after a failure
        // it asks the store to refresh. The captured value cannot go stale, since the two phases
        // have different keys and so build different buttons.
        connect(again, &QAbstractButton::clicked, this, [this, denied] {
            if (denied) {
                if (recheck)
                    recheck();
            } else if (m_state) {
                start(this, m_state->refresh());
            }
        });
        rows->addWidget(again, 0, Qt::AlignLeft);
        return area;
    }
    // Matched by its start, because this key goes on with the rows, as in "deleted|id:revision:…".
    if (key.startsWith(QLatin1String("deleted")))
        return recentlyDeleted(this);
    if (key == QLatin1String("empty"))
        return themedLabel(QStringLiteral("Add images or a finished moodboard."), interFont(13), muted(), this,
                           QStringLiteral("moodboardEmpty"));
    if (key == QLatin1String("emptyFolder"))
        return themedLabel(
            QStringLiteral("This folder is empty. Add references here, or move them from the main collection."),
            interFont(13), muted(), this, QStringLiteral("moodboardEmptyFolder"));
    return nullptr;
}

// Recoverability is not part of contentKey(), so it is worked out here on each rebuild and the
// rows stay in place. On any other content the search finds no button and nothing happens.
void EditorialMoodboardView::syncContent()
{
    QWidget *shown = m_column->itemAt(contentSlot)->widget();
    const bool editable = editingAllowed();
    for (QAbstractButton *restore : shown->findChildren<QAbstractButton *>(QStringLiteral("restoreReference"))) {
        const QUuid id = restore->property("reference").toUuid();
        bool recoverable = false;
        // The button carries just the id, and the reference is looked up afresh. One that has left
        // the list turns its button off.
        for (const EditorialAssetReference &reference : m_state->recentlyDeleted())
            recoverable = recoverable || (reference.id == id && m_state->canRecover(reference));
        // The refusal is given only when editing itself is not allowed. A reference that can no
        // longer be recovered has its button off without a reason.
        setWriteControlState(*restore, editable && recoverable, editable ? std::nullopt : m_state->writeRefusal());
    }
}

// Both lists stay empty unless the collection is loaded and Recently deleted is closed, so the
// grid is emptied as well as hidden in the other cases.
void EditorialMoodboardView::syncGrid()
{
    const bool shown = m_state->phase() == EditorialMoodboardState::Phase::loaded && !m_showDeleted;
    QList<EditorialReferenceGrid::FolderTile> folders;
    QList<EditorialAssetReference> references;
    if (shown) {
        // The main collection shows its folders first, each with its first
        // active reference as its cover.
        if (!m_state->selectedFolder()) {
            const QList<EditorialAssetReference> active = m_state->activeReferences();
            for (const EditorialAssetFolder &folder : m_state->folders()) {
                EditorialReferenceGrid::FolderTile tile{folder, std::nullopt};
                // The first match in the order of activeReferences() becomes the cover. A folder
                // without active references keeps an empty cover and still gets its tile.
                const auto cover = std::find_if(active.cbegin(), active.cend(), [&](const EditorialAssetReference &r) {
                    return r.folderId == folder.id;
                });
                if (cover != active.cend())
                    tile.cover = *cover;
                folders.append(tile);
            }
        }
        references = m_state->folderReferences();
    }
    // The same tiles are not handed over again: nothing is laid out or
    // announced anew for a change the grid does not show.
    const bool sameFolders = std::equal(folders.cbegin(), folders.cend(), m_grid->folders().cbegin(),
                                        m_grid->folders().cend(), [](const auto &a, const auto &b) {
                                            return a.folder == b.folder && a.cover == b.cover;
                                        });
    if (!sameFolders)
        m_grid->setFolders(folders);
    if (references != m_grid->references())
        m_grid->setReferences(references);
    // Comes after both setters, because the tile count depends on what they handed over. The
    // repaint that follows is asked for even when neither list changed.
    m_grid->setVisible(shown && m_grid->tileCount() > 0);
    m_grid->update();
}

// The button shows nothing but the number, so the number is enough. Two changes that leave the
// count the same, such as one restored and one deleted, keep the button.
QString EditorialMoodboardView::tailKey() const
{
    if (m_state->phase() != EditorialMoodboardState::Phase::loaded || m_showDeleted)
        return QStringLiteral("none");
    return QString::number(m_state->recentlyDeleted().size());
}

QWidget *EditorialMoodboardView::tail()
{
    // The same condition as in tailKey(); the two have to change together, or the button could
    // outlast the state it was built for.
    const qsizetype deleted =
        m_state->phase() == EditorialMoodboardState::Phase::loaded && !m_showDeleted ? m_state->recentlyDeleted().size() : 0;
    if (deleted == 0)
        return nullptr;
    auto *open = new QPushButton(QStringLiteral("Recently deleted (") + QString::number(deleted) + QStringLiteral(")"), this);
    open->setObjectName(QStringLiteral("showRecentlyDeleted"));
    takeKeysFromTabOnly(*open);
    open->setFlat(true);
    open->setFont(interFont(12));
    open->setCursor(Qt::PointingHandCursor);
    setThemedInk(open, muted());
    connect(open, &QAbstractButton::clicked, this, [this] { setShowDeleted(true); });
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(open);
    line->addStretch(1);
    return row;
}

// Hands the chosen files to the store for the given folder, or with no folder when none is given.
// Editing rights are needed before the chooser opens.
void EditorialMoodboardView::addFiles(std::optional<QUuid> folder)
{
    if (!m_state || !m_state->canEdit() || !chooseFiles)
        return;
    // The file dialog runs its own event loop, during which the store may go away; hence the
    // second test of m_state below.
    const QStringList chosen = chooseFiles(this, true);
    if (!m_state)
        return;
    if (chosen.isEmpty()) {
        m_state->importFailed(EditorialMoodboardState::ImportFailure::cancelled);
        return;
    }
    // The chooser hands over files this computer can read, or none at all.
    for (const QString &path : chosen) {
        // One unusable file stops the whole choice: if the third of five cannot be read, the
        // failure is reported and none of the five is attached.
        const QFileInfo file(path);
        if (!file.isAbsolute() || !file.isFile() || !file.isReadable()) {
            m_state->importFailed(EditorialMoodboardState::ImportFailure::unreadable);
            return;
        }
    }
    start(this, m_state->attach(chosen, folder));
}

// Supplies the original file again for a pending upload that needs it. Every condition is checked
// here, so the button's handler can call it without tests of its own.
void EditorialMoodboardView::reselect()
{
    if (!m_state || !chooseFiles || !controlsEnabled() || !m_state->needsSource())
        return;
    const QStringList chosen = chooseFiles(this, false);
    // Cancelling leaves the pending change as it was and, unlike in addFiles(), reports nothing.
    // The list is tested before first(), which must not be called on an empty one.
    if (!chosen.isEmpty() && m_state)
        start(this, m_state->reselect(chosen.first()));
}

} // namespace orvo
