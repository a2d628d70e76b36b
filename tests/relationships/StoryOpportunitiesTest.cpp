// A Story's block of linked leads offscreen over the stand-in: its states,
// rows and link menu, the link it sends, and screenshots in both looks.
#include "RelationshipStateFixture.h"

#include "relationships/views/leads/TovelStoryOpportunities.h"
#include "support/ShownAsTyped.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>

namespace orvo::test {
namespace {

const QUuid kStoryOppStory(QStringLiteral("0A1B2C3D-0000-4000-8000-0000000001A1"));
const QString kStoryOppLinked = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000001a2");
const QString kStoryOppArchivedLinked = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000001a3");
const QString kStoryOppArchived = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000001a4");
const QString kStoryOppOrphan = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000001a5");
const QString kStoryOppMissingRelationship = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000001a6");

QJsonObject storyOppLead(const QString &id, const QString &relationship, const char *title, bool archived,
                         bool linked)
{
    return {{"id", id},           {"relationship_id", relationship},
            {"title", title},     {"summary", ""},
            {"stage", "idea"},    {"next_action", ""},
            {"revision", 6},      {"archived", archived},
            {"issue_ids", QJsonArray()},
            {"story_ids", linked ? QJsonArray{kStoryOppStory.toString(QUuid::WithoutBraces).toLower()} : QJsonArray()}};
}

// The fixture's "Cover" (not linked) beside a linked lead, an archived
// linked one, an archived one not linked and a linked lead whose
// relationship the workspace does not hold.
class StoryOpportunitiesTest : public RelationshipStateTest
{
protected:
    void SetUp() override
    {
        RelationshipStateTest::SetUp();
        data->opportunities.append(storyOppLead(kStoryOppLinked, kStateRelationship, "Lookbook & film", false, true));
        data->opportunities.append(storyOppLead(kStoryOppArchivedLinked, kStateRelationship, "Old shoot", true, true));
        data->opportunities.append(storyOppLead(kStoryOppArchived, kStateRelationship, "Dropped", true, false));
        data->opportunities.append(storyOppLead(kStoryOppOrphan, kStoryOppMissingRelationship, "Loose lead", false, true));
    }

    std::unique_ptr<TovelStoryOpportunities> block(QUuid story = kStoryOppStory)
    {
        auto made = std::make_unique<TovelStoryOpportunities>(*store, story, [this](const QUuid &id) { opened.append(id); });
        made->resize(420, 320);
        return made;
    }
    static QStringList rowTexts(const TovelStoryOpportunities &list)
    {
        QStringList texts;
        for (QAbstractButton *row : list.rows()) {
            QString text;
            for (QLabel *label : row->findChildren<QLabel *>())
                text += (text.isEmpty() ? QString() : QStringLiteral(" / ")) + label->text();
            texts.append(text);
        }
        return texts;
    }
    static QStringList menuTitles(const TovelStoryOpportunities &list)
    {
        QStringList titles;
        for (QAction *action : list.linkMenu()->actions())
            titles.append(readActionText(action->text()).shown);
        return titles;
    }

    QList<QUuid> opened;
};

TEST_F(StoryOpportunitiesTest, ListsTheStorysLeadsAndOffersOnlyLiveOthers)
{
    ASSERT_TRUE(loaded());
    const auto list = block();
    list->show();
    ASSERT_TRUE(waitUntil([&] { return !store->hasReceiptRead() && list->rows().size() == 3; }, kBackendFinishes));
    EXPECT_EQ(rowTexts(*list), (QStringList{QStringLiteral("Lookbook & film / Maison Verrier"),
                                            QStringLiteral("Old shoot / Maison Verrier"), QStringLiteral("Loose lead")}));
    EXPECT_FALSE(list->statusLine());
    EXPECT_EQ(menuTitles(*list), QStringList{QStringLiteral("Cover")});
    EXPECT_TRUE(list->linkButton()->isEnabled());

    list->rows().first()->click();
    EXPECT_EQ(opened, QList<QUuid>{QUuid(kStoryOppLinked)}) << "the lead's id, not its relationship's";

    // A Story nothing is linked to says so and offers every live lead.
    const auto empty = block(QUuid::createUuid());
    ASSERT_TRUE(empty->statusLine());
    EXPECT_EQ(empty->statusLine()->text(), QString::fromUtf8(TovelStoryOpportunities::kEmptyText));
    EXPECT_EQ(menuTitles(*empty), (QStringList{QStringLiteral("Cover"), QStringLiteral("Lookbook & film"),
                                               QStringLiteral("Loose lead")}));
}

TEST_F(StoryOpportunitiesTest, ChoosingALeadLinksItAtTheRevisionListed)
{
    ASSERT_TRUE(loaded());
    const auto list = block();
    list->linkMenu()->actions().first()->trigger();
    ASSERT_TRUE(waitUntil([&] { return !store->writing() && store->completedAction(); }, kBackendFinishes));
    const QJsonObject sent = standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure)).last();
    EXPECT_EQ(sent.value(QStringLiteral("p_action")).toString(), QStringLiteral("story_link"));
    const QJsonObject payload = sent.value(QStringLiteral("p_payload")).toObject();
    EXPECT_EQ(payload.value(QStringLiteral("id")).toString(), kStateLead);
    EXPECT_TRUE(payload.value(QStringLiteral("revision")).isDouble());
    EXPECT_EQ(payload.value(QStringLiteral("revision")).toInteger(), 4);
    EXPECT_EQ(payload.value(QStringLiteral("story_id")).toString(), kStoryOppStory.toString(QUuid::WithoutBraces).toLower());
}

TEST_F(StoryOpportunitiesTest, AFailedOrDeniedReadOffersARetry)
{
    const auto list = block();
    EXPECT_TRUE(list->showsProgress()) << "idle before the first read";
    for (const bool denied : {false, true}) {
        // Denied: the backend refuses the read (42501); failed: it is down.
        data->canRead = !denied;
        const quint64 fault = denied ? 0
                                     : standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(TovelRelationshipState::kReadProcedure)),
                                                        localbackend::Fault::status(500, R"({"message":"down"})"));
        EXPECT_FALSE(refresh());
        EXPECT_EQ(store->phase(), denied ? EditorialLoad::denied : EditorialLoad::failed);
        ASSERT_TRUE(list->statusLine()) << denied;
        EXPECT_EQ(list->statusLine()->text(), QString::fromUtf8(TovelStoryOpportunities::kFailedText));
        ASSERT_TRUE(list->retryButton());
        EXPECT_FALSE(list->linkButton()->isEnabled());
        if (fault)
            standIn.removeFault(fault);
        data->canRead = true;
        list->retryButton()->click();
        ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 3; }, kBackendFinishes)) << denied;
    }
}

TEST_F(StoryOpportunitiesTest, Screenshots)
{
    ASSERT_TRUE(loaded());
    saveThemeScreenshots(QDir::current().absoluteFilePath(QStringLiteral("screenshots/leads")),
                         QStringLiteral("story-opportunities"),
                         [&](QWidget &window) {
                             auto *list = new TovelStoryOpportunities(*store, kStoryOppStory, {}, &window);
                             window.setContentsMargins(24, 24, 24, 24);
                             return list;
                         },
                         QSize(440, 260));
}

} // namespace
} // namespace orvo::test
