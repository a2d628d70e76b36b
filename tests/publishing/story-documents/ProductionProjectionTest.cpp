/*
 * Checks how a Story's records are turned into the production summary, the production stage and
 * the content payload. Small builders make a commissioned Story in planning, and each table case
 * changes just what it is about before the projection or stage is computed. The projection cases
 * compare the next action, its target, the scope label, the group order and the attention flag,
 * with further checks on single facts where needed. Throughout, an unset optional means not known,
 * while an empty list means known to be none, and the two give different results.
 */
#include "publishing/records/EditorialStoryRecords.h"
#include "publishing/records/EditorialContentRules.h"
#include "publishing/production/EditorialProduction.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <functional>

namespace orvo {
namespace {

const QUuid kProdStory{QStringLiteral("75000000-0000-4000-8000-0000000000e1")};
const QUuid kProdShoot{QStringLiteral("5a000000-0000-4000-8000-0000000000e1")};
const QUuid kProdFormat{QStringLiteral("f0000000-0000-4000-8000-0000000000e1")};

// The default id is shared, so a Story with two shoots needs another id for one of them. Without
// nextOn the shoot has no date, which the projection words as "Date not set".
SharedShoot prodShoot(const char *state, std::optional<QString> nextOn = std::nullopt, const QUuid &id = kProdShoot)
{
    SharedShoot shoot;
    shoot.id = id;
    shoot.title = QStringLiteral("Dunes");
    shoot.state = QString::fromLatin1(state);
    shoot.nextOn = std::move(nextOn);
    return shoot;
}

// Both routes are filled in even when text or images is false. prodScope(true, false) still
// carries the image route "shoot", yet the cases below expect no Shoot group from it.
EditorialContent prodScope(bool text, bool images, const char *textRoute = "writing", const char *imageRoute = "shoot")
{
    return {text, images, QString::fromLatin1(textRoute), QString::fromLatin1(imageRoute)};
}

// The number n must be a single digit, as the id has room for just one after the e. Candidates are
// made selected. With booking null there is no booking record at all, and warning then has no
// effect.
EditorialCandidate prodCandidate(int n, bool bookingAvailable = true, const char *booking = nullptr,
                                 bool warning = false, const char *identity = "available")
{
    EditorialCandidate candidate;
    candidate.id = QUuid(QStringLiteral("7c000000-0000-4000-8000-0000000000e%1").arg(n));
    candidate.storyId = kProdStory;
    candidate.selected = true;
    candidate.identity.state = QString::fromLatin1(identity);
    candidate.bookingAvailable = bookingAvailable;
    if (booking) {
        EditorialBooking b;
        b.state = QString::fromLatin1(booking);
        if (warning)
            b.routeWarning = QStringLiteral("Route changed");
        candidate.booking = b;
    }
    return candidate;
}

// The starting point for the tables: commissioned, in planning, with no scope set here. The shoots
// are set to an empty list on purpose, since leaving them unset would mean that the list is
// unavailable.
EditorialStory prodStory()
{
    EditorialStory story;
    story.id = kProdStory;
    story.stage = QStringLiteral("planning");
    story.commissioningAvailable = true;
    story.commission = EditorialCommission{};
    story.commission->state = QStringLiteral("commissioned");
    story.shoots = QList<SharedShoot>{};
    return story;
}

QStringList prodGroupIds(const EditorialProductionProjection &projection)
{
    QStringList ids;
    for (const EditorialProductionGroup &group : projection.groups)
        ids.append(group.id);
    return ids;
}

// A group that isn't there gives an empty list, so a wrong group id shows up as a failed
// comparison and not as a crash.
QStringList prodFactTitles(const EditorialProductionProjection &projection, const QString &group)
{
    QStringList titles;
    for (const EditorialProductionGroup &g : projection.groups) {
        if (g.id == group)
            for (const EditorialProductionFact &fact : g.facts)
                titles.append(fact.title);
    }
    return titles;
}

// The pointer refers into the projection passed in, so it must not be kept longer than that
// object. It is null when no group has the fact; the checks that read a field directly rely on the
// fact being there.
const EditorialProductionFact *prodFact(const EditorialProductionProjection &projection, const char *id)
{
    for (const EditorialProductionGroup &g : projection.groups)
        for (const EditorialProductionFact &fact : g.facts)
            if (fact.id == QLatin1String(id))
                return &fact;
    return nullptr;
}

TEST(ProductionProjection, RulesTable)
{
    // Text formatted through the default locale would otherwise differ between machines. The
    // system locale is set again at the end of the test.
    QLocale::setDefault(QLocale::c());
    using Target = ProductionActionTarget;
    // The arrange step edits the fresh Story and the candidate list in place. The more step is
    // optional and checks facts that the shared columns don't cover.
    struct Case
    {
        const char *name;
        std::function<void(EditorialStory &, QList<EditorialCandidate> &)> arrange;
        const char *nextAction;
        Target target;
        const char *scopeLabel;
        QStringList groups;
        bool attention;
        std::function<void(const EditorialProductionProjection &)> more;
    };
    const Case cases[] = {
        {"no scope, no format", [](auto &, auto &) {}, "Choose a Story format", Target::format(), "Scope not assessed",
         {"Team"}, false, {}},
        {"no scope, a format",
         [](auto &s, auto &) {
             // A shoot adds its group even while the scope is unset. The groups that depend on the
             // scope, such as Edit and Finals, stay out.
             s.formatId = kProdFormat;
             s.shoots = QList<SharedShoot>{prodShoot("completed")};
         },
         "Define this Story\u2019s requirements", Target::requirements(), "Scope not assessed", {"Team", "Shoot"},
         false, {}},
        {"a planned shoot without a date comes first",
         [](auto &s, auto &c) {
             // The completed shoot stands first in the list under a random id, so the expected
             // target kProdShoot shows that the planned one is picked by its state, not its
             // position. The blocked candidate shows that this shoot also goes ahead of the team's
             // problems.
             s.contentScope = prodScope(false, true);
             s.shoots = QList<SharedShoot>{prodShoot("completed", {}, QUuid::createUuid()), prodShoot("planned")};
             c = {prodCandidate(1, true, nullptr, false, "blocked")};
         },
         "Review Dunes \u00b7 Date not set", Target::shoot(kProdShoot), "Images", {"Team", "Shoot", "Edit", "Finals", "Delivery"},
         true, {}},
        {"text only, interview",
         [](auto &s, auto &) { s.contentScope = prodScope(true, false, "interview"); },
         "Choose the team", Target::team(), "Text", {"Team", "Interview", "Edit", "Finals", "Delivery"}, false,
         [](const EditorialProductionProjection &p) {
             // With text only, the text route names the second group: "interview" gives Interview
             // and a "Text edit" fact, while "writing" in later cases gives Text.
             EXPECT_EQ(prodFactTitles(p, "Interview"), QStringList{"Interview"});
             EXPECT_EQ(prodFactTitles(p, "Edit"), QStringList{"Text edit"});
         }},
        {"text and mixed images, no shoots",
         [](auto &s, auto &) { s.contentScope = prodScope(true, true, "writing", "mixed"); },
         "Choose the team", Target::team(), "Text & images", {"Team", "Shoot", "Edit", "Finals", "Delivery"}, false,
         [](const EditorialProductionProjection &p) {
             // The mixed route gives one fact for each source of images. Text adds no second group
             // of its own here, but it does add its own fact under Edit.
             EXPECT_EQ(prodFactTitles(p, "Shoot"), (QStringList{"New photography", "Supplied images"}));
             EXPECT_EQ(prodFactTitles(p, "Edit"), (QStringList{"Writing & copy", "Image edit"}));
         }},
        {"sourced images, no shoots",
         [](auto &s, auto &) { s.contentScope = prodScope(false, true, "writing", "sourced"); }, "Choose the team",
         Target::team(), "Images", {"Team", "Images", "Edit", "Finals", "Delivery"}, false,
         [](const EditorialProductionProjection &p) {
             // The group after Team is called Images, not Shoot, because sourced images need no
             // shoot and none is recorded.
             EXPECT_EQ(p.groups[1].symbol, QStringLiteral("photo"));
             EXPECT_EQ(prodFactTitles(p, "Images"), QStringList{"Sourced images"});
         }},
        {"sourced images with a shoot",
         [](auto &s, auto &) {
             // The same scope as the case before, with one shoot added. The group becomes Shoot,
             // and the shoot's own title replaces the "Sourced images" fact.
             s.contentScope = prodScope(false, true, "writing", "sourced");
             s.shoots = QList<SharedShoot>{prodShoot("completed")};
         },
         "Choose the team", Target::team(), "Images", {"Team", "Shoot", "Edit", "Finals", "Delivery"}, false,
         [](const EditorialProductionProjection &p) { EXPECT_EQ(prodFactTitles(p, "Shoot"), QStringList{"Dunes"}); }},
        {"an image Story without a shoot list",
         [](auto &s, auto &) {
             // Unset, not empty: the shoots are unknown, so the group carries the fact
             // "shoot-unavailable" instead of saying that none is planned.
             s.contentScope = prodScope(false, true);
             s.shoots.reset();
         },
         "Choose the team", Target::team(), "Images", {"Team", "Shoot", "Edit", "Finals", "Delivery"}, false,
         [](const EditorialProductionProjection &p) { EXPECT_TRUE(prodFact(p, "shoot-unavailable")); }},
        {"a booked person with a route warning",
         [](auto &s, auto &c) {
             // Only the second of three selected people is booked, and that booking has the
             // warning. The target must therefore be candidate 2, although candidate 1 comes
             // earlier and isn't booked either.
             s.contentScope = prodScope(false, true);
             c = {prodCandidate(1), prodCandidate(2, true, "booked", true), prodCandidate(3)};
         },
         "Review a booked person\u2019s professional route",
         Target::team(QUuid(QStringLiteral("7c000000-0000-4000-8000-0000000000e2"))), "Images",
         {"Team", "Shoot", "Edit", "Finals", "Delivery"}, true,
         [](const EditorialProductionProjection &p) {
             // Of the three, one is booked and two are not; the warning adds the last sentence.
             EXPECT_EQ(prodFact(p, "engagement")->detail,
                       QStringLiteral("1 booked \u00b7 2 selected, not booked. Review current professional routes."));
             // Selection counts booked people too, so it says 3 where the engagement fact splits
             // them into 1 and 2.
             EXPECT_EQ(prodFact(p, "selection")->detail,
                       QStringLiteral("3 selected \u00b7 selection does not confirm a booking."));
         }},
        {"a reversed commission without bookings",
         [](auto &s, auto &c) {
             // A released booking no longer counts as one, so the reversed commission raises no
             // attention here. Reviewing the commitment still comes before choosing the missing
             // format.
             s.contentScope = prodScope(true, false);
             s.commission->state = QStringLiteral("reversed");
             c = {prodCandidate(1, true, "released")};
         },
         "Review the editorial commitment", Target::commitment(), "Text", {"Team", "Text", "Edit", "Finals", "Delivery"},
         false,
         [](const EditorialProductionProjection &p) {
             // Reversed is a known outcome, so the fact stays recorded and isn't shown as missing.
             EXPECT_EQ(prodFact(p, "commission")->status, EditorialProductionFact::Status::recorded);
             EXPECT_EQ(prodFact(p, "commission")->detail,
                       QStringLiteral("Commission reversed. Existing bookings remain until separately released."));
         }},
        {"a reversed commission with a booking",
         [](auto &s, auto &c) {
             // Differs from the case above in the booking state alone. A booking that still stands
             // under a reversed commission turns attention on, with the same next action.
             s.contentScope = prodScope(true, false);
             s.commission->state = QStringLiteral("reversed");
             c = {prodCandidate(1, true, "booked")};
         },
         "Review the editorial commitment", Target::commitment(), "Text", {"Team", "Text", "Edit", "Finals", "Delivery"},
         true, {}},
        {"nobody yet",
         [](auto &s, auto &) { s.contentScope = prodScope(true, true); }, "Choose the team", Target::team(),
         "Text & images", {"Team", "Shoot", "Edit", "Finals", "Delivery"}, false,
         [](const EditorialProductionProjection &p) {
             // The workspace was given and its list is empty, so the answer is known: nobody is
             // selected. That makes the facts missing, not unavailable.
             EXPECT_EQ(prodFact(p, "selection")->status, EditorialProductionFact::Status::missing);
             EXPECT_EQ(prodFact(p, "engagement")->detail, QStringLiteral("0 booked \u00b7 0 selected, not booked."));
             EXPECT_EQ(prodFact(p, "engagement")->status, EditorialProductionFact::Status::missing);
         }},
        {"one booking detail missing hides all bookings",
         [](auto &s, auto &c) {
             // The builder takes a plain bool, so the unset state has to be made afterwards. One
             // unknown among two booked people is enough to withhold the count, as "1 booked"
             // could be wrong. The selection is still known, and the next action moves on to the
             // format instead of asking for a bookings review.
             s.contentScope = prodScope(true, false);
             c = {prodCandidate(1, true, "booked"), prodCandidate(2, false, "booked")};
             c[1].bookingAvailable.reset();
         },
         "Choose a Story format", Target::format(), "Text",
         {"Team", "Text", "Edit", "Finals", "Delivery"}, false,
         [](const EditorialProductionProjection &p) {
             EXPECT_EQ(prodFact(p, "engagement")->detail, QStringLiteral("Booking details are unavailable."));
             EXPECT_EQ(prodFact(p, "selection")->detail,
                       QStringLiteral("2 selected \u00b7 selection does not confirm a booking."));
         }},
        {"everyone booked, a format",
         [](auto &s, auto &c) {
             // Nothing is left open in the team and the format is chosen, so the requirements come
             // up as the last step in the order.
             s.contentScope = prodScope(true, false);
             s.formatId = kProdFormat;
             c = {prodCandidate(1, true, "booked")};
         },
         "Review the production requirements", Target::requirements(), "Text",
         {"Team", "Text", "Edit", "Finals", "Delivery"}, false, {}},
        {"someone not booked",
         [](auto &s, auto &c) {
             // The same Story with a second person who has no booking. That goes ahead of the
             // requirements review, and the target names this person, not the team as a whole.
             s.contentScope = prodScope(true, false);
             s.formatId = kProdFormat;
             c = {prodCandidate(1, true, "booked"), prodCandidate(2)};
         },
         "Review contributor bookings", Target::team(QUuid(QStringLiteral("7c000000-0000-4000-8000-0000000000e2"))),
         "Text", {"Team", "Text", "Edit", "Finals", "Delivery"}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new Story for each case, so changes made by one arrange step don't reach the next.
        EditorialStory story = prodStory();
        QList<EditorialCandidate> candidates;
        c.arrange(story, candidates);
        EditorialStoryWorkspace workspace;
        workspace.candidates = candidates;
        const EditorialProductionProjection p = makeProductionProjection(story, &workspace);
        // The expected text holds characters outside Latin-1, such as the curly apostrophe, which
        // takes three bytes in UTF-8. Reading it with fromLatin1 would turn that into three wrong
        // characters.
        EXPECT_EQ(p.nextAction.toStdString(), QString::fromUtf8(c.nextAction).toStdString());
        EXPECT_TRUE(p.actionTarget == c.target);
        EXPECT_EQ(p.scopeLabel, QString::fromUtf8(c.scopeLabel));
        EXPECT_EQ(prodGroupIds(p), c.groups);
        EXPECT_EQ(p.attention, c.attention);
        // No case changes the Story's stage from planning, so the phase stays the same even with
        // completed shoots or a reversed commission.
        EXPECT_EQ(p.phase, QStringLiteral("Preparation"));
        // An empty std::function throws when called, so cases without further checks are skipped
        // here.
        if (c.more)
            c.more(p);
    }
    QLocale::setDefault(QLocale::system());
}

TEST(ProductionProjection, MissingInputsBecomeUnavailableFacts)
{
    EditorialStory story = prodStory();
    story.stage = QStringLiteral("paused");
    // The commission record itself is still set to commissioned. With its availability unknown,
    // the projection must not present it as a fact.
    story.commissioningAvailable.reset();
    const EditorialProductionProjection p = makeProductionProjection(story, nullptr);
    EXPECT_EQ(p.phase, QStringLiteral("Paused"));
    EXPECT_EQ(prodFact(p, "commission")->detail, QStringLiteral("Commission details are unavailable."));
    EXPECT_EQ(prodFact(p, "selection")->detail, QStringLiteral("Team selection is unavailable."));
    EXPECT_EQ(prodFact(p, "engagement")->status, EditorialProductionFact::Status::unavailable);
    // A given candidate list wins over the workspace's.
    EditorialStoryWorkspace workspace;
    workspace.candidates = {prodCandidate(1)};
    // An empty list passed by pointer still counts as given, unlike a null pointer. The workspace
    // holds one selected person, so a status of missing shows that it wasn't consulted.
    const QList<EditorialCandidate> none;
    EXPECT_EQ(prodFact(makeProductionProjection(prodStory(), &workspace, &none), "selection")->status,
              EditorialProductionFact::Status::missing);
}

TEST(ProductionStage, RulesTable)
{
    using Stage = EditorialProductionStage;
    struct Case
    {
        const char *name;
        std::function<void(EditorialStory &)> arrange;
        Stage stage;
    };
    // The cases fix which state wins when several apply. Paused beats a planned shoot; a partly
    // completed shoot beats a planned one listed before it; a planned one beats a completed one.
    // Cancelled shoots don't count, so a Story with nothing else falls back to its commission. In
    // "nothing known" the commission record is still set, but commissioningAvailable is false, so
    // it isn't used.
    const Case cases[] = {
        {"paused wins", [](auto &s) { s.stage = QStringLiteral("paused"); s.shoots = QList<SharedShoot>{prodShoot("planned")}; }, Stage::paused},
        {"partly completed", [](auto &s) { s.shoots = QList<SharedShoot>{prodShoot("planned"), prodShoot("partly_completed")}; }, Stage::shootInProgress},
        {"planned", [](auto &s) { s.shoots = QList<SharedShoot>{prodShoot("completed"), prodShoot("planned")}; }, Stage::shootPlanned},
        {"completed", [](auto &s) { s.shoots = QList<SharedShoot>{prodShoot("completed"), prodShoot("cancelled")}; }, Stage::shootCompleted},
        {"only cancelled shoots", [](auto &s) { s.shoots = QList<SharedShoot>{prodShoot("cancelled")}; }, Stage::commissioned},
        {"reversed", [](auto &s) { s.commission->state = QStringLiteral("reversed"); s.shoots.reset(); }, Stage::commissionReversed},
        {"nothing known", [](auto &s) { s.shoots.reset(); s.commissioningAvailable = false; }, Stage::stageUnavailable},
        {"archived", [](auto &s) { s.archived = true; }, Stage::preparation},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditorialStory story = prodStory();
        c.arrange(story);
        // Compared as int so that a failure prints plain numbers for both stages.
        EXPECT_EQ(int(editorialProductionStage(story)), int(c.stage));
    }
    EXPECT_EQ(editorialProductionStageLabel(Stage::stageUnavailable), QStringLiteral("Stage unavailable"));
}

TEST(EditorialContentRules, ValidityAndPayload)
{
    struct Case
    {
        EditorialContent content;
        bool valid;
    };
    // At least one of text and images must be wanted. Route names are matched exactly, so
    // "Writing" with a capital fails, and an empty image route fails when images are wanted.
    const Case cases[] = {
        {prodScope(false, false), false},
        {prodScope(true, false, "interview", "shoot"), true},
        {prodScope(false, true, "writing", "mixed"), true},
        {prodScope(true, true, "Writing", "shoot"), false},
        {prodScope(true, true, "writing", ""), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content.textRoute.toStdString() + "/" + c.content.imageRoute.toStdString());
        EXPECT_EQ(editorialContentIsValid(c.content), c.valid);
    }
    // The image route is sent although images is false, so the stored choice isn't lost when that
    // kind is switched off.
    const QJsonObject payload = editorialContentPayload(prodScope(true, false, "interview", "shoot")).toJsonValue().toObject();
    EXPECT_EQ(payload, (QJsonObject{{"text", true}, {"images", false}, {"text_route", "interview"}, {"image_route", "shoot"}}));
    // A format without content leaves the key out.
    EditorialFormat format;
    format.id = kProdFormat;
    format.name = QStringLiteral("Portfolio");
    EXPECT_FALSE(format.toJson().contains("content"));
}

} // namespace
} // namespace orvo
