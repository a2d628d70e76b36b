// The letter's bearer: resolving it to a recipient before a save, and the
// composer's contact search behind the name field.
#include "publishing/letters/PublishingState.h"

#include "platform/async/SleepFor.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/WireRecord.h"
#include "publishing/services/PublishingCalls.h"
#include "publishing/services/PublishingErrors.h"

#include <QPointer>

#include <tuple>

namespace orvo {

namespace {

// The parameters of the bearer resolution; absent ones are left out.
struct BearerResolveParams
{
    std::optional<QUuid> contactId;
    std::optional<QString> fullName;
    std::optional<QString> email;
    // resolveBearer leaves this default alone, so its requests carry "stylist".
    QString role = QStringLiteral("stylist");
    // Set only when amending a letter that is found in the loaded list.
    std::optional<QUuid> recipientId;
    bool keepInDirectory = true;

    template <typename R = BearerResolveParams>
    static auto wireFields()
    {
        using wire::field;
        // These names must match the procedure's parameters exactly, and a new member is sent only
        // once it is listed here.
        return std::tuple{field(u"p_contact_id", &R::contactId), field(u"p_full_name", &R::fullName),
                          field(u"p_email", &R::email), field(u"p_role", &R::role),
                          field(u"p_recipient_id", &R::recipientId),
                          field(u"p_keep_in_directory", &R::keepInDirectory)};
    }
};

// Only the recipient's id is read from an answer row.
struct BearerResolveRow
{
    QUuid recipientId;

    template <typename R = BearerResolveRow>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"out_recipient_id", &R::recipientId)};
    }
};

// Turns blank text into no value, so the parameter is left out rather than sent empty: " Ana "
// gives "Ana", and three spaces give nothing.
std::optional<QString> bearerTrimmed(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

// Every parameter is copied from the draft before the first await, so edits made during the call
// do not alter the request. Refusals and an empty answer reach the caller as exceptions.
QCoro::Task<QUuid> PublishingState::resolveBearer(LORSheetMode mode)
{
    BearerResolveParams params;
    const LORDraft &draft = m_composer.draft;
    params.contactId = draft.bearerContactId;
    params.fullName = bearerTrimmed(draft.bearerName);
    params.email = bearerTrimmed(draft.bearerEmail);
    params.keepInDirectory = draft.keepInDirectory;
    // An amended letter passes on its existing recipient. If the letter is not in the loaded list,
    // the id stays unset and is left out.
    if (const auto *amend = std::get_if<LORSheetMode::Amend>(&mode.mode)) {
        for (const VerifyCredential &letter : m_letters.credentials) {
            if (letter.id == amend->id) {
                params.recipientId = letter.recipientId;
                break;
            }
        }
    }
    const BackendHttp http = service().connection().http;
    QCoro::Task<QJsonValue> calling =
        publishing_calls::procedure(http, QString::fromLatin1(kResolveProcedure), wire::encode(params));
    const QJsonValue answer = co_await std::move(calling);
    const QList<BearerResolveRow> rows = wire::decodeRows<BearerResolveRow>(answer);
    // An answer without rows counts as a failure; with several, the first one is used.
    if (rows.isEmpty())
        throw PublishingError(QStringLiteral("The bearer could not be resolved."));
    co_return rows.first().recipientId;
}

// Keeps the contact link only while the name is exactly the chosen one. With "Ana" linked, typing
// "Ana B" drops the link and starts a search.
void PublishingState::bearerNameChanged()
{
    LORDraft &draft = m_composer.draft;
    if (draft.bearerContactId && m_bearer.linkedName && draft.bearerName == *m_bearer.linkedName)
        return;
    draft.bearerContactId.reset();
    m_bearer.linkedName.reset();
    // The cancel comes before the length check, so shortening the name also stops a search still
    // waiting.
    m_bearerSearchTask.cancel();
    const QString query = draft.bearerName.trimmed();
    // The length is taken after trimming: "a " counts as 1 and clears the list, while "an" is
    // searched.
    if (query.size() < 2) {
        m_bearer.matches.clear();
        m_bearer.searching = false;
        emit changed();
        return;
    }
    emit changed();
    QPointer<PublishingState> self(this);
    // Each keystroke replaces the waiting task, so only a name left alone for kBearerSearchPause
    // is looked up. The state may be gone after the pause, so self is tested before anything else.
    m_bearerSearchTask.start([self, query](CancelToken token) -> QCoro::Task<void> {
        QCoro::Task<void> pausing = sleepFor(kBearerSearchPause, token);
        co_await std::move(pausing);
        if (!self || token.isCancelled())
            co_return;
        QCoro::Task<void> searching = self->searchBearers(query, token);
        co_await std::move(searching);
    });
}

// The query and token are taken by value, because they are compared after the await.
QCoro::Task<void> PublishingState::searchBearers(QString query, CancelToken token)
{
    QPointer<PublishingState> self(this);
    m_bearer.searching = true;
    emit changed();
    const PublishingService calls = service();
    try {
        QCoro::Task<QList<LegacyContact>> listing = calls.listLegacyContacts(query, kBearerSearchLimit);
        QList<LegacyContact> found = co_await std::move(listing);
        if (!self)
            co_return;
        // A cancelled or stale answer never replaces the matches of a newer name.
        if (!token.isCancelled() && m_composer.draft.bearerName.trimmed() == query)
            m_bearer.matches = std::move(found);
    } catch (...) {
        if (!self)
            co_return;
        diagnostic(u"Orvo LOR", QStringLiteral("bearer search failed"));
        // A search a newer keystroke cancelled says nothing about the new name.
        if (!token.isCancelled())
            m_bearer.matches.clear();
    }
    m_bearer.searching = false;
    emit changed();
}

// The linked name is set to the same text as the draft's name, so a following bearerNameChanged
// returns early and keeps the link.
void PublishingState::chooseBearer(const LegacyContact &contact)
{
    m_bearerSearchTask.cancel();
    LORDraft &draft = m_composer.draft;
    draft.bearerName = contact.displayName;
    draft.bearerContactId = contact.id;
    m_bearer.linkedName = contact.displayName;
    // The contact's address replaces the typed one even when it is blank, so an address never
    // stays with a different person.
    draft.bearerEmail = bearerTrimmed(contact.primaryEmail.value_or(QString())).value_or(QString());
    m_bearer.matches.clear();
    emit changed();
}

// Drops only the link and the search; the typed name and e-mail stay in the draft.
void PublishingState::unlinkBearer()
{
    m_bearerSearchTask.cancel();
    m_composer.draft.bearerContactId.reset();
    m_bearer.linkedName.reset();
    m_bearer.matches.clear();
    m_bearer.searching = false;
    emit changed();
}

bool PublishingState::bearerEmailIsOnFile() const
{
    return m_composer.draft.bearerContactId && !m_composer.draft.bearerEmail.trimmed().isEmpty();
}

// Rebuilds the linked name from the draft. Without it, a draft that already has a contact would
// lose the link at the next bearerNameChanged, even with the same name.
void PublishingState::resetBearerSearch()
{
    m_bearerSearchTask.cancel();
    m_bearer.matches.clear();
    m_bearer.searching = false;
    m_bearer.linkedName = m_composer.draft.bearerContactId ? std::optional<QString>(m_composer.draft.bearerName)
                                                           : std::nullopt;
    emit changed();
}

} // namespace orvo
