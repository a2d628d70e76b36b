/*
 * Holds what the publishing module shows and whether the operator may read the editorial desk.
 * Navigation calls set their fields first and emit changed() once, so listeners see a complete
 * move. Only loadEditorialAccess asks the backend; m_accessGeneration ties its answer to the
 * tenant and request it was made for.
 */
#include "app/shell/stores/PublishingState.h"

#include "platform/async/CancelToken.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/JsonReader.h"

#include <QJsonArray>

namespace orvo {

void EditorialDeskState::reset(bool clearingProtectedInput, bool keepingScope)
{
    note(QStringLiteral("EditorialDeskState.reset(%1, %2)")
             .arg(clearingProtectedInput ? QStringLiteral("true") : QStringLiteral("false"),
                  keepingScope ? QStringLiteral("true") : QStringLiteral("false")));
    ++m_epoch;
    phase = EditorialLoad::idle;
    writing = false;
    openedStory.reset();
    pending.reset();
    emit changed();
}

QCoro::Task<void> EditorialDeskState::refreshIfNeeded(bool quick)
{
    note(quick ? QStringLiteral("EditorialDeskState.refreshIfNeeded(true)")
               : QStringLiteral("EditorialDeskState.refreshIfNeeded(false)"));
    co_return;
}

PublishingState::PublishingState(std::optional<BackendHttp> supabase, QObject *parent)
    : ShellStore(parent)
    , m_supabase(std::move(supabase))
{
}

void PublishingState::setSubarea(PublishingSubarea subarea)
{
    m_subarea = subarea;
    emit changed();
}

void PublishingState::setEditorialAccess(std::optional<EditorialAccess> access)
{
    m_editorialAccess = access;
    emit changed();
}

void PublishingState::adoptTenant(QUuid tenantId)
{
    note(QStringLiteral("PublishingState.adoptTenant"));
    // Adopting the same tenant again is logged but keeps the open page and the access already
    // read.
    if (m_tenant == tenantId)
        return;
    m_tenant = tenantId;
    // Makes a read still running for the former tenant stale: one begun at generation 3 finds 4
    // and drops its answer.
    ++m_accessGeneration;
    m_editorialAccess.reset();
    explicitPublishingDestination = false;
    m_subarea = PublishingSubarea::documents;
    m_documentKind.reset();
    selectedCredentialId.reset();
    emit changed();
}

QCoro::Task<void> PublishingState::loadEditorialAccess()
{
    note(QStringLiteral("PublishingState.loadEditorialAccess"));
    if (!m_supabase)
        co_return;
    auto guard = LifetimeGuard(this);
    // Each load takes a new number, so of two overlapping loads, 5 and 6, only the answer to 6 is
    // applied, whichever arrives first.
    const qint64 generation = ++m_accessGeneration;
    const PostgrestClient rest(*m_supabase);
    QJsonValue answer;
    try {
        // Built before the co_await: GCC 12 may destroy a temporary of a
        // co_await expression twice.
        const QString procedure = QStringLiteral("orvo_tovel_get_editorial_desk_access");
        const QJsonObject noParameters;
        const CancelToken token;
        QCoro::Task<QJsonValue> call = rest.rpc(procedure, noParameters, token);
        answer = co_await std::move(call);
    } catch (const std::exception &error) {
        // A failed read is reported only; the access known before stays in place and no changed()
        // is sent.
        diagnostic(QStringLiteral("Editorial Desk"),
                   QStringLiteral("desk access could not be read: ") + QString::fromUtf8(error.what()));
        co_return;
    }
    // The lifetime guard is tested first, because m_accessGeneration cannot be read once the store
    // is gone.
    if (!guard || m_accessGeneration != generation)
        co_return;
    try {
        // The answer may be a row or an array of rows, of which the first is used. An empty array
        // gives an undefined value, not a crash.
        const QJsonValue row = answer.isArray() ? answer.toArray().at(0) : answer;
        const JsonReader reader = JsonReader::fromValue(row);
        setEditorialAccess(EditorialAccess{reader.boolean(u"can_read")});
    } catch (const std::exception &error) {
        diagnostic(QStringLiteral("Editorial Desk"),
                   QStringLiteral("desk access answer unreadable: ") + QString::fromUtf8(error.what()));
    }
}

// Matches names exactly. "Documents" keeps the document kind last chosen, while "LOR" and "Call
// Sheets" also set it. An unknown name returns before anything is logged, changed or announced.
void PublishingState::openDestination(const QString &name)
{
    if (name == QLatin1String("Editorial Desk")) {
        m_subarea = PublishingSubarea::editorialDesk;
    } else if (name == QLatin1String("Documents")) {
        m_subarea = PublishingSubarea::documents;
    } else if (name == QLatin1String("LOR")) {
        m_subarea = PublishingSubarea::documents;
        m_documentKind = PublishingDocumentKind::lor;
    } else if (name == QLatin1String("Call Sheets")) {
        m_subarea = PublishingSubarea::documents;
        m_documentKind = PublishingDocumentKind::callSheets;
    } else {
        return;
    }
    note(QStringLiteral("PublishingState.openDestination(") + name + QLatin1Char(')'));
    explicitPublishingDestination = true;
    emit changed();
}

void PublishingState::openLead(QUuid leadId, QString kind, TovelCalendarRoute route)
{
    note(QStringLiteral("PublishingState.openLead"));
    m_subarea = PublishingSubarea::editorialDesk;
    explicitPublishingDestination = true;
    m_openedLead = OpenedLead{leadId, std::move(kind), route};
    emit changed();
}

// Expects selectedCredentialId to hold the new value already, with the old one passed in; an
// unchanged value is not logged.
void PublishingState::selectedCredentialDidChange(std::optional<QUuid> previous)
{
    if (previous != selectedCredentialId)
        note(QStringLiteral("PublishingState.selectedCredentialDidChange"));
}

} // namespace orvo
