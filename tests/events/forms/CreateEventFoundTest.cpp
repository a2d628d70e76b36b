// The create-event form after a lost answer beside an equal event that may
// be a colleague's, against the stand-in.
#include "events/forms/EventFormsTestSupport.h"

#include "design/controls/DeskButtonChrome.h"
#include "events/views/forms/CreateEventSheetView.h"

#include "localbackend/Fault.h"
#include "localbackend/RequestMatch.h"
#include "support/WriteFaultDetail.h"
#include "workspace/WriteOutcome.h"

#include <QAbstractButton>
#include <QLabel>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <string>

namespace orvo::test {
namespace {

// A colleague makes an event equal to the one sent while the create's answer
// is lost and before its check reads the list: the check never takes it as
// the receipt; the form keeps what was typed and asks. Pressed again it asks
// again and sends nothing; KEEP THAT EVENT, offered beside one equal event
// only, takes it as the one made, CREATE ANOTHER makes a new one beside.
struct FoundEventCase
{
    const char *name;
    bool applied;   // the operator's create was made before its answer was lost
    bool colleague; // a colleague made an equal event inside it
    bool keep;      // the operator's answer: keep that one, or make another
    int eventsAfter; // 0: the answer is not taken
    qsizetype createsSent;
};

// A console of its own per row: a read left over from another row must not
// be the one the row holds.
class CreateEventFoundTest : public EventFormsTest, public ::testing::WithParamInterface<FoundEventCase>
{
};

TEST_P(CreateEventFoundTest, AColleaguesEqualEventInsideALostAnswerIsNeverTakenAsTheReceipt)
{
    const FoundEventCase &c = GetParam();
    const QString create = QStringLiteral("orvo_console_create_event");
    std::shared_ptr<CreateEventForm> form = createForm();
    CreateEventSheetView view(form, *store, {});
    view.show();
    EXPECT_FALSE(view.keepFoundButton()->isVisible());
    EXPECT_FALSE(view.makeAnotherButton()->isVisible());
    form->title = QStringLiteral("Gallery Night");
    form->venueName = QStringLiteral("Hall & Annex");
    form->setStartsAtDate(QDate(2031, 9, 12));
    const qsizetype sentBefore = standIn.rpcRequests(create).size();
    standIn.addFault(StandIn::rpcMatch(create),
                     c.applied ? localbackend::Fault::applyThenRespond(write_fault_detail::postgrestError(504, "", "Gateway time-out."))
                               : localbackend::Fault::status(504));
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_events"), QStringLiteral("GET")),
                     localbackend::Fault::suspend());
    QCoro::connect(form->create(), form.get(), [] {});
    // A lost answer may hold the console's calls until the session is
    // back; the check then runs by itself.
    ASSERT_TRUE(waitUntil([&] { return !standIn.suspendedRequests().isEmpty() || !form->isSaving; }, kStandInFinishes));
    if (standIn.suspendedRequests().isEmpty())
        await(appState().activate(), kStandInFinishes);
    ASSERT_TRUE(standIn.waitForSuspended()) << "the check reads the list";
    ASSERT_EQ(standIn.rpcRequests(create).size() - sentBefore, 1) << "the read held is the check's";
    std::optional<QUuid> colleagues;
    if (c.colleague) {
        QJsonObject sent;
        const QJsonObject params = form->params().toJson();
        for (auto it = params.begin(); it != params.end(); ++it)
            sent.insert(it.key().mid(2), it.value());
        colleagues = addEvent(form->title, form->eventType, sent);
    }
    form->city = QStringLiteral("Lyon");
    standIn.releaseSuspended();
    standIn.clearFaults();
    ASSERT_TRUE(waitUntil([&] { return !form->isSaving; }, kStandInFinishes));
    const qsizetype equal = (c.applied ? 1 : 0) + (c.colleague ? 1 : 0);
    const QString asks = EventsState::equalFoundText(equal);
    EXPECT_TRUE(form->offersFoundChoice()) << form->errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(form->errorMessage, asks);
    EXPECT_FALSE(form->createdEventId()) << "an equal event nobody can prove is this one is no receipt";
    EXPECT_EQ(form->city, QStringLiteral("Lyon")) << "what was typed stays";
    EXPECT_EQ(view.errorLine()->text(), asks);
    for (QAbstractButton *choice : {static_cast<QAbstractButton *>(view.keepFoundButton()),
                                    static_cast<QAbstractButton *>(view.makeAnotherButton())}) {
        // Beside several equal events either may be the operator's: keeping
        // one could leave the other unseen, so only another is offered.
        const bool offered = choice != view.keepFoundButton() || equal == 1;
        EXPECT_EQ(choice->isVisible() && choice->isEnabled(), offered) << choice->text().toStdString();
        EXPECT_FALSE(choice->accessibleName().isEmpty());
    }

    await(form->create(), kStandInFinishes);
    EXPECT_TRUE(form->offersFoundChoice()) << "pressed again without a word, it still asks";
    EXPECT_EQ(standIn.rpcRequests(create).size() - sentBefore, 1);
    if (equal > 1) {
        await(form->keepFound(), kStandInFinishes);
        EXPECT_FALSE(form->createdEventId()) << "no one of several equal events is kept";
        EXPECT_EQ(form->errorMessage, asks);
    }
    if (c.eventsAfter == 0)
        return;

    form->city.clear();
    (c.keep ? view.keepFoundButton() : view.makeAnotherButton())->click();
    ASSERT_TRUE(waitUntil([&] { return form->createdEventId().has_value() && !form->isSaving; }, kStandInFinishes))
        << form->errorMessage.value_or(QString()).toStdString();
    EXPECT_FALSE(form->offersFoundChoice());
    EXPECT_FALSE(view.keepFoundButton()->isVisible());
    EXPECT_EQ(standIn.rpcRequests(create).size() - sentBefore, c.createsSent);
    EXPECT_EQ(std::count_if(events->events.begin(), events->events.end(),
                            [](const QJsonObject &e) { return e.value("title").toString() == QStringLiteral("Gallery Night"); }),
              c.eventsAfter);
    if (!c.keep)
        EXPECT_NE(form->createdEventId(), colleagues) << "another is a new event, not the colleague's";
    EXPECT_EQ(store->selectedEventId, form->createdEventId());
}

const FoundEventCase kFoundEventCases[] = {
    {"MadeAndAColleagueMadeTheSameKeepIsNotTaken", true, true, true, 0, 1},
    {"MadeAndAColleagueMadeTheSameAnother", true, true, false, 3, 2},
    {"NeverMadeAndAColleagueMadeTheSame", false, true, false, 2, 2},
    {"MadeNobodyElse", true, false, true, 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Rows, CreateEventFoundTest, ::testing::ValuesIn(kFoundEventCases),
                         [](const ::testing::TestParamInfo<FoundEventCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace orvo::test
