// A new call sheet whose answer was lost, with an equal sheet of a
// colleague's made as it arrived: sheets carry no author and the create no
// key, so the check can never prove a matching sheet is the operator's. The
// composer keeps the draft, says so, sends nothing more, and the operator
// chooses: keep that sheet, or make another (sent once).
#include "publishing/callsheets/CallSheetWriteFaultFixture.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "localbackend/LocalBackend.h"
#include "publishing/callsheets/views/composer/CallSheetComposerView.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSet>
#include <QTest>

namespace orvo::test {
namespace {

const QString kCreate = QStringLiteral("orvo_verify_create_call_sheet");
const QString kWeather = QStringLiteral("Light rain after noon");

struct MatchingCase
{
    const char *name;
    // The operator's create was made before its answer was lost.
    bool made;
    // A colleague's sheet of every field the create sent, made as it arrived.
    bool colleague;
    // The colleague's sheet has the title and another weather note.
    bool otherValues;
    // The operator's answer: keep the matching sheet, or make another.
    bool keep;
};

class CallSheetMatchingSheetTest : public CallSheetWriteFaultBase, public ::testing::WithParamInterface<MatchingCase>
{
protected:
    void TearDown() override
    {
        composer.reset();
        CallSheetWriteFaultBase::TearDown();
    }

    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    int creates() const { return standIn.rpcRequests(kCreate).size(); }

    QSet<QString> sheetsOfTheTitle() const
    {
        QSet<QString> ids;
        for (const QJsonObject &row : documents->callSheets) {
            if (row.value("production_title").toString() == kSheetFaultTitle)
                ids.insert(row.value("id").toString().toLower());
        }
        return ids;
    }

    // The colleague's sheet, holding every field the operator's create sends
    // (or, `otherValues`, all but the weather note).
    void colleagueMakesEqual(const localbackend::HttpRequest &request, bool otherValues)
    {
        const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
        QJsonObject sheet = documents->sheetRow({});
        for (auto it = sent.begin(); it != sent.end(); ++it) {
            if (it.key().startsWith(QLatin1String("p_")))
                sheet.insert(it.key().mid(2), it.value());
        }
        if (otherValues)
            sheet.insert("weather_note", QStringLiteral("Colleague's forecast"));
        colleagueSheet = sheet.value("id").toString().toLower();
        documents->callSheets.prepend(sheet);
        documents->publish();
    }

    std::unique_ptr<CallSheetComposerView> composer;
    QString colleagueSheet;
};

TEST_P(CallSheetMatchingSheetTest, AMatchingSheetIsTheOperatorsChoiceNeverAReceipt)
{
    const MatchingCase row = GetParam();
    prepare(draftId, [this] {
        store().beginCreate();
        composer = std::make_unique<CallSheetComposerView>(store(), tenantContext(), &appState());
        composer->show();
        type(composer->field(QStringLiteral("Title"))->field(), kSheetFaultTitle);
        type(composer->field(QStringLiteral("Weather note"))->field(), kWeather);
    });
    ASSERT_TRUE(composer);
    QObject arrival;
    if (row.colleague) {
        QObject::connect(&standIn.backend(), &localbackend::LocalBackend::requestReceived, &arrival,
                         [this, row](const localbackend::HttpRequest &request) {
                             if (colleagueSheet.isEmpty() && StandIn::rpcMatch(kCreate).matches(request))
                                 colleagueMakesEqual(request, row.otherValues);
                         });
    }
    // A gateway's time-out: made or not, the console cannot tell from it.
    const localbackend::HttpResponse gateway =
        localbackend::HttpResponse::json(504, QJsonObject{{"message", "Gateway time-out."}});
    standIn.addFault(StandIn::rpcMatch(kCreate), row.made ? localbackend::Fault::applyThenRespond(gateway)
                                                          : localbackend::Fault::respond(gateway));

    composer->primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !store().saving && creates() == 1; }, kStandInFinishes));
    standIn.clearFaults();
    const QSet<QString> matching = sheetsOfTheTitle();
    ASSERT_EQ(matching.size(), int(row.made) + int(row.colleague));

    // Not shown made: the draft stays, with the plain reason and the two answers.
    EXPECT_TRUE(store().matchingSheetOffered());
    EXPECT_TRUE(store().sheetMode && store().sheetMode->mode == CallSheetState::Mode::create)
        << "the composer stays on the new sheet";
    EXPECT_EQ(store().draft.productionTitle, kSheetFaultTitle);
    EXPECT_EQ(store().draft.weatherNote, kWeather);
    // Only a sheet of other values found: it may be the operator's changed since.
    const QString said = QString::fromLatin1(row.otherValues && !row.made ? CallSheetState::kTitledSheetText
                                                                          : CallSheetState::kMatchingSheetText);
    EXPECT_EQ(composer->statusText(), said);
    EXPECT_TRUE(composer->keepMatchingButton()->isVisible() && composer->keepMatchingButton()->isEnabled());
    EXPECT_TRUE(composer->makeAnotherButton()->isVisible() && composer->makeAnotherButton()->isEnabled());
    EXPECT_FALSE(composer->primaryButton()->isEnabled()) << "the choice comes first";

    // A save pressed again, by any way in, sends nothing while the choice waits.
    EXPECT_FALSE(await(store().save(tenant(), *store().sheetMode), kStandInFinishes));
    EXPECT_EQ(creates(), 1) << "nothing sent again";
    EXPECT_EQ(sheetsOfTheTitle(), matching);
    EXPECT_EQ(composer->statusText(), said);

    if (row.keep) {
        composer->keepMatchingButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !store().saving && !store().sheetMode; }, kStandInFinishes))
            << "kept: the composer closes";
        EXPECT_EQ(creates(), 1) << "keeping sends no create";
        EXPECT_EQ(sheetsOfTheTitle(), matching);
        ASSERT_TRUE(store().selectedCallSheetId);
        const QString kept = store().selectedCallSheetId->toString(QUuid::WithoutBraces).toLower();
        EXPECT_TRUE(matching.contains(kept)) << "the kept sheet is selected";
        if (row.made && row.otherValues) {
            EXPECT_NE(kept, colleagueSheet) << "an equal sheet is offered before one of other values";
        }
        EXPECT_FALSE(store().saveError);
        return;
    }
    composer->makeAnotherButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !store().saving && !store().sheetMode; }, kStandInFinishes))
        << "made: the composer closes";
    EXPECT_EQ(creates(), 2) << "one more create, sent once";
    const QSet<QString> after = sheetsOfTheTitle();
    EXPECT_EQ(after.size(), matching.size() + 1);
    EXPECT_TRUE(after.contains(matching));
    ASSERT_TRUE(store().selectedCallSheetId);
    const QString selected = store().selectedCallSheetId->toString(QUuid::WithoutBraces).toLower();
    EXPECT_FALSE(matching.contains(selected)) << "the new sheet is selected, not the matching one";
    EXPECT_FALSE(store().saveError);
}

INSTANTIATE_TEST_SUITE_P(CallSheets, CallSheetMatchingSheetTest,
                         ::testing::Values(MatchingCase{"MadeBesideTheColleaguesThenKept", true, true, false, true},
                                           MatchingCase{"MadeBesideTheColleaguesThenAnother", true, true, false, false},
                                           MatchingCase{"NotMadeBesideTheColleaguesThenKept", false, true, false, true},
                                           MatchingCase{"NotMadeBesideTheColleaguesThenAnother", false, true, false, false},
                                           MatchingCase{"MadeAloneThenKept", true, false, false, true},
                                           // Before, a sheet of the title with other values left it unclear for good.
                                           MatchingCase{"NotMadeBesideOneOfTheTitleThenKept", false, true, true, true},
                                           MatchingCase{"NotMadeBesideOneOfTheTitleThenAnother", false, true, true, false},
                                           MatchingCase{"MadeBesideOneOfTheTitleThenKept", true, true, true, true}),
                         [](const ::testing::TestParamInfo<MatchingCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace orvo::test
