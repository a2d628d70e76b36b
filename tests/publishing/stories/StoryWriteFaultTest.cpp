// Story creation's writes in the fault matrix (see support/WriteFaultMatrix.h):
// a new Story, a new and an edited output, a commission, a recommission and a
// reversed one, a booking and its release, a representative link and a
// candidate saved in or linked to the Directory, as the forms and reviews send them.
#include "publishing/stories/StoriesFixture.h"

#include "publishing/EditorialDeskFaultSupport.h"
#include "publishing/stories/EditorialBookingReview.h"
#include "publishing/stories/EditorialCandidateDirectoryForm.h"
#include "publishing/stories/EditorialCommissionReview.h"
#include "publishing/stories/EditorialNewStoryForm.h"
#include "publishing/stories/EditorialOutputForm.h"
#include "publishing/stories/EditorialRepresentativeReview.h"
#include "editorial/EditorialFailure.h"
#include "support/WriteFaultMatrix.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <memory>

namespace orvo::test {
namespace {

const QString kStoryFaultTitle = QStringLiteral("Fault Row Story");

// Each test takes a row and a fault as its parameter. The row is built on this fixture, and its
// functions all capture `this`, so a row may not outlive the test that made it.
class StoryWriteFaultTest : public StoriesTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    // Static because the table is needed while the tests are being registered, before any fixture
    // exists, and again inside the test body.
    static const std::vector<WriteFaultRowEntry<StoryWriteFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    WriteFaultRow row(std::function<void()> prepare, std::function<QCoro::Task<bool>()> send,
                      std::function<int()> applied, std::function<QString()> typed, QString typedText)
    {
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
        made.prepare = [this, prepare] {
            loaded();
            confirmed = false;
            prepare();
        };
        // `confirmed` changes only when `send` finishes; while the write is out it keeps its
        // earlier value. The coroutine reads `this` and `send` through the lambda object after it
        // resumes, so the copy it was started from has to live until the task ends.
        auto start = [this, send]() -> QCoro::Task<void> { confirmed = co_await send(); };
        made.start = start;
        // The retry is handed the same `start`, so a write sent again through it uses the form
        // already on screen and reports into the same `confirmed`.
        made.retry = [this, start] { return retriedDeskWrite(desk(), confirmed, start); };
        made.applied = std::move(applied);
        made.shown = [this] { return shownDeskWrite(desk(), confirmed); };
        made.typed = std::move(typed);
        made.typedText = std::move(typedText);
        made.takesNextWrite = [this] { return desk().canWrite(); };
        return made;
    }
    // Another operator notes the Story's concept, or why the candidate is
    // considered, as the operator's write arrives.
    void colleagueNotesStory()
    {
        // The concept is a field that none of the rows paired with this change fills in, so the
        // operator's write has no reason to alter it.
        colleagueChangesDeskRow(data->stories, kDeskStory, "concept", QStringLiteral("A colleague's concept"));
    }
    void colleagueNotesOutput()
    {
        // The edit row types a title while the colleague changes the purpose: two fields of one
        // output, so both changes can be told apart afterwards.
        colleagueChangesDeskRow(data->outputs, kStoriesOutput, "purpose", QStringLiteral("A colleague's purpose"));
    }
    void colleagueNotesCandidate()
    {
        // Booking, releasing and linking leave the consideration alone, so it shows whether the
        // colleague's text survived them.
        colleagueChangesDeskRow(data->candidates, kDeskCandidate, "consideration", QStringLiteral("Seen by a colleague"));
    }
    // `made` with the colleague's change, counted by the operations of `action`
    // the stand-in applied: a colleague's revision is no change of the operator's.
    WriteFaultRow withColleague(WriteFaultRow made, const char *action, void (StoryWriteFaultTest::*change)())
    {
        // Replaces the count the row came with. A count taken from a revision could be moved by
        // the colleague as well: an output going from 2 to 3 by the colleague's hand would read as
        // one save by the operator.
        made.applied = [this, action] { return deskOperationsApplied(*data, action); };
        made.anotherChange = [this, change] { (this->*change)(); };
        // The check is picked by comparing the method pointer, and the last branch takes whatever
        // is left as the candidate's change. A new colleague method needs its own branch here, and
        // the field and text in each branch must stay the same as in the method it belongs to.
        if (change == &StoryWriteFaultTest::colleagueNotesStory)
            made.anotherChangeLost = deskStoryChangeLost([this]() -> EditorialDeskState & { return desk(); }, data->stories, kDeskStory, "concept", QStringLiteral("A colleague's concept"));
        else if (change == &StoryWriteFaultTest::colleagueNotesOutput)
            made.anotherChangeLost = deskRowChangeLost(data->outputs, kStoriesOutput, "purpose", QStringLiteral("A colleague's purpose"));
        else
            made.anotherChangeLost =
                deskRowChangeLost(data->candidates, kDeskCandidate, "consideration", QStringLiteral("Seen by a colleague"));
        return made;
    }

    WriteFaultRow storyRow()
    {
        // The count is of Stories with the title, so a create sent twice and made twice shows as 2
        // where a single one shows as 1.
        WriteFaultRow made = row(
            [this] {
                storyForm = std::make_unique<EditorialNewStoryForm>(desk(), EditorialNewStoryOrigin{});
                storyForm->prepare();
                storyForm->setTitle(kStoryFaultTitle);
            },
            [this] { return storyForm->create(); },
            [this] { return storiesTitled(data->stories, kStoryFaultTitle); },
            [this] { return storyForm ? storyForm->title() : QString(); }, kStoryFaultTitle);
        // This row goes into the table without a colleague's change, so its own count by title
        // stands.
        made.makesRecordNobodyHolds = "a new Story typed in the form, on no shortlist entry or board slot";
        return made;
    }
    WriteFaultRow outputRow()
    {
        return row(
            [this] {
                // No output is passed, which makes this the form for a new one; the edit row
                // passes the output the desk shows.
                outputForm = std::make_unique<EditorialOutputForm>(desk(), QUuid(kDeskStory), std::nullopt);
                outputForm->prepare();
                outputForm->setTitle(kStoryFaultTitle);
            },
            [this] { return outputForm->save(); },
            [this] { return storiesTitled(data->outputs, kStoryFaultTitle); },
            [this] { return outputForm ? outputForm->title() : QString(); }, kStoryFaultTitle);
    }
    WriteFaultRow reverseRow()
    {
        data->stories[0].insert(QStringLiteral("commission"), storiesActiveCommission());
        return row(
            [this] {
                review = std::make_unique<EditorialCommissionReview>(
                    desk(), EditorialCommissionIntent{.story = deskStory(), .reverse = true});
                review->setReason(kStoryFaultTitle);
            },
            [this] { return review->commit(); },
            [this] {
                const QJsonObject commission = data->stories[0].value(QStringLiteral("commission")).toObject();
                return commission.value(QStringLiteral("revision")).toInt() - 1;
            },
            [this] { return review ? review->reason() : QString(); }, kStoryFaultTitle);
    }

    // What the desk reads back of the Story's output and its candidate.
    std::optional<EditorialOutput> outputShown() const
    {
        for (const EditorialOutput &output : session->publishingState().editorialDesk().storyData()->outputs)
            if (output.id == QUuid(kStoriesOutput))
                return output;
        return std::nullopt;
    }
    // Empty both when the candidate is not on the desk and when it has no booking, so comparing
    // the result with a state is false in either case.
    std::optional<QString> bookingShown() const
    {
        for (const EditorialCandidate &c : session->publishingState().editorialDesk().storyData()->candidates)
            if (c.id == QUuid(kDeskCandidate) && c.booking)
                return c.booking->state;
        return std::nullopt;
    }
    // A missing record reads as revision 0. With a start of 0, a Story without a commission gives
    // 0, and one whose commission stands at revision 1 gives 1.
    int standInRevision(const QJsonObject &row, const char *key, int start) const
    {
        return row.value(QLatin1String(key)).toObject().value(QStringLiteral("revision")).toInt() - start;
    }

    WriteFaultRow editOutputRow()
    {
        return row(
            [this] {
                // The output is looked up inside `prepare`, after the desk has loaded, so the form
                // edits the output as it was just read.
                outputForm = std::make_unique<EditorialOutputForm>(desk(), QUuid(kDeskStory), outputShown());
                outputForm->prepare();
                outputForm->setTitle(kStoryFaultTitle);
            },
            [this]() -> QCoro::Task<bool> {
                // A save that answers true is not enough: the desk is read after it, and the write
                // counts as confirmed only if the output is there under the new title.
                const bool answered = co_await outputForm->save();
                const std::optional<EditorialOutput> after = outputShown();
                co_return answered && after && after->title == kStoryFaultTitle;
            },
            [this] { return int(data->outputs[0].value(QStringLiteral("revision")).toInt()) - 2; },
            [this] { return outputForm ? outputForm->title() : QString(); }, kStoryFaultTitle);
    }
    // The commission review on the Story as it reads; `commissionRevision`
    // is where the stand-in's commission starts.
    WriteFaultRow commissionRow(int commissionRevision)
    {
        // Nothing is typed in this review, so the row passes no `typed` function and an empty
        // text.
        return row(
            [this] {
                review = std::make_unique<EditorialCommissionReview>(desk(), EditorialCommissionIntent{.story = deskStory()});
            },
            [this]() -> QCoro::Task<bool> {
                const bool answered = co_await review->commit();
                // The state is checked as well as the presence, because in the recommission row
                // the Story already carries a commission, one that reads "reversed" until the
                // decision goes through.
                co_return answered && deskStory().commission && deskStory().commission->state == QLatin1String("commissioned");
            },
            [this, commissionRevision] { return standInRevision(data->stories[0], "commission", commissionRevision); },
            {}, {});
    }
    WriteFaultRow releaseRow()
    {
        data->stories[0].insert(QStringLiteral("commission"), storiesActiveCommission());
        data->candidates[0].insert(QStringLiteral("booking"), storiesBookedBooking());
        return row(
            [this] {
                booking = std::make_unique<EditorialBookingReview>(desk(), QUuid(kDeskCandidate));
                // The review is prepared to its end before the reason is entered and the decision
                // sent.
                await(booking->prepareReview(), kStandInFinishes);
                booking->setReason(kStoryFaultTitle);
            },
            [this]() -> QCoro::Task<bool> {
                const bool answered = co_await booking->decide();
                // `decide` sends a booking in one row and a release in another, so the state the
                // desk shows afterwards settles which was done. No booking at all compares as not
                // released.
                co_return answered && bookingShown() == QStringLiteral("released");
            },
            [this] { return standInRevision(data->candidates[0], "booking", 4); },
            [this] { return booking ? booking->reason() : QString(); }, kStoryFaultTitle);
    }

    WriteFaultRow bookRow()
    {
        data->stories[0].insert(QStringLiteral("commission"), storiesActiveCommission());
        data->candidates[0].insert(QStringLiteral("selected"), true);
        // The only route on offer. The row never chooses one, so it relies on the review settling
        // on "direct" by itself, which is also the text expected to be kept.
        data->candidates[0].insert(QStringLiteral("booking_routes"),
                                   QJsonArray{QJsonObject{{"key", "direct"}, {"fingerprint", "f1"}, {"label", "Direct"},
                                                          {"name", "Ada Marsh"}, {"channel", "email"}}});
        return row(
            [this] {
                booking = std::make_unique<EditorialBookingReview>(desk(), QUuid(kDeskCandidate));
                await(booking->prepareReview(), kStandInFinishes);
            },
            [this] { return booking->decide(); },
            [this] {
                const QJsonObject made = data->candidates[0].value(QStringLiteral("booking")).toObject();
                // A candidate without a booking gives an empty state here, and so 0.
                return made.value(QStringLiteral("state")).toString() == QLatin1String("booked") ? 1 : 0;
            },
            [this] { return booking && booking->routeKey() ? *booking->routeKey() : QString(); }, QStringLiteral("direct"));
    }

    WriteFaultRow representativeRow()
    {
        // The name travels in the payload and not through a field, so `typed` reports it as kept
        // for as long as the review is frozen.
        return row(
            [this] {
                representative =
                    std::make_unique<EditorialRepresentativeReview>(desk(), desk().storyData()->candidates[0]);
                await(representative->comeOnScreen(), kStandInFinishes);
            },
            [this]() -> QCoro::Task<bool> {
                // Built anew on each send, because `link` takes the payload by move and a second
                // send would otherwise have nothing left to give.
                EditorialJSON::Object payload{
                    {QStringLiteral("person"),
                     EditorialJSON::object({{QStringLiteral("kind"), EditorialJSON::string(QStringLiteral("directory"))},
                                            {QStringLiteral("contact_id"),
                                             EditorialJSON::string(QStringLiteral("7d000000-0000-4000-8000-0000000000a9"))},
                                            {QStringLiteral("name"), EditorialJSON::string(kStoryFaultTitle)}})}};
                // `link` reports a refusal by throwing. An `EditorialFailure` becomes an
                // unconfirmed write; any other exception passes through to the caller.
                try {
                    co_await representative->link(std::move(payload));
                } catch (const EditorialFailure &) {
                    co_return false;
                }
                co_return true;
            },
            [this] { return int(data->candidates[0].value(QStringLiteral("representatives")).toArray().size()); },
            [this] { return representative && representative->frozen() ? kStoryFaultTitle : QString(); },
            kStoryFaultTitle);
    }

    // A hand-entered candidate saved as a new Directory contact, or linked to one on file.
    WriteFaultRow directoryRow(bool creating)
    {
        const QString contact = QStringLiteral("7d000000-0000-4000-8000-0000000000f1");
        // The candidate starts as entered by hand, with no `contact_id`. That key appearing in the
        // identity is what later marks the write as applied.
        data->candidates[0].insert(QStringLiteral("identity"),
                                   QJsonObject{{"state", "available"}, {"kind", "manual"}, {"name", kStoryFaultTitle},
                                               {"reference_revision", 3}});
        // The person on file carries the same id the linking variant sends, so the two must be
        // changed together.
        data->directoryPeople = {{{"kind", "directory"}, {"contact_id", contact}, {"name", "Filed Contact"}}};
        return row(
            [this] {
                directory = std::make_unique<EditorialCandidateDirectoryForm>(desk(), desk().storyData()->candidates[0]);
                directory->comeOnScreen();
            },
            [this, creating, contact]() -> QCoro::Task<bool> {
                try {
                    if (creating) {
                        LegacyCreateParams params;
                        // First and last name together give "Fault Row Story", the same name the
                        // candidate already has.
                        params.firstName = QStringLiteral("Fault");
                        params.lastName = QStringLiteral("Row Story");
                        co_await directory->save(std::move(params));
                    } else {
                        co_await directory->link(QUuid(contact));
                    }
                } catch (const EditorialFailure &) {
                    co_return false;
                }
                co_return true;
            },
            [this] {
                const QJsonObject identity = data->candidates[0].value(QStringLiteral("identity")).toObject();
                return identity.contains(QStringLiteral("contact_id")) ? 1 : 0;
            },
            [this] { return directory ? directory->candidate().identity.name : QString(); }, kStoryFaultTitle);
    }

    // The forms belong to the fixture because a row's separate functions share them: `prepare`
    // makes one, `send` uses it and `typed` reads it. Until `prepare` has run they are null, which
    // is why the `typed` functions test the pointer first.
    std::unique_ptr<EditorialCandidateDirectoryForm> directory;
    std::unique_ptr<EditorialRepresentativeReview> representative;
    std::unique_ptr<EditorialBookingReview> booking;
    std::unique_ptr<EditorialNewStoryForm> storyForm;
    std::unique_ptr<EditorialOutputForm> outputForm;
    std::unique_ptr<EditorialCommissionReview> review;
    // The result of the last send that finished, shared by the row's `start`, `retry` and `shown`.
    bool confirmed = false;
};

using StoryFaultT = StoryWriteFaultTest;

const std::vector<WriteFaultRowEntry<StoryFaultT>> &StoryWriteFaultTest::rows()
{
    // Built on the first call and kept, so registration and the test bodies see the same entries
    // in the same order; a case refers to its row by index. The entries only hold makers, and no
    // row is built until a test calls one.
    static const std::vector<WriteFaultRowEntry<StoryFaultT>> table{
        {"CreateStory", [](StoryFaultT &t) { return t.storyRow(); }},
        {"AddOutput",
         [](StoryFaultT &t) { return t.withColleague(t.outputRow(), "output_add", &StoryFaultT::colleagueNotesStory); }},
        {"ReverseCommission",
         [](StoryFaultT &t) {
             return t.withColleague(t.reverseRow(), "story_reverse_commission", &StoryFaultT::colleagueNotesStory);
         }},
        {"BookCandidate",
         [](StoryFaultT &t) {
             return t.withColleague(t.bookRow(), "candidate_book", &StoryFaultT::colleagueNotesCandidate);
         }},
        {"LinkRepresentative",
         [](StoryFaultT &t) {
             return t.withColleague(t.representativeRow(), "candidate_representative_add",
                                    &StoryFaultT::colleagueNotesCandidate);
         }},
        {"EditOutput",
         [](StoryFaultT &t) {
             return t.withColleague(t.editOutputRow(), "output_edit", &StoryFaultT::colleagueNotesOutput);
         }},
        {"Commission",
         [](StoryFaultT &t) {
             // Starts from 0 because the Story has no commission yet.
             return t.withColleague(t.commissionRow(0), "story_commission", &StoryFaultT::colleagueNotesStory);
         }},
        {"Recommission",
         [](StoryFaultT &t) {
             // An earlier commission, reversed at revision 2, is put in place before the row is
             // made. A recommission that takes it to 3 counts as 3 - 2 = 1. It is counted under
             // the same action as a first commission.
             QJsonObject reversed = storiesActiveCommission();
             reversed.insert(QStringLiteral("state"), QStringLiteral("reversed"));
             reversed.insert(QStringLiteral("revision"), 2);
             t.data->stories[0].insert(QStringLiteral("commission"), reversed);
             return t.withColleague(t.commissionRow(2), "story_commission", &StoryFaultT::colleagueNotesStory);
         }},
        {"ReleaseCandidate",
         [](StoryFaultT &t) {
             return t.withColleague(t.releaseRow(), "candidate_release", &StoryFaultT::colleagueNotesCandidate);
         }},
        {"SaveCandidateInDirectory",
         [](StoryFaultT &t) {
             // True saves the candidate as a new contact; the entry below passes false and links
             // the one on file.
             return t.withColleague(t.directoryRow(true), "candidate_save_directory",
                                    &StoryFaultT::colleagueNotesCandidate);
         }},
        {"LinkCandidateToDirectory",
         [](StoryFaultT &t) {
             return t.withColleague(t.directoryRow(false), "candidate_link_directory",
                                    &StoryFaultT::colleagueNotesCandidate);
         }},
    };
    return table;
}

TEST_P(StoryWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    // The row is made here and not earlier because the makers write into the fixture's data, which
    // has to exist by then. `at` throws on an index outside the table.
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

// The cases and their names are drawn from the same table, so the name a test is listed under
// matches the row it runs.
INSTANTIATE_TEST_SUITE_P(StoryCreation, StoryWriteFaultTest, writeFaultCases(StoryWriteFaultTest::rows()),
                         writeFaultCaseName(StoryWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
