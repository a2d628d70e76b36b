/*
 * Searches contacts as the query text changes, waiting for a pause before sending. setQuery()
 * resets the state and numbers the query, and run() applies an answer only if that number is still
 * current. A shared flag tells a waiting coroutine whether the object still exists.
 */
#include "representation/RepresentationContactSearch.h"

#include "editorial/EditorialReader.h"
#include "editorial/EditorialService.h"
#include "platform/async/SleepFor.h"
#include "platform/json/UuidText.h"
#include "platform/text/TextLength.h"

#include <QCoro/QCoroTask>

namespace orvo {

RepresentationContactSearch::RepresentationContactSearch(std::shared_ptr<EditorialClient> client, QObject *parent)
    : QObject(parent)
    , m_client(std::move(client))
{
}

RepresentationContactSearch::~RepresentationContactSearch()
{
    *m_alive = false;
}

// Length is counted in graphemes after trimming: " a " counts 1 and is not searched, "Al " is sent
// as "Al".
std::optional<QString> RepresentationContactSearch::searchText(const QString &query)
{
    const QString trimmed = query.trimmed();
    if (graphemeCount(trimmed) < 2)
        return std::nullopt;
    return trimmed;
}

// Identities without either id share a key when their names are equal, and match() then returns
// the first.
QString RepresentationContactSearch::stableKey(const EditorialIdentity &identity)
{
    if (identity.contactId)
        return uuidText(*identity.contactId);
    if (identity.memberId)
        return uuidText(*identity.memberId);
    return identity.name;
}

std::optional<EditorialIdentity> RepresentationContactSearch::match(const QString &key) const
{
    for (const EditorialIdentity &identity : m_matches) {
        if (stableKey(identity) == key)
            return identity;
    }
    return std::nullopt;
}

// The serial rises even for text too short to send, so clearing the field also discards an answer
// still on its way.
void RepresentationContactSearch::setQuery(const QString &query)
{
    m_query = query;
    m_matches.clear();
    m_error = false;
    const quint64 serial = ++m_serial;
    const std::optional<QString> text = searchText(query);
    m_running = text.has_value();
    emit changed();
    if (text)
        run(serial, *text);
}

// The lambda captures nothing: parameters are copied into the coroutine frame, while captures
// would die with the temporary closure at the first suspension.
void RepresentationContactSearch::run(quint64 serialAtStart, QString textToSend)
{
    // Started and left to finish: its answer applies only while it is the newest.
    [](RepresentationContactSearch *self, std::shared_ptr<bool> alive, std::shared_ptr<EditorialClient> client,
       quint64 serial, QString text) -> QCoro::Task<void> {
        QList<EditorialIdentity> found;
        bool failed = false;
        try {
            QCoro::Task<void> pause = sleepFor(kPause, CancelToken());
            co_await std::move(pause);
            // alive is tested first because self may dangle once it is false.
            if (!*alive || self->m_serial != serial)
                co_return; // a newer text: this one is never sent
            EditorialJSON::Object params{{QStringLiteral("p_query"), EditorialJSON::string(text)}};
            QCoro::Task<QByteArray> call = client->rpcData(QString::fromLatin1(kProcedure), std::move(params));
            const QByteArray body = co_await std::move(call);
            found = EditorialReader::decodeList(body, &EditorialIdentity::read);
        } catch (...) {
            // Nothing awaits this task, so every failure is turned into the error flag here.
            failed = true;
        }
        // Checked again, as a newer query may have started during the call.
        if (!*alive || self->m_serial != serial)
            co_return;
        self->m_running = false;
        if (failed)
            self->m_error = true;
        else
            self->m_matches = std::move(found);
        emit self->changed();
    }(this, m_alive, m_client, serialAtStart, std::move(textToSend));
}

} // namespace orvo
