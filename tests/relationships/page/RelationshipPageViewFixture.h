#pragma once

// The relationship page's widgets over the stand-in: the lead forms'
// workspace with an annual-partner brand lead ("Cover", one contact), a
// second and an archived lead on it, and a talent lead for Cleo (a Directory
// contact); the editorial desk is the page model tests' own.
#include "../LeadFormFixture.h"
#include "RelationshipPageFixture.h"

#include "relationships/page/RelationshipPageDesk.h"
#include "relationships/page/RelationshipPageState.h"
#include "relationships/views/page/TovelRelationshipWorkspaceView.h"

#include "support/ThemeScreenshots.h"

#include <QApplication>
#include <QDir>

namespace orvo::test {

// The lead ids are strings because they go into JSON and into comparisons with it; the story ids
// below are QUuid, as the desk's list and the openStory callback use them.
inline const QString kPageViewSecondLead = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000301");
inline const QString kPageViewArchivedLead = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000302");
inline const QString kPageViewTalentLead = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000303");
inline const QUuid kPageViewStoryA(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000501"));
inline const QUuid kPageViewStoryB(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000502"));
// Linked to the lead in one test but left out of the desk's list, which gives a link with no story
// behind it.
inline const QUuid kPageViewStoryGone(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000503"));

class RelationshipPageViewTest : public LeadFormTest
{
protected:
    void SetUp() override
    {
        LeadFormTest::SetUp();
        data->brands.first().insert(QStringLiteral("annual_partner"), true);
        // Used up before the appends below, which may move the list's elements and leave this
        // reference dangling.
        QJsonObject &cover = data->opportunities.first();
        cover.insert(QStringLiteral("summary"), QStringLiteral("A spring cover with the new fragrance & its makers"));
        cover.insert(QStringLiteral("issue_ids"), QJsonArray{kLeadIssue});
        const auto lead = [](const QString &id, const QString &relationship, const char *title, const char *stage,
                             bool archived) {
            return QJsonObject{{"id", id},           {"relationship_id", relationship}, {"title", title},
                               {"summary", ""},      {"stage", stage},                  {"next_action", "Send the deck"},
                               {"next_step_completed", false}, {"revision", 2},         {"archived", archived},
                               {"issue_ids", QJsonArray()}, {"story_ids", QJsonArray()}};
        };
        // The order counts: tests take menu item 1 for the second lead and the last item for the
        // archived one, and one copies opportunities.last(), which is the talent lead.
        data->opportunities.append(lead(kPageViewSecondLead, kStateRelationship, "Autumn & winter insert", "idea", false));
        data->opportunities.append(lead(kPageViewArchivedLead, kStateRelationship, "Old pitch", "closed", true));
        data->opportunities.append(lead(kPageViewTalentLead, kLeadTalent, "Portrait series", "shortlisted", false));
        // Cleo is in the workspace's Directory.
        for (QJsonObject &relationship : data->relationships)
            if (relationship.value(QStringLiteral("id")).toString() == kLeadTalent) {
                // value() returns a copy, so the person is taken out, changed and put back;
                // changing the copy alone would leave the relationship as it was.
                QJsonObject person = relationship.value(QStringLiteral("identity")).toObject();
                person.insert(QStringLiteral("in_directory"), true);
                person.insert(QStringLiteral("email"), QStringLiteral("cleo@studio.example"));
                relationship.insert(QStringLiteral("identity"), person);
            }
        // A short history on the cover: an operator's note and a stage change.
        const auto entry = [](int n, const char *type, const char *title, const char *detail, QJsonObject changes) {
            // Numbers 1 and 2 become ids ending in 000000000701 and 000000000702, dated 2026-03-19
            // and 2026-03-18, so a higher n is an older entry.
            return QJsonObject{{"id", QStringLiteral("0a1b2c3d-0000-4000-8000-%1").arg(700 + n, 12, 10, QLatin1Char('0'))},
                               {"relationship_id", kStateRelationship}, {"opportunity_id", kStateLead},
                               {"event_type", type}, {"title", title}, {"detail", detail}, {"actor_name", "Demo"},
                               {"statement_source", ""}, {"context_issues", QJsonArray()},
                               {"context_stories", QJsonArray()}, {"changes", changes},
                               {"created_at", QStringLiteral("2026-03-%1T10:00:00Z").arg(20 - n)}};
        };
        data->events = {
            entry(1, "team_note", "Rates agreed", "The day rate & usage confirmed by mail.", {}),
            entry(2, "opportunity_edit", "Stage changed", "",
                  {{"before", QJsonObject{{"stage", "discussion"}}}, {"after", QJsonObject{{"stage", "on_hold"}}}})};
        desk.ownerList = {{QUuid(QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000a9")), QStringLiteral("Lena Ost")}};
    }

    void TearDown() override
    {
        // The page goes before the store it reads.
        window.reset();
        LeadFormTest::TearDown();
    }

    RelationshipPageViewInputs inputs(RelationshipPageEntry entry, QSize viewport = QSize(1000, 720))
    {
        // Holds raw pointers to the store and the desk and closures over this, so the page must go
        // before the fixture does. The seams stay empty until a test fills them.
        RelationshipPageViewInputs made;
        made.state = store.get();
        made.desk = &desk;
        made.entry = entry;
        made.viewport = viewport;
        made.openStory = [this](const QUuid &id) { openedStories.append(id); };
        made.close = [this] { ++closes; };
        return made;
    }
    static RelationshipPageEntry coverEntry() { return RelationshipPageEntry::opportunity(QUuid(kStateLead)); }
    static RelationshipPageEntry talentEntry() { return RelationshipPageEntry::opportunity(QUuid(kPageViewTalentLead)); }

    // The page shown in a window of its own at `size`.
    TovelRelationshipWorkspaceView &show(RelationshipPageViewInputs in, QSize size = QSize(1000, 720))
    {
        // The assignment destroys the window shown before, with its page, so references from an
        // earlier show() are dead after this.
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto *made = new TovelRelationshipWorkspaceView(std::move(in), window.get());
        layout->addWidget(made);
        window->resize(size);
        window->show();
        // Focus checks and key presses need an active window; the event turn that follows lets the
        // page's first showing run.
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        return *made;
    }

    static QString screenshotDir()
    {
        return QDir::current().absoluteFilePath(QStringLiteral("screenshots/relationship-page"));
    }
    // Both themes of the page as `make` builds it in the window.
    void screenshots(const QString &name, const std::function<QWidget *(QWidget &)> &make,
                     QSize size = QSize(1000, 720), const std::function<QWidget *(QWidget &)> &grab = {})
    {
        // The page fills the window, as in its sheet.
        const auto filled = [make, size](QWidget &host) {
            QWidget *made = make(host);
            // Set after make, so it overrides a smaller minimum that make gave the page.
            made->setMinimumSize(size);
            return made;
        };
        saveThemeScreenshots(screenshotDir(), name, filled, size, grab);
    }

    RelationshipPageTestDesk desk;
    QList<QUuid> openedStories;
    int closes = 0;
    std::unique_ptr<QWidget> window;
};

// The widget of type T named `name` under `root`, or null.
template <typename T = QWidget>
T *pageChild(const QWidget *root, const char *name)
{
    // Searches the whole subtree. A widget with the name but of another type also gives null.
    return root->findChild<T *>(QString::fromLatin1(name));
}

} // namespace orvo::test
