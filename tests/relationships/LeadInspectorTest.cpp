// The Leads page's inspector offscreen over the stand-in: its record heading
// and footer, the contact chooser, the Issue tag and talent slot, and the
// completed step's fade.
#include "LeadsViewFixture.h"

#include "design/kit/ThemedWidgets.h"
#include "design/theme/DesignTestSupport.h"
#include "design/table/PaintedTable.h"
#include "relationships/leads/views/LeadInspectorView.h"
#include "relationships/leads/views/LeadStepFinish.h"

#include <QAbstractButton>
#include <QToolButton>

namespace orvo::test {
namespace {

TEST_F(LeadsViewTest, InspectorHeadingAndContactChooser)
{
    // Ana has an address: the field is a mail link.
    QJsonObject ana = data->associations.first().value(QStringLiteral("identity")).toObject();
    ana.insert(QStringLiteral("email"), QStringLiteral("ana@nouveau.example"));
    data->associations.first().insert(QStringLiteral("identity"), ana);
    ASSERT_TRUE(loaded());
    EditorialLeadsView page(*store, navigation, hooks());
    page.resize(1300, 760);
    page.show();
    page.table()->rowClicked(1);
    ASSERT_TRUE(page.inspector());
    ASSERT_EQ(page.inspector()->row().name, QStringLiteral("Nouveau"));
    EXPECT_EQ(page.inspector()->heading()->findChild<QLabel *>(QStringLiteral("recordHeadingTitle"))->text(),
              QStringLiteral("BRAND RECORD"));
    // No Issue, no tag; the discussion control says why it is off.
    EXPECT_FALSE(page.inspector()->heading()->issueTag());
    auto *discussion = page.inspector()->findChild<QAbstractButton *>(QStringLiteral("leadDiscussion"));
    ASSERT_TRUE(discussion);
    EXPECT_FALSE(discussion->isEnabled());
    EXPECT_FALSE(discussion->toolTip().isEmpty());
    // The host has no relationship page: the footer says so rather than doing nothing.
    EXPECT_EQ(page.inspector()->footer()->button()->text(), QStringLiteral("[ OPEN FULL RELATIONSHIP ]"));
    EXPECT_FALSE(page.inspector()->footer()->button()->isEnabled());

    // Two contacts: the chooser, labelled with the selected one and the others' count.
    const auto chooser = [&] { return page.inspector()->findChild<OrvoFilterMenu *>(QStringLiteral("leadContactChoice")); };
    ASSERT_TRUE(chooser());
    EXPECT_EQ(chooser()->value(), QStringLiteral("Ana  +1"));
    EXPECT_EQ(leadFieldValue(page.inspector(), "Email"), QStringLiteral("ana@nouveau.example"));
    // An empty role draws nothing.
    EXPECT_TRUE(leadFieldValue(page.inspector(), "Role").isEmpty());
    choose(chooser(), QStringLiteral("Ben"));
    ASSERT_TRUE(waitUntil([&] { return chooser() && chooser()->value() == QLatin1String("Ben  +1"); }, kBackendFinishes));
    // Ben has no address: no Email field.
    EXPECT_TRUE(leadFieldValue(page.inspector(), "Email").isEmpty());
    // The choice outlives a redraw of the same lead, not another selection.
    page.deskChanged();
    EXPECT_EQ(chooser()->value(), QStringLiteral("Ben  +1"));
    page.table()->rowClicked(0);
    page.table()->rowClicked(1);
    EXPECT_EQ(chooser()->value(), QStringLiteral("Ana  +1"));

    // The close control hides the column.
    page.inspector()->heading()->closeButton()->click();
    EXPECT_FALSE(navigation.inspectorVisible);
}

TEST_F(LeadsViewTest, InspectorIssueTagAndTalentSlot)
{
    for (QJsonObject &row : data->opportunities)
        if (row.value(QStringLiteral("id")).toString() == kStateLead)
            row.insert(QStringLiteral("issue_ids"), QJsonArray{kLeadIssue});
    for (QJsonObject &row : data->opportunities)
        if (row.value(QStringLiteral("relationship_id")).toString() == kLeadTalent)
            row.insert(QStringLiteral("target_slot"), QStringLiteral("Main & Cover"));
    ASSERT_TRUE(loaded());
    {
        EditorialLeadsView page(*store, navigation, hooks());
        page.table()->rowClicked(0);
        ASSERT_TRUE(page.inspector() && page.inspector()->heading()->issueTag());
        const QString issue = store->data()->issues.first().name;
        EXPECT_EQ(page.inspector()->heading()->issueTag()->text(), issue.toUpper());
        EXPECT_EQ(page.inspector()->heading()->issueTag()->toolTip(), plainToolTip(issue));
    }
    navigation.kind = QStringLiteral("talent");
    navigation.selected.reset();
    EditorialLeadsView page(*store, navigation, hooks());
    page.table()->rowClicked(0);
    ASSERT_TRUE(page.inspector());
    EXPECT_EQ(page.inspector()->heading()->findChild<QLabel *>(QStringLiteral("recordHeadingTitle"))->text(),
              QStringLiteral("TALENT RECORD"));
    // Talent has no tier menu: its slot is a tag, as typed but in capitals.
    EXPECT_FALSE(page.inspector()->findChild<OrvoFilterMenu *>(QStringLiteral("leadTier")));
    const auto tags = page.inspector()->findChildren<LeadTag *>();
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags.first()->text(), QStringLiteral("MAIN & COVER"));
}

TEST_F(LeadsViewTest, CompletedStepFadesBeforeTheCompletedRow)
{
    ASSERT_TRUE(loaded());
    EditorialLeadsView page(*store, navigation, hooks());
    page.resize(1300, 760);
    page.show();
    const auto stepText = [&] { return page.inspector()->findChild<QLabel *>(QStringLiteral("leadStepText")); };
    const auto toggle = [&] { return page.inspector()->findChild<QAbstractButton *>(QStringLiteral("leadStepToggle")); };
    {
        ScopedReduceMotion motion(false);
        page.table()->rowClicked(0);
        ASSERT_TRUE(toggle());
        const QString step = lead(kStateLead)->nextAction;
        toggle()->click();
        // The store shows the completion at once; the column holds the step, its button off.
        ASSERT_TRUE(page.stepFinish()->state());
        EXPECT_EQ(stepText()->text(), step);
        EXPECT_FALSE(toggle()->isEnabled());
        ASSERT_TRUE(waitUntil([&] { return page.stepFinish()->state() && page.stepFinish()->state()->dissolving; },
                              kBackendFinishes));
        EXPECT_TRUE(stepText()->graphicsEffect());
        ASSERT_TRUE(waitUntil([&] { return !page.stepFinish()->state(); }, kBackendFinishes));
        ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
        EXPECT_EQ(lead(kStateLead)->nextStepCompleted, true);
        EXPECT_EQ(toggle()->text(), QStringLiteral("[ UNDO ]"));
        // Undoing plays nothing.
        toggle()->click();
        EXPECT_FALSE(page.stepFinish()->state());
        ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
    }
    // Reduced motion: straight to the completed row.
    ScopedReduceMotion still(true);
    ASSERT_EQ(toggle()->text(), QStringLiteral("[ DONE ]"));
    toggle()->click();
    EXPECT_FALSE(page.stepFinish()->state());
    EXPECT_EQ(toggle()->text(), QStringLiteral("[ UNDO ]"));
    ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
}

} // namespace
} // namespace orvo::test
