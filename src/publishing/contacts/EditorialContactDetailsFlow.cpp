/*
 * Decides which changes to one contributor the desk permits at the moment, and turns each
 * permitted change into a single desk->mutate() call carrying the revision it was based on. The
 * entry given at construction fixes which person and Issue are meant, while liveEntry() supplies
 * the desk's current record of that person for the checks. Edits run from prepare() through draft
 * and original to saveChanges(); a carry needs target set first. The Directory hooks are static
 * and work from a captured entry and a guarded desk pointer, so they need no flow object once
 * built. Because the desk can vanish during a co_await, code that uses it afterwards tests the
 * pointer again.
 */
#include "publishing/contacts/EditorialContactDetailsFlow.h"

#include "editorial/EditorialFailure.h"
#include "editorial/EditorialReader.h"
#include "editorial/EditorialService.h"
#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskState.h"

#include <QJsonDocument>

#include <algorithm>

namespace orvo {
namespace {

// Shown as a desk notice when an entry has no reference revision, in which case nothing is sent.
const QString kContactDetailsUnavailable =
    QStringLiteral("This person's details are unavailable. Refresh Contributors before changing them.");

// Lower-casing gives ids in every payload built here one spelling, whatever case uuidText()
// yields.
EditorialJSON contactDetailsId(const QUuid &id)
{
    return EditorialJSON::string(uuidText(id).toLower());
}

// An exact, case-sensitive match: any other state blocks all changes through canChange().
bool contactDetailsIsAvailable(const EditorialIdentity &identity)
{
    return identity.state == QLatin1String("available");
}

// The desk's notice when it has one, else the fallback.
QString contactDetailsFailureText(const QPointer<EditorialDeskState> &desk, const QString &fallback)
{
    // An empty notice counts as none, so a failure never replaces the fallback with blank text. A
    // desk that is already gone also leads to the fallback.
    if (desk && desk->notice() && !desk->notice()->isEmpty())
        return *desk->notice();
    return fallback;
}

// Shared by the duplicate search and the check before linking; they differ only in params. A
// failure is thrown inside the coroutine, so callers meet it at their co_await and not at the call
// itself.
QCoro::Task<QList<EditorialIdentity>> contactDetailsCandidates(QPointer<EditorialDeskState> desk,
                                                               EditorialJSON::Object params)
{
    if (!desk)
        throw EditorialFailure(QStringLiteral("unavailable"), QStringLiteral("The editorial desk is closed."));
    // The shared pointer lives in the coroutine frame and keeps the client alive until the reply
    // arrives, even if the desk is destroyed meanwhile.
    std::shared_ptr<EditorialClient> client = desk->client();
    QCoro::Task<QByteArray> reading = client->rpcData(
        QString::fromLatin1(EditorialContactDetailsFlow::kCandidatesProcedure), std::move(params));
    const QByteArray body = co_await std::move(reading);
    co_return EditorialReader::decodeList(body, &EditorialIdentity::read);
}

} // namespace

bool editorialOpensDirectoryContact(const EditorialIdentity &identity)
{
    return identity.opensDirectoryContact();
}

QString editorialCountryForCity(const QList<EditorialCity> &cities, const std::optional<QString> &slug,
                                const QString &city, const QString &country)
{
    // A listed slug wins over the country passed in: with a city of slug "lisbon" and code "PT", a
    // country of "ES" still gives "PT". An unlisted slug falls through to the rule for typed text,
    // where city "Porto" keeps "ES" and an empty city clears it.
    if (slug) {
        for (const EditorialCity &listed : cities) {
            if (listed.slug == *slug)
                return listed.countryCode;
        }
    }
    return city.isEmpty() ? QString() : country;
}

// Draft and original start equal, so there is nothing to save and closing needs no confirmation
// even before prepare() runs.
EditorialContactDetailsFlow::EditorialContactDetailsFlow(EditorialDeskState &desk, EditorialEntry entry,
                                                         QString initialPage)
    : m_desk(&desk), m_entry(std::move(entry)), m_initialPage(std::move(initialPage))
{
    draft = EditorialManualDraft::make(m_entry);
    original = draft;
    editingEntry = m_entry;
}

EditorialContactDetailsFlow::~EditorialContactDetailsFlow() = default;

// There is no null check here, so call it only while the desk exists.
EditorialDeskState &EditorialContactDetailsFlow::desk() const
{
    return *m_desk;
}

std::optional<EditorialEntry> EditorialContactDetailsFlow::liveEntry() const
{
    if (!m_desk)
        return std::nullopt;
    // Only the id is compared, so a record with a newer revision still counts as the same person.
    // Selecting someone else yields nothing, which in turn switches off the changes that depend on
    // it.
    std::optional<EditorialEntry> selected = m_desk->selectedEntryRecord();
    if (selected && selected->id == m_entry.id)
        return selected;
    return std::nullopt;
}

bool EditorialContactDetailsFlow::canChange() const
{
    if (!m_desk || !m_desk->canWrite())
        return false;
    const std::optional<EditorialEntry> live = liveEntry();
    if (!live || live->archived || !m_desk->workspace())
        return false;
    // The Issue is looked up by the entry's original issueId. If the workspace no longer lists it,
    // or it is archived, the person cannot be changed.
    const QList<EditorialIssue> &issues = m_desk->workspace()->issues;
    const auto own = std::find_if(issues.begin(), issues.end(),
                                  [&](const EditorialIssue &issue) { return issue.id == m_entry.issueId; });
    if (own == issues.end() || own->archived)
        return false;
    return contactDetailsIsAvailable(live->identity);
}

bool EditorialContactDetailsFlow::canEditManual() const
{
    if (!canChange())
        return false;
    // Dereferencing is sound because canChange() has just established that a live entry exists,
    // and nothing suspends in between.
    return liveEntry()->identity.kind == QStringLiteral("manual");
}

void EditorialContactDetailsFlow::prepare()
{
    const std::optional<EditorialEntry> live = liveEntry();
    if (!live)
        return;
    // Draft, original and editingEntry must be replaced together: the comparison in
    // canSaveChanges() and the revision sent by saveChanges() both assume they stem from the same
    // record. Without a live entry all three stay as they were.
    original = EditorialManualDraft::make(live);
    draft = original;
    editingEntry = live;
}

bool EditorialContactDetailsFlow::canSaveChanges() const
{
    // Validity is judged against the original as well as the draft, so pass the same original the
    // draft began from.
    return canEditManual() && draft != original && draft.isValid(original);
}

EditorialContactDetailsFlow::CloseAnswer EditorialContactDetailsFlow::requestClose() const
{
    // Once the desk is gone this test is skipped and the draft alone decides.
    if (m_desk && (m_desk->writing() || m_desk->pending()))
        return CloseAnswer::ignored;
    return draft == original ? CloseAnswer::close : CloseAnswer::confirm;
}

QCoro::Task<bool> EditorialContactDetailsFlow::saveChanges()
{
    if (!editingEntry || !m_desk)
        co_return false;
    QPointer<EditorialDeskState> desk = m_desk;
    // Members are read before the co_await and none after it, so the sheet may close while the
    // write is running.
    const EditorialEntry editing = *editingEntry;
    // The revision is the one the draft was started from, not the live one. If the draft began at
    // revision 7 and the desk has since moved to 8, 7 is still sent.
    EditorialJSON::Object payload{{QStringLiteral("id"), contactDetailsId(editing.id)},
                                  {QStringLiteral("revision"), EditorialJSON::number(editing.revision)},
                                  {QStringLiteral("discipline"), EditorialJSON::string(draft.issueDiscipline)}};
    QString action = QStringLiteral("edit_entry");
    // The page chosen at construction selects the action. On "edit" the whole identity goes along
    // with its own reference revision; on any other page only the discipline is sent, and other
    // changes in the draft are left out.
    if (m_initialPage == QLatin1String("edit")) {
        if (!editing.identity.referenceRevision) {
            desk->showNotice(kContactDetailsUnavailable);
            co_return false;
        }
        payload.insert(QStringLiteral("reference_revision"), EditorialJSON::number(*editing.identity.referenceRevision));
        payload.insert(QStringLiteral("identity"), draft.identityPayload());
        action = QStringLiteral("edit_manual");
    }
    QCoro::Task<bool> writing = desk->mutate(action, std::move(payload));
    auto awaited = co_await std::move(writing);
    co_return awaited;
}

QList<EditorialIssue> EditorialContactDetailsFlow::destinationIssues() const
{
    QList<EditorialIssue> destinations;
    if (!m_desk || !m_desk->workspace())
        return destinations;
    // Workspace order is kept. With Issues A, B (archived) and C, and the person in A, only C is
    // offered.
    for (const EditorialIssue &issue : m_desk->workspace()->issues) {
        if (!issue.archived && issue.id != m_entry.issueId)
            destinations.append(issue);
    }
    return destinations;
}

QString EditorialContactDetailsFlow::destinationLabel() const
{
    // A target that the workspace does not list gets the same prompt as no target at all.
    if (target && m_desk && m_desk->workspace()) {
        for (const EditorialIssue &issue : m_desk->workspace()->issues) {
            if (issue.id == *target)
                return issue.name;
        }
    }
    return QStringLiteral("Choose Issue");
}

bool EditorialContactDetailsFlow::canCarry() const
{
    // This asks for canChange() rather than canEditManual(), so people who are not of the manual
    // kind can be carried too.
    return target.has_value() && canChange();
}

QCoro::Task<bool> EditorialContactDetailsFlow::carryToIssue()
{
    if (!target)
        co_return false;
    // Unlike saveChanges(), the carry holds no draft, so it takes the id and revision from the
    // live record. A live entry also proves that m_desk is set for the mutate() call below.
    const std::optional<EditorialEntry> live = liveEntry();
    if (!live)
        co_return false;
    QPointer<EditorialDeskState> desk = m_desk;
    EditorialJSON::Object payload{{QStringLiteral("id"), contactDetailsId(live->id)},
                                  {QStringLiteral("revision"), EditorialJSON::number(live->revision)},
                                  {QStringLiteral("issue_id"), contactDetailsId(*target)}};
    QCoro::Task<bool> writing = desk->mutate(QStringLiteral("carry_entry"), std::move(payload));
    auto awaited = co_await std::move(writing);
    co_return awaited;
}

QHash<QString, QString> EditorialContactDetailsFlow::directoryPrefill(const EditorialIdentity &identity)
{
    const EditorialNameSplit split = editorialSplitName(identity.name);
    // Absent values become empty strings, so all six keys are present in every result.
    return {{QStringLiteral("firstName"), split.first},
            {QStringLiteral("lastName"), split.rest},
            {QStringLiteral("city"), identity.city.value_or(QString())},
            {QStringLiteral("country"), identity.country.value_or(QString())},
            {QStringLiteral("instagramHandle"), identity.instagram.value_or(QString())},
            {QStringLiteral("talentType"), identity.disciplineLabels()}};
}

bool EditorialContactDetailsFlow::canSaveInDirectory() const
{
    if (!canEditManual())
        return false;
    // canEditManual() has already ruled out a missing desk. Unknown access, or access that does
    // not state the Directory right, counts as no right to write.
    const std::optional<EditorialAccess> &access = m_desk->access();
    return access && access->directoryCanWrite.value_or(false);
}

std::optional<DirectoryCreationAdapter> EditorialContactDetailsFlow::directoryAdapter(std::function<void()> close) const
{
    const std::optional<EditorialEntry> live = liveEntry();
    if (!live)
        return std::nullopt;
    // The hooks capture copies and never this, which lets them run after the flow is destroyed.
    // Prefill and canSave are fixed when the adapter is built and do not follow later desk
    // changes.
    QPointer<EditorialDeskState> desk = m_desk;
    const EditorialEntry captured = *live;
    DirectoryCreationAdapter adapter = directoryAdapterFrame(desk, std::move(close));
    adapter.prefill = directoryPrefill(captured.identity);
    adapter.canSave = canSaveInDirectory();
    adapter.create = [desk, captured](LegacyCreateParams params) {
        return saveInDirectory(desk, captured, std::move(params));
    };
    adapter.useExisting = [desk, captured](QUuid id) { return useExistingContact(desk, captured, id); };
    return adapter;
}

DirectoryCreationAdapter EditorialContactDetailsFlow::directoryAdapterFrame(QPointer<EditorialDeskState> desk,
                                                                            std::function<void()> close)
{
    DirectoryCreationAdapter adapter;
    adapter.heading = QStringLiteral("SAVE IN DIRECTORY");
    adapter.saveLabel = QStringLiteral("[ SAVE IN DIRECTORY ]");
    adapter.existingLabel = QStringLiteral("Use existing contact");
    adapter.hasPending = desk && desk->pending().has_value();
    adapter.duplicates = [desk](QString name, QString email, QString instagram) {
        return findDirectoryCandidates(desk, std::move(name), std::move(email), std::move(instagram));
    };
    // Copy first, move second: reversed, cancel would be given a moved-from function.
    adapter.cancel = close;
    adapter.complete = std::move(close);
    return adapter;
}

QCoro::Task<QUuid> EditorialContactDetailsFlow::saveInDirectory(QPointer<EditorialDeskState> desk,
                                                                EditorialEntry captured, LegacyCreateParams params)
{
    const EditorialJSON contact = EditorialJSON::fromJsonValue(params.toJson());
    // Checked before the desk itself, so a missing reference revision is reported as "unavailable"
    // even when the desk has gone.
    if (!captured.identity.referenceRevision) {
        if (desk)
            desk->showNotice(kContactDetailsUnavailable);
        throw EditorialFailure(
            QStringLiteral("unavailable"),
            QStringLiteral("This person's details are unavailable. Refresh Contributors before saving them."));
    }
    if (!desk)
        throw EditorialFailure(QStringLiteral("save"), QStringLiteral("The contact could not be saved."));
    EditorialJSON::Object payload{
        {QStringLiteral("id"), contactDetailsId(captured.id)},
        {QStringLiteral("revision"), EditorialJSON::number(captured.revision)},
        {QStringLiteral("reference_revision"), EditorialJSON::number(*captured.identity.referenceRevision)},
        {QStringLiteral("contact"), contact}};
    QCoro::Task<bool> writing = desk->mutate(QStringLiteral("save_in_directory"), std::move(payload));
    // The desk may disappear during this wait, which is why it is tested again on both the applied
    // and the failed path.
    const bool applied = co_await std::move(writing);
    if (applied) {
        // Applied is done: a refreshed entry without its contact id yet must
        // not read as a failure the operator would retry into a second contact.
        const std::optional<EditorialEntry> selected = desk ? desk->selectedEntryRecord() : std::nullopt;
        // A null id therefore means the save was applied but no contact id is known here; failure
        // is reported only by throwing.
        co_return selected && selected->identity.contactId ? *selected->identity.contactId : QUuid();
    }
    throw EditorialFailure(QStringLiteral("save"),
                           contactDetailsFailureText(desk, QStringLiteral("The contact could not be saved.")));
}

QCoro::Task<QList<LegacyContactDuplicate>>
EditorialContactDetailsFlow::findDirectoryCandidates(QPointer<EditorialDeskState> desk, QString name, QString email,
                                                     QString instagram)
{
    QCoro::Task<QList<EditorialIdentity>> reading =
        contactDetailsCandidates(desk, {{QStringLiteral("p_name"), EditorialJSON::string(name)},
                                        {QStringLiteral("p_email"), EditorialJSON::string(email)},
                                        {QStringLiteral("p_instagram"), EditorialJSON::string(instagram)}});
    const QList<EditorialIdentity> candidates = co_await std::move(reading);
    QList<LegacyContactDuplicate> duplicates;
    for (const EditorialIdentity &candidate : candidates) {
        // A candidate without a contact id cannot be adopted, since useExistingContact() needs
        // one. Three candidates with one lacking an id give two duplicates.
        if (!candidate.contactId)
            continue;
        duplicates.append(LegacyContactDuplicate{*candidate.contactId, candidate.name, candidate.email, std::nullopt,
                                                 QStringLiteral("listed")});
    }
    co_return duplicates;
}

QCoro::Task<void> EditorialContactDetailsFlow::useExistingContact(QPointer<EditorialDeskState> desk,
                                                                  EditorialEntry captured, QUuid contactId)
{
    // Before the check read, which a paused session refuses too.
    if (desk && desk->refuseWhileGuarded())
        throw EditorialFailure(QStringLiteral("guard"), desk->notice().value_or(QString()));
    // The contact is read again by id, with the text fields left empty, so that the link is built
    // from a fresh record and not from the earlier search result.
    QCoro::Task<QList<EditorialIdentity>> reading =
        contactDetailsCandidates(desk, {{QStringLiteral("p_name"), EditorialJSON::string(QString())},
                                        {QStringLiteral("p_email"), EditorialJSON::string(QString())},
                                        {QStringLiteral("p_instagram"), EditorialJSON::string(QString())},
                                        {QStringLiteral("p_contact_id"), contactDetailsId(contactId)}});
    const QList<EditorialIdentity> candidates = co_await std::move(reading);
    // An empty contactId never equals the requested id, so candidates without one cannot match.
    const auto confirmed = std::find_if(candidates.begin(), candidates.end(),
                                        [&](const EditorialIdentity &candidate) { return candidate.contactId == contactId; });
    if (confirmed == candidates.end())
        throw EditorialFailure(QStringLiteral("unavailable"),
                               QStringLiteral("This contact could not be confirmed. Search again."));
    // The desk is tested again because it may have closed during the read.
    if (!desk)
        throw EditorialFailure(QStringLiteral("save"), QStringLiteral("The contact could not be linked."));
    EditorialJSON::Object payload{{QStringLiteral("id"), contactDetailsId(captured.id)},
                                  {QStringLiteral("revision"), EditorialJSON::number(captured.revision)},
                                  {QStringLiteral("identity"), confirmed->payload()}};
    // The confirmed identity comes from the read, while the id and revision belong to the entry
    // captured when the page was built.
    QCoro::Task<bool> writing = desk->mutate(QStringLiteral("relink_entry"), std::move(payload));
    if (!co_await std::move(writing))
        throw EditorialFailure(QStringLiteral("save"),
                               contactDetailsFailureText(desk, QStringLiteral("The contact could not be linked.")));
}

} // namespace orvo
