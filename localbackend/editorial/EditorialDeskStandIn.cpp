/*
 * Answers the editorial desk's remote procedures from rows held in memory, one desk object per
 * workspace. install() registers the handlers on the RestService. Reads check the desk's flags
 * where needed and shape the stored rows for the caller, while changes run through
 * deskStandInMutate, which hands them to EditorialDeskStandInWrite and keeps a receipt under the
 * operation id. Rights are worked out per call by deskStandInRights, so the access answer, the
 * write check and the booking options agree. saveState and restoreState walk the same list of
 * members, and the desk revision travels beside it.
 */
#include "localbackend/editorial/EditorialDeskStandIn.h"

#include "localbackend/editorial/EditorialDeskStandInWrite.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/editorial/EditorialBoardStandIn.h"
#include "localbackend/editorial/EditorialStoryStandIn.h"
#include "localbackend/editorial/EditorialStorySheetStandIn.h"
#include "localbackend/rest/ProcedureKit.h"

#include <QJsonArray>

#include <optional>

namespace orvo::localbackend {

using namespace procedure_kit;

namespace {

using editorial_desk_detail::deskStandInCaller;
using editorial_desk_detail::EditorialDeskStandInWrite;

QJsonArray deskStandInArray(const QList<QJsonObject> &rows)
{
    QJsonArray array;
    for (const QJsonObject &row : rows)
        array.append(row);
    return array;
}

// The Stories with the shoots the shoots area holds for them, when one is
// installed.
QJsonArray deskStandInStoriesWithShoots(const RestService &rest, const EditorialDeskStandIn &s)
{
    // The loop takes a copy of each story, so the shoots appear in the answer alone and never get
    // into the desk's stored rows. A story for which the shoots area returns no value goes out as
    // stored, which differs from a story with an empty shoots array.
    QJsonArray stories;
    for (QJsonObject story : s.stories) {
        if (rest.shootHome()) {
            if (const std::optional<QJsonArray> shoots = rest.shootHome()(s.tenant(), rowText(story, "id")))
                story.insert(QStringLiteral("shoots"), *shoots);
        }
        stories.append(story);
    }
    return stories;
}

// Whether the caller's membership of the desk's workspace allows only
// reading, as the workspace's access answers it: the demo keeps that in the
// operator access table (no row: writable).
bool deskStandInMembershipReadOnly(const RestService &rest, const EditorialDeskStandIn &s, const RpcCall &call)
{
    const QString caller = deskStandInCaller(call);
    // The first row that matches both workspace and caller decides; later rows for the same pair
    // are not looked at. A matching row whose is_read_only is missing or not a boolean counts as
    // writable.
    for (const QJsonValue &row : rest.tableRows(QStringLiteral("orvo_tovel_operator_access"))) {
        if (sameId(row[QStringLiteral("tenant_id")].toString(), lowerUuid(s.tenant()))
            && sameId(row[QStringLiteral("user_id")].toString(), caller))
            return row[QStringLiteral("is_read_only")].toBool();
    }
    return false;
}

// The caller's rights on the desk: a read-only membership reads, whatever the
// desk grants.
struct DeskStandInRights
{
    // Both rights start as false, so an empty DeskStandInRights means reading at most.
    bool canWrite = false;
    bool canManage = false;
};

// Both the access answer and the write check in deskStandInMutate take their rights from here.
// Reading the desk's canWrite directly elsewhere would let a read-only member past the membership
// rule.
DeskStandInRights deskStandInRights(const RestService &rest, const EditorialDeskStandIn &s, const RpcCall &call)
{
    if (deskStandInMembershipReadOnly(rest, s, call))
        return {};
    return {s.canWrite, s.canManage};
}

QJsonObject deskStandInAccess(const RestService &rest, const EditorialDeskStandIn &s, const RpcCall &call)
{
    // The level is the highest right held, manage before write before read. On a desk that grants
    // both, a read-only member gets level "read" with can_write, can_manage and both directory
    // flags false. can_read comes straight from the desk, as a read-only membership does not take
    // reading away.
    const DeskStandInRights rights = deskStandInRights(rest, s, call);
    return {{QStringLiteral("tenant_id"), lowerUuid(s.tenant())},
            {QStringLiteral("actor_id"), deskStandInCaller(call)},
            {QStringLiteral("actor_name"), s.actorName.isEmpty() ? QJsonValue() : QJsonValue(s.actorName)},
            {QStringLiteral("level"), rights.canManage  ? QStringLiteral("manage")
                                      : rights.canWrite ? QStringLiteral("write")
                                                        : QStringLiteral("read")},
            {QStringLiteral("can_read"), s.canRead},
            {QStringLiteral("can_write"), rights.canWrite},
            {QStringLiteral("can_manage"), rights.canManage},
            {QStringLiteral("reason"), QJsonValue()},
            {QStringLiteral("access_revision"), s.accessRevision},
            {QStringLiteral("directory_can_write"), rights.canWrite && s.directoryCanWrite},
            {QStringLiteral("directory_can_fill_discipline"), rights.canWrite}};
}

// The entry as the caller sees it: their own pick and everyone's interest.
QJsonObject deskStandInEntry(const EditorialDeskStandIn &s, QJsonObject entry, const QString &caller)
{
    // Picks are kept per entry under the lower-case entry id, as an object from actor id to that
    // person's pick. An entry nobody picked yields an empty object, and so an empty interests
    // list, mine false and preference revision 0.
    const QJsonObject picks = s.picks.value(rowText(entry, "id").toLower());
    QJsonArray interests;
    for (auto it = picks.constBegin(); it != picks.constEnd(); ++it) {
        const QJsonObject pick = it.value().toObject();
        // A pick stays stored after its star is removed, so starred has to be checked here. A pick
        // without an active flag counts as active.
        if (pick.value(QStringLiteral("starred")).toBool())
            interests.append(QJsonObject{{QStringLiteral("actor_id"), it.key()},
                                         {QStringLiteral("name"), pick.value(QStringLiteral("name"))},
                                         {QStringLiteral("active"), pick.value(QStringLiteral("active")).toBool(true)}});
    }
    // The revision is answered even when the star is off: a pick with starred false and revision 3
    // gives mine false and preference_revision 3, and the person is missing from interests.
    const QJsonObject mine = picks.value(caller).toObject();
    entry.insert(QStringLiteral("interests"), interests);
    entry.insert(QStringLiteral("mine"), mine.value(QStringLiteral("starred")).toBool());
    entry.insert(QStringLiteral("preference_revision"), mine.value(QStringLiteral("revision")).toInteger());
    return entry;
}

// The issue a read shows: the one asked for when it is listed, else the
// first open issue.
std::optional<QString> deskStandInSelectedIssue(const EditorialDeskStandIn &s, const QString &asked)
{
    // Two passes are needed so that the issue asked for wins over an open one listed before it.
    // With issues A (archived), B and C, asking for C gives C, asking for A gives A although it is
    // archived, and an empty or unknown id gives B. The id is returned in lower case.
    for (const QJsonObject &issue : s.issues) {
        if (!asked.isEmpty() && sameId(rowText(issue, "id"), asked))
            return rowText(issue, "id").toLower();
    }
    for (const QJsonObject &issue : s.issues) {
        if (!issue.value(QStringLiteral("archived")).toBool())
            return rowText(issue, "id").toLower();
    }
    // Reached when no listed issue was asked for and none is open; the workspace answer then
    // carries a null selected_issue_id.
    return std::nullopt;
}

// Serves both the workspace and the contributors procedure. allIssues lifts only the limit to the
// selected issue; archived entries still need p_include_archived.
RpcResult deskStandInWorkspace(const RestService &rest, const EditorialDeskStandIn &s, const RpcCall &call,
                               bool allIssues)
{
    if (!s.canRead)
        return refused(QStringLiteral("the editorial desk"));
    const bool archived = boolParam(call, "p_include_archived");
    const std::optional<QString> selected = deskStandInSelectedIssue(s, param(call, "p_issue_id"));
    QJsonArray issues;
    for (const QJsonObject &issue : s.issues) {
        if (archived || !issue.value(QStringLiteral("archived")).toBool())
            issues.append(issue);
    }
    QJsonArray entries;
    const QString caller = deskStandInCaller(call);
    for (const QJsonObject &entry : s.entries) {
        if (!archived && entry.value(QStringLiteral("archived")).toBool())
            continue;
        // Without a selected issue nothing passes unless allIssues is set, so entries that have no
        // issue are not mistaken for belonging to the empty selection.
        if (!allIssues && (!selected || !sameId(rowText(entry, "issue_id"), *selected)))
            continue;
        entries.append(deskStandInEntry(s, entry, caller));
    }
    return RpcResult::value(QJsonObject{{QStringLiteral("access"), deskStandInAccess(rest, s, call)},
                                        {QStringLiteral("issues"), issues},
                                        {QStringLiteral("selected_issue_id"), selected ? QJsonValue(*selected) : QJsonValue()},
                                        {QStringLiteral("entries"), entries}});
}

RpcResult deskStandInMutate(const RestService &rest, EditorialDeskStandIn &s, const RpcCall &call)
{
    // Lower case makes the same id in another spelling find the same receipt; deskStandInOperation
    // lookups by id rely on the stored key being in lower case too. Text that is no UUID, and the
    // all-zero UUID, are refused before anything is looked up.
    const QString operation = param(call, "p_operation_id").toLower();
    if (QUuid(operation).isNull())
        return conflict(QStringLiteral("22P02"), QStringLiteral("invalid operation id"));
    // Action and payload are kept as they came, so that a later call with this id can be told
    // apart from a true repeat.
    const QJsonObject asked{{QStringLiteral("action"), param(call, "p_action")},
                            {QStringLiteral("payload"), call.params.value(QStringLiteral("p_payload"))}};
    // The same operation again answers its first receipt: nothing applies twice.
    if (const auto kept = s.receipts.constFind(operation); kept != s.receipts.constEnd()) {
        // An id may stand for one request only. Repeating it with another action or payload is a
        // conflict, because answering the old receipt would hide that the new change was not made.
        if (s.asked.value(operation) != asked)
            return conflict(QStringLiteral("22023"), QStringLiteral("operation_id_reused"));
        return RpcResult::value(*kept);
    }
    // This comes after the receipt lookup, so a repeat of an applied operation still gets its
    // receipt if the caller has become read-only in the meantime.
    if (!deskStandInRights(rest, s, call).canWrite)
        return refused(QStringLiteral("editorial action ") + param(call, "p_action"));
    // The members are filled by position, so their order in EditorialDeskStandInWrite matters. A
    // payload that is not an object becomes an empty one.
    EditorialDeskStandInWrite write{s, call, param(call, "p_action"),
                                    call.params.value(QStringLiteral("p_payload")).toObject(),
                                    {{QStringLiteral("operation_id"), operation}}, std::nullopt};
    write.apply();
    // A refusal leaves before any receipt is stored, so the same operation id can be sent again
    // and is then tried afresh.
    if (write.refusal)
        return *write.refusal;
    // Set once more after apply(), so the receipt names its operation whatever was done to it
    // there.
    write.receipt.insert(QStringLiteral("operation_id"), operation);
    // The receipt and the request must be stored together under the same key: a receipt without
    // its request would make a true repeat look like a reused id. The revision goes up here once
    // per applied operation and stays put on repeats and refusals.
    s.receipts.insert(operation, write.receipt);
    s.asked.insert(operation, asked);
    ++s.deskRevision;
    return RpcResult::value(write.receipt);
}

RpcResult deskStandInSearch(const EditorialDeskStandIn &s, const RpcCall &call)
{
    if (!s.canRead)
        return refused(QStringLiteral("the editorial desk"));
    const QString source = param(call, "p_source");
    if (source != QLatin1String("directory") && source != QLatin1String("member"))
        return invalid(QStringLiteral("unknown source"));
    const QString query = param(call, "p_query").trimmed();
    QJsonArray found;
    for (const QJsonObject &person : source == QLatin1String("directory") ? s.directoryPeople : s.members) {
        // The match is on part of the name, ignoring case. An empty query is contained in any
        // name, so it lists everyone from the chosen source.
        if (rowText(person, "name").contains(query, Qt::CaseInsensitive))
            found.append(person);
    }
    return RpcResult::value(found);
}

// Directory contacts (and members) that may be the person: by name, e-mail
// or handle; with a contact id, that contact alone.
RpcResult deskStandInCandidates(const EditorialDeskStandIn &s, const RpcCall &call)
{
    if (!s.canRead)
        return refused(QStringLiteral("the editorial desk"));
    const QString contact = param(call, "p_contact_id");
    const QString name = param(call, "p_name").trimmed();
    const QString email = param(call, "p_email").trimmed();
    // Every "@" is dropped from the handle asked for, so " @studio.one " is compared as
    // "studio.one". The stored handle is compared as it stands.
    const QString instagram = param(call, "p_instagram").trimmed().remove(QLatin1Char('@'));
    QJsonArray found;
    // Directory people come before members, and somebody found in both lists appears twice.
    for (const QList<QJsonObject> *people : {&s.directoryPeople, &s.members}) {
        for (const QJsonObject &person : *people) {
            // A contact id switches the other three fields off. Otherwise one equal field is
            // enough, ignoring case, and empty fields are left out of the comparison, since an
            // empty e-mail would match everybody stored without one. With all four empty, nobody
            // is found.
            const bool matches =
                !contact.isEmpty()
                    ? sameId(rowText(person, "contact_id"), contact)
                    : (!name.isEmpty() && rowText(person, "name").compare(name, Qt::CaseInsensitive) == 0)
                          || (!email.isEmpty() && rowText(person, "email").compare(email, Qt::CaseInsensitive) == 0)
                          || (!instagram.isEmpty()
                              && rowText(person, "instagram").compare(instagram, Qt::CaseInsensitive) == 0);
            if (matches)
                found.append(person);
        }
    }
    return RpcResult::value(found);
}

// One list of names and members serves saving, with a const desk, and restoring, with a mutable
// one, so a member added here takes part in both. The names are the keys of the saved state, so
// renaming one cuts it off from states saved earlier. Receipts and asked belong together, since
// deskStandInMutate compares them on a repeat. Access flags and the actor name are not listed.
template <typename Self, typename Visit>
void deskStandInKeptRecords(Self &self, Visit &&visit)
{
    visit("issues", self.issues);
    visit("entries", self.entries);
    visit("stories", self.stories);
    visit("candidates", self.candidates);
    visit("outputs", self.outputs);
    visit("owners", self.owners);
    visit("formats", self.formats);
    visit("history", self.history);
    visit("boards", self.boards);
    visit("cities", self.cities);
    visit("directory_people", self.directoryPeople);
    visit("members", self.members);
    visit("picks", self.picks);
    visit("receipts", self.receipts);
    visit("asked", self.asked);
}

} // namespace

EditorialDeskStandIn::EditorialDeskStandIn(QUuid tenant) : m_tenant(tenant) {}

// Takes nothing from the desk it is given: the new one starts from the class defaults. With the
// name cleared, the access answer gives a null actor_name.
std::shared_ptr<EditorialDeskStandIn> EditorialDeskStandIn::blankFor(const EditorialDeskStandIn &,
                                                                     const QUuid &workspace)
{
    // Another workspace's desk does not know its operator's name.
    auto blank = std::make_shared<EditorialDeskStandIn>(workspace);
    blank->actorName.clear();
    return blank;
}

QJsonObject EditorialDeskStandIn::saveState() const
{
    QJsonObject state = keptLists([this](auto &&visit) { deskStandInKeptRecords(*this, visit); }, m_keptLists);
    // The revision is a plain number outside the visited lists, so it is added by hand, and before
    // settled() so that the state handed over is complete.
    state.insert(QStringLiteral("desk_revision"), deskRevision);
    return m_keptLists.settled(std::move(state));
}

void EditorialDeskStandIn::restoreState(const QJsonObject &state)
{
    takeBackLists(state, [this](auto &&visit) { deskStandInKeptRecords(*this, visit); });
    // A state without a numeric desk_revision leaves the present revision as it is.
    deskRevision = state.value(QStringLiteral("desk_revision")).toInteger(deskRevision);
}

void EditorialDeskStandIn::install(LocalBackend &backend, const std::shared_ptr<EditorialDeskStandIn> &desk)
{
    // Without a RestService there is nowhere to register, and the desk stays uninstalled.
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    keepArea(*rest, desk, QString::fromLatin1(kKeptAreaName));
    // The RestService keeps this callback, so it holds the desk weakly and does not prolong its
    // life. Once the desk is gone, or the story is unknown, the answer is empty. The locked
    // pointer keeps the desk alive for the length of a call.
    rest->setStoryHome([rest, weak = std::weak_ptr<EditorialDeskStandIn>(desk)](const QUuid &workspace,
                                                                              const QString &storyId) {
        const std::shared_ptr<EditorialDeskStandIn> home = weak.lock();
        EditorialDeskStandIn *s = home ? &areaOfWorkspace(*rest, home, workspace) : nullptr;
        QJsonObject *story = s ? rowWithId(s->stories, storyId) : nullptr;
        if (!story)
            return std::optional<QJsonObject>();
        // A story without a listed issue still gets its title, with a null issue_label.
        const QJsonObject *issue = rowWithId(s->issues, rowText(*story, "issue_id"));
        return std::optional<QJsonObject>(
            QJsonObject{{QStringLiteral("title"), story->value(QStringLiteral("title"))},
                        {QStringLiteral("issue_label"), issue ? issue->value(QStringLiteral("name")) : QJsonValue()}});
    });
    // Does not ask for canRead, so a caller who may not read still learns that from can_read. The
    // desk revision is added here and is not part of the access object inside the workspace
    // answer.
    setProcedure(*rest, desk, QStringLiteral("orvo_tovel_get_editorial_desk_access"), {}, {},
                 [rest](EditorialDeskStandIn &s, const RpcCall &call) {
                     QJsonObject access = deskStandInAccess(*rest, s, call);
                     access.insert(QStringLiteral("desk_revision"), s.deskRevision);
                     return RpcResult::value(access);
                 });
    setProcedure(*rest, desk, QStringLiteral("orvo_tovel_get_editorial_workspace"),
                 {QStringLiteral("p_issue_id"), QStringLiteral("p_include_archived")}, {},
                 [rest](EditorialDeskStandIn &s, const RpcCall &call) {
                     return deskStandInWorkspace(*rest, s, call, false);
                 });
    setProcedure(*rest, desk, QStringLiteral("orvo_tovel_get_editorial_contributors"),
                 {QStringLiteral("p_issue_id"), QStringLiteral("p_include_archived"), QStringLiteral("p_all_issues")},
                 {QStringLiteral("p_include_representation")}, [rest](EditorialDeskStandIn &s, const RpcCall &call) {
                     return deskStandInWorkspace(*rest, s, call, boolParam(call, "p_all_issues"));
                 });
    setProcedure(*rest, desk, QStringLiteral("orvo_tovel_get_editorial_board"), {QStringLiteral("p_issue_id")}, {},
                 [](EditorialDeskStandIn &s, const RpcCall &call) {
                     // The check has to stand here, because editorialBoardAnswer returns a plain
                     // object and cannot express a refusal.
                     if (!s.canRead)
                         return refused(QStringLiteral("the editorial desk"));
                     const QJsonObject board = editorialBoardAnswer(s, param(call, "p_issue_id"));
                     return RpcResult::value(board);
                 });
    setProcedure(*rest, desk, QStringLiteral("orvo_tovel_get_editorial_stories"), {}, {},
                 [rest](EditorialDeskStandIn &s, const RpcCall &) {
                     if (!s.canRead)
                         return refused(QStringLiteral("the editorial desk"));
                     // Stories, candidates, outputs, owners, formats and history go out whole,
                     // with no filter by issue. Just the stories are enriched, with their shoots.
                     return RpcResult::value(QJsonObject{{QStringLiteral("stories"), deskStandInStoriesWithShoots(*rest, s)},
                                                         {QStringLiteral("candidates"), deskStandInArray(s.candidates)},
                                                         {QStringLiteral("outputs"), deskStandInArray(s.outputs)},
                                                         {QStringLiteral("owners"), deskStandInArray(s.owners)},
                                                         {QStringLiteral("formats"), deskStandInArray(s.formats)},
                                                         {QStringLiteral("history"), deskStandInArray(s.history)}});
                 });
    // The directory right must stay the same expression as directory_can_write in
    // deskStandInAccess, or the booking options would contradict the access the client was shown.
    setProcedure(*rest, desk, QStringLiteral("orvo_tovel_get_editorial_booking_options"),
                 {QStringLiteral("p_candidate_id")}, {}, [rest](EditorialDeskStandIn &s, const RpcCall &call) {
                     // The Directory right as the desk's access answers it.
                     const bool directory = deskStandInRights(*rest, s, call).canWrite && s.directoryCanWrite;
                     return editorialBookingOptionsAnswer(s, param(call, "p_candidate_id"), directory);
                 });
    setProcedure(*rest, desk, QStringLiteral("orvo_get_city_list"), {}, {},
                 [](EditorialDeskStandIn &s, const RpcCall &call) {
                     return RpcResult::value(answerPage(call, deskStandInArray(s.cities)));
                 });
    setProcedure(*rest, desk, QStringLiteral("orvo_tovel_search_editorial_identities"),
                 {QStringLiteral("p_source"), QStringLiteral("p_query")}, {}, deskStandInSearch);
    setProcedure(*rest, desk, QStringLiteral("orvo_tovel_editorial_directory_candidates"),
                 {QStringLiteral("p_name"), QStringLiteral("p_email"), QStringLiteral("p_instagram")},
                 {QStringLiteral("p_contact_id")}, deskStandInCandidates);
    setProcedure(*rest, desk, QStringLiteral("orvo_tovel_mutate_editorial"),
                 {QStringLiteral("p_operation_id"), QStringLiteral("p_action"), QStringLiteral("p_payload")}, {},
                 [rest](EditorialDeskStandIn &s, const RpcCall &call) { return deskStandInMutate(*rest, s, call); });
    // Lets a client that lost the answer to a change find out whether it was applied. A refused
    // operation keeps no receipt, so it reads as not found, just like one that never arrived.
    setProcedure(*rest, desk, QStringLiteral("orvo_tovel_get_editorial_operation"), {QStringLiteral("p_operation_id")},
                 {}, [](EditorialDeskStandIn &s, const RpcCall &call) {
                     // Put in lower case as deskStandInMutate does, since receipts are stored
                     // under that spelling.
                     const QString operation = param(call, "p_operation_id").toLower();
                     const auto kept = s.receipts.constFind(operation);
                     const bool found = kept != s.receipts.constEnd();
                     return RpcResult::value(QJsonObject{{QStringLiteral("found"), found},
                                                         {QStringLiteral("receipt"), found ? QJsonValue(*kept) : QJsonValue()}});
                 });
}

} // namespace orvo::localbackend
