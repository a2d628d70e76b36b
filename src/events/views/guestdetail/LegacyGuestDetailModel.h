#pragma once

#include "events/records/EventRow.h"
#include "events/records/LegacyEventGuest.h"
#include "workspace/FoundRecordChoice.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class EventsState;

// The legacy guest sheet without its widgets: the live copy of the guest, the
// invitation address, the Directory review, the dietary editors and the
// companions with their flags. Every change goes through the store; its
// failure is kept here and shown inside the sheet, the editor or row it came
// from staying open with what the operator typed or ticked.
class LegacyGuestDetailModel final : public QObject
{
    Q_OBJECT

public:
    LegacyGuestDetailModel(EventsState &state, LegacyEventGuest guest, EventRow event, QObject *parent = nullptr);

    const LegacyEventGuest &guest() const { return m_guest; }
    const EventRow &event() const { return m_event; }
    // The store's copy of the guest, else the one handed in.
    LegacyEventGuest currentGuest() const;
    // The list read since holds her no more (a colleague removed her, or a
    // removal whose answer was lost): the sheet shows the copy it opened
    // with, and its changes are not sent.
    bool guestLeftList() const;
    // The guest's invitation (matched on the guest's id), if any.
    bool invitationViewedWithoutDecision() const;

    // The failure of the last change made from the sheet.
    const std::optional<QString> &sheetError() const { return m_error; }

    // --- invitation address ---
    // The first listed address clears the choice; any other is sent as chosen.
    QCoro::Task<void> chooseInviteEmail(QString address);

    // --- Directory review ---
    bool isConfirmingDirectory() const { return m_confirmingDirectory; }
    QCoro::Task<void> addToDirectory();

    // --- dietary answers ---
    bool editingPrimaryDietary() const { return m_editingPrimary; }
    const std::optional<QUuid> &editingCompanionId() const { return m_editingCompanion; }
    bool isSavingDietary() const { return m_savingDietary; }
    const QSet<QString> &primarySelection() const { return m_primarySelection; }
    const QSet<QString> &companionSelection() const { return m_companionSelection; }
    void editPrimaryDietary();
    void cancelPrimaryDietary();
    void setPrimarySelection(QSet<QString> selection) { m_primarySelection = std::move(selection); }
    void editCompanionDietary(QUuid companionId);
    void cancelCompanionDietary();
    void setCompanionSelection(QSet<QString> selection) { m_companionSelection = std::move(selection); }
    // Saves the open editor's selection (the guest's with none, else the companion's).
    QCoro::Task<void> saveDietary(std::optional<QUuid> companionId);

    // --- companions ---
    bool isAddingCompanion() const { return m_addingCompanion; }
    bool isSavingCompanion() const { return m_savingCompanion; }
    const QString &newCompanionName() const { return m_newCompanionName; }
    void openAddCompanion();
    void cancelAddCompanion();
    void setNewCompanionName(const QString &name) { m_newCompanionName = name; }
    bool canSaveCompanion() const;
    // `choice`: the operator's word on an equal companion a lost add's
    // check found and could not prove was this add's.
    QCoro::Task<void> addCompanion(FoundRecordChoice choice = FoundRecordChoice::ask);
    // How many such companions the name typed has (0: nothing to ask).
    qsizetype companionFoundUnowned() const;
    const std::optional<QUuid> &hoveredCompanionId() const { return m_hovered; }
    void setHoveredCompanion(std::optional<QUuid> companionId);
    const std::optional<QUuid> &companionPendingRemoval() const { return m_pendingRemoval; }
    bool isRemovingCompanion() const { return m_removingCompanion; }
    void askRemoveCompanion(QUuid companionId);
    void keepCompanion();
    QCoro::Task<void> removeCompanion(QUuid companionId);

    // The name trimmed as the add sends it: space separators and tabs, never line breaks.
    static QString trimmedCompanionName(const QString &name);
    // Said when an earlier add found made kept the name typed since unsent.
    static QString companionAddedBeforeText(const QString &earlier, bool proven, const QString &typed);

signals:
    void changed();

private:
    void setError(std::optional<QString> error);
    // What this guest's latest press says on the legacy guests' line.
    std::optional<QString> ownWord() const;

    QPointer<EventsState> m_state;
    LegacyEventGuest m_guest;
    EventRow m_event;
    std::optional<QString> m_error;
    bool m_confirmingDirectory = false;
    bool m_editingPrimary = false;
    std::optional<QUuid> m_editingCompanion;
    bool m_savingDietary = false;
    QSet<QString> m_primarySelection;
    QSet<QString> m_companionSelection;
    // The answers each editor opened on, which its save is checked against.
    QJsonObject m_primaryOpenedOn;
    QJsonObject m_companionOpenedOn;
    bool m_addingCompanion = false;
    bool m_savingCompanion = false;
    QString m_newCompanionName;
    std::optional<QUuid> m_hovered;
    std::optional<QUuid> m_pendingRemoval;
    bool m_removingCompanion = false;
};

} // namespace orvo
