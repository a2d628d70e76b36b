#pragma once

// The Samples screens as the seeded walk's operator uses them: the frame in
// the console's shell window, its three areas and the sheets it presents,
// pressed and typed into on the real widgets, found by their names and what
// they do. Every press waits as the operator would: until what it started has
// ended, or until an answer it waits for is held at the stand-in (the walk's
// step then stays in flight and goes on once the answer is let go).

#include "samples/SamplesState.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <functional>
#include <memory>

class QAbstractButton;
class QComboBox;
class QDialog;
class QLineEdit;
class QNetworkAccessManager;
class QPlainTextEdit;
class QWidget;

namespace orvo {
class PaintedTable;
class SamplesFrame;
class SamplesInventoryView;
class SamplesLoansView;
class SamplesRequestsView;
class TovelShellView;
class WorkspaceSession;
} // namespace orvo

namespace orvo::test {

class ShellSheetStage;
class StandIn;

class SamplesWalkScreens
{
public:
    SamplesWalkScreens(WorkspaceSession &session, SamplesState &desk, StandIn &standIn, QNetworkAccessManager *network);
    ~SamplesWalkScreens();
    SamplesWalkScreens(const SamplesWalkScreens &) = delete;
    SamplesWalkScreens &operator=(const SamplesWalkScreens &) = delete;

    // The shell window on Samples, its frame built.
    void open();
    bool isOpen() const { return m_stage != nullptr; }
    TovelShellView &shell() const;
    SamplesFrame *frame() const;
    SamplesInventoryView *inventory() const;
    SamplesRequestsView *requests() const;
    SamplesLoansView *loans() const;
    // The content of the sheet the frame shows now (null when none is on screen).
    QWidget *sheet() const;
    template <typename T>
    T *sheetAs() const
    {
        return qobject_cast<T *>(sheet());
    }
    QDialog *sheetDialog() const;

    // Until nothing the desk started runs and no answer is out; an answer
    // held at the stand-in keeps it waiting (the walk lets it go later).
    QCoro::Task<void> settle();
    // Nothing the desk started runs, no answer is out or held.
    bool idle() const;
    // Until the condition holds, or the desk settled without it; false once
    // the walk's step it began in has ended (`followSteps`).
    QCoro::Task<bool> until(std::function<bool()> condition);
    // The walk's step clock (empty: none, outside a walk).
    void followSteps(std::function<int()> step) { m_step = std::move(step); }

    // A click on a shown, enabled button; false when the operator could not
    // press it (hidden or off), which sends nothing.
    static bool press(QAbstractButton *button);
    // The shown button of that name under `under` (the frame when null).
    QAbstractButton *button(const QString &name, const QWidget *under = nullptr) const;
    // Key by key (walkTypeInto); false when the field is not there to type in.
    static bool type(QLineEdit *field, const QString &text);
    static bool type(QPlainTextEdit *field, const QString &text);
    // The item whose data is `data` picked as a click in the list would.
    static bool choose(QComboBox *box, const QVariant &data);
    // A click on the row of that id; false when no such row is listed.
    static bool clickRow(PaintedTable *table, const QString &id);
    // Escape, and the window's close, on the sheet's dialog.
    bool escapeSheet();
    bool closeSheetWindow();

    // The sidebar's row of an area of Samples, pressed.
    QCoro::Task<bool> goTo(SamplesArea area);
    // Settings, then Samples again, through the sidebar: a desk holding
    // work keeps the operator on Samples.
    QCoro::Task<void> leaveAndComeBack();
    void resize(QSize size);
    // The sidebar's rows as drawn.
    QList<QAbstractButton *> sidebarRows() const;

    // Inventory: the unit's row (table) or tile (grid) clicked; true once
    // the item sheet shows that unit.
    QCoro::Task<bool> openUnit(QUuid unitId, bool asTable);
    // A collection's "Collection settings…" or "Rename brand…"; true once
    // the sheet shows its representative unit.
    QCoro::Task<bool> openCollectionSheet(QUuid collectionId, bool brand);
    // A heading or toolbar button that opens a sheet; true once it shows one of T.
    template <typename T>
    QCoro::Task<bool> openSheetWith(QString buttonName)
    {
        if (sheetAs<T>())
            co_return true;
        if (!press(button(buttonName)))
            co_return false;
        QCoro::Task<bool> waiting = until([this] { return sheetAs<T>() != nullptr; });
        const bool shown = co_await std::move(waiting);
        co_return shown;
    }
    // The inventory's search field, typed key by key.
    bool typeSearch(const QString &text);
    QString inventorySearchTyped() const;
    // The search field of the requests' or the loans' list, typed key by
    // key; listSearch is what it holds (trimmed, as the operator reads it).
    bool typeListSearch(SamplesArea area, const QString &text);
    QString listSearch(SamplesArea area) const;

    // Requests: the request's row clicked; true once its review pane shows it.
    QCoro::Task<bool> openRequest(QUuid requestId);
    // Loans: the loan's row clicked (false when the row is off or missing).
    bool clickLoan(QUuid loanId);

private:
    WorkspaceSession &m_session;
    SamplesState &m_desk;
    StandIn &m_standIn;
    QNetworkAccessManager *m_network = nullptr;
    std::unique_ptr<ShellSheetStage> m_stage;
    std::function<int()> m_step;
};

} // namespace orvo::test
