#pragma once

#include "overview/records/OverviewLayoutDocument.h"
#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"

#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

// What a load of the layout gave.
struct OverviewLayoutLoad
{
    OverviewLayoutDocument document;
    // The server could not be read: the document is the safe copy's.
    bool fromSafeCopy = false;
    // A pending copy was not sent: the server's layout had moved off the
    // copy's base, and the server's is shown.
    bool serverMoved = false;
};

// Loads, saves and resets the signed-in operator's layout of one workspace,
// and keeps its safe copy: one file per workspace and operator,
// "<TENANT>-<USER>.json" (both upper-case uuid texts, so a name is built
// from ids alone) in a private folder (0700), written whole and 0600.
//
// The service keeps nothing between operations but the file. Every step
// that writes the copy after an await asks `stillCurrent` first: a copy is
// never written for a workspace or operator that is no longer the one shown.
class OverviewLayoutService
{
public:
    static constexpr char kGetProcedure[] = "orvo_tovel_get_overview_desk";
    static constexpr char kSetProcedure[] = "orvo_tovel_set_overview_desk";
    static constexpr char kResetDeskProcedure[] = "orvo_tovel_reset_overview_desk";
    static constexpr char kResetLayoutProcedure[] = "orvo_tovel_reset_overview_layout";

    struct Options
    {
        QUuid tenantId;
        // The operator's user id now; none without a session.
        std::function<std::optional<QUuid>()> operatorId;
        // The folder of the safe copies (made private by its maker); empty:
        // no copy is read or written.
        QString folder;
        // Whether the workspace the operation started for is still the shown one.
        std::function<bool()> stillCurrent;
        // The HTTP core; the process-wide client's when unset.
        std::optional<BackendHttp> http;
    };

    explicit OverviewLayoutService(Options options);

    // The copy's path for an operator; empty without a folder.
    QString safeCopyPath(const QUuid &user) const;
    // The copy of the current operator (pending or not), or none.
    std::optional<OverviewLayoutSafe> readSafe() const;
    std::optional<OverviewLayoutDocument> readSafeCopy() const;
    // Writes the copy of the operator the operation started with; false
    // when it could not (no folder, no operator, a file error) or the
    // workspace moved on.
    bool writeSafe(const OverviewLayoutSafe &safe, const std::optional<QUuid> &user) const;
    bool writeClean(const OverviewLayoutDocument &document, const std::optional<QUuid> &user) const;
    // Puts back the copy as it was before a write that was refused (none:
    // the file goes).
    void restoreSafe(const std::optional<OverviewLayoutSafe> &previous, const std::optional<QUuid> &user) const;

    // The server's document; a pending copy is settled first: sent again when
    // the server still holds its base, taken as landed when the server holds
    // it already, dropped (the server wins) otherwise. Falls back to the copy
    // when the server cannot be read; throws without one.
    QCoro::Task<OverviewLayoutLoad> load(CancelToken token = CancelToken()) const;

    // The procedures, each answer read by decodeLayoutDocument.
    QCoro::Task<OverviewLayoutDocument> fetchRemote(CancelToken token = CancelToken()) const;
    QCoro::Task<OverviewLayoutDocument> pushRemote(OverviewLayoutDocument document,
                                                   CancelToken token = CancelToken()) const;
    QCoro::Task<OverviewLayoutDocument> resetRemote(bool withDesk, CancelToken token = CancelToken()) const;

    const QUuid &tenantId() const { return m_options.tenantId; }
    std::optional<QUuid> operatorId() const;

private:
    BackendHttp client() const;
    bool current() const;
    QCoro::Task<OverviewLayoutLoad> reconcile(OverviewLayoutDocument fetched, std::optional<OverviewLayoutSafe> safe,
                                              std::optional<QUuid> user, CancelToken token) const;

    Options m_options;
};

} // namespace orvo
