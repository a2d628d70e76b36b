/*
 * Drives the Samples screens the way an operator would: it builds the shell on a stage, finds
 * visible widgets, and presses, types, chooses and clicks through them, then waits for the desk to
 * come to rest. open() has to run first; before it frame() is null, and the lookups and moves
 * built on it answer null or false. The opening coroutines share one path: go to the area, find
 * the view, click a row or pick from a menu, then wait with until() for the desk's state to match.
 * A bool answer of false tells the walk that the step could not be made or did not arrive in time.
 * Widgets are looked up afresh for each move, so no pointer to a view is kept between them.
 */
#include "samples/walk/SamplesWalkScreens.h"

#include "support/SeededWalkScreen.h"
#include "support/SeededWalkTyping.h"
#include "support/ShellSheetStage.h"
#include "support/StandIn.h"

#include "app/shell/TovelShellView.h"
#include "design/controls/DeskSearchToolbar.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/sheet/SheetHost.h"
#include "design/table/PaintedTable.h"
#include "platform/json/UuidText.h"
#include "samples/views/SamplesFrame.h"
#include "samples/views/SamplesCollectionSheet.h"
#include "samples/views/SamplesItemSheet.h"
#include "samples/views/inventory/SamplesInventoryModel.h"
#include "samples/views/inventory/SamplesInventoryView.h"
#include "samples/views/loans/SamplesLoansView.h"
#include "samples/views/loans/SamplesMovementReview.h"
#include "samples/views/requests/SamplesRequestsView.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QTest>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <chrono>

namespace orvo::test {

namespace {

// Null answers false, so the result of a failed lookup can be passed straight in. isVisible() is
// also false when an ancestor is hidden, but it stays true for a widget scrolled out of its
// viewport; clickRow() and openUnit() check the row's rectangle for that themselves.
bool shownOnScreen(const QWidget *widget)
{
    return widget && widget->isVisible() && widget->window() && widget->window()->isVisible();
}

} // namespace

SamplesWalkScreens::SamplesWalkScreens(WorkspaceSession &session, SamplesState &desk, StandIn &standIn,
                                       QNetworkAccessManager *network)
    : m_session(session)
    , m_desk(desk)
    , m_standIn(standIn)
    , m_network(network)
{
}

// Defaulted here rather than inline because deleting the stage needs the full type of
// ShellSheetStage, which this file includes.
SamplesWalkScreens::~SamplesWalkScreens() = default;

void SamplesWalkScreens::open()
{
    // A second call is a no-op, so the stage and the widgets on it live on.
    if (m_stage)
        return;
    // The shell is built on Samples: the landing module would be built,
    // read and laid out only to be left at once.
    m_session.appState().selectModule(TovelDestination::moduleOnly(TovelModule::samples));
    m_stage = std::make_unique<ShellSheetStage>(m_session, TovelModule::samples);
    m_stage->moduleView<SamplesFrame>();
    QCoreApplication::processEvents();
}

// Needs open() to have run: the stage is dereferenced without the null check that frame() makes.
TovelShellView &SamplesWalkScreens::shell() const { return m_stage->shell(); }

SamplesFrame *SamplesWalkScreens::frame() const
{
    // Searched for on each call instead of cached, because leaving the module and coming back may
    // put another frame in the workspace column. Null before open() and whenever the column holds
    // no Samples frame.
    if (!m_stage)
        return nullptr;
    QWidget *column = m_stage->shell().workspaceColumn();
    return column ? column->findChild<SamplesFrame *>() : nullptr;
}

SamplesInventoryView *SamplesWalkScreens::inventory() const
{
    SamplesFrame *shown = frame();
    return shown ? shown->inventory() : nullptr;
}

SamplesRequestsView *SamplesWalkScreens::requests() const
{
    SamplesFrame *shown = frame();
    return shown ? shown->findChild<SamplesRequestsView *>() : nullptr;
}

SamplesLoansView *SamplesWalkScreens::loans() const
{
    SamplesFrame *shown = frame();
    return shown ? shown->findChild<SamplesLoansView *>() : nullptr;
}

QDialog *SamplesWalkScreens::sheetDialog() const
{
    SamplesFrame *shown = frame();
    // A sheet host can exist with nothing on display, so isShown() decides. sheet() applies the
    // same test, and the two therefore agree on whether a sheet is up.
    if (!shown || !shown->sheet() || !shown->sheet()->isShown())
        return nullptr;
    return shown->sheet()->dialog();
}

QWidget *SamplesWalkScreens::sheet() const
{
    SamplesFrame *shown = frame();
    if (!shown || !shown->sheet() || !shown->sheet()->isShown())
        return nullptr;
    return shown->sheet()->content();
}

bool SamplesWalkScreens::idle() const
{
    if (m_desk.busy() || !m_standIn.suspendedRequests().isEmpty())
        return false;
    if (!m_network)
        return true;
    // Qt parents each reply to its manager, so the children are the replies. Finished ones stay
    // there until they are deleted, which is why isRunning() is asked instead of whether the list
    // is empty.
    const QList<QNetworkReply *> replies = m_network->findChildren<QNetworkReply *>();
    return std::none_of(replies.cbegin(), replies.cend(), [](const QNetworkReply *reply) { return reply->isRunning(); });
}

QCoro::Task<void> SamplesWalkScreens::settle()
{
    const auto running = [this] { return !idle(); };
    // A few quiet turns in a row: an answer's own follow-up (a reload after
    // a receipt, a queued press) starts within a turn or two.
    int quiet = 0;
    // Any activity starts the count again: idle, idle, busy, idle, idle, idle counts 1, 2, 0, 1,
    // 2, 3 and ends on the sixth pause. There is no time limit, so the loop lasts as long as
    // something stays busy. The sleep hands control to the event loop, without which no answer
    // could arrive.
    while (quiet < 3) {
        QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(1));
        co_await std::move(pause);
        quiet = running() ? 0 : quiet + 1;
    }
}

QCoro::Task<bool> SamplesWalkScreens::until(std::function<bool()> condition)
{
    // A held answer can keep the settle going for steps: a wait that outlives
    // its step answers no, so the move that waited presses and types nothing
    // over what the operator did since.
    const int from = m_step ? m_step() : 0;
    // Each round tests the condition before settling, after it, and once more after the queued
    // events, so a condition that already holds returns without any wait.
    for (int round = 0; round < 50; ++round) {
        if (condition())
            co_return true;
        QCoro::Task<void> settling = settle();
        co_await std::move(settling);
        // Tested before the condition: one that came true only after the walk moved on to another
        // step still answers no. Without a step function this check is skipped.
        if (m_step && m_step() != from)
            co_return false;
        if (condition())
            co_return true;
        // Settled without it: one more turn for what a queued call shows.
        QCoreApplication::processEvents();
        if (condition())
            co_return true;
        // The first settled round that misses gets one more, since processEvents() may have
        // started new work; a second miss ends the wait.
        if (round > 0)
            break;
    }
    co_return condition();
}

bool SamplesWalkScreens::press(QAbstractButton *button)
{
    // Refuses a null or hidden button, so callers can hand over the result of button() or a
    // sidebar search unchecked and read false as "not there to press".
    if (!button || !shownOnScreen(button))
        return false;
    return walkPress(button);
}

QAbstractButton *SamplesWalkScreens::button(const QString &name, const QWidget *under) const
{
    const QWidget *root = under ? under : static_cast<const QWidget *>(frame());
    if (!root)
        return nullptr;
    // Several widgets may share an object name, for instance on a page that is hidden; the first
    // visible one is taken.
    for (QAbstractButton *found : root->findChildren<QAbstractButton *>(name)) {
        if (shownOnScreen(found))
            return found;
    }
    // A sheet's buttons live in its dialog, outside the frame (the loans'
    // movement review is a sheet of its own).
    if (!under) {
        for (QWidget *content : {sheet(), loans() ? static_cast<QWidget *>(loans()->review()) : nullptr}) {
            if (!content)
                continue;
            for (QAbstractButton *found : content->findChildren<QAbstractButton *>(name)) {
                if (shownOnScreen(found))
                    return found;
            }
        }
    }
    return nullptr;
}

bool SamplesWalkScreens::type(QLineEdit *field, const QString &text)
{
    // False means that nothing was typed: a hidden, disabled or read-only field is left as it was,
    // as an operator would find it.
    if (!field || !shownOnScreen(field) || !field->isEnabled() || field->isReadOnly())
        return false;
    walkTypeInto(field, text);
    return true;
}

bool SamplesWalkScreens::type(QPlainTextEdit *field, const QString &text)
{
    if (!field || !shownOnScreen(field) || !field->isEnabled() || field->isReadOnly())
        return false;
    // The old text is selected and deleted by key, so the new text replaces it and an empty text
    // leaves the field cleared.
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character beyond the basic plane takes two QChars and has to go in as one key event,
        // or the field would receive half a character. For such a pair length is 2, key holds both
        // halves, and i moves on by 1 here and by 1 more in the loop header.
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString key = text.mid(i, length);
        i += length - 1;
        if (c == u'\n')
            QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        else if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            QTest::keyClick(field, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, key, Qt::NoModifier);
    }
    return true;
}

bool SamplesWalkScreens::choose(QComboBox *box, const QVariant &data)
{
    if (!box || !shownOnScreen(box) || !box->isEnabled())
        return false;
    const int index = box->findData(data);
    // findData() gives -1 for data that the box does not offer, and the choice is then refused
    // with the box unchanged.
    if (index < 0 || !walkChoose(box, index))
        return false;
    // QComboBox does not emit activated when its index is changed from code, so slots connected to
    // that signal need it sent here.
    emit box->activated(index);
    return true;
}

bool SamplesWalkScreens::clickRow(PaintedTable *table, const QString &id)
{
    if (!table || !shownOnScreen(table))
        return false;
    const std::optional<int> row = table->rowOf(id);
    if (!row)
        return false;
    QListView *list = table->listView();
    const QModelIndex index = list->model()->index(*row, 0);
    list->scrollTo(index);
    // The scroll and any pending layout have to take effect before visualRect() is read, or the
    // click would aim at the row's old position.
    QCoreApplication::processEvents();
    const QRect rect = list->visualRect(index);
    if (!rect.isValid() || !list->viewport()->rect().intersects(rect))
        return false;
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    return walkClick(list->viewport(), rect.center());
}

// True means that Escape was delivered, not that the sheet closed; a caller that needs to know
// compares sheet() before and after, as pressSend() does.
bool SamplesWalkScreens::escapeSheet()
{
    QDialog *dialog = sheetDialog();
    if (!dialog)
        return false;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &release);
    QCoreApplication::processEvents();
    // A locked sheet stays and says why ("Not closed yet"): the operator
    // reads it and answers OK. Left up, it would stand over the sheet and
    // take every later press, its own retry too.
    SheetHost *host = frame() ? frame()->sheet() : nullptr;
    OrvoWindowConfirmation *refused = host ? host->closeRefusedNotice() : nullptr;
    if (refused && refused->sheet() && refused->sheet()->card()) {
        walkPress(refused->sheet()->card()->confirmButton());
        QCoreApplication::processEvents();
    }
    return true;
}

bool SamplesWalkScreens::closeSheetWindow()
{
    QDialog *dialog = sheetDialog();
    if (!dialog)
        return false;
    // The dialog may ignore the close event, so here too true means only that the close was asked
    // for.
    dialog->close();
    QCoreApplication::processEvents();
    return true;
}

QList<QAbstractButton *> SamplesWalkScreens::sidebarRows() const
{
    QList<QAbstractButton *> rows;
    if (!m_stage)
        return rows;
    for (QAbstractButton *row : m_stage->shell().findChildren<QAbstractButton *>()) {
        if (row->objectName().startsWith(QLatin1String("row:")) && shownOnScreen(row))
            rows.append(row);
    }
    return rows;
}

QCoro::Task<bool> SamplesWalkScreens::goTo(SamplesArea area)
{
    // The area alone is not enough: the frame must also have its view up, or the callers would
    // look for widgets that are not there.
    if (m_desk.area() == area && frame() && frame()->areaView())
        co_return true;
    const QString name = QStringLiteral("row:samples/") + rawValue(area);
    QAbstractButton *row = nullptr;
    for (QAbstractButton *candidate : sidebarRows()) {
        if (candidate->objectName() == name)
            row = candidate;
    }
    if (!press(row))
        co_return false;
    QCoro::Task<bool> waiting = until([this, area] { return m_desk.area() == area; });
    const bool there = co_await std::move(waiting);
    co_return there;
}

QCoro::Task<void> SamplesWalkScreens::leaveAndComeBack()
{
    // The sidebar is read again for each name, since the rows may have changed by the time the
    // walk returns from settings.
    const auto rowNamed = [this](const QString &name) -> QAbstractButton * {
        for (QAbstractButton *candidate : sidebarRows()) {
            if (candidate->objectName() == name)
                return candidate;
        }
        return nullptr;
    };
    if (!press(rowNamed(QStringLiteral("row:settings"))))
        co_return;
    QCoreApplication::processEvents();
    QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(10));
    co_await std::move(pause);
    press(rowNamed(QStringLiteral("row:samples")));
    // Asks frame() anew on every check, as the frame from before the detour may no longer be the
    // one on display.
    QCoro::Task<bool> waiting = until([this] { return frame() != nullptr && shownOnScreen(frame()); });
    const bool back = co_await std::move(waiting);
    (void)back;
}

void SamplesWalkScreens::resize(QSize size)
{
    if (!m_stage)
        return;
    m_stage->shell().resize(size);
    // Flushes the layout requests that the new size has queued, so that rectangles read afterwards
    // belong to that size.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

QCoro::Task<bool> SamplesWalkScreens::openUnit(QUuid unitId, bool asTable)
{
    // An item sheet already up is left alone: the answer is whether it shows this unit. To reach
    // another unit the caller closes the sheet first, as showUnit() does through leaveSheet().
    if (auto *item = sheetAs<SamplesItemSheet>()) {
        (void)item;
        const std::optional<SamplesUnitDetail> &shown = m_desk.detail().value();
        co_return shown && shown->unitId == unitId;
    }
    QCoro::Task<bool> going = goTo(SamplesArea::inventory);
    if (!co_await std::move(going))
        co_return false;
    SamplesInventoryView *view = inventory();
    if (!view)
        co_return false;
    // The view the operator reads it in, through the mode switch.
    if (auto *mode = view->findChild<OrvoSegmentedControl *>(QStringLiteral("inventoryMode"))) {
        for (QAbstractButton *segment : mode->findChildren<QAbstractButton *>()) {
            // Pressed only when it is not the current mode; the segment is matched by its caption,
            // so a changed caption would leave the mode as it was.
            if (segment->text() == (asTable ? QStringLiteral("Table") : QStringLiteral("Grid")) && !segment->isChecked())
                press(segment);
        }
    }
    QCoreApplication::processEvents();
    const QString id = uuidText(unitId);
    bool clicked = false;
    // The table finds the row by its own rowOf(), the grid by the inventory model's; each is then
    // clicked in its own viewport.
    if (asTable) {
        clicked = clickRow(view->table(), id);
    } else if (const std::optional<int> row = view->model()->rowOfId(id); row && shownOnScreen(view->grid())) {
        QListView *grid = view->grid();
        const QModelIndex index = view->model()->index(*row, 0);
        grid->scrollTo(index);
        QCoreApplication::processEvents();
        const QRect rect = grid->visualRect(index);
        if (rect.isValid() && grid->viewport()->rect().intersects(rect))
            clicked = walkClick(grid->viewport(), rect.center());
    }
    if (!clicked)
        co_return false;
    // The sheet being up does not suffice, since the desk's detail may still be that of the unit
    // read before. The sheet, the unit's id and an idle desk must all agree.
    QCoro::Task<bool> waiting = until([this, unitId] {
        const std::optional<SamplesUnitDetail> &detail = m_desk.detail().value();
        return sheetAs<SamplesItemSheet>() && detail && detail->unitId == unitId && !m_desk.busy();
    });
    const bool shown = co_await std::move(waiting);
    co_return shown;
}

QCoro::Task<bool> SamplesWalkScreens::openCollectionSheet(QUuid collectionId, bool brand)
{
    // A sheet already open is kept, and the answer tells only whether it is a collection sheet,
    // not which collection it shows.
    if (sheet())
        co_return sheetAs<SamplesCollectionSheet>() != nullptr;
    QCoro::Task<bool> going = goTo(SamplesArea::inventory);
    if (!co_await std::move(going))
        co_return false;
    SamplesInventoryView *view = inventory();
    if (!view)
        co_return false;
    const std::optional<int> row = view->collectionList()->rowOf(uuidText(collectionId));
    if (!row)
        co_return false;
    // The menu owns its actions, so it has to stay alive until the chosen one has been picked.
    std::unique_ptr<QMenu> menu = view->collectionMenu(*row);
    if (!menu)
        co_return false;
    const QString caption = brand ? QStringLiteral("Rename brand…") : QStringLiteral("Collection settings…");
    QAction *chosen = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == caption)
            chosen = action;
    }
    // The menu opens on the collection's row.
    if (!walkPick(chosen, *view->collectionList()))
        co_return false;
    QCoro::Task<bool> waiting = until([this, collectionId] {
        const std::optional<SamplesUnitDetail> &detail = m_desk.detail().value();
        return sheetAs<SamplesCollectionSheet>() && detail && detail->collectionId == collectionId && !m_desk.busy();
    });
    const bool shown = co_await std::move(waiting);
    co_return shown;
}

bool SamplesWalkScreens::typeSearch(const QString &text)
{
    SamplesInventoryView *view = inventory();
    auto *search = view ? view->findChild<DeskSearchToolbar *>(QStringLiteral("inventorySearch")) : nullptr;
    return search && type(search->field(), text);
}

QString SamplesWalkScreens::inventorySearchTyped() const
{
    SamplesInventoryView *view = inventory();
    auto *search = view ? view->findChild<DeskSearchToolbar *>(QStringLiteral("inventorySearch")) : nullptr;
    // Trimmed, so " ring " reads as "ring"; a field holding only spaces and a missing search bar
    // both give an empty string.
    return search ? search->field()->text().trimmed() : QString();
}

namespace {

// Covers requests and loans only. Any other area gives null, which typeListSearch() turns into
// false and listSearch() into an empty string; the inventory's search goes through typeSearch().
DeskSearchToolbar *listSearchBar(const SamplesWalkScreens &screens, SamplesArea area)
{
    QWidget *view = area == SamplesArea::requests ? static_cast<QWidget *>(screens.requests())
                  : area == SamplesArea::loans    ? static_cast<QWidget *>(screens.loans())
                                                  : nullptr;
    return view ? view->findChild<DeskSearchToolbar *>() : nullptr;
}

} // namespace

bool SamplesWalkScreens::typeListSearch(SamplesArea area, const QString &text)
{
    DeskSearchToolbar *search = listSearchBar(*this, area);
    return search && type(search->field(), text);
}

QString SamplesWalkScreens::listSearch(SamplesArea area) const
{
    DeskSearchToolbar *search = listSearchBar(*this, area);
    return search ? search->field()->text().trimmed() : QString();
}

QCoro::Task<bool> SamplesWalkScreens::openRequest(QUuid requestId)
{
    QCoro::Task<bool> going = goTo(SamplesArea::requests);
    if (!co_await std::move(going))
        co_return false;
    SamplesRequestsView *view = requests();
    if (!view)
        co_return false;
    // A request that is already selected is not clicked again; the wait below still checks that
    // its progress has been read.
    if (m_desk.selectedRequest() != requestId && !clickRow(view->requestList(), uuidText(requestId)))
        co_return false;
    // The selection can change before the progress arrives, so the progress has to name the same
    // request and the desk has to be idle.
    QCoro::Task<bool> waiting = until([this, requestId] {
        const std::optional<SamplesRequestProgress> &progress = m_desk.progress().value();
        return m_desk.selectedRequest() == requestId && progress && progress->requestId == requestId && !m_desk.busy();
    });
    const bool shown = co_await std::move(waiting);
    co_return shown;
}

// Neither goes to the loans area nor waits: the list has to be on screen already, and the caller
// settles afterwards.
bool SamplesWalkScreens::clickLoan(QUuid loanId)
{
    SamplesLoansView *view = loans();
    return view && clickRow(view->loanList(), uuidText(loanId));
}

} // namespace orvo::test
