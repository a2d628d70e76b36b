/*
 * Carries a typed-in representative through the contact form into one link write. The form calls
 * the hooks that adapter() fills: a candidate search feeds m_candidates, and then either a picked
 * candidate or the completed form goes to link(), the only place that writes. A pick depends on
 * the last search that finished as the newest, because it is looked up in that search's
 * candidates. Hooks and coroutines can outlast the model, so they hold it through a QPointer and
 * test that before using it after a wait.
 */
#include "representation/ManualRepresentativeModel.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "editorial/EditorialFailure.h"
#include "editorial/EditorialReader.h"
#include "editorial/EditorialService.h"
#include "platform/async/CancelledError.h"
#include "platform/json/UuidText.h"
#include "representation/RepresentationContactSearch.h"
#include "representation/RepresentationLinkEditorModel.h"
#include "representation/RepresentationSectionModel.h"
#include "platform/text/Collation.h"

#include <QCollator>
#include <QPointer>

#include <algorithm>

namespace orvo {

namespace {

// The refusal code is the one the link editor model defines; link() turns it into this form's own
// "duplicate" failure and text.
bool manualFormIsDuplicate(const WriteOutcome &outcome)
{
    return outcome.names(QLatin1String(RepresentationLinkEditorModel::kChooseExistingCode));
}

} // namespace

ManualRepresentativeModel::ManualRepresentativeModel(Inputs inputs, QObject *parent)
    : WorkspaceStore(parent)
    , m_inputs(std::move(inputs))
{
}

ManualRepresentativeModel::~ManualRepresentativeModel() = default;

// QStringList::value() gives an empty string for a missing index, so a one-word name fills
// firstName and leaves lastName blank, and an empty name blanks both.
QHash<QString, QString> ManualRepresentativeModel::prefill(const RepresentationFact &fact)
{
    const QStringList names = splitOnWhitespace(fact.name.value_or(QString()), 1);
    return {{QStringLiteral("firstName"), names.value(0)},
            {QStringLiteral("lastName"), names.value(1)},
            {QStringLiteral("email"), fact.email.value_or(QString())},
            {QStringLiteral("phone"), fact.phone.value_or(QString())},
            {QStringLiteral("role"), RepresentationLinkEditorModel::capitalised(fact.capacity)}};
}

// Followers are called in the order they registered, and an entry stays in the list until the
// model is destroyed.
void ManualRepresentativeModel::refusalMayHaveChanged()
{
    for (const std::function<void()> &follow : std::as_const(m_refusalFollowers))
        follow();
}

// The hooks differ once the model is gone: create and useExisting throw "missing", duplicates
// returns no rows, and followRefusal and complete do nothing. Each coroutine lambda reads its
// captured self only before its first co_await, since captures live in the closure object and not
// in the coroutine frame.
DirectoryCreationAdapter ManualRepresentativeModel::adapter()
{
    QPointer<ManualRepresentativeModel> self(this);
    DirectoryCreationAdapter adapter;
    adapter.heading = QStringLiteral("SAVE IN DIRECTORY");
    adapter.saveLabel = QStringLiteral("[ SAVE IN DIRECTORY ]");
    adapter.existingLabel = QStringLiteral("Use existing contact");
    adapter.prefill = prefill(m_inputs.fact);
    adapter.create = [self](LegacyCreateParams params) -> QCoro::Task<QUuid> {
        if (!self)
            throw EditorialFailure(QStringLiteral("missing"), QString::fromUtf8(kMissingText));
        QCoro::Task<QUuid> run = self->createAndLink(std::move(params));
        auto awaited = co_await std::move(run);
        co_return awaited;
    };
    adapter.duplicates = [self](QString name, QString email, QString handle) -> QCoro::Task<QList<LegacyContactDuplicate>> {
        if (!self)
            co_return QList<LegacyContactDuplicate>{};
        QCoro::Task<QList<LegacyContactDuplicate>> run
            = self->findCandidates(std::move(name), std::move(email), std::move(handle));
        auto awaited = co_await std::move(run);
        co_return awaited;
    };
    adapter.useExisting = [self](QUuid id) -> QCoro::Task<void> {
        if (!self)
            throw EditorialFailure(QStringLiteral("missing"), QString::fromUtf8(kMissingText));
        QCoro::Task<void> run = self->linkExisting(id);
        co_await std::move(run);
    };
    // cancel and refusal are copies of the opener's functions, so they work without going through
    // the model.
    adapter.cancel = m_inputs.close;
    adapter.refusal = m_inputs.refusal;
    adapter.followRefusal = [self](std::function<void()> follow) {
        if (self)
            self->m_refusalFollowers.append(std::move(follow));
    };
    // Not awaited: the form's own completion step returns first.
    adapter.complete = [self] {
        if (!self || !self->m_inputs.saved)
            return;
        // The model is the context object here: if it is destroyed before the follow-up ends, the
        // empty continuation is dropped.
        QCoro::connect(self->m_inputs.saved(), self.data(), [] {});
    };
    return adapter;
}

// With no searchable text no query runs, yet the candidates are still replaced by an empty set. A
// query that throws leaves the earlier candidates in place, because m_candidates is assigned only
// after the loop.
QCoro::Task<QList<LegacyContactDuplicate>> ManualRepresentativeModel::findCandidates(QString name, QString email,
                                                                                      QString handle)
{
    QPointer<ManualRepresentativeModel> self(this);
    // Each search takes a number and compares it after its last query. If search 2 starts while
    // search 1 waits, m_search is 2, so search 1 ends in CancelledError and leaves the candidates
    // alone.
    const quint64 search = ++m_search;
    QStringList texts;
    for (const QString &text : {name, email, handle}) {
        if (const std::optional<QString> sent = RepresentationContactSearch::searchText(text);
            sent && !texts.contains(*sent))
            texts.append(*sent);
    }
    // Client and own id are copied into locals so that the loop needs nothing from the model,
    // which may be destroyed during any of the awaits.
    const std::shared_ptr<EditorialClient> client = m_inputs.client;
    const QString own = m_inputs.person.id();
    QHash<QUuid, EditorialIdentity> found;
    // One query after another; a failure ends the search with its error.
    for (const QString &text : texts) {
        QCoro::Task<QByteArray> call
            = client->rpcData(QString::fromLatin1(RepresentationContactSearch::kProcedure),
                              EditorialJSON::Object{{QStringLiteral("p_query"), EditorialJSON::string(text)}});
        const QByteArray body = co_await std::move(call);
        for (const EditorialIdentity &identity : EditorialReader::decodeList(body, &EditorialIdentity::read)) {
            if (identity.state != QLatin1String("available") || identity.id() == own)
                continue;
            // The contact id wins over the member id, and an identity with neither is left out
            // because a pick could not name it. A person found by both name and e-mail lands on
            // the same key and gives one row.
            const std::optional<QUuid> id = identity.contactId ? identity.contactId : identity.memberId;
            if (id)
                found.insert(*id, identity);
        }
    }
    // Only the newest search started sets the candidates.
    if (!self || self->m_search != search)
        throw CancelledError();
    // Stored before the rows are returned, so an id taken from a row can be found by
    // linkExisting().
    self->m_candidates = found;
    emit self->changed();

    QList<LegacyContactDuplicate> rows;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        const EditorialIdentity &identity = it.value();
        LegacyContactDuplicate row;
        row.id = it.key();
        row.displayName = identity.name;
        row.primaryEmail = identity.email;
        // The organization field serves as the row's second line: the e-mail if there is one, else
        // the discipline labels, else the role, which may leave it empty.
        if (identity.email)
            row.organization = *identity.email;
        else if (const QString labels = identity.disciplineLabels().trimmed(); !labels.isEmpty())
            row.organization = labels;
        else
            row.organization = identity.role.value_or(QString()).trimmed();
        row.directoryStatus = QStringLiteral("listed");
        rows.append(row);
    }
    // QHash iterates in no fixed order, so the rows are sorted by display name to give a steady
    // list; rows with equal names may still come in either order.
    const QCollator collator = consoleCollator(DigitRuns::AsText);
    std::sort(rows.begin(), rows.end(), [&collator](const LegacyContactDuplicate &a, const LegacyContactDuplicate &b) {
        return collator.compare(a.displayName, b.displayName) < 0;
    });
    co_return rows;
}

// The payload is read from the candidate before link() first suspends, so a later search that
// replaces m_candidates cannot affect this write. The returned link id is dropped.
QCoro::Task<void> ManualRepresentativeModel::linkExisting(QUuid id)
{
    const auto found = m_candidates.constFind(id);
    if (found == m_candidates.cend())
        throw EditorialFailure(QStringLiteral("missing"), QString::fromUtf8(kMissingText));
    QCoro::Task<QUuid> run = link({{QStringLiteral("person"), found->payload()}});
    co_await std::move(run);
}

// The form travels whole under "contact_form", where linkExisting() sends "person"; that key is
// what sets the two kinds of link apart.
QCoro::Task<QUuid> ManualRepresentativeModel::createAndLink(LegacyCreateParams params)
{
    const EditorialJSON form = EditorialJSON::fromJsonValue(params.toJson());
    QCoro::Task<QUuid> run = link({{QStringLiteral("contact_form"), form}});
    auto awaited = co_await std::move(run);
    co_return awaited;
}

QCoro::Task<QUuid> ManualRepresentativeModel::link(EditorialJSON::Object details)
{
    QPointer<ManualRepresentativeModel> self(this);
    // Both entries go in before the comparison below, so it covers everything that is sent as
    // details. The capacity is the fact's own value, not the capitalised text prefill() gives the
    // form.
    details.insert(QStringLiteral("capacity"), EditorialJSON::string(m_inputs.fact.capacity));
    details.insert(QStringLiteral("manual"), m_inputs.fact.payload());
    // The same details keep their operation id, so a retry is applied once.
    if (!m_previous || *m_previous != details) {
        // The first call always gets a new id, as m_previous is empty. Sending details A, then A
        // again, uses one id; changing a phone number in the form makes details B and a second id.
        m_previous = details;
        m_operation = QUuid::createUuid();
    }
    const std::shared_ptr<EditorialClient> client = m_inputs.client;
    const EditorialJSON subject = m_inputs.person.payload();
    const QString operationId = uuidText(m_operation).toLower();

    Write<QByteArray> write;
    write.key = QStringLiteral("manual-link:") + operationId;
    // The call captures copies and not the model, so the request is built from the same values
    // whenever it runs.
    write.call = [client, subject, details, operationId](CancelToken token) {
        EditorialJSON::Object params{{QStringLiteral("p_subject"), subject},
                                     {QStringLiteral("p_details"), EditorialJSON::object(details)},
                                     {QStringLiteral("p_operation_id"), EditorialJSON::string(operationId)}};
        return client->rpcData(QString::fromLatin1(RepresentationSectionModel::kLinkProcedure), std::move(params),
                               token);
    };
    write.judge = [](const QByteArray &body) { return representationAnswerRefusal(body, QString()); };
    emit changed();
    QCoro::Task<WriteResult<QByteArray>> run = runWrite(m_linkSlot, std::move(write));
    const WriteResult<QByteArray> result = co_await std::move(run);
    // The model may have gone during the write; from here on only the local result is used.
    if (self)
        emit self->changed();
    const WriteOutcome &outcome = result.outcome;
    if (!outcome.isApplied()) {
        // An unsettled write may have been applied, so it is never reported as a duplicate, which
        // would send the user off to pick another contact.
        if (!outcome.isUnsettled() && manualFormIsDuplicate(outcome))
            throw EditorialFailure(QStringLiteral("duplicate"), QString::fromUtf8(kDuplicateText));
        throw EditorialFailure(outcome.code().value_or(QStringLiteral("link")), outcome.message());
    }
    // A missing answer and text that is not a UUID both end as a null QUuid.
    const QUuid linked = result.answer ? QUuid(EditorialReader::parseBody(*result.answer).toString()) : QUuid();
    // Made, but the answer does not say which link: the same input again
    // reuses the operation id and reads the first answer.
    if (linked.isNull())
        throw EditorialFailure(QStringLiteral("answer"), QString::fromUtf8(WriteOutcome::kUnclearText));
    co_return linked;
}

} // namespace orvo
