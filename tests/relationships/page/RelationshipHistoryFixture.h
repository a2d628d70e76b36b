#pragma once

// The relationship page's history over the stand-in: the Maison Verrier
// relationship with its lead, two Issues, the operator's own notes, another
// operator's call, a correction of a proposal, folded system changes and a
// general update; a desk with one Story and two owners.
#include "../RelationshipStateFixture.h"

#include "editorial/EditorialLoad.h"
#include "relationships/page/RelationshipPageDesk.h"
#include "relationships/page/RelationshipPageState.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace orvo::test {

// The Issue ids stay strings because they go straight into the JSON rows; the Story and owner ids
// are QUuid and are written there without braces.
inline const QString kHistoryIssuePrint = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000009a1");
inline const QString kHistoryIssueSpring = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000009a2");
inline const QUuid kHistoryStory(QStringLiteral("0a1b2c3d-0000-4000-8000-0000000009b1"));
inline const QUuid kHistoryOwnerRhea(QStringLiteral("0a1b2c3d-0000-4000-8000-0000000009c1"));
inline const QUuid kHistoryOwnerOskar(QStringLiteral("0a1b2c3d-0000-4000-8000-0000000009c2"));

// Pads 900 + n to twelve decimal digits as the last group of the id: n = 1 ends in 000000000901, n
// = 7 in 000000000907.
inline QString historyEventId(int n)
{
    return QStringLiteral("0a1b2c3d-0000-4000-8000-%1").arg(900 + n, 12, 10, QLatin1Char('0'));
}

// The desk as the page reads it: Stories and owners as the test sets them.
class RelationshipHistoryTestDesk final : public RelationshipPageDesk
{
public:
    // Reports loaded from the start, and readStories() finishes at once, so a test never has to
    // wait for the desk.
    EditorialLoad storyPhase() const override { return EditorialLoad::loaded; }
    std::optional<QList<RelationshipPageStory>> stories() const override { return storyList; }
    QList<LeadOwnerChoice> owners() const override { return ownerList; }
    QCoro::Task<void> readStories() override { co_return; }

    // The Story belongs to the Spring Issue, which is why its link reads as the Story's title
    // followed by "Spring".
    QList<RelationshipPageStory> storyList{{kHistoryStory, QStringLiteral("Spring cover & film"),
                                            QUuid(kHistoryIssueSpring), QStringLiteral("Draft")}};
    QList<LeadOwnerChoice> ownerList{{kHistoryOwnerRhea, QStringLiteral("Rhea Vance")},
                                     {kHistoryOwnerOskar, QStringLiteral("Oskar Berg")}};
};

class RelationshipHistoryTest : public RelationshipStateTest
{
protected:
    // Lower case, because entry() compares it with the actor to pick the name.
    static QString me() { return QString::fromLatin1(StandIn::kUserId).toLower(); }

    // One entry of the lead (or, with `lead` empty, a general update of the relationship).
    static QJsonObject entry(int n, const char *type, const char *title, const char *detail, const QString &actor,
                             QJsonObject extra = {}, const QString &lead = kStateLead)
    {
        // The day is 28 - n, so a lower number is a newer event: entry 1 falls on 27 March and
        // entry 7 on 21 March. The revision 3 given here is what a saved edit must send back.
        QJsonObject row{{"id", historyEventId(n)},       {"relationship_id", kStateRelationship},
                        {"event_type", type},            {"title", title},
                        {"detail", detail},              {"actor_name", actor == me() ? "Dena Okoro" : "Ada Quinn"},
                        {"statement_source", ""},        {"context_issues", QJsonArray()},
                        {"context_stories", QJsonArray()}, {"changes", QJsonObject()},
                        {"created_at", QStringLiteral("2026-03-%1T10:00:00Z").arg(28 - n)},
                        {"actor_id", actor},             {"note_revision", 3}};
        if (!lead.isEmpty())
            row.insert(QStringLiteral("opportunity_id"), lead);
        // Goes last so that a key in `extra` replaces the default of the same name, such as the
        // empty context_issues.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            row.insert(it.key(), it.value());
        return row;
    }

    void SetUp() override
    {
        // The base SetUp has to come first: `data`, filled below, belongs to it.
        RelationshipStateTest::SetUp();
        data->issues = {{{"id", kHistoryIssuePrint}, {"name", "Print & Web"}, {"revision", 1}, {"archived", false}},
                        {{"id", kHistoryIssueSpring}, {"name", "Spring"}, {"revision", 1}, {"archived", false}}};
        const QString other = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000009d1");
        // Owners are given by id alone, so a view has to ask the desk for their names.
        const QJsonObject stage{
            {"before", QJsonObject{{"stage", "discussion"}, {"owner_id", kHistoryOwnerRhea.toString(QUuid::WithoutBraces)}}},
            {"after", QJsonObject{{"stage", "on_hold"}, {"owner_id", kHistoryOwnerOskar.toString(QUuid::WithoutBraces)}}}};
        // Of these the lead's list shows 1, 2, 4 and 5, folds 3 and 6 as system changes, and
        // leaves 7 to the general updates, since it has no opportunity_id. Entry 4 supersedes
        // entry 5.
        data->events = {
            entry(1, "team_note", "Rates agreed", "Rates agreed\nThe day rate & usage confirmed by mail.", me(),
                  {{"context_issues", QJsonArray{kHistoryIssuePrint}}}),
            entry(2, "call_pitch", "Call with Ines", "Call with Ines", other),
            entry(3, "opportunity_edit", "Stage changed", "", me(), {{"changes", stage}}),
            entry(4, "correction", "Fee corrected", "The fee is 4,000, not 3,000.", me(),
                  {{"supersedes", historyEventId(5)}, {"context_stories", QJsonArray{kHistoryStory.toString(QUuid::WithoutBraces)}}}),
            entry(5, "proposal", "First fee", "Sent the deck & rates", me(),
                  {{"context_issues", QJsonArray{kHistoryIssueSpring}}}),
            entry(6, "story_unlink", "Story unlinked", "", me()),
            entry(7, "relationship_note", "Met at the fair", "Met at the fair", me(), {}, QString()),
        };
    }

    void TearDown() override
    {
        // The page works on the store by reference, so it goes before the base teardown runs.
        page.reset();
        RelationshipStateTest::TearDown();
    }

    // The store loaded and a page over it, entered from the lead (or the brand).
    bool openPage(RelationshipPageEntry entered = RelationshipPageEntry::opportunity(QUuid(kStateLead)))
    {
        // False means the store did not load and `page` was left as it was; callers assert the
        // result before they use the page.
        if (!loaded())
            return false;
        RelationshipPageState::Actions actions;
        actions.openStory = [this](const QUuid &id) { openedStories.append(id); };
        actions.close = [] {};
        page = std::make_unique<RelationshipPageState>(*store, &desk, entered, std::move(actions), QSize(1280, 800));
        return true;
    }

    // Declared before `page`, which refers to it, so that it is also destroyed after it.
    RelationshipHistoryTestDesk desk;
    std::unique_ptr<RelationshipPageState> page;
    QList<QUuid> openedStories;
};

} // namespace orvo::test
