// The new-Story form against the stand-in's desk: prefill, the format field,
// the Create rule, the payload and the close decision.
#include "publishing/stories/StoriesFixture.h"

#include "publishing/stories/EditorialNewStoryForm.h"

#include <QSignalSpy>

namespace orvo::test {
namespace {

using EditorialNewStoryFormTest = StoriesTest;

TEST_F(EditorialNewStoryFormTest, PrefillsFromWhereTheStoryStarts)
{
    loaded();
    // The signed-in person is the expected owner wherever the origin names none.
    const QUuid actor = *desk().access()->actorId;
    const QUuid leadOwner = QUuid::createUuid();
    TovelOpportunity lead;
    lead.title = QStringLiteral("Harbour lights");
    lead.summary = QStringLiteral("Night shoot");
    // Copied before ownerId is set, so lead stays without an owner and the two lead cases differ
    // in that field as well as in the talent.
    TovelOpportunity ownedLead = lead;
    ownedLead.ownerId = leadOwner;
    EditorialIdentity talent;
    talent.name = QStringLiteral("Ivo Sand");

    struct Case
    {
        const char *name;
        EditorialNewStoryOrigin origin;
        QString sheetTitle;
        QString title;
        std::optional<QUuid> owner;
        QString role;
        bool person;
    };
    // Owner: the lead's own if it has one, otherwise the actor. Role: "photographer" for the desk
    // entry, the fixed "talent" for a lead's talent, and empty when no person is known. Only a
    // lead supplies a title; an entry leaves it for the user to type.
    const std::vector<Case> cases{
        {"nothing", {}, "New Story", "", actor, "", false},
        {"entry", {.entry = entry(kDeskEntryAda), .initialIssue = QUuid(kDeskIssueA)}, "Develop Story", "", actor,
         "photographer", true},
        {"lead without owner", {.lead = lead}, "Develop Story", "Harbour lights", actor, "", false},
        {"lead with owner and talent", {.lead = ownedLead, .leadTalent = talent}, "Develop Story", "Harbour lights",
         leadOwner, "talent", true},
    };
    for (const Case &c : cases) {
        EditorialNewStoryForm form(desk(), c.origin);
        form.prepare();
        EXPECT_EQ(form.sheetTitle(), c.sheetTitle) << c.name;
        EXPECT_EQ(form.title(), c.title) << c.name;
        EXPECT_EQ(form.owner(), c.owner) << c.name;
        EXPECT_EQ(form.role(), c.role) << c.name;
        EXPECT_EQ(form.person() != nullptr, c.person) << c.name;
        EXPECT_EQ(form.issue(), c.origin.initialIssue) << c.name;
        // Changes are measured against the prefilled draft, not an empty one. The entry case
        // already holds a role and an Issue after prepare() and must still count as untouched, or
        // closing it at once would ask about discarding.
        EXPECT_FALSE(form.changed()) << c.name << ": an untouched draft has no changes";
    }
}

TEST_F(EditorialNewStoryFormTest, MatchesTheTypedFormat)
{
    loaded();
    ASSERT_TRUE(desk().storyData());
    EditorialNewStoryForm form(desk(), {});
    form.prepare();

    // Stored formats come first, then the presets. A preset whose name matches a stored format
    // apart from case is dropped, so one name never appears twice.
    EXPECT_EQ(form.formatSuggestions(),
              (QStringList{"essay", "Bare", "Portrait & Interview", "Fashion Editorial", "Editorial & Interview"}))
        << "the stored \"essay\" stands in for the preset of that name";

    // Typing is enough to select a stored format: "  Essay " is trimmed and compared without case,
    // finds "essay", and brings that format's revision 3 and its requirements into the draft.
    form.typeFormat(QStringLiteral("  Essay "));
    EXPECT_TRUE(form.formatsShown());
    EXPECT_TRUE(form.existingFormat()) << "trimmed, any case";
    EXPECT_EQ(form.formatRevision(), 3);
    EXPECT_EQ(form.formatContent().imageRoute, QStringLiteral("sourced")) << "the format's own requirements";
    EXPECT_EQ(form.requirementsPreview(), QStringLiteral("Text & images"));

    // "Bare" is stored, so it has a revision, but nobody has set its requirements. The form
    // reports that state separately from a format that does not exist yet.
    form.chooseFormat(QStringLiteral("Bare"));
    EXPECT_TRUE(form.unassessedFormat());
    EXPECT_EQ(form.formatRevision(), 5);
    EXPECT_EQ(form.requirementsPreview(), QStringLiteral("Requirements not configured yet."));

    // A preset is only a template: it fills in the requirements but does not count as an existing
    // format, so creating with it defines a new one.
    form.chooseFormat(QStringLiteral("Fashion Editorial"));
    EXPECT_FALSE(form.existingFormat());
    EXPECT_EQ(form.formatContent(), (EditorialContent{false, true, "writing", "shoot"})) << "the preset's requirements";
    EXPECT_TRUE(form.requirementsPreview().isEmpty()) << "the editor is shown instead";

    // Presets are matched exactly while typing, unlike stored formats. The leading space and lower
    // case prevent a match here, so the values asserted next are those left from the choice above
    // and not a new prefill.
    form.typeFormat(QStringLiteral(" fashion editorial"));
    EXPECT_EQ(form.formatContent(), (EditorialContent{false, true, "writing", "shoot"}))
        << "no exact preset match: the requirements stay";
    EXPECT_EQ(form.formatSuggestions(), QStringList{}) << "the leading space is part of the filter";

    // Clearing the field must also drop the format's revision, or a Story without a format would
    // be sent with a stale one. An empty filter brings back all five suggestions.
    form.typeFormat(QString());
    EXPECT_FALSE(form.existingFormat());
    EXPECT_FALSE(form.unassessedFormat());
    EXPECT_FALSE(form.formatRevision());
    EXPECT_EQ(form.formatSuggestions().size(), 5);

    // The filter looks for the text anywhere in the name, without case: "INTER" is found inside
    // "Interview" in two presets, which keep their order.
    form.typeFormat(QStringLiteral("INTER"));
    EXPECT_EQ(form.formatSuggestions(), (QStringList{"Portrait & Interview", "Editorial & Interview"}));
    // Escape has two stages. While suggestions are open it only hides them and does not start the
    // close decision.
    form.escape();
    EXPECT_FALSE(form.formatsShown()) << "Escape closes the suggestions first";
    EXPECT_FALSE(form.discardAsked());
}

TEST_F(EditorialNewStoryFormTest, CreateNeedsTitleOwnerRoleAndUsableRequirements)
{
    loaded();
    EditorialNewStoryForm fresh(desk(), {});
    fresh.prepare();
    // Both sources of a role are removed: the entry's discipline has no row in the catalogue and
    // the identity lists none. The form then has a person but no role to suggest.
    EditorialEntry unmatched = entry(kDeskEntryBo);
    unmatched.discipline = QStringLiteral("Set builder");
    unmatched.identity.disciplines.reset();
    EditorialNewStoryForm developing(desk(), {.entry = unmatched});
    developing.prepare();
    ASSERT_TRUE(developing.role().isEmpty()) << "no catalogue row, no suggestion";

    struct Case
    {
        const char *name;
        // Points at one of the two forms above. The rows share a form and run in order, so each
        // row sets title, format and requirements afresh to keep the previous row from leaking in.
        EditorialNewStoryForm *form;
        QString title;
        QString format;
        EditorialContent content;
        bool enabled;
    };
    const EditorialContent none{false, false, "writing", "shoot"};
    const EditorialContent offRoute{true, false, "writing", "drawn"};
    const EditorialContent good{true, false, "writing", "mixed"};
    // Requirements matter only when the format field holds text that is not a stored format. An
    // empty field and "Bare" both pass with none, "Zine" needs a medium and a listed route. Three
    // spaces are not an empty field, so they are held to the same rule as a new format. A role is
    // demanded only when the Story starts from a person.
    const std::vector<Case> cases{
        {"blank title", &fresh, "   ", "", good, false},
        {"title, no format", &fresh, " Coast ", "", none, true},
        {"new format, no medium", &fresh, "Coast", "Zine", none, false},
        {"new format, route off the list", &fresh, "Coast", "Zine", offRoute, false},
        {"new format, complete", &fresh, "Coast", "Zine", good, true},
        {"existing format, whatever requirements", &fresh, "Coast", "Bare", none, true},
        {"spaces as format, complete", &fresh, "Coast", "   ", good, true},
        {"spaces as format, incomplete", &fresh, "Coast", "   ", none, false},
        {"entry without a role", &developing, "Coast", "", good, false},
    };
    for (const Case &c : cases) {
        c.form->setTitle(c.title);
        // The format goes in before the requirements, because typing a known format replaces them.
        // The other way round, the row's content could be overwritten before canCreate() is read.
        c.form->typeFormat(c.format);
        c.form->setFormatContent(c.content);
        EXPECT_EQ(c.form->canCreate(), c.enabled) << c.name;
    }
    // The last row left this form with a title and complete requirements, so the missing role was
    // all that held Create back.
    developing.setRole(QStringLiteral("stylist"));
    EXPECT_TRUE(developing.canCreate());

    // The payload does trim the format: spaces alone become null and neither requirements nor a
    // revision go with it, although canCreate() counted them as typed text.
    fresh.typeFormat(QStringLiteral("   "));
    const EditorialJSON::Object payload = fresh.payload();
    EXPECT_TRUE(payload.value(QStringLiteral("format")).isNull());
    EXPECT_FALSE(payload.contains(QStringLiteral("format_content")));
    EXPECT_FALSE(payload.contains(QStringLiteral("format_revision")));
    EXPECT_TRUE(payload.value(QStringLiteral("issue_id")).isNull());
}

TEST_F(EditorialNewStoryFormTest, SlotTravelsOnlyWithItsIssue)
{
    loaded();
    EditorialBoardSlot slot;
    slot.id = QUuid::createUuid();
    slot.issueId = QUuid(kDeskIssueA);
    // The slot belongs to the Issue the form starts with. That match is what lets it into the
    // payload.
    EditorialNewStoryForm form(desk(), {.initialIssue = QUuid(kDeskIssueA), .initialSlot = slot});
    form.prepare();
    form.chooseFormat(QStringLiteral("Bare"));
    EditorialJSON::Object payload = form.payload();
    // QUuid::toString() adds braces by default; ids on the wire have none.
    EXPECT_EQ(payload.value(QStringLiteral("slot_id")).toString(), slot.id.toString(QUuid::WithoutBraces));
    // The -1 keeps a missing revision from passing as a genuine number such as 0.
    EXPECT_EQ(payload.value(QStringLiteral("board_revision")).toNumber(), form.originatingRevision().value_or(-1));
    EXPECT_TRUE(payload.value(QStringLiteral("format_content")).isNull()) << "a format without requirements";
    // A stored format is named together with its revision even when it has no requirements to
    // send, so the null content above and the 5 here belong together.
    EXPECT_EQ(payload.value(QStringLiteral("format_revision")).toNumber(), 5);

    // Another Issue and no Issue at all must both drop the slot. Its board revision has to go with
    // it, since it describes the board of the Issue the form came from.
    for (const std::optional<QUuid> &other : {std::optional<QUuid>(QUuid(kDeskIssueB)), std::optional<QUuid>()}) {
        form.setIssue(other);
        payload = form.payload();
        EXPECT_FALSE(payload.contains(QStringLiteral("slot_id")));
        EXPECT_FALSE(payload.contains(QStringLiteral("board_revision")));
    }
}

// From a desk entry: the Story and its first candidate appear on the desk and
// the form closes.
TEST_F(EditorialNewStoryFormTest, DevelopsAnEntryIntoAStory)
{
    loaded();
    EditorialNewStoryForm form(desk(), {.entry = entry(kDeskEntryAda), .initialIssue = QUuid(kDeskIssueA)});
    form.prepare();
    form.setTitle(QStringLiteral("  Tides  "));
    // "Zine" is neither stored nor a preset, so the payload must define it: format_content is sent
    // and format_revision is null. The text route "writing" asserted below was never set here; it
    // is the form's starting value.
    form.typeFormat(QStringLiteral("Zine"));
    QSignalSpy closed(&form, &EditorialNewStoryForm::closeRequested);
    ASSERT_TRUE(await(form.create(), kStandInFinishes)) << desk().notice().value_or(QString()).toStdString();
    EXPECT_EQ(closed.size(), 1);

    const QJsonObject sent = sentPayload("story_create");
    EXPECT_EQ(sent.value(QStringLiteral("title")).toString(), QStringLiteral("  Tides  ")) << "spaces kept";
    EXPECT_EQ(sent.value(QStringLiteral("entry_id")).toString(), kDeskEntryAda);
    // Taken from the entry's identity. Without this revision the form refuses to send, as
    // RefusalsKeepTheDraft shows.
    EXPECT_EQ(sent.value(QStringLiteral("reference_revision")).toInteger(), 3);
    EXPECT_EQ(sent.value(QStringLiteral("role_key")).toString(), QStringLiteral("photographer"));
    EXPECT_EQ(sent.value(QStringLiteral("format_content")).toObject().value(QStringLiteral("text_route")).toString(),
              QStringLiteral("writing"));
    EXPECT_TRUE(sent.value(QStringLiteral("format_revision")).isNull());

    const auto &stories = desk().storyData()->stories;
    const auto made = std::find_if(stories.begin(), stories.end(),
                                   [](const EditorialStory &s) { return s.title == QStringLiteral("  Tides  "); });
    // Must stop the test on failure, since made is dereferenced from here on.
    ASSERT_NE(made, stories.end()) << "the desk shows the new Story";
    EXPECT_EQ(made->formatName, QStringLiteral("Zine"));
    EXPECT_EQ(made->issueId, QUuid(kDeskIssueA));
    const auto &candidates = desk().storyData()->candidates;
    // Both conditions are needed: the role alone could match a candidate of some other Story on
    // the desk.
    EXPECT_TRUE(std::any_of(candidates.begin(), candidates.end(), [&](const EditorialCandidate &c) {
        return c.storyId == made->id && c.roleKey == QStringLiteral("photographer");
    }));
}

TEST_F(EditorialNewStoryFormTest, RefusalsKeepTheDraft)
{
    loaded();
    // A person whose details the desk lacks: nothing is sent.
    EditorialEntry unknown = entry(kDeskEntryAda);
    // Only the revision is missing; the person and the role are still there. That isolates the one
    // fact the form cannot do without.
    unknown.identity.referenceRevision.reset();
    EditorialNewStoryForm blind(desk(), {.entry = unknown});
    blind.prepare();
    blind.setTitle(QStringLiteral("Tides"));
    // Counting calls before and after tells a local refusal from a server one, as create() returns
    // false for both.
    const qsizetype before = calls(EditorialDeskState::kMutateProcedure);
    EXPECT_FALSE(await(blind.create(), kStandInFinishes));
    EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), before);
    EXPECT_EQ(desk().notice(),
              QStringLiteral("This person's details are unavailable. Refresh Contributors before changing them."));

    // An owner the server does not accept: the desk words the refusal.
    EditorialNewStoryForm form(desk(), {});
    form.prepare();
    form.setTitle(QStringLiteral("Tides"));
    // A random id fills the owner field but belongs to nobody on the desk. The form does not catch
    // this itself; the refusal comes back through the desk's notice.
    form.setOwner(QUuid::createUuid());
    QSignalSpy closed(&form, &EditorialNewStoryForm::closeRequested);
    EXPECT_FALSE(await(form.create(), kStandInFinishes));
    EXPECT_EQ(closed.size(), 0);
    EXPECT_EQ(form.title(), QStringLiteral("Tides"));
    EXPECT_EQ(desk().notice(),
              QStringLiteral("Resume this Story and choose an available accountable owner before commissioning."));
    EXPECT_FALSE(storyTitled(QStringLiteral("Tides")));
}

TEST_F(EditorialNewStoryFormTest, CloseAsksOnlyForAChangedDraft)
{
    loaded();
    struct Case
    {
        const char *name;
        std::function<void(EditorialNewStoryForm &)> edit;
        bool asks;
    };
    // The draft is compared by value, so typing "x" and deleting it leaves nothing to ask about. A
    // single space in the format does differ from the empty start and does ask.
    const std::vector<Case> cases{
        {"untouched", [](EditorialNewStoryForm &) {}, false},
        {"typed and deleted",
         [](EditorialNewStoryForm &f) {
             f.setTitle(QStringLiteral("x"));
             f.setTitle(QString());
         },
         false},
        {"owner", [](EditorialNewStoryForm &f) { f.setOwner(QUuid(kStoriesOwner)); }, true},
        {"issue", [](EditorialNewStoryForm &f) { f.setIssue(QUuid(kDeskIssueB)); }, true},
        {"role", [](EditorialNewStoryForm &f) { f.setRole(QStringLiteral("stylist")); }, true},
        {"spaces in the format", [](EditorialNewStoryForm &f) { f.typeFormat(QStringLiteral(" ")); }, true},
    };
    for (const Case &c : cases) {
        // Each case gets a new form, and prepare() runs before the edit so that the edit is
        // measured against the prefilled draft.
        EditorialNewStoryForm form(desk(), {});
        form.prepare();
        c.edit(form);
        QSignalSpy closed(&form, &EditorialNewStoryForm::closeRequested);
        form.requestClose();
        EXPECT_EQ(form.discardAsked(), c.asks) << c.name;
        // Asking and closing exclude each other: a request either raises the question or emits the
        // signal, never both.
        EXPECT_EQ(closed.size(), c.asks ? 0 : 1) << c.name;
        if (c.asks) {
            form.keepEditing();
            EXPECT_TRUE(form.changed()) << c.name << ": keep editing leaves the draft";
            // Discarding works even after keepEditing() has dismissed the question, and brings the
            // total to one signal.
            form.confirmDiscard();
            EXPECT_EQ(closed.size(), 1) << c.name;
        }
    }
}

// The lead's own save gets the payload with the talent's role; the form
// neither sends nor closes.
TEST_F(EditorialNewStoryFormTest, LeadPathHandsThePayloadToTheLead)
{
    loaded();
    TovelOpportunity lead;
    lead.title = QStringLiteral("Harbour lights");
    EditorialIdentity talent;
    talent.name = QStringLiteral("Ivo Sand");
    std::optional<EditorialJSON::Object> handed;
    EditorialNewStoryOrigin origin{.lead = lead, .leadTalent = talent};
    // The capture lives in the lambda object and not in the coroutine's frame, so that object and
    // handed must both outlive the task. Awaiting create() inside this test ensures it. The
    // payload is taken by value so that the task owns it.
    origin.saveLead = [&handed](EditorialJSON::Object payload) -> QCoro::Task<void> {
        handed = std::move(payload);
        co_return;
    };
    // The draft already has a title, an owner and a role, so this flag alone keeps Create off.
    origin.canSaveLead = false;
    EditorialNewStoryForm form(desk(), origin);
    form.prepare();
    EXPECT_FALSE(form.canCreate()) << "the lead may not be developed now";

    origin.canSaveLead = true;
    EditorialNewStoryForm allowed(desk(), origin);
    allowed.prepare();
    QSignalSpy closed(&allowed, &EditorialNewStoryForm::closeRequested);
    const qsizetype before = calls(EditorialDeskState::kMutateProcedure);
    // The result is not looked at. What counts is that the callback received the payload while the
    // desk made no mutate call.
    await(allowed.create(), kStandInFinishes);
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->value(QStringLiteral("role_key")).toString(), QStringLiteral("talent"));
    EXPECT_EQ(handed->value(QStringLiteral("title")).toString(), QStringLiteral("Harbour lights"));
    EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), before);
    // The form leaves closing to whoever supplied saveLead, unlike the desk path, where a
    // successful create() closes it.
    EXPECT_EQ(closed.size(), 0);
}

} // namespace
} // namespace orvo::test
