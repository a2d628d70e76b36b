// The brand library's and the leads' writes of the relationship fault
// matrix, each with the payload its control or form builds, and how often the
// stand-in applied it.
#include "RelationshipWriteFaultFixture.h"

#include "relationships/brands/TovelAssociationEditor.h"
#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/brands/TovelPersonAssociation.h"
#include "relationships/leads/TovelLeadStoryForm.h"
#include "relationships/leads/TovelNewOpportunity.h"
#include "relationships/leads/TovelOperationalEventEditor.h"
#include "relationships/leads/TovelOpportunityEditor.h"
#include "relationships/leads/TovelOpportunityLinks.h"

#include <QCoro/QCoroTimer>

namespace orvo::test {

QCoro::Task<void> RelationshipWriteFaultTest::createBrand()
{
    QCoro::Task<bool> performing = relationships().perform(
        QStringLiteral("brand_create"), {{QStringLiteral("name"), EditorialJSON::string(QStringLiteral("Fault Row Brand"))}});
    co_await std::move(performing);
}

int RelationshipWriteFaultTest::brandsMade() const
{
    int count = 0;
    for (const QJsonObject &brand : data->brands)
        count += brand.value(QStringLiteral("name")).toString() == QLatin1String("Fault Row Brand");
    return count;
}

QCoro::Task<void> RelationshipWriteFaultTest::completeStep()
{
    relationships().submit(QStringLiteral("opportunity_edit"),
                           {{QStringLiteral("id"), EditorialJSON::string(kRelFaultLead)},
                            {QStringLiteral("revision"), EditorialJSON::number(4)},
                            {QStringLiteral("next_step_completed"), EditorialJSON::boolean(true)}});
    QCoro::Task<void> settling = settled();
    co_await std::move(settling);
}

QCoro::Task<void> RelationshipWriteFaultTest::settled()
{
    while (relationships().writing() || (relationships().pending() && relationships().quiet())) {
        QCoro::Task<void> waiting = QCoro::sleepFor(std::chrono::milliseconds(20));
        co_await std::move(waiting);
    }
}

QCoro::Task<void> RelationshipWriteFaultTest::submitted(QString action, EditorialJSON::Object payload)
{
    relationships().submit(std::move(action), std::move(payload));
    QCoro::Task<void> settling = settled();
    co_await std::move(settling);
}

int RelationshipWriteFaultTest::leadReadsBack(const char *field, const QJsonValue &sent) const
{
    for (const QJsonObject &lead : data->opportunities)
        if (lead.value(QStringLiteral("id")).toString() == kRelFaultLead)
            return lead.value(QLatin1String(field)) == sent ? operationsApplied() : 0;
    return 0;
}

int RelationshipWriteFaultTest::tierReadsBack(const QString &sent) const
{
    for (const QJsonObject &row : data->relationships)
        if (row.value(QStringLiteral("id")).toString() == kRelFaultRelationship)
            return row.value(QStringLiteral("classification")).toString() == sent ? operationsApplied() : 0;
    return 0;
}

QCoro::Task<void> RelationshipWriteFaultTest::performed(QString action, EditorialJSON::Object payload)
{
    QCoro::Task<bool> performing = relationships().perform(std::move(action), std::move(payload));
    co_await std::move(performing);
}

TovelBrand RelationshipWriteFaultTest::organisation(const QString &id) const
{
    TovelBrand brand;
    brand.id = QUuid(id);
    brand.revision = 1;
    return brand;
}

TovelBrandAssociation RelationshipWriteFaultTest::looseLink() const
{
    TovelBrandAssociation link;
    link.id = QUuid(kRelFaultLink);
    link.brandId = QUuid(kRelFaultAgency);
    link.association = QStringLiteral("associated_with");
    link.revision = 1;
    return link;
}

QCoro::Task<void> RelationshipWriteFaultTest::editBrand()
{
    return performed(QStringLiteral("brand_edit"), {{QStringLiteral("id"), EditorialJSON::string(kRelFaultBrand)},
                                                    {QStringLiteral("revision"), EditorialJSON::number(1)},
                                                    {QStringLiteral("name"), EditorialJSON::string(QStringLiteral("Fault Row House"))},
                                                    {QStringLiteral("website"), EditorialJSON::string(QString())},
                                                    {QStringLiteral("instagram"), EditorialJSON::string(QStringLiteral("house"))}});
}

QCoro::Task<void> RelationshipWriteFaultTest::archiveAgency()
{
    TovelBrandLibrary library(relationships(), {TovelOrganisationKind::agency(), {}, {}, {}, {}});
    return performed(QStringLiteral("brand_archive"), library.archivePayload(organisation(kRelFaultAgency)));
}

QCoro::Task<void> RelationshipWriteFaultTest::linkPerson()
{
    EditorialIdentity person;
    person.state = QStringLiteral("available");
    person.kind = QStringLiteral("directory");
    person.contactId = QUuid(kRelFaultContact);
    TovelAssociationDraft draft;
    TovelPersonAssociation sheet(relationships(), person, TovelOrganisationKind::brand(), draft, {}, {});
    return performed(QStringLiteral("association_add"), sheet.payload(QUuid(kRelFaultBrand)));
}

QCoro::Task<void> RelationshipWriteFaultTest::classifyLink()
{
    TovelBrandLibrary library(relationships(), {TovelOrganisationKind::agency(), {}, {}, {}, {}});
    return performed(QStringLiteral("association_classify"),
                     library.classifyPayload(looseLink(), QStringLiteral("works_for")));
}

QCoro::Task<void> RelationshipWriteFaultTest::endLink()
{
    TovelBrandLibrary library(relationships(), {TovelOrganisationKind::agency(), {}, {}, {}, {}});
    return performed(QStringLiteral("association_end"), library.unlinkPayload(looseLink()));
}

QCoro::Task<void> RelationshipWriteFaultTest::addRepresentative()
{
    TovelContinuingRelationship talent;
    talent.id = QUuid(kRelFaultRelationship);
    EditorialIdentity person;
    person.state = QStringLiteral("available");
    person.kind = QStringLiteral("directory");
    person.contactId = QUuid(kRelFaultContact);
    return performed(QStringLiteral("representative_add"),
                     TovelAssociationEditor::payload(talent, {{QStringLiteral("person"), person.payload()},
                                                              {QStringLiteral("capacity"), EditorialJSON::string(QStringLiteral("agent"))}}));
}

QCoro::Task<void> RelationshipWriteFaultTest::createLead()
{
    TovelNewOpportunity form(relationships(), {}, QStringLiteral("brand"), {}, {});
    form.prepare();
    form.title = QStringLiteral("Fault Row Lead");
    form.setName(QStringLiteral("Fault Row House"));
    form.chooseSuggestion(uuidText(QUuid(kRelFaultBrand)));
    return performed(QStringLiteral("opportunity_create"), form.createPayload());
}

int RelationshipWriteFaultTest::leadsMade() const
{
    int count = 0;
    for (const QJsonObject &row : data->opportunities)
        count += row.value(QStringLiteral("title")).toString() == QLatin1String("Fault Row Lead");
    return count;
}

QCoro::Task<void> RelationshipWriteFaultTest::editLead()
{
    TovelOpportunityEditor editor(relationships(), relationships().data()->opportunities.first(),
                                  relationships().data()->relationships.first(), {});
    editor.prepare();
    TovelOpportunityDraft draft = editor.draft();
    draft.summary = QStringLiteral("Fault row angle");
    editor.setDraft(draft);
    return performed(QStringLiteral("opportunity_edit"), editor.editPayload());
}

QCoro::Task<void> RelationshipWriteFaultTest::recordLeadUpdate()
{
    TovelOperationalEventEditor form(relationships(), relationships().data()->opportunities.first(),
                                     relationships().data()->relationships.first(), {}, {});
    form.prepare();
    form.setTitle(QStringLiteral("Fault row update"));
    form.setDetail(QStringLiteral("Rates agreed"));
    return performed(QStringLiteral("event_add"), form.payload());
}

QCoro::Task<void> RelationshipWriteFaultTest::developLeadStory()
{
    TovelLeadStoryForm form(nullptr, relationships(), relationships().data()->opportunities.first(),
                            relationships().data()->relationships.first(), {});
    form.prepare();
    return performed(QStringLiteral("develop_story"),
                     form.developPayload({{QStringLiteral("title"), EditorialJSON::string(QStringLiteral("Fault row Story"))}}));
}

QCoro::Task<void> RelationshipWriteFaultTest::linkLeadStory(const char *action)
{
    TovelOpportunityLinks sheet(nullptr, relationships(), relationships().data()->opportunities.first(), {});
    sheet.choose({QUuid(kRelFaultContact), QStringLiteral("Fault row Story"), false, QString()});
    return performed(QString::fromLatin1(action), sheet.payload(*sheet.selection()));
}

int RelationshipWriteFaultTest::revisionsOf(const QList<QJsonObject> &rows, const QString &id) const
{
    for (const QJsonObject &row : rows)
        if (row.value(QStringLiteral("id")).toString() == id)
            return operationsApplied();
    return 0;
}

int RelationshipWriteFaultTest::linksMade() const
{
    int count = 0;
    for (const QJsonObject &row : data->associations)
        count += row.value(QStringLiteral("contact_id")).toString() == kRelFaultContact;
    return count;
}

} // namespace orvo::test
