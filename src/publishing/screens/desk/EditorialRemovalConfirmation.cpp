/*
 * Ties the view's shortlistRemoval to a sheet that asks about that entry. A change of the desk or
 * the view runs sync, which tells the SheetHost whether a sheet is wanted; the host calls the
 * builder given in the constructor. The sheet's buttons hand the answer to the shortlist removal
 * functions.
 */
#include "publishing/screens/desk/EditorialRemovalConfirmation.h"

#include "appstate/AppState.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/sheet/SheetHost.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "publishing/desk/EditorialShortlistRemoval.h"

#include <QDialog>

namespace orvo {

EditorialRemovalConfirmation::EditorialRemovalConfirmation(EditorialDeskState &desk, EditorialDeskViewState &view,
                                                           QWidget *parent)
    : QWidget(parent), m_desk(desk), m_view(view)
{
    setObjectName(QStringLiteral("shortlistRemovalConfirmation"));
    // The widget owns the host and the connections, and takes no room of its own.
    setFixedSize(0, 0);
    m_host = new SheetHost(
        this, m_desk.appState(),
        [this](QDialog &dialog) -> QWidget * {
            // An empty entry stands in should the request be gone when the sheet is built.
            const EditorialEntry entry = m_view.shortlistRemoval.value_or(EditorialEntry{});
            auto *sheet = new OrvoRemovalSheet(
                {QStringLiteral("Remove from shortlist"), removalQuestion(m_desk, entry),
                 QStringLiteral("You can restore this contributor to the shortlist later."), QStringLiteral("Remove"),
                 true},
                &dialog);
            sheet->setCanRemove(canConfirmRemoval(m_desk, entry), m_desk.writeRefusal());
            sheet->setCanGoBack(true);
            connect(sheet, &OrvoRemovalSheet::back, this, [this] { cancelShortlistRemoval(m_view); });
            connect(sheet, &OrvoRemovalSheet::remove, this, [this] { confirmShortlistRemoval(m_desk, m_view); });
            // The dialog owns the sheet; the QPointer turns null with it, which is what sync
            // tests.
            m_sheet = sheet;
            m_shownEntry = entry.id;
            return sheet;
        },
        [this] { cancelShortlistRemoval(m_view); });
    connect(&m_view, &EditorialDeskViewState::changed, this, &EditorialRemovalConfirmation::sync);
    connect(&m_desk, &EditorialDeskState::changed, this, &EditorialRemovalConfirmation::sync);
    // A removal may already be asked about before the first change signal.
    sync();
}

EditorialRemovalConfirmation::~EditorialRemovalConfirmation() = default;

void EditorialRemovalConfirmation::sync()
{
    // Another entry asked about while the sheet is up gets a sheet of its own.
    if (m_sheet && m_view.shortlistRemoval && m_view.shortlistRemoval->id != m_shownEntry)
        m_host->setRequested(false);
    // With A on show and B asked about, the host gets false and then true; true alone would not
    // tell it that the entry differs.
    m_host->setRequested(m_view.shortlistRemoval.has_value());
    // "Remove" follows the desk while the sheet is up (a write starting, access lost).
    if (m_sheet && m_view.shortlistRemoval)
        m_sheet->setCanRemove(canConfirmRemoval(m_desk, *m_view.shortlistRemoval), m_desk.writeRefusal());
}

} // namespace orvo
