/*
 * Shows the draft's team as a column of cards and keeps the two in step. Adding, removing or
 * dropping a member changes the draft first, then changedTeam() announces it and sees that sync()
 * runs; sync() rebuilds what is shown from the draft. Changes made elsewhere reach sync() through
 * the signals of the state and the lookups. m_syncing keeps sync() from running inside itself, and
 * m_items holds the widgets by row id so that they survive a reorder.
 */
#include "publishing/callsheets/views/composer/team/CallSheetTeamEditor.h"

#include "design/controls/DeskButtonChrome.h"
#include "editorial/EditorialService.h"
#include "platform/json/UuidText.h"
#include "publishing/callsheets/CallSheetAgentLookups.h"
#include "publishing/callsheets/views/composer/team/CallSheetAgentChoice.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamCard.h"

#include <QGuiApplication>
#include <QHash>
#include <QMenu>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace {

// "ADD TEAM MEMBER": a raised chip in the secondary ink that opens the add menu.
class AddMemberChip final : public DeskButtonChrome
{
public:
    explicit AddMemberChip(QWidget *parent)
        : DeskButtonChrome(QStringLiteral("ADD TEAM MEMBER"), chipLook(), parent)
    {
        setLabelPadding(QSizeF(16, 10));
    }

private:
    // Static because its result goes to the base constructor, before this object exists.
    static Look chipLook()
    {
        using palette::Name;
        const DynamicColor raised = palette::entry(Name::surfaceInset);
        const DynamicColor border = palette::entry(Name::border);
        return {raised, raised, border, palette::entry(Name::borderStrong), callsheetteam::secondary(), 11, 0.5, 0};
    }
};

} // namespace

CallSheetTeamEditor::CallSheetTeamEditor(CallSheetState &state, callsheetteam::Edited edited, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_edited(std::move(edited))
{
    // Settled before the first sync(), which passes m_edited on to the cards it makes.
    if (!m_edited)
        m_edited = [this] { emit m_state.draftEdited(); };
    m_lookups = new CallSheetAgentLookups(
        [this](QList<QUuid> ids, CancelToken token) {
            return PersonRepresentation::sheetAgentChoices(std::move(ids), client(), std::move(token));
        },
        this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);
    m_column = new QVBoxLayout;
    m_column->setSpacing(8);
    outer->addLayout(m_column);
    m_add = new AddMemberChip(this);
    m_addMenu = new QMenu(m_add);
    // popup() returns at once; the point (0, height) puts the menu just below the chip's left
    // edge.
    connect(m_add, &QAbstractButton::clicked, this,
            [this] { m_addMenu->popup(m_add->mapToGlobal(QPoint(0, m_add->height()))); });
    outer->addWidget(m_add, 0, Qt::AlignLeft);
    connect(m_lookups, &CallSheetAgentLookups::changed, this, &CallSheetTeamEditor::sync);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState now) {
        if (now == Qt::ApplicationActive)
            m_lookups->becameActive();
    });
    connect(&m_state, &CallSheetState::changed, this, &CallSheetTeamEditor::sync);
    // The cards show the team alone: a key in another field of the draft leaves them as they are.
    connect(&m_state, &CallSheetState::draftEdited, this, [this] {
        if (m_state.draft.team != m_shownTeam)
            sync();
    });
    sync();
}

// The lookups are a child object and so outlive this class's own members, which their callback
// uses through client(). They are stopped here, while those members still exist.
CallSheetTeamEditor::~CallSheetTeamEditor() { m_lookups->stop(); }

const std::shared_ptr<EditorialClient> &CallSheetTeamEditor::client()
{
    // Made when a contact first needs it: the workspace's own backend client.
    if (!m_client)
        m_client = std::make_shared<EditorialService>(m_state.service().connection().http);
    return m_client;
}

void CallSheetTeamEditor::changedTeam()
{
    // The announcement brings the sync; only a quiet one needs its own.
    const quint64 before = m_syncs;
    m_edited();
    // If m_syncs was 4 and the announcement led to a sync, it is now 5 and nothing is left to do.
    // If it is still 4, nobody synced and the cards would show the old team.
    if (m_syncs == before)
        sync();
}

void CallSheetTeamEditor::addMember(const QString &roleKey)
{
    callSheetTeamAdd(m_state.draft.team, roleKey);
    changedTeam();
}

void CallSheetTeamEditor::removeMember(const QUuid &rowId)
{
    callSheetTeamRemove(m_state.draft.team, rowId);
    m_contacts.remove(rowId);
    changedTeam();
}

bool CallSheetTeamEditor::dropMember(const std::optional<QString> &payload, const QUuid &targetId, bool before)
{
    const bool moved = callSheetTeamDrop(m_state.draft.team, payload, targetId, before);
    // The marker goes whether or not anything moved. After a refused drop there is no
    // announcement, so the sync() below is what takes it off the cards.
    m_insert.reset();
    if (moved)
        changedTeam();
    else
        sync();
    return moved;
}

void CallSheetTeamEditor::insertMarkerChanged(const std::optional<CallSheetTeamInsert> &marker, const QUuid &rowId)
{
    // Cards may report in either order when a drag passes from A to B. If B has set its marker and
    // A then reports none, the ids differ and B's marker stays; only the row that holds the marker
    // can clear it.
    if (marker)
        m_insert = marker;
    else if (m_insert && m_insert->id == rowId)
        m_insert.reset();
    else
        return;
    for (const Item &item : std::as_const(m_items))
        item.card->setInsert(m_insert);
}

QStringList CallSheetTeamEditor::menuEntries() const
{
    QStringList entries;
    QString section;
    for (QAction *action : m_addMenu->actions()) {
        // A section is a separator with text, and it prefixes the roles after it: "Camera" and
        // "Operator" give "Camera/Operator". The plain separator does not end a section, so
        // "Custom" is singled out by its text.
        if (action->isSeparator() && !action->text().isEmpty())
            section = action->text();
        else if (!action->isSeparator())
            entries.append(action->text() == QLatin1String("Custom") ? action->text() : section + u'/' + action->text());
    }
    return entries;
}

void CallSheetTeamEditor::rebuildMenu()
{
    // The menu depends on which keys the team holds, nothing else.
    const QList<CallSheetTeamRow> &team = m_state.draft.team;
    QStringList keys;
    for (const CallSheetTeamRow &row : team)
        keys.append(row.key);
    keys.sort();
    keys.removeDuplicates();
    const QString basis = keys.join(u',');
    // Sorted and without duplicates, the keys b, a, b give "a,b", so reordering members or adding
    // a second row with the same key keeps the menu. m_menuBasis starts unset and matches no
    // string, so the first call builds the menu even for an empty team.
    if (m_menuBasis == basis)
        return;
    m_menuBasis = basis;
    QMenu *menu = m_addMenu;
    menu->clear();
    for (CallSheetDepartment department : callSheetDepartments()) {
        QList<const CallSheetCatalogRole *> roles;
        for (const CallSheetCatalogRole &role : CallSheetCatalogRole::all()) {
            if (role.department == department && callSheetTeamOffersRole(team, role))
                roles.append(&role);
        }
        // Roles are gathered first so that a department with nothing to offer gets no heading.
        if (roles.isEmpty())
            continue;
        menu->addSection(callSheetDepartmentLabel(department));
        for (const CallSheetCatalogRole *role : std::as_const(roles)) {
            const QString key = role->key;
            menu->addAction(role->label, this, [this, key] { addMember(key); });
        }
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Custom"), this, [this] { addMember(QStringLiteral("custom")); });
}

void CallSheetTeamEditor::sync()
{
    // A signal raised by the work below may lead back here; that call ends before it is counted in
    // m_syncs.
    if (m_syncing)
        return;
    m_syncing = true;
    ++m_syncs;
    // A row's contact changed since the last look: the agent rows may forget it.
    bool forgot = false;
    // A copy to loop over, because callSheetTeamContactChanged may alter the draft's own list
    // during the loop.
    const QList<CallSheetTeamRow> seen = m_state.draft.team;
    for (const CallSheetTeamRow &row : seen) {
        const auto known = m_contacts.constFind(row.id);
        // A row not seen before has no earlier contact to forget.
        if (known == m_contacts.cend() || *known == row.contactId)
            continue;
        const QList<CallSheetTeamRow> before = m_state.draft.team;
        callSheetTeamContactChanged(m_state.draft.team, *known, row.contactId);
        forgot = forgot || before != m_state.draft.team;
    }
    QHash<QUuid, std::optional<QUuid>> contacts;
    QList<QUuid> order;
    for (const CallSheetTeamRow &row : std::as_const(m_state.draft.team)) {
        contacts.insert(row.id, row.contactId);
        order.append(row.id);
    }
    m_contacts = contacts;
    if (order != m_order) {
        for (auto it = m_items.begin(); it != m_items.end();) {
            if (contacts.contains(it.key())) {
                ++it;
                continue;
            }
            // A removal can start in the card's own onRemove callback, so deleting at once would
            // destroy the code that is still running. Hiding takes the widget off the screen now,
            // and deleteLater waits for the event loop. The choice may be null.
            for (QWidget *widget : std::initializer_list<QWidget *>{it->card, it->represents, it->choice}) {
                if (widget) {
                    widget->hide();
                    widget->deleteLater();
                }
            }
            it = m_items.erase(it);
        }
        QList<QWidget *> wanted;
        for (const QUuid &id : std::as_const(order)) {
            Item &item = m_items[id];
            if (!item.card) {
                item.card = new CallSheetTeamCard(m_state, id, m_edited, this);
                item.card->onRemove = [this, id] { removeMember(id); };
                item.card->onDrop = [this, id](std::optional<QString> payload, bool before) {
                    return dropMember(payload, id, before);
                };
                item.card->onInsertChange = [this, id](std::optional<CallSheetTeamInsert> marker) {
                    insertMarkerChanged(marker, id);
                };
                item.represents = themedLabel({}, interFont(11), callsheetteam::secondary(), this);
            }
            wanted.append(item.card);
            wanted.append(item.represents);
            if (item.choice)
                wanted.append(item.choice);
        }
        placeInOrder(wanted);
        m_order = order;
    }
    // Runs even when the order is unchanged, since a row's content may differ; the block above has
    // made an item for each row by now.
    for (const CallSheetTeamRow &row : std::as_const(m_state.draft.team))
        syncItem(row, m_items[row.id]);
    rebuildMenu();
    m_lookups->follow(m_state.draft.team);
    m_shownTeam = m_state.draft.team;
    m_syncing = false;
    // Announced only after m_syncing is cleared, or the sync it brings would be turned away. That
    // next pass finds m_contacts already up to date, so the cycle ends.
    if (forgot)
        changedTeam();
}

void CallSheetTeamEditor::placeInOrder(const QList<QWidget *> &wanted)
{
    // The longest run of widgets already in the wanted order stays where it
    // is: its layout items keep the heights they measured, so a drop moves
    // and measures again only the moved member's widgets.
    QHash<QWidget *, int> at;
    for (int i = 0; i < m_column->count(); ++i) {
        if (QWidget *widget = m_column->itemAt(i)->widget())
            at.insert(widget, i);
    }
    // Patience sorting over the current positions of the wanted widgets.
    QList<int> tails;      // tails[k]: index into `wanted` ending a run of length k + 1
    // Links each index to the one before it in its run. With A B C D in the column and B C D A
    // wanted, the positions read 1, 2, 3, 0. The first three make tails 0, 1, 2; A then replaces
    // the first, giving 3, 1, 2. Walking back from the last tail yields D, C, B, so only A is
    // moved.
    QList<int> previous(wanted.size(), -1);
    for (int i = 0; i < wanted.size(); ++i) {
        const auto found = at.constFind(wanted.at(i));
        // A widget not yet in the column cannot be kept; it is inserted at the end.
        if (found == at.cend())
            continue;
        const auto place = std::lower_bound(tails.begin(), tails.end(), *found,
                                            [&](int index, int position) { return at.value(wanted.at(index)) < position; });
        if (place != tails.begin())
            previous[i] = *(place - 1);
        if (place == tails.end())
            tails.append(i);
        else
            *place = i;
    }
    QSet<QWidget *> kept;
    for (int i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = previous.at(i))
        kept.insert(wanted.at(i));
    // Goes backwards because takeAt shifts the later indexes down. Deleting the layout item does
    // not delete its widget.
    for (int i = m_column->count() - 1; i >= 0; --i) {
        QWidget *widget = m_column->itemAt(i)->widget();
        if (!kept.contains(widget))
            delete m_column->takeAt(i);
    }
    // Goes forwards: when i is reached, the places before it already hold their final widgets, so
    // i is the right index.
    for (int i = 0; i < wanted.size(); ++i) {
        if (!kept.contains(wanted.at(i)))
            m_column->insertWidget(i, wanted.at(i));
    }
}

void CallSheetTeamEditor::syncItem(const CallSheetTeamRow &row, Item &item)
{
    item.card->setInsert(m_insert);
    item.card->sync();
    const std::optional<QString> represents = callSheetRepresentsLine(row);
    item.represents->setVisible(represents.has_value());
    item.represents->setText(represents.value_or(QString()));
    const std::optional<CallSheetTeamRow> subject = callSheetAgentSubject(m_state.draft.team, row);
    // The key names both the subject's row and its contact, so linking that row to someone else
    // also replaces the panel. A subject without a contact gives an empty key and no panel.
    const QString key = subject && subject->contactId ? uuidText(subject->id) + u':' + uuidText(*subject->contactId)
                                                      : QString();
    if (key != item.choiceKey) {
        // Another subject starts a fresh panel.
        if (item.choice) {
            item.choice->hide();
            item.choice->deleteLater();
            item.choice = nullptr;
        }
        item.choiceKey = key;
        if (!key.isEmpty()) {
            item.choice = new CallSheetAgentChoice(m_state, m_edited, [this] { m_lookups->reload(); }, client(), this);
            // placeInOrder has already run, or was skipped because the order had not changed, so
            // the new panel is put under its line by hand.
            const int at = m_column->indexOf(item.represents);
            m_column->insertWidget(at + 1, item.choice);
        }
    }
    // A choice exists only under a key that needed a contact, so contactId can be dereferenced
    // here.
    if (item.choice && subject) {
        CallSheetAgentChoice::Inputs inputs;
        inputs.subject = *subject;
        inputs.target = row.key.endsWith(QLatin1String("_agent")) ? std::optional<QUuid>(row.id) : std::nullopt;
        inputs.record = m_lookups->record(*subject->contactId);
        inputs.lookupFailed = m_lookups->failed().contains(*subject->contactId);
        item.choice->setInputs(std::move(inputs));
    }
}

QList<CallSheetTeamCard *> CallSheetTeamEditor::cards() const
{
    QList<CallSheetTeamCard *> list;
    for (const QUuid &id : m_order)
        list.append(m_items.value(id).card);
    return list;
}

// An unknown id yields a default Item, hence null; agentChoice() works the same way.
CallSheetTeamCard *CallSheetTeamEditor::card(const QUuid &rowId) const { return m_items.value(rowId).card; }

CallSheetAgentChoice *CallSheetTeamEditor::agentChoice(const QUuid &rowId) const { return m_items.value(rowId).choice; }

QString CallSheetTeamEditor::representsText(const QUuid &rowId) const
{
    const QLabel *label = m_items.value(rowId).represents;
    // isHidden() tells whether the label itself was hidden, so the answer also holds while the
    // window is not on screen.
    return label && !label->isHidden() ? label->text() : QString();
}

} // namespace orvo
