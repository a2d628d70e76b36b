// The desk's Issue and person forms and a person's Story link, with the
// world's text in every field they show: the Issue's stored name, the people
// the person search finds (names, cities, roles), and the person and Stories
// a link offers. Each keeps to its sheet, cuts with "…", starts right-to-left
// text at the leading edge and keeps its controls in view.
#include "ContributorStoryLinkFixture.h"
#include "publishing/forms/ContributorStoryLink.h"

#include "publishing/DeskHostileText.h"
#include "publishing/contacts/views/EditorialContactDetailsSheet.h"
#include "publishing/forms/EditorialIssueForm.h"
#include "publishing/forms/EditorialPersonForm.h"
#include "publishing/forms/views/ContributorStoryLinkView.h"
#include "publishing/forms/views/EditorialIssueFormView.h"
#include "publishing/forms/views/EditorialPersonFormView.h"
#include "support/HostileTextTable.h"

#include <QDir>
#include <QLineEdit>

#include <memory>

namespace orvo::test {
namespace {

class EditorialFormsHostileTextTest : public ContributorStoryLinkDeskTest
{
protected:
    bool loadTheWorldsText(const HostileTextSet &set)
    {
        giveTheDeskTheWorldsText(*data, set);
        HostileFields fields(set);
        data->directoryPeople.clear();
        for (int i = 0; i < 3; ++i)
            data->directoryPeople.append(deskIdentityJson(fields.next(), QStringLiteral("7d000000-0000-4000-8000-0000000000a%1").arg(i),
                                                          {}, fields.next()));
        storiesLoaded();
        return desk().phase() == EditorialLoad::loaded && desk().storyData().has_value();
    }

    std::unique_ptr<EditorialIssueForm> issueForm;
    std::unique_ptr<EditorialPersonForm> personForm;
};

TEST_F(EditorialFormsHostileTextTest, TheIssueAndPersonFormsAndAStoryLinkHoldTheWorldsText)
{
    const struct
    {
        const char *name;
        std::function<QWidget *(QWidget &window, const HostileTextSet &set)> make;
    } sheets[] = {
        // The bound Issue renamed: its stored name in the field.
        {"IssueForm",
         [this](QWidget &window, const HostileTextSet &) -> QWidget * {
             issueForm = std::make_unique<EditorialIssueForm>(desk(), desk().selectedIssueRecord());
             return hostileHost(window, new EditorialIssueFormView(issueForm.get()));
         }},
        // A name typed that the Directory's people all match.
        {"PersonForm",
         [this](QWidget &window, const HostileTextSet &set) -> QWidget * {
             personForm.reset(EditorialPersonForm::shortlist(desk()));
             auto *view = hostileHost(window, new EditorialPersonFormView(personForm.get()));
             window.show();
             auto *name = view->findChild<QLineEdit *>();
             if (!name)
                 return nullptr;
             name->setFocus();
             name->insert(hostileText(set, 0).left(4));
             waitUntil([&] { return !personForm->visibleIdentities().isEmpty(); }, kStandInFinishes);
             return view;
         }},
        // Ada's details from the Directory, carried or kept on the Issue.
        {"ContactDetails",
         [this](QWidget &window, const HostileTextSet &) -> QWidget * {
             return hostileHost(window, new EditorialContactDetailsSheet(desk(), entry(kDeskEntryAda), QStringLiteral("standard"),
                                                                         [] {}, EditorialContactDetailsParts{}));
         }},
        // Bo linked to the first Story.
        {"ContributorStoryLink",
         [this](QWidget &window, const HostileTextSet &) -> QWidget * {
             auto *view = hostileHost(window, new ContributorStoryLinkView(desk(), entry(kDeskEntryBo), {}, {}));
             view->link().choose(desk().storyData()->stories.first());
             return view;
         }},
    };
    for (const auto &sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        HostileTextRow row;
        row.name = sheet.name;
        row.smallest = QSize(560, 600);
        row.standard = QSize(640, 760);
        row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
            return loadTheWorldsText(set) ? sheet.make(window, set) : nullptr;
        };
        runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
    }
}

} // namespace
} // namespace orvo::test
