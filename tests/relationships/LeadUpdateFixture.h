#pragma once

// The lead update and Story sheets over the stand-in: the forms' fixture, and
// a desk of Stories as the sheets read it (the editorial desk lives in
// another area; the application hands its Stories over the same seam).
#include "LeadFormFixture.h"

#include "relationships/leads/LeadStoryDesk.h"

#include <QLabel>

namespace orvo::test {

inline const QString kUpdateStoryCoast = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000005c1");
inline const QString kUpdateStoryNight = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000005c2");
inline const QString kUpdateStoryOld = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000005c3");

// The desk's Stories as a fixture: a phase, a list, and the Story reads and
// new-Story forms the sheets asked for.
class LeadUpdateStoryDesk final : public LeadStoryDesk
{
public:
    EditorialLoad phase = EditorialLoad::loaded;
    std::optional<QList<LeadLinkStory>> list = QList<LeadLinkStory>{
        {QUuid(kUpdateStoryCoast), QStringLiteral("Coast Portraits"), false, QStringLiteral("Spring")},
        {QUuid(kUpdateStoryNight), QStringLiteral("Night Markets"), false, QString()},
        {QUuid(kUpdateStoryOld), QStringLiteral("Old Coast Diary"), true, QString()}};
    int reads = 0;
    std::optional<LeadNewStoryRequest> request;

    EditorialLoad storyPhase() const override { return phase; }
    std::optional<QList<LeadLinkStory>> stories() const override { return list; }
    QCoro::Task<void> readStories() override
    {
        ++reads;
        co_return;
    }
    QWidget *newStoryForm(LeadNewStoryRequest made, QWidget *parent) override
    {
        request = std::move(made);
        return new QLabel(QStringLiteral("Develop Story"), parent);
    }
    void publish() { emit changed(); }
};

class LeadUpdateTest : public LeadFormTest
{
public:
    void SetUp() override
    {
        LeadFormTest::SetUp();
        // The brand lead touches the Spring Issue and links the coast Story.
        data->opportunities.first().insert(QStringLiteral("story_ids"), QJsonArray{kUpdateStoryCoast});
        data->opportunities.first().insert(QStringLiteral("issue_ids"), QJsonArray{kLeadIssue});
        data->opportunities.append({{"id", kUpdateTalentLead}, {"relationship_id", kLeadTalent}, {"title", "Portrait series"},
                                    {"summary", ""}, {"stage", "idea"}, {"next_action", ""}, {"next_step_completed", false},
                                    {"revision", 2}, {"archived", false}, {"issue_ids", QJsonArray()},
                                    {"story_ids", QJsonArray()}});
    }

    TovelOpportunity stateLead() const { return *lead(kStateLead); }
    TovelContinuingRelationship stateRelationship() const { return *relationship(kStateRelationship); }
    const QJsonObject *standInLead(const QString &id) const
    {
        for (const QJsonObject &row : data->opportunities)
            if (row.value(QStringLiteral("id")).toString() == id)
                return &row;
        return nullptr;
    }
    QJsonArray standInStories(const QString &id) const
    {
        return standInLead(id)->value(QStringLiteral("story_ids")).toArray();
    }

    static inline const QString kUpdateTalentLead = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000005a1");
    LeadUpdateStoryDesk desk;
    int closed = 0;
};

} // namespace orvo::test
