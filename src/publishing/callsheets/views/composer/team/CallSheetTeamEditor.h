#pragma once

#include "publishing/callsheets/CallSheetTeamEditing.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamLook.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QMenu;
class QVBoxLayout;

namespace orvo {

class CallSheetAgentChoice;
class CallSheetAgentLookups;
class CallSheetTeamCard;
class EditorialClient;

// The composer's team: one card per row in the draft's order, each followed
// by its "Represents" line and agent choice where they apply, then "ADD TEAM
// MEMBER". It adds, removes and moves rows, keeps the one insertion marker,
// forgets a contact in the agent rows once no row carries it, and looks up
// the representation of every contact on the team for the agent choices.
class CallSheetTeamEditor final : public QWidget
{
    Q_OBJECT
public:
    CallSheetTeamEditor(CallSheetState &state, callsheetteam::Edited edited, QWidget *parent = nullptr);
    ~CallSheetTeamEditor() override;

    void sync();

    void addMember(const QString &roleKey);
    void removeMember(const QUuid &rowId);
    bool dropMember(const std::optional<QString> &payload, const QUuid &targetId, bool before);
    void insertMarkerChanged(const std::optional<CallSheetTeamInsert> &marker, const QUuid &rowId);
    const std::optional<CallSheetTeamInsert> &insert() const noexcept { return m_insert; }

    // The add menu's captions: "Department/Role", then "Custom".
    QStringList menuEntries() const;
    QAbstractButton *addButton() const { return m_add; }
    QMenu *addMenu() const { return m_addMenu; }
    QList<CallSheetTeamCard *> cards() const;
    CallSheetTeamCard *card(const QUuid &rowId) const;
    CallSheetAgentChoice *agentChoice(const QUuid &rowId) const;
    QString representsText(const QUuid &rowId) const;
    CallSheetAgentLookups &lookups() const { return *m_lookups; }

private:
    struct Item
    {
        CallSheetTeamCard *card = nullptr;
        QLabel *represents = nullptr;
        CallSheetAgentChoice *choice = nullptr;
        QString choiceKey;
    };
    void changedTeam();
    void rebuildMenu();
    // Puts the column's widgets in `wanted`'s order, moving as few as it can.
    void placeInOrder(const QList<QWidget *> &wanted);
    void syncItem(const CallSheetTeamRow &row, Item &item);
    const std::shared_ptr<EditorialClient> &client();

    CallSheetState &m_state;
    callsheetteam::Edited m_edited;
    std::shared_ptr<EditorialClient> m_client;
    std::optional<CallSheetTeamInsert> m_insert;
    QHash<QUuid, Item> m_items;
    QList<QUuid> m_order;
    QHash<QUuid, std::optional<QUuid>> m_contacts;
    // The team as the last sync showed it.
    QList<CallSheetTeamRow> m_shownTeam;
    QVBoxLayout *m_column = nullptr;
    QAbstractButton *m_add = nullptr;
    QMenu *m_addMenu = nullptr;
    CallSheetAgentLookups *m_lookups = nullptr;
    bool m_syncing = false;
    quint64 m_syncs = 0;
    std::optional<QString> m_menuBasis;
};

} // namespace orvo
