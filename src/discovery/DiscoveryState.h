#pragma once

#include "editorial/DiscoveryTalentType.h"
#include "directory/records/MemberRecords.h"
#include "discovery/DiscoveryService.h"
#include "platform/async/CancelToken.h"
#include "workspace/WorkspaceStore.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace orvo {

// The store of member discovery: the search inputs and results, the newest
// members, the member chosen on screen and the connection actions. Views
// read and set its values and start its operations; it never searches by
// itself. changed() follows every change; searchTextChanged and
// cityFilterChanged also name those two inputs (the screen debounces them).
//
// Late answers never win: each search and each newest-members load carries
// a run number, and an answer for an older run is dropped (the newer run
// publishes). Only one connection action runs at a time; a second one asked
// for meanwhile is refused without a call. The operations never throw.
class DiscoveryState final : public WorkspaceStore
{
    Q_OBJECT

public:
    static constexpr qint64 kSearchLimit = 25;
    static constexpr qint64 kGalleryLimit = 6;

    // Without a client the process-wide one is used.
    explicit DiscoveryState(QObject *parent = nullptr);
    explicit DiscoveryState(std::optional<BackendHttp> client, QObject *parent = nullptr);
    ~DiscoveryState() override;

    const QList<DiscoveryMember> &results() const noexcept { return m_results; }
    bool isLoading() const noexcept { return m_isLoading; }
    const std::optional<QString> &errorMessage() const noexcept { return m_errorMessage; }
    const QString &searchText() const noexcept { return m_searchText; }
    void setSearchText(const QString &text);
    const QString &cityFilter() const noexcept { return m_cityFilter; }
    void setCityFilter(const QString &city);
    const std::optional<DiscoveryTalentType> &talentFilter() const noexcept { return m_talentFilter; }
    void setTalentFilter(std::optional<DiscoveryTalentType> type);
    const std::optional<QString> &selectedMemberId() const noexcept { return m_selectedMemberId; }
    void setSelectedMemberId(std::optional<QString> id);
    const QList<DiscoveryMember> &newestMembers() const noexcept { return m_newestMembers; }
    bool newestLoading() const noexcept { return m_newestLoading; }
    const std::optional<QString> &newestError() const noexcept { return m_newestError; }
    bool actionInProgress() const noexcept { return m_actionInProgress; }
    const std::optional<QString> &actingMemberId() const noexcept { return m_actingMemberId; }
    const std::optional<QString> &actionError() const noexcept { return m_actionError; }
    // The operator closed the alert.
    void dismissActionError();
    // A search has succeeded at least once.
    bool hasLoaded() const noexcept { return m_hasLoaded; }
    // A city (even of spaces) or a talent type narrows the search.
    bool hasActiveFilters() const { return !m_cityFilter.isEmpty() || m_talentFilter.has_value(); }

    QCoro::Task<void> search();
    QCoro::Task<void> clearFilters();
    QCoro::Task<void> loadNewestMembers(qint64 limit);
    // True when the backend recorded the request; false after a failure, a
    // cooldown refusal or while another action runs.
    QCoro::Task<bool> requestConnection(QString memberId);
    // True when the backend withdrew the request; an answer of false is a failure.
    QCoro::Task<bool> withdrawConnectionRequest(QString memberId);

    // The text an operator is shown for a failed call.
    static QString failureText(std::exception_ptr failure);

signals:
    void searchTextChanged();
    void cityFilterChanged();

private:
    // A member of either list, results first.
    std::optional<DiscoveryMember> knownMember(const QString &memberId) const;
    bool beginAction(const QString &memberId);
    void endAction(std::optional<QString> error);
    QCoro::Task<void> reloadAfterAction();

    // The service over the given client, else over the client of the
    // application state the store serves (the process-wide one without it),
    // as the Directory's store reads.
    DiscoveryService service() const;

    std::optional<BackendHttp> m_client;
    QList<DiscoveryMember> m_results;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    QString m_searchText;
    QString m_cityFilter;
    std::optional<DiscoveryTalentType> m_talentFilter;
    std::optional<QString> m_selectedMemberId;
    QList<DiscoveryMember> m_newestMembers;
    bool m_newestLoading = false;
    std::optional<QString> m_newestError;
    bool m_actionInProgress = false;
    std::optional<QString> m_actingMemberId;
    std::optional<QString> m_actionError;
    bool m_hasLoaded = false;
    quint64 m_searchRun = 0;
    quint64 m_newestRun = 0;
    // Cancelled when the store goes: aborts the requests in flight.
    CancelToken m_lifetime;
};

} // namespace orvo
