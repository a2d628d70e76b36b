// The Leads page with a lead's record open, the opportunity editor and the
// new-opportunity sheet, with the world's text in every field they show: the
// brand's name, the leads' titles, summaries and next steps, the history's
// notes and who wrote them, the Issues and the brand's contacts; and a
// lead's Story links over the desk's Stories and their Issues. Each keeps to its pane, cuts with "…", starts right-to-left text at
// the leading edge and keeps its controls (stage, tier, log, edit) in view.
#include "LeadUpdateFixture.h"
#include "LeadsViewFixture.h"

#include "relationships/leads/TovelOpportunityLinks.h"
#include "relationships/views/leads/EditorialLeadsView.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/leads/TovelOperationalEventEditor.h"
#include "relationships/views/leads/NewOpportunityView.h"
#include "relationships/views/leads/OperationalEventEditorView.h"
#include "relationships/views/leads/OpportunityLinksView.h"
#include "relationships/views/leads/OpportunityEditorView.h"
#include "support/HostileTextTable.h"

#include <QAbstractButton>
#include <QDir>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace orvo::test {
namespace {

class LeadsHostileTextTest : public LeadsViewTest
{
protected:
    // The workspace's records given the set's texts, each its next sample.
    void giveTheWorldsText(const HostileTextSet &set)
    {
        int field = 0;
        const auto next = [&] { return hostileText(set, field++); };
        for (QJsonObject &brand : data->brands)
            brand.insert("name", next());
        for (QJsonObject &lead : data->opportunities) {
            for (const char *key : {"title", "summary", "next_action"})
                lead.insert(QLatin1String(key), next());
        }
        for (QJsonObject &event : data->events) {
            for (const char *key : {"title", "detail", "actor_name"})
                event.insert(QLatin1String(key), next());
        }
        for (QJsonObject &issue : data->issues)
            issue.insert("name", next());
        for (QJsonObject &link : data->associations) {
            link.insert("role_title", next());
            QJsonObject person = link.value("identity").toObject();
            person.insert("name", next());
            link.insert("identity", person);
        }
    }
};

TEST_F(LeadsHostileTextTest, TheLeadsPageAndALeadsRecordHoldTheWorldsText)
{
    HostileTextRow row;
    row.name = "LeadsPage";
    // The page in the smallest and the default window, as it fits them.
    row.smallest = QSize(960, 600);
    row.standard = QSize(1280, 800);
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        giveTheWorldsText(set);
        if (!loaded())
            return nullptr;
        navigation.selected.reset();
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new EditorialLeadsView(*store, navigation, hooks(), &window);
        layout->addWidget(page);
        window.show();
        QCoreApplication::processEvents();
        if (page->rows().isEmpty())
            return nullptr;
        page->table()->rowClicked(0);
        QCoreApplication::processEvents();
        return page->inspector() && page->inspector()->isVisible() ? page : nullptr;
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

TEST_F(LeadsHostileTextTest, TheOpportunityEditorHoldsTheWorldsText)
{
    HostileTextRow row;
    row.name = "LeadsOpportunityEditor";
    row.smallest = QSize(640, 560);
    row.standard = QSize(640, 560);
    std::unique_ptr<TovelOpportunityEditor> editor;
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        giveTheWorldsText(set);
        if (!loaded())
            return nullptr;
        const std::optional<TovelOpportunity> opened = lead(kStateLead);
        const std::optional<TovelContinuingRelationship> held = relationship(kStateRelationship);
        if (!opened || !held)
            return nullptr;
        editor = std::make_unique<TovelOpportunityEditor>(*store, *opened, *held, [] {});
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *view = new OpportunityEditorView(editor.get(), hooks().owners(), &window);
        layout->addWidget(view);
        return view;
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

// Recording an update on a lead: its title, its brand and the people a
// statement can come from, all in the set's texts.
TEST_F(LeadsHostileTextTest, TheUpdateEditorHoldsTheWorldsText)
{
    std::unique_ptr<TovelOperationalEventEditor> editor;
    const HostileTextRow row = hostileRow(
        "LeadsRecordUpdate", QSize(640, 560), QSize(640, 760), [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
            giveTheWorldsText(set);
            if (!loaded())
                return nullptr;
            const std::optional<TovelOpportunity> opened = lead(kStateLead);
            const std::optional<TovelContinuingRelationship> held = relationship(kStateRelationship);
            if (!opened || !held)
                return nullptr;
            editor = std::make_unique<TovelOperationalEventEditor>(*store, *opened, *held, [](bool) {}, [] {});
            auto *view = new OperationalEventEditorView(editor.get(), &window);
            hostileFill(window, view);
            // A correction names the earlier update it replaces, by its title.
            if (auto *supersedes = view->findChild<QAbstractButton *>(QStringLiteral("eventSupersedesButton")))
                supersedes->click();
            return view;
        });
    runHostileTextRow(row, hostileScreenshotDir());
}

TEST_F(LeadsHostileTextTest, TheNewOpportunitySheetHoldsTheWorldsText)
{
    // A brand lead for a brand with contacts, chosen from the suggestions for
    // its name, with a kept title and next step: the subject, the angle, the
    // step, the Issue and the primary contact.
    HostileTextRow row;
    row.name = "LeadsNewOpportunity";
    row.smallest = QSize(640, 720);
    row.standard = QSize(640, 720);
    std::unique_ptr<TovelNewOpportunity> model;
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        giveTheWorldsText(set);
        issueFilter = QUuid(kLeadIssue);
        if (!loaded())
            return nullptr;
        model = form("brand");
        const auto brand = std::find_if(data->brands.cbegin(), data->brands.cend(),
                                        [](const QJsonObject &b) { return b.value("id").toString() == kLeadNouveau; });
        if (brand == data->brands.cend())
            return nullptr;
        model->setName(brand->value("name").toString());
        model->chooseSuggestion(kLeadNouveau.toUpper());
        if (model->brand != QUuid(kLeadNouveau))
            return nullptr;
        model->title = hostileText(set, 0);
        model->nextStep = hostileText(set, 1);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *view = new NewOpportunityView(model.get(), &window);
        layout->addWidget(view);
        return view;
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

class LeadLinksHostileTextTest : public LeadUpdateTest
{
};

TEST_F(LeadLinksHostileTextTest, TheStoryLinksHoldTheWorldsText)
{
    // The lead's title from the stand-in, and the desk's Stories with their
    // Issues, the first of them linked.
    HostileTextRow row;
    row.name = "LeadsStoryLinks";
    row.smallest = QSize(640, 560);
    row.standard = QSize(640, 560);
    std::unique_ptr<TovelOpportunityLinks> links;
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        int field = 0;
        const auto next = [&] { return hostileText(set, field++); };
        data->opportunities.first().insert(QStringLiteral("title"), next());
        if (!loaded())
            return nullptr;
        QList<LeadLinkStory> stories;
        for (const QString &id : {kUpdateStoryCoast, kUpdateStoryNight, kUpdateStoryOld})
            stories.append({QUuid(id), next(), id == kUpdateStoryOld, next()});
        desk.list = stories;
        links = std::make_unique<TovelOpportunityLinks>(&desk, *store, stateLead(), [] {});
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *view = new OpportunityLinksView(links.get(), &window);
        layout->addWidget(view);
        return view;
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

} // namespace
} // namespace orvo::test
