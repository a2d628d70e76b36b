/*
 * Turns history entries into two lists of plates: the ordinary rows and, behind a toggle, the
 * system record changes. setEntries splits the entries, gives each list a function that describes
 * a plate from the page's current state, and ends in syncForm, which places the one note form in
 * the list holding the edited note. Clicks go to the page, and the plates follow when setEntries
 * is called again. RelationshipHistoryRebuild can time that call, folding a burst of page changes
 * into one run.
 */
#include "relationships/views/page/RelationshipHistoryList.h"

#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "relationships/page/RelationshipPageRules.h"
#include "relationships/page/RelationshipPageState.h"
#include "relationships/page/TovelRelationshipPage.h"
#include "relationships/views/page/RelationshipHistoryNoteForm.h"
#include "relationships/views/page/RelationshipHistoryPlates.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace orvo {

namespace kc = kit_colors;

namespace {

DynamicColor historyListTone(RelationshipHistoryTone tone)
{
    switch (tone) {
    case RelationshipHistoryTone::amber:
        return kc::amber();
    case RelationshipHistoryTone::green:
        return kc::green();
    case RelationshipHistoryTone::muted:
        break;
    }
    return kc::textSecondary();
}

// What a plate shows of an entry, as the page stands now. A system record
// change is never a completed step.
RelationshipHistoryPlate historyListPlate(const RelationshipPageState &page, const TovelRelationshipEvent &entry,
                                          const std::optional<QString> &completed, bool systemChange,
                                          const std::optional<QList<RelationshipPageStory>> &stories)
{
    RelationshipHistoryPlate plate;
    plate.tag = systemChange ? systemChangeTagText(entry) : historyRowTagText(entry, completed.has_value());
    plate.tone = historyListTone(historyTagTone(entry.eventType));
    plate.completed = !systemChange && completed;
    plate.title = historyEntryTitle(entry, systemChange ? std::nullopt : completed, stories);
    // While this entry is being edited its title and detail are held back, leaving their place to
    // the note form.
    const bool editing = page.editingNote() && page.editingNote()->id == entry.id;
    plate.titleShown = !editing;
    plate.date = historyEntryDateText(entry.createdAt);
    // A detail that merely repeats the title is dropped: if both read "Call returned", the plate
    // shows that text once.
    if (!editing && !entry.detail.isEmpty() && entry.detail != entry.title)
        plate.detail = entry.detail;
    plate.actorName = entry.actorName;
    plate.buttons = page.noteButtonsShown(entry);
    plate.editEnabled = plate.buttons && page.noteEditEnabled();
    plate.deleteEnabled = plate.buttons && page.noteDeleteEnabled();
    return plate;
}

} // namespace

// Runs the rebuild once per burst: of three changes in one turn the first sets m_pending and
// queues the call, the other two find it set and return. The queued call is bound to this object,
// so it is dropped if the owner is destroyed first.
RelationshipHistoryRebuild::RelationshipHistoryRebuild(RelationshipPageState &page, QObject *owner,
                                                       std::function<void()> rebuild)
    : QObject(owner)
    , m_rebuild(std::move(rebuild))
{
    connect(&page, &RelationshipPageState::changed, this, [this] {
        if (std::exchange(m_pending, true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the rebuild, so a change raised during it queues another run
                // instead of being lost.
                m_pending = false;
                m_rebuild();
            },
            Qt::QueuedConnection);
    });
}

RelationshipHistoryList::RelationshipHistoryList(RelationshipPageState &page, QWidget *parent)
    : QWidget(parent)
    , m_page(&page)
{
    setObjectName(QStringLiteral("relationshipHistoryList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(RelationshipHistoryPlates::kPlateSpacing);
    m_rows = new RelationshipHistoryPlates(this);
    m_rows->setAccessibleName(QStringLiteral("History"));
    column->addWidget(m_rows);
    m_toggle = new QPushButton(this);
    m_toggle->setObjectName(QStringLiteral("relationshipSystemChanges"));
    m_toggle->setFlat(true);
    m_toggle->setFont(monoFont(10));
    setThemedInk(m_toggle, kc::textSecondary());
    column->addWidget(m_toggle, 0, Qt::AlignLeft);
    m_system = new RelationshipHistoryPlates(this);
    m_system->setObjectName(QStringLiteral("relationshipSystemPlates"));
    m_system->setAccessibleName(QStringLiteral("System record changes"));
    column->addWidget(m_system);
    connect(m_toggle, &QPushButton::clicked, this, [this] {
        if (m_page)
            m_page->setShowAdministrative(!m_page->showAdministrative());
    });

    const auto wire = [this](RelationshipHistoryPlates *plates) {
        connect(plates, &RelationshipHistoryPlates::titleActivated, this, [this](const QUuid &id) {
            if (m_page)
                m_page->navigate(TovelRelationshipPage::event(id), false);
        });
        // The signal carries just an id, so the entry is looked up again and the page asked anew
        // whether editing is allowed: a plate may still show an older state while a rebuild is
        // queued.
        connect(plates, &RelationshipHistoryPlates::editRequested, this, [this, plates](const QUuid &id) {
            for (int n = 0; m_page && n < plates->count(); ++n)
                if (plates->entry(n).id == id && m_page->noteButtonsShown(plates->entry(n)) && m_page->noteEditEnabled())
                    return m_page->beginNoteEdit(plates->entry(n));
        });
        connect(plates, &RelationshipHistoryPlates::deleteRequested, this, [this, plates](const QUuid &id) {
            for (int n = 0; m_page && n < plates->count(); ++n)
                if (plates->entry(n).id == id && m_page->noteButtonsShown(plates->entry(n)) && m_page->noteDeleteEnabled())
                    return m_page->requestNoteDeletion(plates->entry(n));
        });
    };
    wire(m_rows);
    wire(m_system);
}

// syncForm stores nothing but note forms in m_form, so the cast holds; with no form open the
// result is null.
RelationshipHistoryNoteForm *RelationshipHistoryList::noteForm() const
{
    return static_cast<RelationshipHistoryNoteForm *>(m_form.data());
}

// Counts folded system changes too, so a list holding only those is not empty even while they are
// hidden.
bool RelationshipHistoryList::isEmpty() const
{
    return m_rows->count() == 0 && m_system->count() == 0;
}

void RelationshipHistoryList::setEntries(const QList<TovelRelationshipEvent> &entries,
                                         const QHash<QUuid, QString> &alwaysListed)
{
    if (!m_page)
        return;
    RelationshipHistorySplit split = splitHistoryList(entries, alwaysListed);
    // The desk's Stories are read once per rebuild, not once per plate.
    const std::optional<QList<RelationshipPageStory>> stories = m_page->deskStories();
    QPointer<RelationshipPageState> page = m_page;
    // The function keeps its own copies and a guarded page, so it can run after this call has
    // returned; once the page is gone it yields an empty plate.
    m_rows->setEntries(std::move(split.rows), [page, alwaysListed, stories](const TovelRelationshipEvent &entry) {
        const auto done = alwaysListed.constFind(entry.id);
        return page ? historyListPlate(*page, entry, done == alwaysListed.constEnd() ? std::nullopt : std::optional(*done),
                                       false, stories)
                    : RelationshipHistoryPlate{};
    });
    // Counted now because the next statement moves the changes away.
    const qsizetype folded = split.systemChanges.size();
    m_system->setEntries(std::move(split.systemChanges), [page, stories](const TovelRelationshipEvent &entry) {
        return page ? historyListPlate(*page, entry, std::nullopt, true, stories) : RelationshipHistoryPlate{};
    });
    m_rows->setVisible(m_rows->count() > 0);
    const bool open = m_page->showAdministrative();
    // With 3 folded changes and the toggle closed, the button shows and the plates do not; with 0
    // both are hidden, even if the toggle is open.
    m_toggle->setVisible(folded > 0);
    m_toggle->setText((open ? QStringLiteral("\u25BE ") : QStringLiteral("\u25B8 ")) + systemChangesLabel(folded));
    m_toggle->setAccessibleName(systemChangesLabel(folded));
    m_toggle->setAccessibleDescription(open ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));
    m_system->setVisible(folded > 0 && open);
    syncForm();
}

// Gives the form to whichever list holds the edited note, searching the rows first. Needs a live
// page, which setEntries has checked, and must run after both lists have their new entries.
void RelationshipHistoryList::syncForm()
{
    const std::optional<TovelRelationshipEvent> &note = m_page->editingNote();
    RelationshipHistoryPlates *owner = nullptr;
    for (RelationshipHistoryPlates *plates : {m_rows, m_system})
        for (int n = 0; note && !owner && n < plates->count(); ++n)
            if (plates->entry(n).id == note->id)
                owner = plates;
    if (!owner) {
        m_rows->setEditor(std::nullopt, nullptr);
        m_system->setEditor(std::nullopt, nullptr);
        if (m_form)
            m_form->deleteLater();
        // deleteLater keeps the form alive until the event loop runs, so the pointer is cleared by
        // hand; otherwise the next pass could reuse a form about to go.
        m_form = nullptr;
        m_formId.reset();
        return;
    }
    bool opened = false;
    // A form already open for this note is kept across rebuilds; a different note gets a new one.
    if (!m_form || m_formId != note->id) {
        if (m_form)
            m_form->deleteLater();
        m_form = new RelationshipHistoryNoteForm(*m_page, owner);
        m_formId = note->id;
        opened = true;
    }
    (owner == m_rows ? m_system : m_rows)->setEditor(std::nullopt, nullptr);
    // Runs for a kept form too, since its note may have moved here from the other list, which has
    // just let go of it.
    owner->setEditor(note->id, m_form);
    noteForm()->sync();
    // Only a newly opened form takes the focus, so later rebuilds do not pull the cursor back; one
    // inside folded system changes is not visible and takes none.
    if (opened && m_form->isVisible())
        noteForm()->bodyField()->setFocus(Qt::OtherFocusReason);
}

} // namespace orvo
