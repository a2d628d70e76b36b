#include "localbackend/editorial/EditorialDeskStandIn.h"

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

QJsonArray deskStandInArray(const QList<QJsonObject> &rows)
{
    QJsonArray array;
    for (const QJsonObject &row : rows)
        array.append(row);
    return array;
}

QString deskStandInCaller(const RpcCall &call)
{
    return call.claims->value(QStringLiteral("sub")).toString().toLower();
}

// The Stories with the shoots the shoots area holds for them, when one is
// installed.
QJsonArray deskStandInStoriesWithShoots(const RestService &rest, const EditorialDeskStandIn &s)
{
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

QJsonObject deskStandInAccess(const EditorialDeskStandIn &s, const RpcCall &call)
{
    return {{QStringLiteral("tenant_id"), lowerUuid(s.tenant())},
            {QStringLiteral("actor_id"), deskStandInCaller(call)},
            {QStringLiteral("actor_name"), s.actorName.isEmpty() ? QJsonValue() : QJsonValue(s.actorName)},
            {QStringLiteral("level"), s.canManage ? QStringLiteral("manage") : s.canWrite ? QStringLiteral("write")
                                                                                           : QStringLiteral("read")},
            {QStringLiteral("can_read"), s.canRead},
            {QStringLiteral("can_write"), s.canWrite},
            {QStringLiteral("can_manage"), s.canManage},
            {QStringLiteral("reason"), QJsonValue()},
            {QStringLiteral("access_revision"), s.accessRevision},
            {QStringLiteral("directory_can_write"), s.canWrite && s.directoryCanWrite},
            {QStringLiteral("directory_can_fill_discipline"), s.canWrite}};
}

// The entry as the caller sees it: their own pick and everyone's interest.
QJsonObject deskStandInEntry(const EditorialDeskStandIn &s, QJsonObject entry, const QString &caller)
{
    const QJsonObject picks = s.picks.value(rowText(entry, "id").toLower());
    QJsonArray interests;
    for (auto it = picks.constBegin(); it != picks.constEnd(); ++it) {
        const QJsonObject pick = it.value().toObject();
        if (pick.value(QStringLiteral("starred")).toBool())
            interests.append(QJsonObject{{QStringLiteral("actor_id"), it.key()},
                                         {QStringLiteral("name"), pick.value(QStringLiteral("name"))},
                                         {QStringLiteral("active"), pick.value(QStringLiteral("active")).toBool(true)}});
    }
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
    for (const QJsonObject &issue : s.issues) {
        if (!asked.isEmpty() && sameId(rowText(issue, "id"), asked))
            return rowText(issue, "id").toLower();
    }
    for (const QJsonObject &issue : s.issues) {
        if (!issue.value(QStringLiteral("archived")).toBool())
            return rowText(issue, "id").toLower();
    }
    return std::nullopt;
}

RpcResult deskStandInWorkspace(const EditorialDeskStandIn &s, const RpcCall &call, bool allIssues)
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
        if (!allIssues && (!selected || !sameId(rowText(entry, "issue_id"), *selected)))
            continue;
        entries.append(deskStandInEntry(s, entry, caller));
    }
    return RpcResult::value(QJsonObject{{QStringLiteral("access"), deskStandInAccess(s, call)},
                                        {QStringLiteral("issues"), issues},
                                        {QStringLiteral("selected_issue_id"), selected ? QJsonValue(*selected) : QJsonValue()},
                                        {QStringLiteral("entries"), entries}});
}

bool deskStandInSamePerson(const QJsonObject &a, const QJsonObject &b)
{
    for (const char *key : {"contact_id", "member_id"}) {
        const QString left = rowText(a, key);
        if (!left.isEmpty() && sameId(left, rowText(b, key)))
            return true;
    }
    return false;
}

// One desk operation, applied to the desk it names.
struct EditorialDeskStandInWrite
{
    EditorialDeskStandIn &s;
    const RpcCall &call;
    QString action;
    QJsonObject payload;
    QJsonObject receipt;
    std::optional<RpcResult> refusal;

    void refuse(RpcResult result) { refusal = std::move(result); }
    bool current(const QJsonObject &row, const char *key = "revision") const
    {
        return row.value(QLatin1String(key)).toInteger() == payload.value(QStringLiteral("revision")).toInteger();
    }

    void archive(bool archived)
    {
        QJsonObject *entry = rowWithId(s.entries, payload.value(QStringLiteral("id")).toString());
        if (!entry)
            return refuse(notFound(QStringLiteral("entry")));
        if (!current(*entry))
            return refuse(staleRevision());
        if (!archived) {
            for (const QJsonObject &other : s.entries) {
                if (!other.value(QStringLiteral("archived")).toBool() && !sameId(rowText(other, "id"), rowText(*entry, "id"))
                    && sameId(rowText(other, "issue_id"), rowText(*entry, "issue_id"))
                    && deskStandInSamePerson(other.value(QStringLiteral("identity")).toObject(),
                                             entry->value(QStringLiteral("identity")).toObject()))
                    return refuse(conflict(QStringLiteral("P0001"), QStringLiteral("shortlist_duplicate")));
            }
        }
        entry->insert(QStringLiteral("archived"), archived);
        entry->insert(QStringLiteral("revision"), entry->value(QStringLiteral("revision")).toInteger() + 1);
        receipt.insert(QStringLiteral("entity_id"), rowText(*entry, "id").toLower());
        receipt.insert(QStringLiteral("issue_id"), rowText(*entry, "issue_id").toLower());
        receipt.insert(QStringLiteral("revision"), entry->value(QStringLiteral("revision")));
    }

    void addTo(const QString &issue, const QJsonObject &identity, const QString &discipline, const QString &suggested)
    {
        if (!rowWithId(s.issues, issue))
            return refuse(notFound(QStringLiteral("issue")));
        for (const QJsonObject &other : s.entries) {
            if (!other.value(QStringLiteral("archived")).toBool() && sameId(rowText(other, "issue_id"), issue)
                && deskStandInSamePerson(other.value(QStringLiteral("identity")).toObject(), identity))
                return refuse(conflict(QStringLiteral("P0001"), QStringLiteral("shortlist_duplicate")));
        }
        // The server answers every shortlisted person with a state, a person
        // typed by hand too.
        QJsonObject person = identity;
        if (!person.contains(QStringLiteral("state")))
            person.insert(QStringLiteral("state"), QStringLiteral("available"));
        const QString id = newId();
        s.entries.append(QJsonObject{{QStringLiteral("id"), id},
                                     {QStringLiteral("issue_id"), issue.toLower()},
                                     {QStringLiteral("revision"), 1},
                                     {QStringLiteral("archived"), false},
                                     {QStringLiteral("discipline"), discipline},
                                     {QStringLiteral("identity"), person},
                                     {QStringLiteral("suggested_name"), suggested},
                                     {QStringLiteral("reference_id"), newId()}});
        receipt.insert(QStringLiteral("entity_id"), id);
        receipt.insert(QStringLiteral("issue_id"), issue.toLower());
        receipt.insert(QStringLiteral("revision"), 1);
    }

    // A found person is sent by id alone: the server fills in who it is.
    QJsonObject resolved(QJsonObject identity) const
    {
        if (rowText(identity, "kind") == QLatin1String("manual") || identity.value(QStringLiteral("kind")).isUndefined())
            return identity;
        for (const QList<QJsonObject> *people : {&s.directoryPeople, &s.members}) {
            for (const QJsonObject &person : *people) {
                if (deskStandInSamePerson(identity, person)) {
                    QJsonObject out = person;
                    for (auto it = identity.constBegin(); it != identity.constEnd(); ++it)
                        out.insert(it.key(), it.value());
                    return out;
                }
            }
        }
        return identity;
    }

    void addEntry()
    {
        const QJsonObject identity = resolved(payload.value(QStringLiteral("identity")).toObject());
        if (rowText(identity, "name").trimmed().isEmpty())
            return refuse(conflict(QStringLiteral("23502"), QStringLiteral("name is required")));
        addTo(payload.value(QStringLiteral("issue_id")).toString(), identity,
              payload.value(QStringLiteral("discipline")).toString(),
              payload.value(QStringLiteral("suggested_name")).toString(rowText(identity, "name")));
    }

    void carry()
    {
        const QJsonObject *entry = rowWithId(s.entries, payload.value(QStringLiteral("id")).toString());
        if (!entry)
            return refuse(notFound(QStringLiteral("entry")));
        const QJsonObject source = *entry;
        addTo(payload.value(QStringLiteral("issue_id")).toString(), source.value(QStringLiteral("identity")).toObject(),
              rowText(source, "discipline"), rowText(source, "suggested_name"));
    }

    void preference()
    {
        const QJsonObject *entry = rowWithId(s.entries, payload.value(QStringLiteral("id")).toString());
        if (!entry || entry->value(QStringLiteral("archived")).toBool())
            return refuse(conflict(QStringLiteral("P0002"), QStringLiteral("entry not found")));
        const QString key = rowText(*entry, "id").toLower();
        QJsonObject entryPicks = s.picks.value(key);
        QJsonObject mine = entryPicks.value(deskStandInCaller(call)).toObject();
        if (mine.value(QStringLiteral("revision")).toInteger() != payload.value(QStringLiteral("revision")).toInteger())
            return refuse(conflict(QStringLiteral("40001"), QStringLiteral("stale_revision")));
        const qint64 revision = mine.value(QStringLiteral("revision")).toInteger() + 1;
        mine = {{QStringLiteral("starred"), payload.value(QStringLiteral("starred")).toBool()},
                {QStringLiteral("revision"), revision},
                {QStringLiteral("name"), s.actorName}};
        entryPicks.insert(deskStandInCaller(call), mine);
        s.picks.insert(key, entryPicks);
        receipt.insert(QStringLiteral("entity_id"), key);
        receipt.insert(QStringLiteral("issue_id"), rowText(*entry, "issue_id").toLower());
        receipt.insert(QStringLiteral("revision"), revision);
    }

    void addCandidate()
    {
        QJsonObject *story = rowWithId(s.stories, payload.value(QStringLiteral("story_id")).toString());
        if (!story || story->value(QStringLiteral("archived")).toBool())
            return refuse(notFound(QStringLiteral("story")));
        if (story->value(QStringLiteral("revision")).toInteger()
            != payload.value(QStringLiteral("story_revision")).toInteger())
            return refuse(staleRevision());
        const QString role = payload.value(QStringLiteral("role_key")).toString();
        QString reference = newId();
        QJsonObject identity = payload.value(QStringLiteral("identity")).toObject();
        // A shortlisted person, named by entry and reference at the revisions seen.
        if (payload.contains(QStringLiteral("entry_id"))) {
            const QJsonObject *entry = rowWithId(s.entries, payload.value(QStringLiteral("entry_id")).toString());
            if (!entry || entry->value(QStringLiteral("archived")).toBool())
                return refuse(notFound(QStringLiteral("entry")));
            identity = entry->value(QStringLiteral("identity")).toObject();
            reference = payload.value(QStringLiteral("reference_id")).toString();
            if (entry->value(QStringLiteral("revision")).toInteger()
                    != payload.value(QStringLiteral("entry_revision")).toInteger()
                || !sameId(rowText(*entry, "reference_id"), reference)
                || identity.value(QStringLiteral("reference_revision")).toInteger()
                       != payload.value(QStringLiteral("reference_revision")).toInteger())
                return refuse(staleRevision());
            for (const QJsonObject &held : s.candidates)
                if (sameId(rowText(held, "story_id"), rowText(*story, "id")) && sameId(rowText(held, "reference_id"), reference)
                    && rowText(held, "role_key") == role && !held.value(QStringLiteral("removed")).toBool())
                    return refuse(conflict(QStringLiteral("23505"), QStringLiteral("candidate already added")));
        }
        const QString id = newId();
        s.candidates.append(QJsonObject{{QStringLiteral("id"), id},
                                        {QStringLiteral("story_id"), rowText(*story, "id").toLower()},
                                        {QStringLiteral("reference_id"), reference.toLower()},
                                        {QStringLiteral("role_key"), role},
                                        {QStringLiteral("consideration"), QString()},
                                        {QStringLiteral("selected"), false},
                                        {QStringLiteral("removed"), false},
                                        {QStringLiteral("revision"), 1},
                                        {QStringLiteral("identity"), identity}});
        story->insert(QStringLiteral("revision"), story->value(QStringLiteral("revision")).toInteger() + 1);
        receipt.insert(QStringLiteral("entity_id"), id);
        receipt.insert(QStringLiteral("revision"), 1);
        receipt.insert(QStringLiteral("story_id"), rowText(*story, "id").toLower());
        receipt.insert(QStringLiteral("story_revision"), story->value(QStringLiteral("revision")));
    }

    // Withdraws a person from a Story's candidates, both at the revisions read.
    void removeCandidate()
    {
        QJsonObject *story = rowWithId(s.stories, payload.value(QStringLiteral("story_id")).toString());
        QJsonObject *candidate = rowWithId(s.candidates, payload.value(QStringLiteral("id")).toString());
        if (!story || !candidate || candidate->value(QStringLiteral("removed")).toBool())
            return refuse(notFound(QStringLiteral("candidate")));
        if (story->value(QStringLiteral("revision")).toInteger()
                != payload.value(QStringLiteral("story_revision")).toInteger()
            || !current(*candidate))
            return refuse(staleRevision());
        candidate->insert(QStringLiteral("removed"), true);
        candidate->insert(QStringLiteral("revision"), candidate->value(QStringLiteral("revision")).toInteger() + 1);
        story->insert(QStringLiteral("revision"), story->value(QStringLiteral("revision")).toInteger() + 1);
        receipt.insert(QStringLiteral("entity_id"), rowText(*candidate, "id").toLower());
        receipt.insert(QStringLiteral("revision"), candidate->value(QStringLiteral("revision")));
        receipt.insert(QStringLiteral("story_id"), rowText(*story, "id").toLower());
        receipt.insert(QStringLiteral("story_revision"), story->value(QStringLiteral("revision")));
    }

    // The entry an operation on a contributor names, at the revision it was read.
    QJsonObject *currentEntry()
    {
        QJsonObject *entry = rowWithId(s.entries, payload.value(QStringLiteral("id")).toString());
        if (!entry || entry->value(QStringLiteral("archived")).toBool()) {
            refuse(notFound(QStringLiteral("entry")));
            return nullptr;
        }
        if (!current(*entry)) {
            refuse(staleRevision());
            return nullptr;
        }
        return entry;
    }
    void changed(QJsonObject &entry, const QJsonObject &identity)
    {
        entry.insert(QStringLiteral("identity"), identity);
        entry.insert(QStringLiteral("revision"), entry.value(QStringLiteral("revision")).toInteger() + 1);
        receipt.insert(QStringLiteral("entity_id"), rowText(entry, "id").toLower());
        receipt.insert(QStringLiteral("issue_id"), rowText(entry, "issue_id").toLower());
        receipt.insert(QStringLiteral("revision"), entry.value(QStringLiteral("revision")));
    }
    bool manualAtReference(const QJsonObject &identity)
    {
        if (rowText(identity, "kind") != QLatin1String("manual")) {
            refuse(conflict(QStringLiteral("P0001"), QStringLiteral("not_manual")));
            return false;
        }
        if (identity.value(QStringLiteral("reference_revision")).toInteger()
            != payload.value(QStringLiteral("reference_revision")).toInteger()) {
            refuse(staleRevision());
            return false;
        }
        return true;
    }

    void saveInDirectory()
    {
        QJsonObject *entry = currentEntry();
        if (!entry)
            return;
        const QJsonObject manual = entry->value(QStringLiteral("identity")).toObject();
        if (!manualAtReference(manual))
            return;
        const QJsonObject contact = payload.value(QStringLiteral("contact")).toObject();
        const QString name = (rowText(contact, "p_first_name") + QLatin1Char(' ') + rowText(contact, "p_last_name")).trimmed();
        if (name.isEmpty())
            return refuse(conflict(QStringLiteral("23502"), QStringLiteral("name is required")));
        QJsonObject person = manual;
        person.insert(QStringLiteral("kind"), QStringLiteral("directory"));
        person.insert(QStringLiteral("contact_id"), newId());
        person.insert(QStringLiteral("name"), name);
        person.insert(QStringLiteral("in_directory"), true);
        person.insert(QStringLiteral("reference_revision"), 1);
        const std::pair<const char *, const char *> kept[] = {
            {"p_city", "city"}, {"p_country", "country"}, {"p_instagram_handle", "instagram"}, {"p_primary_email", "email"}};
        for (const auto &[asked, stored] : kept) {
            if (const QString value = rowText(contact, asked); !value.isEmpty())
                person.insert(QString::fromLatin1(stored), value);
        }
        s.directoryPeople.append(person);
        changed(*entry, person);
    }

    void editManual()
    {
        QJsonObject *entry = currentEntry();
        if (!entry)
            return;
        QJsonObject identity = entry->value(QStringLiteral("identity")).toObject();
        if (!manualAtReference(identity))
            return;
        const QJsonObject typed = payload.value(QStringLiteral("identity")).toObject();
        if (rowText(typed, "name").trimmed().isEmpty())
            return refuse(conflict(QStringLiteral("23502"), QStringLiteral("name is required")));
        for (auto it = typed.constBegin(); it != typed.constEnd(); ++it)
            identity.insert(it.key(), it.value());
        identity.insert(QStringLiteral("reference_revision"), identity.value(QStringLiteral("reference_revision")).toInteger() + 1);
        entry->insert(QStringLiteral("discipline"), payload.value(QStringLiteral("discipline")).toString());
        changed(*entry, identity);
    }

    void editEntry()
    {
        QJsonObject *entry = currentEntry();
        if (!entry)
            return;
        entry->insert(QStringLiteral("discipline"), payload.value(QStringLiteral("discipline")).toString());
        changed(*entry, entry->value(QStringLiteral("identity")).toObject());
    }

    // Issues are named exactly as typed; a rename needs the current revision.
    void nameIssue(bool creating)
    {
        const QString name = payload.value(QStringLiteral("name")).toString();
        if (name.trimmed().isEmpty())
            return refuse(conflict(QStringLiteral("23502"), QStringLiteral("name is required")));
        if (creating) {
            const QString id = newId();
            s.issues.append(QJsonObject{{QStringLiteral("id"), id},
                                        {QStringLiteral("name"), name},
                                        {QStringLiteral("revision"), 1},
                                        {QStringLiteral("archived"), false}});
            receipt.insert(QStringLiteral("entity_id"), id);
            receipt.insert(QStringLiteral("issue_id"), id);
            receipt.insert(QStringLiteral("revision"), 1);
            return;
        }
        changeIssue(QStringLiteral("name"), name);
    }

    // One field of the named Issue, at its current revision (renamed,
    // archived or restored).
    void changeIssue(const QString &field, const QJsonValue &value)
    {
        QJsonObject *issue = rowWithId(s.issues, payload.value(QStringLiteral("id")).toString());
        if (!issue)
            return refuse(notFound(QStringLiteral("issue")));
        if (!current(*issue))
            return refuse(staleRevision());
        issue->insert(field, value);
        issue->insert(QStringLiteral("revision"), issue->value(QStringLiteral("revision")).toInteger() + 1);
        receipt.insert(QStringLiteral("entity_id"), rowText(*issue, "id").toLower());
        receipt.insert(QStringLiteral("issue_id"), rowText(*issue, "id").toLower());
        receipt.insert(QStringLiteral("revision"), issue->value(QStringLiteral("revision")));
    }

    // A Story's own requirements, or a format's defaults (created when it
    // has no id; applied to the Story when asked).
    QJsonObject *currentStory()
    {
        QJsonObject *story = rowWithId(s.stories, payload.value(QStringLiteral("id")).toString());
        if (!story)
            refuse(notFound(QStringLiteral("story")));
        else if (!current(*story))
            refuse(staleRevision());
        return refusal ? nullptr : story;
    }
    void bumpStory(QJsonObject &story)
    {
        story.insert(QStringLiteral("revision"), story.value(QStringLiteral("revision")).toInteger() + 1);
        receipt.insert(QStringLiteral("story_id"), rowText(story, "id").toLower());
        receipt.insert(QStringLiteral("story_revision"), story.value(QStringLiteral("revision")));
    }
    void overrideScope()
    {
        QJsonObject *story = currentStory();
        if (!story)
            return;
        story->insert(QStringLiteral("content_scope"), payload.value(QStringLiteral("content")));
        bumpStory(*story);
        receipt.insert(QStringLiteral("entity_id"), rowText(*story, "id").toLower());
        receipt.insert(QStringLiteral("revision"), story->value(QStringLiteral("revision")));
    }
    void saveFormat()
    {
        const QString name = payload.value(QStringLiteral("name")).toString();
        if (name.trimmed().isEmpty())
            return refuse(conflict(QStringLiteral("23502"), QStringLiteral("name is required")));
        QJsonObject *story = currentStory();
        if (!story)
            return;
        const QString id = payload.value(QStringLiteral("format_id")).toString();
        for (const QJsonObject &other : s.formats) {
            if (!sameId(rowText(other, "id"), id) && sameText(rowText(other, "name").trimmed(), name.trimmed()))
                return refuse(conflict(QStringLiteral("23505"), QStringLiteral("format_name_taken")));
        }
        QJsonObject *format = id.isEmpty() ? nullptr : rowWithId(s.formats, id);
        if (!id.isEmpty() && !format)
            return refuse(notFound(QStringLiteral("format")));
        if (format && format->value(QStringLiteral("revision")).toInteger()
                          != payload.value(QStringLiteral("format_revision")).toInteger())
            return refuse(staleRevision());
        if (!format) {
            s.formats.append(QJsonObject{{QStringLiteral("id"), newId()}, {QStringLiteral("revision"), 0}});
            format = &s.formats.last();
        }
        format->insert(QStringLiteral("name"), name);
        format->insert(QStringLiteral("content"), payload.value(QStringLiteral("content")));
        format->insert(QStringLiteral("revision"), format->value(QStringLiteral("revision")).toInteger() + 1);
        if (payload.value(QStringLiteral("apply_to_story")).toBool()) {
            story->insert(QStringLiteral("format_id"), rowText(*format, "id"));
            story->insert(QStringLiteral("content_scope"), payload.value(QStringLiteral("content")));
            bumpStory(*story);
        }
        receipt.insert(QStringLiteral("entity_id"), rowText(*format, "id").toLower());
        receipt.insert(QStringLiteral("revision"), format->value(QStringLiteral("revision")));
    }

    // The entry's person becomes another one (a Directory contact or member
    // as the desk knows them), unless that one is on the shortlist already.
    void relink()
    {
        QJsonObject *entry = currentEntry();
        if (!entry)
            return;
        const QJsonObject identity = resolved(payload.value(QStringLiteral("identity")).toObject());
        const QString kind = rowText(identity, "kind");
        const QString key = kind == QLatin1String("member") ? QStringLiteral("member_id") : QStringLiteral("contact_id");
        if (kind != QLatin1String("manual") && identity.value(key).toString().isEmpty())
            return refuse(invalid(QStringLiteral("identity without id")));
        for (const QJsonObject &other : s.entries) {
            if (!other.value(QStringLiteral("archived")).toBool() && !sameId(rowText(other, "id"), rowText(*entry, "id"))
                && sameId(rowText(other, "issue_id"), rowText(*entry, "issue_id"))
                && deskStandInSamePerson(other.value(QStringLiteral("identity")).toObject(), identity))
                return refuse(conflict(QStringLiteral("P0001"), QStringLiteral("shortlist_duplicate")));
        }
        QJsonObject person = identity;
        person.insert(QStringLiteral("state"), QStringLiteral("available"));
        if (!person.contains(QStringLiteral("name")))
            person.insert(QStringLiteral("name"), entry->value(QStringLiteral("identity")).toObject().value(QStringLiteral("name")));
        changed(*entry, person);
    }

    void apply()
    {
        if (action == QLatin1String("archive_entry") || action == QLatin1String("restore_entry"))
            archive(action == QLatin1String("archive_entry"));
        else if (action == QLatin1String("add_entry"))
            addEntry();
        else if (action == QLatin1String("carry_entry"))
            carry();
        else if (action == QLatin1String("preference"))
            preference();
        else if (action == QLatin1String("candidate_add"))
            addCandidate();
        else if (action == QLatin1String("candidate_remove"))
            removeCandidate();
        else if (action == QLatin1String("relink_entry"))
            relink();
        else if (action == QLatin1String("save_in_directory"))
            saveInDirectory();
        else if (action == QLatin1String("edit_manual"))
            editManual();
        else if (action == QLatin1String("edit_entry"))
            editEntry();
        else if (action == QLatin1String("create_issue") || action == QLatin1String("rename_issue"))
            nameIssue(action == QLatin1String("create_issue"));
        else if (action == QLatin1String("archive_issue") || action == QLatin1String("restore_issue"))
            changeIssue(QStringLiteral("archived"), action == QLatin1String("archive_issue"));
        else if (action.startsWith(QLatin1String("board_")))
            refusal = applyEditorialBoardAction(s, action, payload, receipt);
        else if (action == QLatin1String("story_scope_override"))
            overrideScope();
        else if (action == QLatin1String("story_format_save"))
            saveFormat();
        else if (isEditorialStoryAction(action))
            refusal = applyEditorialStoryAction(s, deskStandInCaller(call), action, payload, receipt);
        else if (isEditorialStorySheetAction(action))
            refusal = applyEditorialStorySheetAction(s, action, payload, receipt);
        else
            refuse(invalid(QStringLiteral("unknown action")));
    }
};

RpcResult deskStandInMutate(EditorialDeskStandIn &s, const RpcCall &call)
{
    const QString operation = param(call, "p_operation_id").toLower();
    if (QUuid(operation).isNull())
        return conflict(QStringLiteral("22P02"), QStringLiteral("invalid operation id"));
    const QJsonObject asked{{QStringLiteral("action"), param(call, "p_action")},
                            {QStringLiteral("payload"), call.params.value(QStringLiteral("p_payload"))}};
    // The same operation again answers its first receipt: nothing applies twice.
    if (const auto kept = s.receipts.constFind(operation); kept != s.receipts.constEnd()) {
        if (s.asked.value(operation) != asked)
            return conflict(QStringLiteral("22023"), QStringLiteral("operation_id_reused"));
        return RpcResult::value(*kept);
    }
    if (!s.canWrite)
        return refused(QStringLiteral("editorial action ") + param(call, "p_action"));
    EditorialDeskStandInWrite write{s, call, param(call, "p_action"),
                                    call.params.value(QStringLiteral("p_payload")).toObject(),
                                    {{QStringLiteral("operation_id"), operation}}, std::nullopt};
    write.apply();
    if (write.refusal)
        return *write.refusal;
    write.receipt.insert(QStringLiteral("operation_id"), operation);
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
    const QString instagram = param(call, "p_instagram").trimmed().remove(QLatin1Char('@'));
    QJsonArray found;
    for (const QList<QJsonObject> *people : {&s.directoryPeople, &s.members}) {
        for (const QJsonObject &person : *people) {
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
    state.insert(QStringLiteral("desk_revision"), deskRevision);
    return m_keptLists.settled(std::move(state));
}

void EditorialDeskStandIn::restoreState(const QJsonObject &state)
{
    takeBackLists(state, [this](auto &&visit) { deskStandInKeptRecords(*this, visit); });
    deskRevision = state.value(QStringLiteral("desk_revision")).toInteger(deskRevision);
}

void EditorialDeskStandIn::install(LocalBackend &backend, const std::shared_ptr<EditorialDeskStandIn> &desk)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    keepArea(*rest, desk, QString::fromLatin1(kKeptAreaName));
    rest->setStoryHome([rest, weak = std::weak_ptr<EditorialDeskStandIn>(desk)](const QUuid &workspace,
                                                                              const QString &storyId) {
        const std::shared_ptr<EditorialDeskStandIn> home = weak.lock();
        EditorialDeskStandIn *s = home ? &areaOfWorkspace(*rest, home, workspace) : nullptr;
        QJsonObject *story = s ? rowWithId(s->stories, storyId) : nullptr;
        if (!story)
            return std::optional<QJsonObject>();
        const QJsonObject *issue = rowWithId(s->issues, rowText(*story, "issue_id"));
        return std::optional<QJsonObject>(
            QJsonObject{{QStringLiteral("title"), story->value(QStringLiteral("title"))},
                        {QStringLiteral("issue_label"), issue ? issue->value(QStringLiteral("name")) : QJsonValue()}});
    });
    setProcedure(*rest, desk, QStringLiteral("orvo_tovel_get_editorial_desk_access"), {}, {},
                 [](EditorialDeskStandIn &s, const RpcCall &call) {
                     QJsonObject access = deskStandInAccess(s, call);
                     access.insert(QStringLiteral("desk_revision"), s.deskRevision);
                     return RpcResult::value(access);
                 });
    setProcedure(*rest, desk, QStringLiteral("orvo_tovel_get_editorial_workspace"),
                 {QStringLiteral("p_issue_id"), QStringLiteral("p_include_archived")}, {},
                 [](EditorialDeskStandIn &s, const RpcCall &call) { return deskStandInWorkspace(s, call, false); });
    setProcedure(*rest, desk, QStringLiteral("orvo_tovel_get_editorial_contributors"),
                 {QStringLiteral("p_issue_id"), QStringLiteral("p_include_archived"), QStringLiteral("p_all_issues")},
                 {QStringLiteral("p_include_representation")}, [](EditorialDeskStandIn &s, const RpcCall &call) {
                     return deskStandInWorkspace(s, call, boolParam(call, "p_all_issues"));
                 });
    setProcedure(*rest, desk, QStringLiteral("orvo_tovel_get_editorial_board"), {QStringLiteral("p_issue_id")}, {},
                 [](EditorialDeskStandIn &s, const RpcCall &call) {
                     if (!s.canRead)
                         return refused(QStringLiteral("the editorial desk"));
                     const QJsonObject board = editorialBoardAnswer(s, param(call, "p_issue_id"));
                     return RpcResult::value(board);
                 });
    setProcedure(*rest, desk, QStringLiteral("orvo_tovel_get_editorial_stories"), {}, {},
                 [rest](EditorialDeskStandIn &s, const RpcCall &) {
                     if (!s.canRead)
                         return refused(QStringLiteral("the editorial desk"));
                     return RpcResult::value(QJsonObject{{QStringLiteral("stories"), deskStandInStoriesWithShoots(*rest, s)},
                                                         {QStringLiteral("candidates"), deskStandInArray(s.candidates)},
                                                         {QStringLiteral("outputs"), deskStandInArray(s.outputs)},
                                                         {QStringLiteral("owners"), deskStandInArray(s.owners)},
                                                         {QStringLiteral("formats"), deskStandInArray(s.formats)},
                                                         {QStringLiteral("history"), deskStandInArray(s.history)}});
                 });
    setProcedure(*rest, desk, QStringLiteral("orvo_tovel_get_editorial_booking_options"),
                 {QStringLiteral("p_candidate_id")}, {}, [](EditorialDeskStandIn &s, const RpcCall &call) {
                     return editorialBookingOptionsAnswer(s, param(call, "p_candidate_id"));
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
                 deskStandInMutate);
    setProcedure(*rest, desk, QStringLiteral("orvo_tovel_get_editorial_operation"), {QStringLiteral("p_operation_id")},
                 {}, [](EditorialDeskStandIn &s, const RpcCall &call) {
                     const QString operation = param(call, "p_operation_id").toLower();
                     const auto kept = s.receipts.constFind(operation);
                     const bool found = kept != s.receipts.constEnd();
                     return RpcResult::value(QJsonObject{{QStringLiteral("found"), found},
                                                         {QStringLiteral("receipt"), found ? QJsonValue(*kept) : QJsonValue()}});
                 });
}

} // namespace orvo::localbackend
