#pragma once

#include "appstate/TenantContext.h"
#include "platform/async/TaskSlot.h"

#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QPushButton;
class QSplitter;
class QToolButton;

namespace orvo {

class AppState;
class CallSheetDetailColumn;
class CallSheetListView;
class CallSheetState;
class LetterDetailColumn;
class LettersListView;
class OrvoPrimaryButton;
class OrvoSegmentedControl;
class PublishingDocumentsEmptyState;
class PublishingState;
struct DocumentsListRow;
struct DocumentsLettersListed;

// The Documents page: a header with the kind switch and the "New document"
// menu, the segment row with the letterhead and refresh buttons, and the
// list and detail of the shown kind split in two panes; an empty list shows
// its error, busy or empty state instead. It owns no data and keeps the shown
// kind's selection on a listed document as the lists change.
class PublishingDocumentsPage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr char kNewLetterUnavailableText[] = "This workspace cannot issue letters now.";
    static constexpr char kLetterheadUnavailableText[] = "Letterhead settings cannot be opened here yet.";
    static constexpr char kCallSheetsUnavailableText[] = "Call sheets are not available yet.";

    PublishingDocumentsPage(PublishingState &letters, CallSheetState &sheets, TenantContext context, AppState *app,
                            QWidget *parent = nullptr);
    ~PublishingDocumentsPage() override;

    OrvoSegmentedControl *kindControl() const { return m_kind; }
    OrvoSegmentedControl *segmentControl() const { return m_segment; }
    OrvoPrimaryButton *newDocumentButton() const { return m_new; }
    QAction *newLetterAction() const { return m_newLetter; }
    QAction *newCallSheetAction() const { return m_newCallSheet; }
    QPushButton *letterheadButton() const { return m_letterhead; }
    // Whether a view shows the letterhead sheet this button opens (the frame's).
    void setLetterheadHosted(bool hosted);
    QToolButton *refreshButton() const { return m_refresh; }
    PublishingDocumentsEmptyState *emptyState() const { return m_empty; }
    // The letters' own list and detail, shown in place of the plain ones.
    LettersListView *letterList() const { return m_letterList; }
    LetterDetailColumn *letterDetail() const { return m_letterDetail; }
    // The call sheets' own list and detail.
    CallSheetListView *callSheetList() const { return m_sheetList; }
    CallSheetDetailColumn *callSheetDetail() const { return m_sheetDetail; }
    QSplitter *split() const { return m_split; }
    // The documents of the shown kind and segment, in their order.
    QList<DocumentsListRow> visibleRows() const;
    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool lettersShown() const;
    bool busy() const;
    bool hasLoaded() const;
    bool mayCreateCallSheet() const;
    int pastCallSheets() const;
    void reconcileSelection(const QList<DocumentsListRow> &rows);
    const DocumentsLettersListed &lettersListed() const;
    void pick(const QUuid &id);
    void reload();

    PublishingState &m_letters;
    CallSheetState &m_sheets;
    TenantContext m_context;
    QPointer<AppState> m_app;
    OrvoSegmentedControl *m_kind = nullptr;
    OrvoPrimaryButton *m_new = nullptr;
    QAction *m_newLetter = nullptr;
    QAction *m_newCallSheet = nullptr;
    OrvoSegmentedControl *m_segment = nullptr;
    QPushButton *m_letterhead = nullptr;
    bool m_letterheadHosted = false;
    QToolButton *m_refresh = nullptr;
    QSplitter *m_split = nullptr;
    LettersListView *m_letterList = nullptr;
    LetterDetailColumn *m_letterDetail = nullptr;
    CallSheetListView *m_sheetList = nullptr;
    CallSheetDetailColumn *m_sheetDetail = nullptr;
    PublishingDocumentsEmptyState *m_empty = nullptr;
    // What the last refresh saw, to run the reconciliation on a change only.
    std::optional<QList<QUuid>> m_seenIds;
    std::optional<bool> m_seenBusy;
    std::optional<bool> m_seenLetters;
    // The shown segment's letters and rows, made again only when the store's
    // letters, the segment or the day changed: a key typed in the composer
    // changes the store, and a thousand letters were sorted out on each.
    mutable std::shared_ptr<DocumentsLettersListed> m_lettersListed;
    quint64 m_lettersHanded = 0;
    std::optional<QUuid> m_selectedHanded;
    bool m_refreshing = false;
    TaskSlot m_reload;
};

} // namespace orvo
