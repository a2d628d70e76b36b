// The candidate's Directory form against the stand-in's desk: opening the
// Directory, the prefill, the save and link as desk operations, and a
// confirmed save that is never sent again.
#include "publishing/stories/StoriesFixture.h"

#include "directory/DirectoryState.h"
#include "editorial/EditorialFailure.h"
#include "publishing/stories/EditorialCandidateDirectoryForm.h"

#include <QSignalSpy>
#include <QTimer>

namespace orvo::test {
namespace {

const QString kCandidateDirectoryContact = QStringLiteral("7d000000-0000-4000-8000-0000000000d1");

class EditorialCandidateDirectoryFormTest : public StoriesTest
{
protected:
    void SetUp() override
    {
        StoriesTest::SetUp();
        // The two spaces show how the name is split: at the first one, which gives "Ann" and "
        // Mary Lee", the second space staying with the last name.
        data->candidates[0].insert(QStringLiteral("identity"),
                                   QJsonObject{{"state", "available"}, {"kind", "manual"}, {"name", "Ann  Mary Lee"},
                                               {"reference_revision", 3}});
        // On file under another name than the candidate's, so saving the candidate is no duplicate
        // until a test adds one.
        data->directoryPeople = {{{"kind", "directory"}, {"state", "available"}, {"contact_id", kCandidateDirectoryContact},
                                  {"name", "Ann Lee"}, {"email", "ann@lee.example"}}};
    }
    // Needs loaded() first, as it takes the candidate from the desk's Story data. The wait ends on
    // any content but opening, so a form that failed to open or is not for a manual person is
    // returned as well.
    std::unique_ptr<EditorialCandidateDirectoryForm> shown()
    {
        auto form = std::make_unique<EditorialCandidateDirectoryForm>(desk(), desk().storyData()->candidates[0]);
        form->comeOnScreen();
        EXPECT_TRUE(waitUntil([&] { return form->content() != EditorialCandidateDirectoryForm::Content::opening; },
                              kStandInFinishes));
        return form;
    }
    // Plays a user who accepts the prefilled names unchanged. A name missing from the prefill
    // comes out empty, as QHash gives a default value for an unknown key.
    static LegacyCreateParams typed(const QHash<QString, QString> &prefill)
    {
        LegacyCreateParams params;
        params.firstName = prefill.value(QStringLiteral("firstName"));
        params.lastName = prefill.value(QStringLiteral("lastName"));
        params.source = QStringLiteral("manual");
        return params;
    }
    // A copy: a test that edits it has to insert it into the row again.
    QJsonObject candidateIdentity() const { return data->candidates[0].value(QStringLiteral("identity")).toObject(); }
    // What the form's save throws, or none when it returned.
    std::optional<EditorialFailure> failedSave(EditorialCandidateDirectoryForm &form)
    {
        // Catches the desk's own failure type and nothing else, so another exception still fails
        // the test instead of passing for a refusal.
        try {
            await(form.save(typed(form.adapter().prefill)), kStandInFinishes);
        } catch (const EditorialFailure &failure) {
            return failure;
        }
        return std::nullopt;
    }
};

TEST_F(EditorialCandidateDirectoryFormTest, SavesTheTypedNameOnceAndClosesOnceTheContactShows)
{
    loaded();
    auto form = shown();
    ASSERT_EQ(form->content(), EditorialCandidateDirectoryForm::Content::contactSheet);
    const DirectoryCreationAdapter adapter = form->adapter();
    EXPECT_EQ(adapter.prefill.value(QStringLiteral("firstName")), QStringLiteral("Ann"));
    EXPECT_EQ(adapter.prefill.value(QStringLiteral("lastName")), QStringLiteral(" Mary Lee")) << "the rest as typed";
    EXPECT_EQ(adapter.prefill.value(QStringLiteral("instagramHandle")), QString());
    ASSERT_TRUE(adapter.canSave);
    EXPECT_FALSE(form->context().isReadOnly);

    QSignalSpy closed(form.get(), &EditorialCandidateDirectoryForm::closeRequested);
    const QUuid contact = await(form->save(typed(adapter.prefill)), kStandInFinishes);
    const QJsonObject sent = sentPayload("candidate_save_directory");
    // The leading space has come all the way from the prefill into the payload: neither the form
    // nor the desk trims it.
    EXPECT_EQ(sent.value(QStringLiteral("contact")).toObject().value(QStringLiteral("p_last_name")).toString(),
              QStringLiteral(" Mary Lee"));
    // The save names the revisions it was made against: 4 for the Story, 3 for the person as SetUp
    // has it, and 0 for the booking, because this candidate has none.
    EXPECT_EQ(sent.value(QStringLiteral("story_revision")).toInteger(), 4);
    EXPECT_EQ(sent.value(QStringLiteral("reference_revision")).toInteger(), 3);
    EXPECT_EQ(sent.value(QStringLiteral("booking_revision")).toInteger(), 0);
    // The id that save returns is now on the candidate too: one operation both makes the contact
    // and links it. The candidate keeps its name as it was, with both spaces.
    EXPECT_EQ(QUuid(candidateIdentity().value(QStringLiteral("contact_id")).toString()), contact);
    EXPECT_EQ(candidateIdentity().value(QStringLiteral("name")).toString(), QStringLiteral("Ann  Mary Lee"));
    EXPECT_GE(closed.size(), 1) << "settled with a contact: the form closes";

    // canSave only tells the sheet what to offer, so save is also called in spite of it. The
    // unchanged count shows that the form refuses by itself, before anything is sent.
    const qsizetype sends = calls(EditorialDeskState::kMutateProcedure);
    EXPECT_FALSE(form->canSave());
    EXPECT_TRUE(failedSave(*form));
    EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), sends) << "a confirmed save is never sent again";
}

// The server confirms the save, but the refreshed candidate names no contact
// yet: that is still a save (no retry into a second contact).
TEST_F(EditorialCandidateDirectoryFormTest, ConfirmedSaveWithoutTheContactYetSaysSaved)
{
    loaded();
    auto form = shown();
    const quint64 fault = standIn.addFault(
        rpc(EditorialDeskState::kMutateProcedure),
        localbackend::Fault::respond(localbackend::HttpResponse::json(
            200, QJsonObject{{"operation_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                             {"entity_id", kDeskCandidate},
                             {"revision", 2}})));
    QSignalSpy closed(form.get(), &EditorialCandidateDirectoryForm::closeRequested);
    EXPECT_FALSE(failedSave(*form)) << "returns: the sheet completes";
    // With the fault gone a second save could really make a contact, so the unchanged count at the
    // end proves something.
    standIn.removeFault(fault);
    EXPECT_TRUE(form->saved());
    EXPECT_FALSE(form->canSave());
    EXPECT_FALSE(form->adapter().canSave);
    EXPECT_EQ(desk().notice(), QStringLiteral("Saved in Directory."));
    EXPECT_EQ(closed.size(), 0) << "no contact to show: only the sheet's completion closes";

    const qsizetype sends = calls(EditorialDeskState::kMutateProcedure);
    // The refusal carries the success text, so a sheet that tries again tells the user the contact
    // is saved and shows no error.
    const std::optional<EditorialFailure> again = failedSave(*form);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->message(), QStringLiteral("Saved in Directory."));
    EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), sends);
}

// One refusal with the code and message it has to come back with. The code also tells the test
// when to apply change.
struct CandidateSaveRefusal
{
    const char *name;
    void (*change)(localbackend::EditorialDeskStandIn &);
    const char *code;
    const char *message;
};

// Duplicate adds a contact with exactly the candidate's name, both spaces included; the "Ann Lee"
// already on file does not count as one. NotManual changes the person's kind behind a form that
// began as manual. NoReferenceRevision takes away a number the desk needs to make the payload.
const CandidateSaveRefusal kCandidateSaveRefusals[] = {
    {"Duplicate",
     [](auto &d) {
         d.directoryPeople.append(QJsonObject{{"kind", "directory"}, {"contact_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                              {"name", "Ann  Mary Lee"}});
     },
     "directory_save", "This contact already exists. Choose the existing Directory contact."},
    {"NotManual",
     [](auto &d) {
         QJsonObject identity = d.candidates[0].value(QStringLiteral("identity")).toObject();
         identity.insert(QStringLiteral("kind"), QStringLiteral("contact"));
         d.candidates[0].insert(QStringLiteral("identity"), identity);
     },
     "directory_save", "Only an independently known manual person can be saved through this Directory flow."},
    {"NoReferenceRevision",
     [](auto &d) {
         QJsonObject identity = d.candidates[0].value(QStringLiteral("identity")).toObject();
         identity.remove(QStringLiteral("reference_revision"));
         d.candidates[0].insert(QStringLiteral("identity"), identity);
     },
     "reference_revision", "This person's details are unavailable. Keep the current version."},
};

class EditorialCandidateSaveRefusalTest : public EditorialCandidateDirectoryFormTest,
                                          public ::testing::WithParamInterface<CandidateSaveRefusal>
{
};

// The form was built with a manual candidate; the server's (or the desk's)
// refusal comes back as the sheet's message, and no save is remembered.
TEST_P(EditorialCandidateSaveRefusalTest, RefusalIsTheSheetsMessage)
{
    // The missing revision has to be in the rows the desk loads, since the desk refuses from its
    // own copy. The other changes come after the form is shown, so that the server is the one to
    // refuse; a kind changed earlier would open the form as not manual.
    const bool beforeLoad = GetParam().code == std::string("reference_revision");
    if (beforeLoad)
        GetParam().change(*data);
    loaded();
    auto form = shown();
    if (!beforeLoad)
        GetParam().change(*data);
    const std::optional<EditorialFailure> failure = failedSave(*form);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), QString::fromLatin1(GetParam().code));
    EXPECT_EQ(failure->message(), QString::fromUtf8(GetParam().message));
    EXPECT_FALSE(form->saved());
    EXPECT_FALSE(desk().pending()) << "nothing left to settle";
}

INSTANTIATE_TEST_SUITE_P(EditorialCandidateDirectoryForm, EditorialCandidateSaveRefusalTest,
                         ::testing::ValuesIn(kCandidateSaveRefusals),
                         [](const ::testing::TestParamInfo<CandidateSaveRefusal> &row) { return std::string(row.param.name); });

TEST_F(EditorialCandidateDirectoryFormTest, WithoutTheDirectoryRightSavingIsOffAndRefused)
{
    // Withdrawn before the load, so the form already opens with the desk's knowledge that the
    // right is missing.
    data->directoryCanWrite = false;
    loaded();
    auto form = shown();
    EXPECT_FALSE(form->adapter().canSave);
    EXPECT_TRUE(form->context().isReadOnly);
    // Sent anyway, the stand-in refuses it.
    const std::optional<EditorialFailure> failure = failedSave(*form);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), QStringLiteral("directory_save"));
    // Still only the contact from SetUp: the refused save added none.
    EXPECT_EQ(data->directoryPeople.size(), 1);
}

TEST_F(EditorialCandidateDirectoryFormTest, LinksAnExistingContact)
{
    loaded();
    auto form = shown();
    QSignalSpy closed(form.get(), &EditorialCandidateDirectoryForm::closeRequested);
    // Linking sends the id of the contact on file and no name, so nothing new is made in the
    // Directory.
    await(form->link(QUuid(kCandidateDirectoryContact)), kStandInFinishes);
    EXPECT_EQ(sentPayload("candidate_link_directory").value(QStringLiteral("contact_id")).toString(),
              kCandidateDirectoryContact);
    EXPECT_EQ(candidateIdentity().value(QStringLiteral("contact_id")).toString(), kCandidateDirectoryContact);
    EXPECT_GE(closed.size(), 1);

    // A contact that is not on file: the desk's refusal, the form stays.
    auto again = shown();
    try {
        // link reports a refusal by throwing, so reaching the next line is itself the failure. The
        // code tells a refused link from a refused save.
        await(again->link(QUuid::createUuid()), kStandInFinishes);
        ADD_FAILURE() << "linked an unknown contact";
    } catch (const EditorialFailure &failure) {
        EXPECT_EQ(failure.code(), QStringLiteral("directory_link"));
        EXPECT_FALSE(failure.message().isEmpty());
    }
}

TEST_F(EditorialCandidateDirectoryFormTest, OpeningFailsAndRetriesAndDropsALateStore)
{
    loaded();
    int made = 0;
    // Holds the second store back until the test starts the timer, which leaves room to change the
    // workspace in between.
    QTimer gate;
    gate.setSingleShot(true);
    // The first call throws and later ones wait for the gate. The lambda is a coroutine that
    // reaches its captures through the lambda object, so makeDirectory must not be replaced while
    // a call is still waiting.
    desk().makeDirectory = [&]() -> QCoro::Task<std::unique_ptr<DirectoryState>> {
        if (++made == 1)
            throw std::runtime_error("no store");
        co_await qCoro(&gate, &QTimer::timeout);
        co_return std::make_unique<DirectoryState>();
    };
    auto form = shown();
    EXPECT_EQ(form->content(), EditorialCandidateDirectoryForm::Content::failed);
    EXPECT_EQ(form->directoryError(), QStringLiteral("Directory could not be opened. No contact was saved."));

    // The workspace changes while the retry waits: its store is dropped.
    form->retryOpening();
    EXPECT_EQ(form->content(), EditorialCandidateDirectoryForm::Content::opening);
    // Has to come before the gate opens, or the store would arrive for the workspace it was asked
    // for and be kept.
    desk().adoptTenant(QUuid::createUuid());
    gate.start(0);
    ASSERT_TRUE(waitUntil([&] { return made >= 2 && !gate.isActive(); }, kStandInFinishes));
    // A stopped timer shows that it has fired, not that everything waiting on it has finished;
    // this lets remaining events run before the check that no store was taken.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->directory());

    // Back in the first workspace but without a load, so the desk has no access to go by. The
    // retry ends at once, with a text of its own and not the one for a store that failed to open.
    desk().adoptTenant(localbackend::demo::tenantId());
    form->retryOpening();
    EXPECT_EQ(form->directoryError(),
              QStringLiteral("Current Directory access could not be checked. Close this review and refresh before "
                             "continuing."))
        << "no access read yet";
}

TEST_F(EditorialCandidateDirectoryFormTest, NonManualCandidateOnlySaysWhy)
{
    QJsonObject identity = candidateIdentity();
    identity.insert(QStringLiteral("kind"), QStringLiteral("contact"));
    // Changed before the load, unlike the NotManual refusal above: here the form itself sees the
    // kind when it is built and never offers the sheet.
    data->candidates[0].insert(QStringLiteral("identity"), identity);
    loaded();
    auto form = shown();
    EXPECT_FALSE(form->beganManual());
    EXPECT_EQ(form->content(), EditorialCandidateDirectoryForm::Content::notManual);
}

} // namespace
} // namespace orvo::test
