#pragma once

#include "events/guestlist/SheetMessages.h"
#include "events/records/EventContactSearch.h"
#include "events/records/GuestGroupRecords.h"
#include "platform/async/TaskSlot.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <chrono>
#include <optional>

namespace orvo {

class EventsState;

// The invitation address an add sends: the one the operator picked from a
// contact's list of two or more addresses; none when nothing was picked.
std::optional<QString> chosenInviteEmail(const std::optional<QList<ContactEmailOption>> &emails,
                                         const std::optional<QString> &picked);
// The address a contact's menu shows: the picked one, else the first, else "".
QString shownInviteEmail(const std::optional<QList<ContactEmailOption>> &emails, const std::optional<QString> &picked);

// The text typed into an add sheet's search, searched once typing pauses
// (0.3 seconds; only the pending search is kept, a newer one replaces it).
class GuestSearchDebounce
{
public:
    static constexpr std::chrono::milliseconds kDelay{300};
    using Search = std::function<QCoro::Task<void>()>;

    void setDelay(std::chrono::milliseconds delay) { m_delay = delay; }
    // Waits the delay, then runs `search` unless a newer schedule came.
    void schedule(Search search);
    // Runs `search` at once, replacing a pending one.
    void runNow(Search search);
    void cancel() { m_slot.cancel(); }

private:
    std::chrono::milliseconds m_delay = kDelay;
    TaskSlot m_slot;
};

// What the three add sheets share: the event, the typed search (searched
// once typing pauses), the message lines, and how an add's outcome is told.
class GuestAddSheetModel : public QObject
{
    Q_OBJECT

public:
    using Searcher = std::function<QCoro::Task<void>(EventsState &, QUuid, QString)>;

    EventsState *state() const;
    const QUuid &eventId() const noexcept { return m_eventId; }
    const QString &searchText() const noexcept { return m_searchText; }
    SheetMessages &messages() { return m_messages; }
    void setSearchDelay(std::chrono::milliseconds delay) { m_debounce.setDelay(delay); }
    void setSearchText(const QString &text);

signals:
    void changed();

protected:
    GuestAddSheetModel(EventsState &state, QUuid eventId, Searcher searcher, QObject *parent);
    void scheduleSearch(bool immediate);
    // A successful add shows the success line, or the warning for a contact
    // without an address; a failed one tells the store's reason.
    void reportAdd(bool added, bool hasNoEmail, const QString &successText);
    // Just after an add is pressed: the other guests' refusals still told.
    void showOtherRefusals();

    QPointer<EventsState> m_state;
    QUuid m_eventId;
    QString m_searchText;
    SheetMessages m_messages;
    Searcher m_searcher;
    GuestSearchDebounce m_debounce;
};

// The add-contact sheet: one paged search over members and the workspace's
// contacts, filtered by kind, adding one hit at a time. A failed add is told
// in the sheet, the operator's choices kept.
class AddContactModel final : public GuestAddSheetModel
{
    Q_OBJECT

public:
    enum class Filter { all, members, legacy };
    static const QList<Filter> &filters();
    static QString filterCaption(Filter filter);
    static std::optional<QString> filterKind(Filter filter);

    // Ids of the event's guests, for "ADDED".
    struct AddedIds
    {
        QSet<QUuid> memberIds;
        QSet<QUuid> contactIds;
    };

    AddContactModel(EventsState &state, QUuid eventId, QObject *parent = nullptr);

    Filter filter() const noexcept { return m_filter; }
    const std::optional<QString> &addingId() const noexcept { return m_addingId; }

    // The first search, when the sheet is shown.
    void appear();
    void setFilter(Filter filter);
    // The row came into view: the next page is asked for when it is the last hit.
    void rowShown(const QString &rowId);

    AddedIds addedIds() const;
    static bool isAdded(const EventContactResult &hit, const AddedIds &ids);
    QString shownEmail(const EventContactResult &hit) const;
    void chooseEmail(const QUuid &contactId, const QString &email);
    std::optional<QString> inviteEmail(const EventContactResult &hit) const;
    void add(const EventContactResult &hit);

    // Called when an add returned.
    void addFinished(const QString &rowId, bool added, bool hasNoEmail);

private:
    Filter m_filter = Filter::all;
    std::optional<QString> m_addingId;
    QHash<QUuid, QString> m_pickedEmail;
};

// The add-member sheet: searches members of the network for one event and
// adds them one at a time.
class AddMemberGuestModel final : public GuestAddSheetModel
{
    Q_OBJECT

public:
    AddMemberGuestModel(EventsState &state, QUuid eventId, QObject *parent = nullptr);

    const std::optional<QUuid> &addingMemberId() const noexcept { return m_adding; }
    QSet<QUuid> guestMemberIds() const;
    void add(const DirectorySearchResult &hit);
    void addFinished(const QUuid &memberId, bool added);

private:
    std::optional<QUuid> m_adding;
};

// The add-legacy-guest sheet: searches the workspace's contacts for one
// event and adds them one at a time, with a chosen invitation address.
class AddLegacyGuestModel final : public GuestAddSheetModel
{
    Q_OBJECT

public:
    AddLegacyGuestModel(EventsState &state, QUuid eventId, QObject *parent = nullptr);

    const std::optional<QUuid> &addingContactId() const noexcept { return m_adding; }
    QSet<QUuid> guestContactIds() const;
    QString shownEmail(const LegacyContactSearchResult &hit) const;
    void chooseEmail(const QUuid &contactId, const QString &email);
    std::optional<QString> inviteEmail(const LegacyContactSearchResult &hit) const;
    void add(const LegacyContactSearchResult &hit);
    void addFinished(const QUuid &contactId, bool added, bool hasNoEmail);

private:
    std::optional<QUuid> m_adding;
    QHash<QUuid, QString> m_pickedEmail;
};

} // namespace orvo
