#pragma once

#include "appstate/TenantContext.h"
#include "directory/records/LegacyContact.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;

namespace orvo {

class ContactsTableModel;
class DeskFilterChip;
using DirectoryFilterChip = DeskFilterChip;
class DeskSearchToolbar;
using DirectorySearchToolbar = DeskSearchToolbar;
class SheetHost;
class DirectoryState;
class DirectoryScreenState;
class PaintedTable;
class OrvoPrimaryButton;
class OrvoSecondaryButton;
class OrvoWindowConfirmation;
class TovelImageCache;

// The Contacts page: the search bar with the All, Orvo and Legacy chips and
// the archive button, the states of the contact book (loading, failed, not
// downloaded, empty) and the table of merged contacts. A row press or an
// arrow key selects; a row's context menu offers its actions; archiving asks
// first. Everything it shows lives in the store.
class ContactsView final : public QWidget
{
    Q_OBJECT

public:
    enum class MainArea { loading, failure, table, empty, notDownloaded };

    ContactsView(DirectoryState &state, TenantContext context, std::function<TovelImageCache *()> images,
                 QWidget *parent = nullptr);
    ~ContactsView() override;

    MainArea mainArea() const noexcept { return m_area; }
    DirectorySearchToolbar *toolbar() const { return m_toolbar; }
    QList<DirectoryFilterChip *> chips() const { return m_chips; }
    QPushButton *archiveButton() const { return m_archive; }
    PaintedTable *table() const { return m_table; }
    ContactsTableModel *model() const { return m_model; }
    QLabel *emptyTitle() const { return m_emptyTitle; }
    QLabel *failureText() const { return m_failureText; }
    QLabel *refreshError() const { return m_refreshError; }
    QLabel *refreshingNotice() const { return m_refreshing; }
    QLabel *actionErrorLabel() const { return m_actionError; }
    OrvoSecondaryButton *emptyImportButton() const { return m_emptyImport; }
    OrvoPrimaryButton *emptyCreateButton() const { return m_emptyCreate; }
    OrvoWindowConfirmation *archiveConfirmation() const { return m_confirmArchive; }
    SheetHost *archivedSheet() const { return m_archivedSheet; }
    bool showingArchive() const noexcept { return m_showingArchive; }
    const std::optional<LegacyContact> &archiveTarget() const noexcept { return m_archiveTarget; }
    bool listFocused() const;

    // The id of the row that shows the store's selection.
    std::optional<QString> selectedRowId() const;
    void selectRow(int row);
    void moveSelection(int step);
    // The actions menu of a row, built now (the caller shows or inspects it).
    QMenu *contactMenu(int row, QWidget *parent);
    void askToArchive(const LegacyContact &contact);
    void setShowingArchive(bool showing);

protected:
    // Turned on again (a cover of the shell gone): the table's focus comes back.
    void changeEvent(QEvent *event) override;

private:
    void sync();
    // Shows one of the main area's pages; the control the operator was in on
    // the table gets the focus back when the table returns.
    void showMain(int page);
    void returnTableFocus();
    void startAppearLoad();
    void retry();

    QPointer<DirectoryState> m_state;
    DirectoryScreenState &m_screen;
    TenantContext m_context;
    MainArea m_area = MainArea::notDownloaded;
    std::optional<LegacyContact> m_archiveTarget;
    bool m_showingArchive = false;
    bool m_appeared = false;

    DirectorySearchToolbar *m_toolbar = nullptr;
    QList<DirectoryFilterChip *> m_chips;
    QPushButton *m_archive = nullptr;
    QLabel *m_refreshError = nullptr;
    QPushButton *m_retryRefresh = nullptr;
    QWidget *m_refreshErrorRow = nullptr;
    QLabel *m_refreshing = nullptr;
    QLabel *m_actionError = nullptr;
    QStackedWidget *m_main = nullptr;
    QPointer<QWidget> m_tableFocus;
    QLabel *m_failureText = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QWidget *m_emptyHint = nullptr;
    QWidget *m_emptyButtons = nullptr;
    OrvoSecondaryButton *m_emptyImport = nullptr;
    OrvoPrimaryButton *m_emptyCreate = nullptr;
    PaintedTable *m_table = nullptr;
    ContactsTableModel *m_model = nullptr;
    OrvoWindowConfirmation *m_confirmArchive = nullptr;
    SheetHost *m_archivedSheet = nullptr;
    SheetHost *m_createSheet = nullptr;
    SheetHost *m_importSheet = nullptr;
};

} // namespace orvo
