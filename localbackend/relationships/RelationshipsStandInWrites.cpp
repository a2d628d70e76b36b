#include "localbackend/relationships/RelationshipsStandInWrites.h"

#include "localbackend/directory/DirectoryStandIn.h"
#include "localbackend/relationships/RelationshipsStandIn.h"
#include "localbackend/relationships/RelationshipsStandInLeads.h"
#include "localbackend/relationships/RelationshipsStandInNotes.h"

#include "localbackend/rest/ProcedureKit.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <optional>

namespace orvo::localbackend {

using namespace procedure_kit;

namespace {

// The list an organisation action works on: agencies carry
// "organisation_kind": "creative_agency", brands nothing.
bool relationshipsStandInAgency(const QJsonObject &payload)
{
    return payload.value(QStringLiteral("organisation_kind")).toString() == QLatin1String("creative_agency");
}

// The payload's "revision" matches the row's, or the write is stale.
bool relationshipsStandInCurrent(const QJsonObject &row, const QJsonObject &payload)
{
    const QJsonValue revision = payload.value(QStringLiteral("revision"));
    return revision.isDouble() && revision.toInteger() == row.value(QStringLiteral("revision")).toInteger();
}

QJsonObject relationshipsStandInNextStep(const QJsonObject &opportunity)
{
    return {{QStringLiteral("next_action"), opportunity.value(QStringLiteral("next_action"))},
            {QStringLiteral("next_step_completed"), opportunity.value(QStringLiteral("next_step_completed"))}};
}

// One write applied to the workspace; answers the receipt's ids or a refusal.
struct RelationshipsStandInWrite
{
    RelationshipsStandIn &s;
    const QString &action;
    const QJsonObject &payload;
    QJsonObject receipt;
    QJsonObject event;

    std::optional<RpcResult> refusal;
    QString caller = {}; // the signed-in operator's id

    void refuse(RpcResult result) { refusal = std::move(result); }

    void history(const QString &type, const QString &title, const QString &detail, QJsonObject changes = {})
    {
        event = {{QStringLiteral("id"), newId()},
                 {QStringLiteral("event_type"), type},
                 {QStringLiteral("title"), title},
                 {QStringLiteral("detail"), detail},
                 {QStringLiteral("actor_name"), s.actorName},
                 {QStringLiteral("statement_source"), QString()},
                 {QStringLiteral("context_issues"), QJsonArray()},
                 {QStringLiteral("context_stories"), QJsonArray()},
                 {QStringLiteral("changes"), changes},
                 {QStringLiteral("created_at"), now()}};
    }

    void organisation()
    {
        QList<QJsonObject> &list = relationshipsStandInAgency(payload) ? s.agencies : s.brands;
        const QString name = payload.value(QStringLiteral("name")).toString().trimmed();
        // Names are unique within a list, as the backend's unique index keeps them.
        const auto takenBy = [&](const QString &self) {
            for (const QJsonObject &row : list)
                if (sameText(rowText(row, "name"), name) && !sameId(rowText(row, "id"), self))
                    return true;
            return false;
        };
        const auto nameTaken = [] {
            return conflict(QStringLiteral("23505"), QStringLiteral("organisation name taken"));
        };
        if (action == QLatin1String("brand_create")) {
            if (name.isEmpty())
                return refuse(conflict(QStringLiteral("23502"), QStringLiteral("name is required")));
            if (takenBy(QString()))
                return refuse(nameTaken());
            QJsonObject row{{QStringLiteral("id"), newId()}, {QStringLiteral("name"), name},
                            {QStringLiteral("revision"), 1},  {QStringLiteral("archived"), false}};
            for (const char *key : {"website", "instagram", "annual_partner"})
                if (payload.contains(QLatin1String(key)))
                    row.insert(QLatin1String(key), payload.value(QLatin1String(key)));
            list.append(row);
            receipt.insert(QStringLiteral("entity_id"), row.value(QStringLiteral("id")));
            receipt.insert(QStringLiteral("brand_id"), row.value(QStringLiteral("id")));
            history(action, QStringLiteral("Organisation added"), name,
                    {{QStringLiteral("after"), QJsonObject{{QStringLiteral("name"), name},
                                                           {QStringLiteral("organisation_kind"),
                                                            payload.value(QStringLiteral("organisation_kind"))}}}});
            event.insert(QStringLiteral("brand_id"), row.value(QStringLiteral("id")));
            return;
        }
        QJsonObject *row = rowWithId(list, payload.value(QStringLiteral("id")).toString());
        if (!row)
            return refuse(notFound(QStringLiteral("organisation")));
        if (!relationshipsStandInCurrent(*row, payload))
            return refuse(staleRevision());
        const QJsonObject before = *row;
        if (action == QLatin1String("brand_edit")) {
            if (payload.contains(QStringLiteral("name")) && name.isEmpty())
                return refuse(conflict(QStringLiteral("23502"), QStringLiteral("name is required")));
            if (payload.contains(QStringLiteral("name")) && takenBy(rowText(*row, "id")))
                return refuse(nameTaken());
            for (const char *key : {"name", "website", "instagram", "annual_partner"})
                if (payload.contains(QLatin1String(key)))
                    row->insert(QLatin1String(key), payload.value(QLatin1String(key)));
        } else if (action == QLatin1String("brand_archive") || action == QLatin1String("brand_restore")) {
            row->insert(QStringLiteral("archived"), action == QLatin1String("brand_archive"));
        } else {
            return refuse(invalid(QStringLiteral("unknown action")));
        }
        row->insert(QStringLiteral("revision"), row->value(QStringLiteral("revision")).toInteger() + 1);
        receipt.insert(QStringLiteral("entity_id"), row->value(QStringLiteral("id")));
        receipt.insert(QStringLiteral("brand_id"), row->value(QStringLiteral("id")));
        QJsonObject after = *row;
        after.insert(QStringLiteral("organisation_kind"), payload.value(QStringLiteral("organisation_kind")));
        history(action, action, rowText(*row, "name"),
                {{QStringLiteral("before"), before}, {QStringLiteral("after"), after}});
        event.insert(QStringLiteral("brand_id"), row->value(QStringLiteral("id")));
    }

    void association()
    {
        QList<QJsonObject> &list = relationshipsStandInAgency(payload) ? s.agencyAssociations : s.associations;
        if (action == QLatin1String("association_add")) {
            const QString brand = payload.value(QStringLiteral("brand_id")).toString();
            QJsonObject identity = payload.value(QStringLiteral("identity")).toObject();
            if (s.completeIdentity && !identity.isEmpty())
                identity = s.completeIdentity(identity);
            // The operation form of a person carries no state; a stored link's does.
            if (!identity.contains(QStringLiteral("state")))
                identity.insert(QStringLiteral("state"), QStringLiteral("available"));
            if (brand.isEmpty() || identity.value(QStringLiteral("name")).toString().trimmed().isEmpty())
                return refuse(conflict(QStringLiteral("23502"), QStringLiteral("organisation and person are required")));
            if (!rowWithId(relationshipsStandInAgency(payload) ? s.agencies : s.brands, brand))
                return refuse(notFound(QStringLiteral("organisation")));
            const QString contact = payload.value(QStringLiteral("contact_id")).toString(identity.value(QStringLiteral("contact_id")).toString());
            const QString member = payload.value(QStringLiteral("member_id")).toString(identity.value(QStringLiteral("member_id")).toString());
            for (const QJsonObject &row : list) {
                if (!sameId(rowText(row, "brand_id"), brand) || row.value(QStringLiteral("ended")).toBool())
                    continue;
                if ((!contact.isEmpty() && sameId(rowText(row, "contact_id"), contact))
                    || (!member.isEmpty() && sameId(rowText(row, "member_id"), member)))
                    return refuse(conflict(QStringLiteral("23505"), QStringLiteral("association exists")));
            }
            QJsonObject row{{QStringLiteral("id"), newId()},
                            {QStringLiteral("brand_id"), brand.toLower()},
                            {QStringLiteral("kind"), payload.value(QStringLiteral("kind")).toString(QStringLiteral("contact"))},
                            {QStringLiteral("association"),
                             payload.value(QStringLiteral("association")).toString(QStringLiteral("works_for"))},
                            {QStringLiteral("role_title"), payload.value(QStringLiteral("role_title")).toString()},
                            {QStringLiteral("scope"), payload.value(QStringLiteral("scope")).toString()},
                            {QStringLiteral("provenance"), QStringLiteral("operator")},
                            {QStringLiteral("revision"), 1},
                            {QStringLiteral("ended"), false},
                            {QStringLiteral("identity"), identity}};
            if (!contact.isEmpty())
                row.insert(QStringLiteral("contact_id"), contact.toLower());
            if (!member.isEmpty())
                row.insert(QStringLiteral("member_id"), member.toLower());
            list.append(row);
            receipt.insert(QStringLiteral("entity_id"), row.value(QStringLiteral("id")));
            receipt.insert(QStringLiteral("brand_id"), brand.toLower());
            if (!contact.isEmpty())
                receipt.insert(QStringLiteral("contact_id"), contact.toLower());
            history(action, action, identity.value(QStringLiteral("name")).toString());
            event.insert(QStringLiteral("brand_id"), brand.toLower());
            return;
        }
        QJsonObject *row = rowWithId(list, payload.value(QStringLiteral("id")).toString());
        if (!row)
            return refuse(notFound(QStringLiteral("association")));
        if (!relationshipsStandInCurrent(*row, payload))
            return refuse(staleRevision());
        if (action == QLatin1String("association_end") || action == QLatin1String("association_restore")) {
            row->insert(QStringLiteral("ended"), action == QLatin1String("association_end"));
            // Ending a representation ends the roster entries the caller saw.
            const QJsonObject confirmed = payload.value(QStringLiteral("confirmed_representatives")).toObject();
            s.agencyTalent.removeIf([&](const QJsonObject &entry) {
                const QJsonValue seen = confirmed.value(rowText(entry, "id").toLower());
                return sameId(rowText(entry, "association_id"), rowText(*row, "id")) && seen.isDouble()
                       && seen.toInteger() == entry.value(QStringLiteral("revision")).toInteger();
            });
        } else if (action == QLatin1String("association_classify")) {
            const QString value = payload.value(QStringLiteral("association")).toString();
            if (value != QLatin1String("works_for") && value != QLatin1String("represented_by"))
                return refuse(conflict(QStringLiteral("22023"), QStringLiteral("association must be works_for or represented_by")));
            row->insert(QStringLiteral("association"), value);
        } else if (action == QLatin1String("association_edit")) {
            for (const char *key : {"association", "role_title", "scope"})
                if (payload.contains(QLatin1String(key)))
                    row->insert(QLatin1String(key), payload.value(QLatin1String(key)));
        } else
            return refuse(invalid(QStringLiteral("unknown action")));
        row->insert(QStringLiteral("revision"), row->value(QStringLiteral("revision")).toInteger() + 1);
        receipt.insert(QStringLiteral("entity_id"), row->value(QStringLiteral("id")));
        receipt.insert(QStringLiteral("brand_id"), row->value(QStringLiteral("brand_id")));
        history(action, action, row->value(QStringLiteral("identity")).toObject().value(QStringLiteral("name")).toString());
        event.insert(QStringLiteral("brand_id"), row->value(QStringLiteral("brand_id")));
    }

    // A representative for a talent relationship, from the association editor.
    void representative()
    {
        const QString relationship = payload.value(QStringLiteral("relationship_id")).toString();
        if (!rowWithId(s.relationships, relationship))
            return refuse(notFound(QStringLiteral("relationship")));
        QJsonObject identity = payload.value(QStringLiteral("identity")).toObject();
        if (identity.isEmpty() && payload.contains(QStringLiteral("create_contact"))) {
            identity = payload.value(QStringLiteral("create_contact")).toObject();
            identity.insert(QStringLiteral("kind"), QStringLiteral("directory"));
            identity.insert(QStringLiteral("contact_id"), newId());
        } else if (s.completeIdentity) {
            identity = s.completeIdentity(identity);
        }
        if (!identity.contains(QStringLiteral("state")))
            identity.insert(QStringLiteral("state"), QStringLiteral("available"));
        if (identity.value(QStringLiteral("name")).toString().trimmed().isEmpty())
            return refuse(conflict(QStringLiteral("23502"), QStringLiteral("person is required")));
        const QString contact = identity.value(QStringLiteral("contact_id")).toString();
        for (const QJsonObject &row : s.representatives)
            if (!row.value(QStringLiteral("ended")).toBool() && sameId(rowText(row, "relationship_id"), relationship)
                && !contact.isEmpty() && sameId(row.value(QStringLiteral("identity")).toObject().value(QStringLiteral("contact_id")).toString(), contact))
                return refuse(conflict(QStringLiteral("23505"), QStringLiteral("representative exists")));
        QJsonObject row{{QStringLiteral("id"), newId()},
                        {QStringLiteral("relationship_id"), relationship.toLower()},
                        {QStringLiteral("capacity"), payload.value(QStringLiteral("capacity")).toString(QStringLiteral("agent"))},
                        {QStringLiteral("scope"), payload.value(QStringLiteral("scope")).toString()},
                        {QStringLiteral("provenance"), QStringLiteral("operator")},
                        {QStringLiteral("revision"), 1},
                        {QStringLiteral("ended"), false},
                        {QStringLiteral("identity"), identity}};
        if (payload.contains(QStringLiteral("agency_id")))
            row.insert(QStringLiteral("agency_id"), payload.value(QStringLiteral("agency_id")).toString().toLower());
        s.representatives.append(row);
        receipt.insert(QStringLiteral("entity_id"), row.value(QStringLiteral("id")));
        receipt.insert(QStringLiteral("relationship_id"), relationship.toLower());
        history(action, QStringLiteral("Representative added"), identity.value(QStringLiteral("name")).toString());
        event.insert(QStringLiteral("relationship_id"), relationship.toLower());
    }

    void relationship()
    {
        QJsonObject *row = rowWithId(s.relationships, payload.value(QStringLiteral("id")).toString());
        if (!row)
            return refuse(notFound(QStringLiteral("relationship")));
        receipt.insert(QStringLiteral("relationship_id"), row->value(QStringLiteral("id")));
        if (action == QLatin1String("relationship_note")) {
            const QString detail = payload.value(QStringLiteral("detail")).toString();
            if (detail.trimmed().isEmpty())
                return refuse(conflict(QStringLiteral("23502"), QStringLiteral("detail is required")));
            receipt.insert(QStringLiteral("entity_id"), row->value(QStringLiteral("id")));
            history(action, detail.section(QLatin1Char('\n'), 0, 0).left(160), detail);
        } else {
            if (!relationshipsStandInCurrent(*row, payload))
                return refuse(staleRevision());
            const QJsonObject before{{QStringLiteral("classification"), row->value(QStringLiteral("classification"))}};
            if (action == QLatin1String("relationship_edit"))
                row->insert(QStringLiteral("classification"), payload.value(QStringLiteral("classification")).toString());
            else if (action == QLatin1String("relationship_archive") || action == QLatin1String("relationship_restore"))
                row->insert(QStringLiteral("archived"), action == QLatin1String("relationship_archive"));
            else
                return refuse(invalid(QStringLiteral("unknown action")));
            row->insert(QStringLiteral("revision"), row->value(QStringLiteral("revision")).toInteger() + 1);
            receipt.insert(QStringLiteral("entity_id"), row->value(QStringLiteral("id")));
            const QJsonObject after{{QStringLiteral("classification"), row->value(QStringLiteral("classification"))}};
            history(action, action, QString(), {{QStringLiteral("before"), before}, {QStringLiteral("after"), after}});
        }
        event.insert(QStringLiteral("relationship_id"), row->value(QStringLiteral("id")));
        if (row->contains(QStringLiteral("brand_id")))
            event.insert(QStringLiteral("brand_id"), row->value(QStringLiteral("brand_id")));
    }

    void opportunity()
    {
        QJsonObject *row = rowWithId(s.opportunities, payload.value(QStringLiteral("id")).toString());
        if (!row)
            return refuse(notFound(QStringLiteral("opportunity")));
        if (!relationshipsStandInCurrent(*row, payload))
            return refuse(staleRevision());
        QJsonObject statementIdentity;
        if (action == QLatin1String("event_add") && payload.contains(QStringLiteral("statement_identity"))) {
            if (std::optional<RpcResult> refusedPerson = relationshipsStandInStatement(s, payload, statementIdentity))
                return refuse(*refusedPerson);
        }
        const QJsonObject before = relationshipsStandInNextStep(*row);
        // An update's or a Story's fields ("title", "owner_id") are not the lead's.
        const bool leadFields = action != QLatin1String("event_add") && !relationshipsStandInStoryAction(action);
        for (const char *key : {"stage", "outcome", "owner_id", "summary", "title", "due_date", "action_owner_id",
                                "target_slot", "brand_tie_in", "contact_association_id", "representative_id"})
            if (leadFields && payload.contains(QLatin1String(key)))
                row->insert(QLatin1String(key), payload.value(QLatin1String(key)));
        if (relationshipsStandInStoryAction(action)) {
            if (std::optional<RpcResult> refusedLink = relationshipsStandInStoryLinks(s, action, payload, caller, *row, receipt))
                return refuse(*refusedLink);
        }
        if (payload.contains(QStringLiteral("next_action"))) {
            const QString next = payload.value(QStringLiteral("next_action")).toString();
            if (next != rowText(*row, "next_action") && row->value(QStringLiteral("next_step_completed")).isBool())
                row->insert(QStringLiteral("next_step_completed"), false);
            row->insert(QStringLiteral("next_action"), next);
        }
        if (payload.value(QStringLiteral("next_step_completed")).isBool())
            row->insert(QStringLiteral("next_step_completed"), payload.value(QStringLiteral("next_step_completed")));
        if (action == QLatin1String("event_add") && payload.value(QStringLiteral("set_next_step")).toBool()) {
            row->insert(QStringLiteral("next_action"), payload.value(QStringLiteral("detail")).toString());
            row->insert(QStringLiteral("next_step_completed"), false);
        }
        if (action == QLatin1String("opportunity_archive") || action == QLatin1String("opportunity_restore"))
            row->insert(QStringLiteral("archived"), action == QLatin1String("opportunity_archive"));
        row->insert(QStringLiteral("revision"), row->value(QStringLiteral("revision")).toInteger() + 1);
        const QString type = action == QLatin1String("event_add")
                                 ? payload.value(QStringLiteral("event_type")).toString(action)
                                 : action;
        QString title = payload.value(QStringLiteral("title")).toString();
        if (action == QLatin1String("story_link") || action == QLatin1String("story_unlink"))
            title = action == QLatin1String("story_link") ? QStringLiteral("Story linked") : QStringLiteral("Story unlinked");
        history(type, title, payload.value(QStringLiteral("detail")).toString(),
                {{QStringLiteral("before"), before}, {QStringLiteral("after"), relationshipsStandInNextStep(*row)}});
        if (action == QLatin1String("event_add")) {
            // Who made the statement, and the update this one corrects.
            for (const char *key : {"statement_source", "supersedes"})
                if (payload.contains(QLatin1String(key)))
                    event.insert(QLatin1String(key), payload.value(QLatin1String(key)));
            if (payload.contains(QStringLiteral("statement_identity")))
                event.insert(QStringLiteral("statement_identity"), statementIdentity);
        }
        event.insert(QStringLiteral("relationship_id"), row->value(QStringLiteral("relationship_id")));
        event.insert(QStringLiteral("opportunity_id"), row->value(QStringLiteral("id")));
        event.insert(QStringLiteral("context_issues"), row->value(QStringLiteral("issue_ids")));
        event.insert(QStringLiteral("context_stories"), row->value(QStringLiteral("story_ids")));
        receipt.insert(QStringLiteral("entity_id"), row->value(QStringLiteral("id")));
        receipt.insert(QStringLiteral("opportunity_id"), row->value(QStringLiteral("id")));
        receipt.insert(QStringLiteral("relationship_id"), row->value(QStringLiteral("relationship_id")));
    }

    // A talent relationship's hand-typed person made a Directory contact: a
    // new one from the contact sent, or one that exists.
    void talent()
    {
        QJsonObject *row = rowWithId(s.relationships, payload.value(QStringLiteral("id")).toString());
        if (!row || rowText(*row, "kind") != QLatin1String("talent"))
            return refuse(notFound(QStringLiteral("talent relationship")));
        if (!relationshipsStandInCurrent(*row, payload))
            return refuse(staleRevision());
        const QJsonObject manual = row->value(QStringLiteral("identity")).toObject();
        if (manual.value(QStringLiteral("kind")).toString() != QLatin1String("manual"))
            return refuse(conflict(QStringLiteral("23505"), QStringLiteral("talent already in the Directory")));
        QJsonObject person{{QStringLiteral("state"), QStringLiteral("available")},
                           {QStringLiteral("kind"), QStringLiteral("directory")},
                           {QStringLiteral("name"), manual.value(QStringLiteral("name"))},
                           {QStringLiteral("in_directory"), true}};
        if (action == QLatin1String("talent_save_directory")) {
            const QJsonObject contact = payload.value(QStringLiteral("contact")).toObject();
            const QString name =
                (rowText(contact, "p_first_name") + QLatin1Char(' ') + rowText(contact, "p_last_name")).trimmed();
            if (name.isEmpty())
                return refuse(conflict(QStringLiteral("23502"), QStringLiteral("name is required")));
            person.insert(QStringLiteral("name"), name);
            person.insert(QStringLiteral("contact_id"),
                          s.directoryService ? rowText(s.directoryService->addContact(contact, caller), "id").toLower()
                                             : newId());
            for (const char *key : {"instagram", "city", "country", "role"})
                if (manual.contains(QLatin1String(key)))
                    person.insert(QLatin1String(key), manual.value(QLatin1String(key)));
        } else if (action == QLatin1String("talent_link_directory")) {
            const QString contact = payload.value(QStringLiteral("contact_id")).toString();
            if (QUuid(contact).isNull())
                return refuse(invalid(QStringLiteral("contact_id is required")));
            person.insert(QStringLiteral("contact_id"), contact.toLower());
            if (s.completeIdentity)
                person = s.completeIdentity(person);
        } else {
            return refuse(invalid(QStringLiteral("unknown action")));
        }
        row->insert(QStringLiteral("identity"), person);
        row->insert(QStringLiteral("revision"), row->value(QStringLiteral("revision")).toInteger() + 1);
        receipt.insert(QStringLiteral("entity_id"), row->value(QStringLiteral("id")));
        receipt.insert(QStringLiteral("relationship_id"), row->value(QStringLiteral("id")));
        if (!s.talentReceiptWithoutContactId)
            receipt.insert(QStringLiteral("contact_id"), person.value(QStringLiteral("contact_id")));
        history(action,
                action == QLatin1String("talent_save_directory") ? QStringLiteral("Talent saved in Directory")
                                                                  : QStringLiteral("Talent linked to Directory"),
                person.value(QStringLiteral("name")).toString());
        event.insert(QStringLiteral("relationship_id"), row->value(QStringLiteral("id")));
    }

    // The relationship a new lead belongs to: the brand's (made with the
    // brand when it is new), or the talent's (made for a person sent).
    QJsonObject *leadRelationship()
    {
        const QString kind = payload.value(QStringLiteral("kind")).toString();
        if (kind == QLatin1String("talent")) {
            if (payload.contains(QStringLiteral("relationship_id"))) {
                QJsonObject *row = rowWithId(s.relationships, payload.value(QStringLiteral("relationship_id")).toString());
                if (!row)
                    refuse(notFound(QStringLiteral("relationship")));
                return row;
            }
            QJsonObject identity = payload.value(QStringLiteral("identity")).toObject();
            if (s.completeIdentity && identity.value(QStringLiteral("kind")).toString() != QLatin1String("manual"))
                identity = s.completeIdentity(identity);
            if (!identity.contains(QStringLiteral("state")))
                identity.insert(QStringLiteral("state"), QStringLiteral("available"));
            if (identity.value(QStringLiteral("name")).toString().trimmed().isEmpty()) {
                refuse(conflict(QStringLiteral("23502"), QStringLiteral("person is required")));
                return nullptr;
            }
            s.relationships.append({{QStringLiteral("id"), newId()}, {QStringLiteral("kind"), kind},
                                    {QStringLiteral("archived"), false}, {QStringLiteral("classification"), QString()},
                                    {QStringLiteral("revision"), 1}, {QStringLiteral("identity"), identity}});
            return &s.relationships.last();
        }
        if (kind != QLatin1String("brand")) {
            refuse(invalid(QStringLiteral("kind must be brand or talent")));
            return nullptr;
        }
        QString brand = payload.value(QStringLiteral("brand_id")).toString();
        if (brand.isEmpty()) {
            const QString name = payload.value(QStringLiteral("brand_name")).toString().trimmed();
            if (name.isEmpty()) {
                refuse(conflict(QStringLiteral("23502"), QStringLiteral("brand is required")));
                return nullptr;
            }
            for (const QJsonObject &row : s.brands)
                if (sameText(rowText(row, "name"), name)) {
                    refuse(conflict(QStringLiteral("23505"), QStringLiteral("organisation name taken")));
                    return nullptr;
                }
            brand = newId();
            s.brands.append({{QStringLiteral("id"), brand}, {QStringLiteral("name"), name},
                             {QStringLiteral("revision"), 1}, {QStringLiteral("archived"), false}});
        } else if (!rowWithId(s.brands, brand)) {
            refuse(notFound(QStringLiteral("organisation")));
            return nullptr;
        }
        receipt.insert(QStringLiteral("brand_id"), brand.toLower());
        for (QJsonObject &row : s.relationships)
            if (rowText(row, "kind") == QLatin1String("brand") && sameId(rowText(row, "brand_id"), brand))
                return &row;
        s.relationships.append({{QStringLiteral("id"), newId()}, {QStringLiteral("kind"), kind},
                                {QStringLiteral("brand_id"), brand.toLower()}, {QStringLiteral("archived"), false},
                                {QStringLiteral("classification"), payload.value(QStringLiteral("initial_tier")).toString()},
                                {QStringLiteral("revision"), 1}});
        return &s.relationships.last();
    }

    void createOpportunity()
    {
        const QString title = payload.value(QStringLiteral("title")).toString();
        if (title.trimmed().isEmpty())
            return refuse(conflict(QStringLiteral("23502"), QStringLiteral("title is required")));
        // The chosen contact as the operator saw it: a moved record is stale.
        for (const auto &[key, list] : {std::pair{"contact_association_id", &s.associations},
                                        std::pair{"representative_id", &s.representatives}}) {
            if (!payload.contains(QLatin1String(key)))
                continue;
            const QJsonObject *contact = rowWithId(*list, payload.value(QLatin1String(key)).toString());
            if (!contact)
                return refuse(notFound(QStringLiteral("contact")));
            const qint64 seen = payload.value(QStringLiteral("contact_revision")).toInteger(-1);
            if (seen != -1 && seen != contact->value(QStringLiteral("revision")).toInteger())
                return refuse(staleRevision());
        }
        QJsonObject *relationship = leadRelationship();
        if (!relationship)
            return;
        const QString relationshipId = rowText(*relationship, "id").toLower();
        QJsonObject row{{QStringLiteral("id"), newId()},
                        {QStringLiteral("relationship_id"), relationshipId},
                        {QStringLiteral("title"), title},
                        {QStringLiteral("summary"), QString()},
                        {QStringLiteral("stage"), payload.value(QStringLiteral("stage")).toString(QStringLiteral("preparing"))},
                        {QStringLiteral("next_action"), payload.value(QStringLiteral("next_action")).toString()},
                        {QStringLiteral("next_step_completed"), false},
                        {QStringLiteral("owner_id"), payload.value(QStringLiteral("owner_id"))},
                        {QStringLiteral("revision"), 1},
                        {QStringLiteral("archived"), false},
                        {QStringLiteral("issue_ids"), payload.value(QStringLiteral("issue_id")).isString()
                                                          ? QJsonArray{payload.value(QStringLiteral("issue_id"))}
                                                          : QJsonArray()},
                        {QStringLiteral("story_ids"), QJsonArray()}};
        for (const char *key : {"target_slot", "contact_association_id", "representative_id"})
            if (payload.contains(QLatin1String(key)))
                row.insert(QLatin1String(key), payload.value(QLatin1String(key)));
        s.opportunities.append(row);
        receipt.insert(QStringLiteral("entity_id"), row.value(QStringLiteral("id")));
        if (!s.createReceiptWithoutOpportunityId)
            receipt.insert(QStringLiteral("opportunity_id"), row.value(QStringLiteral("id")));
        receipt.insert(QStringLiteral("relationship_id"), relationshipId);
        history(action, title, row.value(QStringLiteral("next_action")).toString());
        event.insert(QStringLiteral("relationship_id"), relationshipId);
        event.insert(QStringLiteral("opportunity_id"), row.value(QStringLiteral("id")));
    }
};

} // namespace

RpcResult relationshipsStandInMutate(RelationshipsStandIn &s, const RpcCall &call)
{
    const QString operation = param(call, "p_operation_id").toLower();
    if (QUuid(operation).isNull())
        return conflict(QStringLiteral("22P02"), QStringLiteral("invalid operation id"));
    // The same operation again answers its first receipt: nothing applies twice.
    if (const auto kept = s.receipts.constFind(operation); kept != s.receipts.constEnd())
        return RpcResult::value(*kept);
    const QString action = param(call, "p_action");
    const QJsonObject payload = call.params.value(QStringLiteral("p_payload")).toObject();
    const bool directoryAction =
        action.startsWith(QLatin1String("brand_")) || action.startsWith(QLatin1String("association_"));
    // A talent's Directory save or link writes both sides.
    const bool talentAction = action.startsWith(QLatin1String("talent_"));
    if (directoryAction ? !s.directoryCanWrite : !s.editorialCanWrite || (talentAction && !s.directoryCanWrite))
        return refused(QStringLiteral("relationship action ") + action);

    RelationshipsStandInWrite write{s, action, payload, {}, {}, std::nullopt};
    write.caller = call.claims->value(QStringLiteral("sub")).toString().toLower();
    // A note action changes the entry itself and writes no entry of its own.
    if (action.startsWith(QLatin1String("note_"))) {
        relationshipsStandInClaimOperatorEntry(s, payload.value(QStringLiteral("id")).toString(), write.caller);
        if (std::optional<RpcResult> refusedNote = relationshipsStandInNote(s, action, payload, write.caller, write.receipt))
            return *refusedNote;
        write.receipt.insert(QStringLiteral("operation_id"), operation);
        s.receipts.insert(operation, write.receipt);
        if (s.changed)
            s.changed();
        return RpcResult::value(write.receipt);
    }
    if (action.startsWith(QLatin1String("brand_")))
        write.organisation();
    else if (action.startsWith(QLatin1String("association_")))
        write.association();
    else if (action == QLatin1String("representative_add"))
        write.representative();
    else if (action.startsWith(QLatin1String("relationship_")))
        write.relationship();
    else if (action == QLatin1String("opportunity_create"))
        write.createOpportunity();
    else if (action.startsWith(QLatin1String("talent_")))
        write.talent();
    else
        write.opportunity();
    if (write.refusal)
        return *write.refusal;

    write.receipt.insert(QStringLiteral("operation_id"), operation);
    write.receipt.insert(QStringLiteral("event_id"), write.event.value(QStringLiteral("id")));
    write.event.insert(QStringLiteral("actor_id"), call.claims->value(QStringLiteral("sub")).toString().toLower());
    if (const std::optional<int> first = relationshipsStandInFirstNoteRevision(rowText(write.event, "event_type")))
        write.event.insert(QStringLiteral("note_revision"), *first);
    s.events.prepend(write.event);
    s.receipts.insert(operation, write.receipt);
    if (action == QLatin1String("opportunity_create") && s.opportunityCreated && !s.opportunities.isEmpty())
        s.opportunityCreated(s.opportunities.last());
    if (s.changed)
        s.changed();
    return RpcResult::value(write.receipt);
}

} // namespace orvo::localbackend
