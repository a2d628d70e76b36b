#pragma once

// The Outcomes screen in the seeded walk: the module view in a window of its
// own over the walked store, the walked event selected, its record with the
// add-evidence sheet and the capture job cards. The walk finds the controls
// by what they do, types into the real fields key by key, presses the real
// buttons and reads what the screen says; the screen remembers what the
// operator left on it (the selection, the open sheet and its typing, the
// scroll) so that a step which is not the operator's can be held to leave it.

#include "support/Await.h"
#include "support/ReadOnlyTable.h"
#include "support/SeededWalkScreen.h"
#include "support/SeededWalkTyping.h"
#include "design/sheet/SheetHost.h"
#include "outcomes/OutcomesModule.h"
#include "outcomes/OutcomesState.h"
#include "outcomes/views/OutcomeRecordView.h"
#include "outcomes/views/OutcomesAddEvidenceSheet.h"
#include "outcomes/views/OutcomesEvidenceList.h"
#include "outcomes/views/OutcomesEventList.h"
#include "outcomes/views/OutcomesGuestLink.h"
#include "outcomes/views/OutcomesModuleView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <optional>

namespace orvo::test {


// Lets what a change posted run in its order (new rows shown, then the
// layouts), so what is read is what shows.
inline void walkLayOut()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The titles the evidence rows show (none while the list is hidden), and
// the rows a click can reach (some part of them in sight).
inline QStringList shownEvidenceTitles(const OutcomeRecordView &record)
{
    QStringList shown;
    const OutcomesEvidenceList *list = record.evidenceList();
    if (!list->isVisible())
        return shown;
    for (const EvidenceItem &item : list->evidenceModel()->items())
        if (item.title && !item.title->isEmpty())
            shown.append(*item.title);
    return shown;
}

inline QList<int> evidenceRowsInSight(const OutcomeRecordView &record)
{
    QList<int> rows;
    const OutcomesEvidenceList *list = record.evidenceList();
    if (!list->isVisible())
        return rows;
    const QRegion sight = list->viewport()->visibleRegion();
    for (int row = 0; row < list->model()->rowCount(); ++row)
        if (sight.intersects(list->visualRect(list->model()->index(row, 0))))
            rows.append(row);
    return rows;
}

class OutcomesWalkScreen
{
public:
    // What the operator left on the screen, which no other step may undo.
    struct Left
    {
        std::optional<QUuid> selected;
        // The add sheet open with what was typed into it.
        bool sheetOpen = false;
        QString title;
        QString note;
        // The record's scroll as the operator chose it: a page shorter for a
        // while holds it as far as it reaches, and gives it back as it grows.
        int scroll = 0;
    };

    OutcomesWalkScreen(OutcomesState &store, QUuid eventId)
        : m_store(store)
        , m_eventId(eventId)
    {
    }
    ~OutcomesWalkScreen() { close(); }

    bool isOpen() const { return m_window != nullptr; }

    // The window shown, its events read, the walked event selected and its
    // record built.
    void open()
    {
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        const ModuleEntry entry = outcomesModule(m_store, TenantContext{});
        m_module = static_cast<OutcomesModuleView *>(entry.makeView(m_window.get()));
        layout->addWidget(m_module);
        m_window->resize(1280, 800);
        m_window->show();
        waitUntil([this] { return !m_store.isLoadingEvents() && rowOf(m_eventId) >= 0; }, kStandInFinishes);
        select();
        m_left = {};
        m_left.selected = m_eventId;
    }

    // Left for another screen: the window goes, with what it held.
    void close()
    {
        m_window.reset();
        m_module = nullptr;
        m_left = {};
    }

    // A tap on the walked event's row; the record follows once its summary is read.
    void select()
    {
        const int row = rowOf(m_eventId);
        if (!m_module || row < 0)
            return;
        // A click on the row, as the operator picks it: none where the list
        // cannot take it.
        if (!walkClickRow(*m_module->eventList(), row))
            return;
        waitUntil([this] { return record() != nullptr; }, kStandInFinishes);
        m_left.selected = m_eventId;
    }

    int rowOf(const QUuid &id) const
    {
        if (!m_module)
            return -1;
        OutcomesEventListModel *model = m_module->eventModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->eventAt(row).id == id)
                return row;
        }
        return -1;
    }

    OutcomesModuleView *module() const { return m_module; }
    QWidget *window() const { return m_window.get(); }

    // The record on screen for the walked event (none while another's or none shows).
    OutcomeRecordView *record() const
    {
        if (!m_module || !m_module->record() || m_module->record()->summary().event.id != m_eventId)
            return nullptr;
        return m_module->record();
    }

    // The add sheet the operator opened: on screen, or held back behind a
    // closed gate with its typing (it comes back as the gate opens).
    OutcomesAddEvidenceSheet *addSheet() const
    {
        OutcomeRecordView *shown = record();
        if (!shown || !shown->sheetHost() || !shown->sheetHost()->isRequested())
            return nullptr;
        return qobject_cast<OutcomesAddEvidenceSheet *>(shown->sheetHost()->content());
    }
    // The add sheet on screen now, to press.
    OutcomesAddEvidenceSheet *shownAddSheet() const
    {
        OutcomeRecordView *shown = record();
        return shown && shown->sheetHost() && shown->sheetHost()->isShown() ? addSheet() : nullptr;
    }

    Left &left() { return m_left; }
    const Left &left() const { return m_left; }

    // The sheet's typing as the operator left it.
    void noteTyping()
    {
        OutcomesAddEvidenceSheet *sheet = addSheet();
        m_left.sheetOpen = sheet != nullptr;
        m_left.title = sheet ? sheet->titleField()->text() : QString();
        m_left.note = sheet ? sheet->noteField()->toPlainText() : QString();
    }

    // After a press of the operator's: a scroll the press moved itself (the
    // focus brought into view) is the operator's; one where a shorter page
    // holds the chosen one is not.
    void noteScroll()
    {
        walkLayOut();
        if (OutcomeRecordView *shown = record()) {
            const QScrollBar *bar = shown->verticalScrollBar();
            if (bar->value() != std::min(m_left.scroll, bar->maximum()))
                m_left.scroll = bar->value();
        }
    }
    // The operator scrolled the record to `value`.
    void scrolledTo(int value) { m_left.scroll = value; }

    // The write controls shown now: the record's buttons whose caption
    // starts a change or that the record names as its writes, and the
    // sheet's save.
    QList<QPointer<QAbstractButton>> writeControls() const
    {
        QList<QPointer<QAbstractButton>> out;
        if (!m_window)
            return out;
        static const QSet<QString> named{QStringLiteral("runCapture"), QStringLiteral("captureJobStatus"),
                                         QStringLiteral("seedTest"), QStringLiteral("addEvidenceSave")};
        for (QAbstractButton *button : m_window->findChildren<QAbstractButton *>()) {
            if (!button->isVisible())
                continue;
            // The type chips and the picked guest's clear button choose what
            // the sheet adds; they write nothing.
            if (button->objectName().startsWith(QLatin1String("evidenceType-"))
                || button->objectName() == QLatin1String("evidenceRemoveGuest"))
                continue;
            if (named.contains(button->objectName()) || captionStartsAChange(writeControlCaption(*button)))
                out.append(button);
        }
        return out;
    }

    // What the operator types into the add sheet: the type's chip, then the
    // fields it shows, then the file the open panel gives.
    struct AddTyping
    {
        QString type;
        QString title;
        QString note;
        QString url;
        QString filePath;
        // A guest searched for by this text and the choice of this caption
        // pressed (none when empty).
        QString guestSearch;
        QString guestChoice;
    };

    // [ ADD EVIDENCE ] pressed (when it is on) and the sheet filled in; the
    // sheet, or none when it did not open.
    OutcomesAddEvidenceSheet *fillAddSheet(const AddTyping &typing)
    {
        OutcomeRecordView *shown = record();
        if (!shown)
            return nullptr;
        if (!addSheet() && !walkPress(shown->addEvidenceButton()))
            return nullptr;
        OutcomesAddEvidenceSheet *sheet = shownAddSheet();
        if (!sheet)
            return nullptr;
        if (auto *chip = sheet->findChild<QAbstractButton *>(QStringLiteral("evidenceType-") + typing.type))
            walkPress(chip);
        walkTypeInto(sheet->titleField(), typing.title);
        walkTypeInto(sheet->noteField(), typing.note);
        if (sheet->urlField()->isVisible())
            walkTypeInto(sheet->urlField(), typing.url);
        if (!typing.filePath.isEmpty())
            sheet->takeFile(typing.filePath);
        if (!typing.guestChoice.isEmpty() && sheet->guestLink()->search()->isVisible()) {
            walkTypeInto(sheet->guestLink()->search(), typing.guestSearch);
            walkLayOut();
            for (QAbstractButton *choice : sheet->guestLink()->choices()) {
                if (choice->text() == typing.guestChoice) {
                    walkPress(choice);
                    break;
                }
            }
            walkLayOut();
        }
        noteTyping();
        return sheet;
    }

    // Where a control sits, for a trace: its name and caption.
    static QString describe(const QAbstractButton &button)
    {
        return button.objectName() + QStringLiteral(" \"") + writeControlCaption(button) + u'"';
    }

private:
    OutcomesState &m_store;
    QUuid m_eventId;
    std::unique_ptr<QWidget> m_window;
    OutcomesModuleView *m_module = nullptr;
    Left m_left;
};

} // namespace orvo::test
