// The person form against the stand-in's desk: its three modes, what each
// sends, when it may send, the search as the name is typed and its list.
#include "publishing/EditorialDeskFixture.h"
#include "publishing/forms/EditorialPersonForm.h"
#include "localbackend/demo/DemoAreas.h"

#include <QSignalSpy>

#include <memory>

namespace orvo::test {
namespace {

// Ids for people a search may find who are not on the shortlist at the start. The duplicate test
// puts this contact there itself, behind the desk's back.
const QString kFoundContact = QStringLiteral("7d000000-0000-4000-8000-0000000000f1");
const QString kFoundMember = QStringLiteral("7b000000-0000-4000-8000-0000000000f1");
// The contact of an entry already on the shortlist, so choosing it makes a form see a duplicate.
const QString kAdaContact = QStringLiteral("7d000000-0000-4000-8000-000000000001");

class EditorialPersonFormTest : public EditorialDeskTest
{
protected:
    // The factory hands out a raw pointer; the unique_ptr takes ownership at once.
    std::unique_ptr<EditorialPersonForm> shortlistForm(const QString &name = {})
    {
        return std::unique_ptr<EditorialPersonForm>(EditorialPersonForm::shortlist(desk(), name));
    }
    // Reads the desk's workspace, so the desk must be loaded first. Ids are compared as QUuid,
    // which makes letter case irrelevant. An unknown id records a failure and returns an empty
    // entry instead of stopping the test.
    EditorialEntry entry(const QString &id)
    {
        for (const EditorialEntry &e : desk().workspace()->entries)
            if (e.id == QUuid(id))
                return e;
        ADD_FAILURE() << "no entry " << id.toStdString();
        return {};
    }
    // Types the name and waits for both halves of the search to answer.
    void search(EditorialPersonForm &form, const QString &name)
    {
        // One search makes two calls, hence before + 2. The phase is checked too, because a call
        // is counted when it arrives and not when it is answered; the phase alone could still be
        // loaded from an earlier search.
        const qsizetype before = calls(EditorialDeskState::kSearchProcedure);
        form.setName(name);
        ASSERT_TRUE(waitUntil([&] { return calls(EditorialDeskState::kSearchProcedure) >= before + 2
                                           && desk().networkPhase() == EditorialLoad::loaded; },
                              kStandInFinishes));
    }
    static EditorialIdentity person(const QJsonObject &json)
    {
        EditorialIdentity out;
        out.state = json.value(QStringLiteral("state")).toString();
        out.kind = json.value(QStringLiteral("kind")).toString();
        out.name = json.value(QStringLiteral("name")).toString();
        if (json.contains(QStringLiteral("contact_id")))
            out.contactId = QUuid(json.value(QStringLiteral("contact_id")).toString());
        if (json.contains(QStringLiteral("member_id")))
            out.memberId = QUuid(json.value(QStringLiteral("member_id")).toString());
        return out;
    }
    // The payload of the latest write only, so read it before another one is sent.
    QJsonObject sentPayload() const
    {
        return lastCall(EditorialDeskState::kMutateProcedure).value(QStringLiteral("p_payload")).toObject();
    }
};

TEST_F(EditorialPersonFormTest, ModesNameTheirTitleCaptionAndAction)
{
    loaded();
    struct Case
    {
        std::unique_ptr<EditorialPersonForm> form;
        const char *title, *caption, *action;
    };
    // Linking takes the entry from the workspace, which is why the desk is loaded before the cases
    // are built. The forms are held by unique_ptr, so the loop has to go over the cases by
    // reference.
    Case cases[] = {
        {std::unique_ptr<EditorialPersonForm>(EditorialPersonForm::shortlist(desk())), "Add to shortlist",
         "[ ADD TO SHORTLIST ]", "add_entry"},
        {std::unique_ptr<EditorialPersonForm>(EditorialPersonForm::forStory(desk(), QUuid(kDeskStory))), "Add person",
         "[ ADD PERSON ]", "candidate_add"},
        {std::unique_ptr<EditorialPersonForm>(EditorialPersonForm::linking(desk(), entry(kDeskEntryBo))),
         "Link existing contact", "[ LINK CONTACT ]", "relink_entry"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.form->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(c.form->primaryCaption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.form->action(), QString::fromUtf8(c.action));
    }
}

// A hand-made person goes to the selected Issue with the name as typed and
// the handle normalised; the form closes on the receipt.
TEST_F(EditorialPersonFormTest, AddsAHandMadePersonToTheShortlist)
{
    loaded();
    auto form = shortlistForm();
    form->prepare();
    // The draft is copied, changed and set as a whole, which keeps the fields the test does not
    // touch.
    EditorialManualDraft manual = form->draft().manual;
    manual.name = QStringLiteral(" Dee Rowe ");
    manual.instagram = QStringLiteral("https://www.instagram.com/Dee.Rowe/");
    manual.disciplines = {QStringLiteral("stylist")};
    form->setManual(manual);
    ASSERT_TRUE(form->canSubmit());
    // The spy has to exist before the submit, as it records only signals sent after it was made.
    QSignalSpy closed(form.get(), &EditorialPersonForm::closeRequested);
    EXPECT_TRUE(await(form->submit(), kStandInFinishes));
    EXPECT_EQ(closed.size(), 1);

    const QJsonObject sent = sentPayload();
    EXPECT_EQ(lastCall(EditorialDeskState::kMutateProcedure).value(QStringLiteral("p_action")).toString(), "add_entry");
    EXPECT_EQ(sent.value(QStringLiteral("issue_id")).toString(), kDeskIssueA) << "lower-case id";
    // A discipline that was not given is left out of the payload altogether, unlike the city
    // below.
    EXPECT_FALSE(sent.contains(QStringLiteral("missing_directory_discipline")));
    const QJsonObject identity = sent.value(QStringLiteral("identity")).toObject();
    EXPECT_EQ(identity.value(QStringLiteral("kind")).toString(), "manual");
    EXPECT_EQ(identity.value(QStringLiteral("name")).toString(), " Dee Rowe ") << "sent untrimmed";
    // The link around the handle and the closing slash are cut off and the rest is put in lower
    // case.
    EXPECT_EQ(identity.value(QStringLiteral("instagram")).toString(), "dee.rowe");
    // isNull() is true only for a key that is present with null; a missing key reads as undefined
    // and would fail here. So the city slug must be sent even when no city was chosen.
    EXPECT_TRUE(identity.value(QStringLiteral("city_slug")).isNull());
    EXPECT_EQ(data->entries.size(), 4);
}

TEST_F(EditorialPersonFormTest, SubmitIsRefusedUntilTheFormIsComplete)
{
    // The page is chosen before the load so that the Stories are read too; the Story forms further
    // down depend on them.
    desk().showPage(QStringLiteral("By Story"));
    loaded();
    ASSERT_EQ(desk().storyPhase(), EditorialLoad::loaded);
    // Starts from a draft that is complete and lets the caller spoil one thing. The change runs
    // after the name is set, so a case can also blank the name.
    const auto named = [](EditorialPersonForm &form, auto change) {
        EditorialManualDraft manual = form.draft().manual;
        manual.name = QStringLiteral("Dee Rowe");
        change(manual);
        form.setManual(manual);
    };
    // Each row changes one thing against the complete draft, so a refusal has one cause. The two
    // Paris rows differ only in the slug: typed text without it does not count as a choice, and an
    // empty city is allowed.
    struct Case
    {
        const char *what;
        std::function<void(EditorialManualDraft &)> change;
        bool valid;
    } manualCases[] = {
        {"complete", [](EditorialManualDraft &) {}, true},
        {"blank name", [](EditorialManualDraft &m) { m.name = QStringLiteral("   "); }, false},
        {"typed city never chosen", [](EditorialManualDraft &m) { m.city = QStringLiteral("Paris"); }, false},
        {"chosen city", [](EditorialManualDraft &m) { m.city = QStringLiteral("Paris"); m.citySlug = QStringLiteral("paris"); }, true},
        {"handle that does not normalise", [](EditorialManualDraft &m) { m.instagram = QStringLiteral("no spaces"); }, false},
        {"four disciplines",
         [](EditorialManualDraft &m) { m.disciplines = {"model", "stylist", "writer", "actor"}; }, false},
    };
    for (const Case &c : manualCases) {
        SCOPED_TRACE(c.what);
        // A fresh form for each case, so that no input is left over from the one before.
        auto form = shortlistForm();
        named(*form, c.change);
        EXPECT_EQ(form->canSubmit(), c.valid);
    }

    // Linking needs a found person, however complete the typed one is.
    std::unique_ptr<EditorialPersonForm> link(EditorialPersonForm::linking(desk(), entry(kDeskEntryBo)));
    named(*link, [](EditorialManualDraft &) {});
    EXPECT_FALSE(link->canSubmit());

    // A Story candidate needs a role; a given role is preselected.
    std::unique_ptr<EditorialPersonForm> story(EditorialPersonForm::forStory(desk(), QUuid(kDeskStory)));
    story->prepare();
    named(*story, [](EditorialManualDraft &) {});
    // The person is complete, so only the role is missing. Setting it below turns the submit on
    // without any other change.
    EXPECT_FALSE(story->canSubmit());
    story->setStoryRole(QStringLiteral("stylist"));
    EXPECT_TRUE(story->canSubmit());
    std::unique_ptr<EditorialPersonForm> preset(
        EditorialPersonForm::forStory(desk(), QUuid(kDeskStory), QStringLiteral("photographer")));
    preset->prepare();
    EXPECT_EQ(preset->storyRole(), QStringLiteral("photographer"));

    // A found person who is unavailable cannot be sent.
    auto unavailable = shortlistForm();
    EditorialIdentity gone = person(deskIdentityJson(QStringLiteral("Gone"), kFoundContact));
    // Only the state is changed; the same identity is sent successfully by other tests here, so
    // the refusal comes from the state.
    gone.state = QStringLiteral("unavailable");
    unavailable->choose(gone);
    EXPECT_FALSE(unavailable->canSubmit());
}

TEST_F(EditorialPersonFormTest, StoryCandidateIsSentWithTheStoryRevisionAndRole)
{
    desk().showPage(QStringLiteral("By Story"));
    loaded();
    std::unique_ptr<EditorialPersonForm> form(EditorialPersonForm::forStory(desk(), QUuid(kDeskStory)));
    form->prepare();
    EditorialIdentity found = person(deskIdentityJson(QStringLiteral("Eli Stone"), kFoundContact, {}, "Paris", "stylist"));
    // person() does not read disciplines from the JSON, and the suggested role below is drawn from
    // the person, so they are set by hand before choose().
    found.disciplines = QStringList{QStringLiteral("stylist")};
    form->choose(found);
    EXPECT_EQ(form->storyRole(), QStringLiteral("stylist")) << "the person's suggested role without a given one";
    EXPECT_FALSE(form->isDuplicate()) << "never a shortlist duplicate for a Story";
    ASSERT_TRUE(await(form->submit(), kStandInFinishes));
    const QJsonObject sent = sentPayload();
    EXPECT_EQ(sent.value(QStringLiteral("story_id")).toString(), kDeskStory);
    // JSON numbers are of type double in Qt, so this tells a number from a revision sent as text.
    EXPECT_TRUE(sent.value(QStringLiteral("story_revision")).isDouble());
    // The revision the desk read with the Story; sending it lets the server notice a Story that
    // has changed since.
    EXPECT_EQ(sent.value(QStringLiteral("story_revision")).toInteger(), 4);
    EXPECT_EQ(sent.value(QStringLiteral("role_key")).toString(), "stylist");
    EXPECT_EQ(sent.value(QStringLiteral("identity")).toObject().value(QStringLiteral("contact_id")).toString(),
              kFoundContact);
}

// Linking sends the entry's id in lower case and its revision as a number;
// the entry being linked does not count against itself.
TEST_F(EditorialPersonFormTest, LinksAnEntryToAFoundPerson)
{
    loaded();
    std::unique_ptr<EditorialPersonForm> form(EditorialPersonForm::linking(desk(), entry(kDeskEntryBo)));
    form->prepare();
    // This contact is the one the entry already has. Comparing it with the whole shortlist, the
    // entry itself included, would wrongly call it a duplicate.
    form->choose(person(deskIdentityJson(QStringLiteral("Bo Lind"), QStringLiteral("7d000000-0000-4000-8000-000000000002"))));
    EXPECT_FALSE(form->isDuplicate()) << "the linked entry itself";
    form->choose(person(deskIdentityJson(QStringLiteral("Ada"), kAdaContact)));
    EXPECT_TRUE(form->isDuplicate()) << "another entry of the shortlist has this contact";
    EXPECT_FALSE(form->canSubmit());

    // The third choice replaces the duplicate one, and the form can be sent again without being
    // reopened.
    form->choose(person(deskIdentityJson(QStringLiteral("Eli Stone"), kFoundContact, kFoundMember)));
    form->setMissingDirectoryDiscipline(QStringLiteral("writer"));
    ASSERT_TRUE(await(form->submit(), kStandInFinishes));
    const QJsonObject sent = sentPayload();
    EXPECT_EQ(lastCall(EditorialDeskState::kMutateProcedure).value(QStringLiteral("p_action")).toString(), "relink_entry");
    EXPECT_EQ(sent.value(QStringLiteral("id")).toString(), kDeskEntryBo);
    EXPECT_TRUE(sent.value(QStringLiteral("revision")).isDouble());
    EXPECT_EQ(sent.value(QStringLiteral("revision")).toInteger(), 1);
    EXPECT_EQ(sent.value(QStringLiteral("missing_directory_discipline")).toString(), "writer");
    EXPECT_EQ(entryRow(kDeskEntryBo)->value(QStringLiteral("identity")).toObject().value(QStringLiteral("member_id")).toString(),
              kFoundMember);
}

// A refusal as a duplicate keeps the form open with its input; choosing
// another person forgets it.
TEST_F(EditorialPersonFormTest, DuplicateRefusalKeepsTheInput)
{
    // The order matters: the desk is loaded before the second entry is put into the data. Loaded
    // afterwards, it would know of Eli, and the form would refuse before sending anything.
    loaded();
    auto form = shortlistForm();
    form->prepare();
    // Another operator added Eli meanwhile: the desk does not know yet.
    const EditorialIdentity eli = person(deskIdentityJson(QStringLiteral("Eli"), kFoundContact));
    data->directoryPeople = {deskIdentityJson(QStringLiteral("Eli"), kFoundContact)};
    data->entries.append(deskEntryJson(QStringLiteral("7e000000-0000-4000-8000-0000000000ee"), kDeskIssueA,
                                       deskIdentityJson(QStringLiteral("Eli"), kFoundContact)));
    form->choose(eli);
    // The form sees no duplicate yet, so the write goes out and the refusal comes from the server.
    EXPECT_FALSE(await(form->submit(), kStandInFinishes));
    EXPECT_TRUE(desk().duplicatePerson()) << desk().notice().value_or("-").toStdString();
    // Now true because of the refusal the desk remembers; the shortlist it had read did not hold
    // this contact.
    EXPECT_TRUE(form->isDuplicate());
    EXPECT_FALSE(form->canSubmit());
    EXPECT_EQ(form->draft().selected, eli) << "input kept";
    // Fay has another contact. Choosing her clears the refusal on the desk, which would otherwise
    // go on blocking a person it was not about.
    form->choose(person(deskIdentityJson(QStringLiteral("Fay"), QStringLiteral("7d000000-0000-4000-8000-0000000000f2"))));
    EXPECT_FALSE(desk().duplicatePerson());
    form->finish();
}

TEST_F(EditorialPersonFormTest, CloseAsksOnlyWhenThereIsInput)
{
    loaded();
    // The name the form starts with is what later input is compared against: Ann is no input, Anna
    // is.
    auto form = shortlistForm(QStringLiteral("Ann"));
    form->prepare();
    QSignalSpy closed(form.get(), &EditorialPersonForm::closeRequested);
    form->setStoryRole(QStringLiteral("stylist"));
    EXPECT_FALSE(form->hasInput()) << "the starting name and a role are no input";
    // Without input the signal goes out at once and no question is asked.
    form->requestClose();
    EXPECT_EQ(closed.size(), 1);

    form->setName(QStringLiteral("Anna"));
    EXPECT_TRUE(form->refusesDismissal());
    // With input the same call raises the question and sends no signal, so the count stays at the
    // 1 from the first close.
    form->requestClose();
    EXPECT_TRUE(form->discardAsked());
    EXPECT_EQ(closed.size(), 1);
    form->keepEditing();
    EXPECT_EQ(form->draft().manual.name, QStringLiteral("Anna"));
}

// The name rests 180 ms before a search; one character asks nothing and
// only the latest name is searched.
TEST_F(EditorialPersonFormTest, SearchWaitsForThePauseAndTheSecondCharacter)
{
    loaded();
    // Overwrites the kind in the fixture's JSON, so that the same helper can make directory
    // contacts and members.
    const auto as = [](QJsonObject person, const char *kind) {
        person.insert(QStringLiteral("kind"), QString::fromLatin1(kind));
        return person;
    };
    // Mara One is in both sources and is tied together by the member id; Mara Two is a member
    // only. This is what the merged list below is checked on.
    data->directoryPeople = {as(deskIdentityJson(QStringLiteral("Mara One"), kFoundContact, kFoundMember), "directory")};
    data->members = {as(deskIdentityJson(QStringLiteral("Mara One"), {}, kFoundMember), "member"),
                     as(deskIdentityJson(QStringLiteral("Mara Two"), {}, QStringLiteral("7b000000-0000-4000-8000-0000000000f2")),
                        "member")};
    auto form = shortlistForm();
    form->prepare();
    const qsizetype before = calls(EditorialDeskState::kSearchProcedure);
    // The three names follow each other without the event loop running, so no pause ends between
    // them. The first has one character once its spaces are ignored.
    form->setName(QStringLiteral(" M "));
    form->setName(QStringLiteral("M"));
    form->setName(QStringLiteral("Ma"));
    ASSERT_TRUE(waitUntil([&] { return desk().networkPhase() == EditorialLoad::loaded; }, kStandInFinishes));
    // Exactly two: a search for an earlier name would have raised the count further.
    EXPECT_EQ(calls(EditorialDeskState::kSearchProcedure), before + 2) << "one search, two sources";
    EXPECT_EQ(lastCall(EditorialDeskState::kSearchProcedure).value(QStringLiteral("p_query")).toString(), "Ma");

    QStringList names;
    for (const EditorialIdentity &found : form->visibleIdentities())
        names.append(found.name + QLatin1Char('/') + found.sourceLabel());
    EXPECT_EQ(names, (QStringList{"Mara One/Directory contact · Orvo ID", "Mara Two/Orvo ID"}))
        << "the member found twice shows once, as the contact";
    EXPECT_TRUE(form->showsSuggestions());
    EXPECT_EQ(form->suggestionListHeight(), 2 * 64);

    // A single character clears the list and asks nothing.
    const qsizetype searched = calls(EditorialDeskState::kSearchProcedure);
    form->setName(QStringLiteral("M"));
    // The idle phase is the sign that the form has dealt with the short name. Comparing the counts
    // before that would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return desk().directoryPhase() == EditorialLoad::idle; }, kStandInFinishes));
    EXPECT_EQ(calls(EditorialDeskState::kSearchProcedure), searched);
    EXPECT_FALSE(form->showsSuggestions());
    form->finish();
}

TEST_F(EditorialPersonFormTest, KeysWalkAndChooseFromTheList)
{
    // Walks the highlight with two people found. Up from no highlight gives the second, Down stays
    // there, Up again gives the first, and closing the list then chooses nobody.
    loaded();
    data->directoryPeople = {deskIdentityJson(QStringLiteral("Mara One"), kFoundContact),
                             deskIdentityJson(QStringLiteral("Mara Two"), QStringLiteral("7d000000-0000-4000-8000-0000000000f2"))};
    auto form = shortlistForm();
    form->prepare();
    search(*form, QStringLiteral("Mara"));
    const QList<EditorialIdentity> people = form->visibleIdentities();
    ASSERT_EQ(people.size(), 2);

    EXPECT_FALSE(form->acceptChoice()) << "Return without a highlight goes to the form";
    form->moveChoice(-1);
    EXPECT_EQ(form->choiceFocus(), people[1].id()) << "Up from nothing takes the last";
    form->moveChoice(+1);
    EXPECT_EQ(form->choiceFocus(), people[1].id()) << "no wrapping";
    form->moveChoice(-1);
    form->cancelChoices();
    EXPECT_FALSE(form->showsSuggestions()) << "Escape closes only the list";
    form->setName(QStringLiteral("Mar"));
    EXPECT_FALSE(form->dismissed()) << "typing shows it again";

    // Typed straight after Mar, before its pause is over, so only this name is searched. The new
    // list starts without a highlight: Down lands on the first person, whereas a highlight kept
    // from before would have moved to the second.
    search(*form, QStringLiteral("Mara"));
    form->moveChoice(+1);
    ASSERT_TRUE(form->acceptChoice());
    EXPECT_EQ(form->draft().selected, people[0]);
    EXPECT_TRUE(desk().identities().isEmpty()) << "choosing ends the search";
    EXPECT_EQ(form->draft().manual.name, QStringLiteral("Mara")) << "the typed name stays behind";

    // Change person: the typed name is searched again at once.
    const qsizetype before = calls(EditorialDeskState::kSearchProcedure);
    form->changePerson();
    EXPECT_FALSE(form->draft().selected);
    ASSERT_TRUE(waitUntil([&] { return calls(EditorialDeskState::kSearchProcedure) >= before + 2
                                       && desk().networkPhase() == EditorialLoad::loaded; },
                          kStandInFinishes));
    // Both people are back, so the earlier choice has not narrowed the list.
    EXPECT_EQ(form->visibleIdentities().size(), 2);
    form->finish();
}

TEST_F(EditorialPersonFormTest, StoryRolePutsMatchingPeopleFirst)
{
    desk().showPage(QStringLiteral("By Story"));
    loaded();
    // The roles alternate on purpose, so that a sort by role changes the order and also shows
    // whether each group keeps its own.
    data->directoryPeople = {deskIdentityJson(QStringLiteral("Kai A"), QStringLiteral("7d000000-0000-4000-8000-0000000000c1"), {}, "Paris", "photographer"),
                             deskIdentityJson(QStringLiteral("Kai B"), QStringLiteral("7d000000-0000-4000-8000-0000000000c2"), {}, "Paris", "stylist"),
                             deskIdentityJson(QStringLiteral("Kai C"), QStringLiteral("7d000000-0000-4000-8000-0000000000c3"), {}, "Paris", "photographer"),
                             deskIdentityJson(QStringLiteral("Kai D"), QStringLiteral("7d000000-0000-4000-8000-0000000000c4"), {}, "Paris", "stylist")};
    std::unique_ptr<EditorialPersonForm> form(EditorialPersonForm::forStory(desk(), QUuid(kDeskStory)));
    form->prepare();
    search(*form, QStringLiteral("Kai"));
    // Reads the list anew on each call, as the order is expected to change between calls.
    const auto order = [&] {
        QStringList names;
        for (const EditorialIdentity &found : form->visibleIdentities())
            names.append(found.name);
        return names;
    };
    EXPECT_EQ(order(), (QStringList{"Kai A", "Kai B", "Kai C", "Kai D"}));
    form->setStoryRole(QStringLiteral("stylist"));
    // Stylists move to the front, and within each group the found order stays: B before D, then A
    // before C. There is no wait, so the list has to be reordered from the people already found,
    // without a new search.
    EXPECT_EQ(order(), (QStringList{"Kai B", "Kai D", "Kai A", "Kai C"}));
    form->finish();
}

// The demo's own desk: its person search finds a linked member once, and its
// city catalogue runs to thousands.
TEST_F(EditorialPersonFormTest, DemoDeskAnswersTheSearchAndTheCities)
{
    // The demo's desk must be in the backend before the load, or the desk would read the fixture's
    // data instead.
    localbackend::demo::installEditorialDesk(standIn.backend());
    load();
    ASSERT_EQ(desk().phase(), EditorialLoad::loaded);
    // The cities are not part of the desk's load; they are asked for separately.
    ASSERT_NO_THROW(await(desk().loadCities(), kStandInFinishes));
    // A lower bound and not an exact count, so that the catalogue may grow without breaking the
    // test.
    EXPECT_GT(desk().cities().size(), 2000);
    auto form = shortlistForm();
    form->prepare();
    search(*form, QStringLiteral("Inès"));
    const QList<EditorialIdentity> found = form->visibleIdentities();
    // Two sources answer, so without the merge the same person would show twice. The label below
    // names both, which tells that the entry left is the contact and that its link to the member
    // is kept.
    ASSERT_EQ(found.size(), 1) << "the Directory contact hides the member it links";
    EXPECT_EQ(found[0].sourceLabel(), QStringLiteral("Directory contact · Orvo ID"));
    form->finish();
}

} // namespace
} // namespace orvo::test
