// The lead forms over a workspace the stand-in answered: what a new
// opportunity sends and when it may, how its subject and contact are found,
// when it counts as typed, and what the opportunity editor's draft sends.
#include "LeadFormFixture.h"

#include <functional>

namespace orvo::test {
namespace {

QJsonObject leadFormsJson(const EditorialJSON::Object &payload)
{
    return EditorialJSON::toJsonObject(payload);
}

// Each row compares the whole object, so a key missing from the expected payload must not be sent:
// an extra key fails the row just as a wrong value does.
TEST_F(LeadFormTest, CreatePayloads)
{
    using Form = TovelNewOpportunity;
    struct Case
    {
        const char *name;
        std::optional<int> version;
        const char *kind;
        std::function<void(Form &, LeadFormTest &)> fill;
        // A function rather than a value, because the operator's id is known once the workspace
        // has loaded, after this table is built.
        std::function<QJsonObject(const QString &actor)> expected;
    };
    const QList<Case> cases{
        {"v3 brand with a relationship: its one contact, no tier", 3, "brand",
         [](Form &f, LeadFormTest &) {
             // The blanks around the title must reach the payload untrimmed.
             f.title = QStringLiteral("  Cover  ");
             f.chooseSuggestion(kStateBrand.toUpper());
         },
         [](const QString &actor) {
             // No initial_tier is expected, since this brand already has a relationship. "Cara" is
             // its one live contact, so her link and its revision 7 are filled in without a
             // choice. Having no Issue is sent as an explicit null.
             return QJsonObject{{"title", "  Cover  "}, {"kind", "brand"}, {"stage", "idea"}, {"next_action", ""},
                                {"owner_id", actor}, {"issue_id", QJsonValue()}, {"brand_id", kStateBrand},
                                {"contact_association_id", kLeadCara}, {"contact_revision", 7}};
         }},
        {"v3 new brand by name, with tier and Issue", 3, "brand",
         [](Form &f, LeadFormTest &) {
             f.title = QStringLiteral("Launch");
             f.nextStep = QStringLiteral("Call ");
             f.setName(QStringLiteral("Fresh Co "));
             f.tier = QStringLiteral("T2");
             f.issue = QUuid(kLeadIssue);
         },
         [](const QString &actor) {
             // A typed name that matches no brand goes out as brand_name, blanks included, in
             // place of brand_id. There is no contact pair, as a new brand has no links to choose
             // from.
             return QJsonObject{{"title", "Launch"},  {"kind", "brand"},        {"stage", "idea"},
                                {"next_action", "Call "}, {"owner_id", actor},     {"issue_id", kLeadIssue},
                                {"brand_name", "Fresh Co "}, {"initial_tier", "T2"}};
         }},
        {"v2 brand without a relationship and two contacts", 2, "brand",
         [](Form &f, LeadFormTest &) {
             f.title = QStringLiteral("Spread");
             f.setName(QStringLiteral("nou"));
             // The suggestion is chosen by its id in upper case, yet the payload carries the
             // lower-case text. The typed "nou" is replaced by the choice and is not sent.
             f.chooseSuggestion(kLeadNouveau.toUpper());
         },
         [](const QString &actor) {
             // The untouched stage is "preparing" at version 2, where version 3 gives "idea". Two
             // live contacts mean none is taken, so no contact keys appear. With no relationship
             // yet, the brand gets the default tier T1.
             return QJsonObject{{"title", "Spread"},  {"kind", "brand"},         {"stage", "preparing"},
                                {"next_action", ""},  {"owner_id", actor},        {"issue_id", QJsonValue()},
                                {"brand_id", kLeadNouveau}, {"initial_tier", "T1"}};
         }},
        {"no version: talent named by hand, nothing versioned", std::nullopt, "talent",
         [](Form &f, LeadFormTest &) {
             f.title = QStringLiteral("Portrait");
             f.setName(QStringLiteral(" Zed "));
         },
         [](const QString &actor) {
             // Stage, issue_id and target_slot are absent here, not null. A name typed by hand
             // becomes a manual identity with its blanks kept.
             return QJsonObject{{"title", "Portrait"}, {"kind", "talent"}, {"next_action", ""}, {"owner_id", actor},
                                {"identity", QJsonObject{{"kind", "manual"}, {"name", " Zed "}}}};
         }},
        {"v3 talent of a relationship: its one representative", 3, "talent",
         [](Form &f, LeadFormTest &) {
             f.title = QStringLiteral("Cover");
             f.chooseSuggestion(kLeadTalent.toUpper());
         },
         [](const QString &actor) {
             // The relationship_id stands in place of an identity object. The single live
             // representative is taken along with revision 2, and the untouched slot goes out as
             // "Cover Target".
             return QJsonObject{{"title", "Cover"},       {"kind", "talent"},        {"stage", "idea"},
                                {"next_action", ""},      {"owner_id", actor},       {"issue_id", QJsonValue()},
                                {"target_slot", "Cover Target"}, {"relationship_id", kLeadTalent},
                                {"representative_id", kLeadRui}, {"contact_revision", 2}};
         }},
        {"v3 talent from the person search", 3, "talent",
         [](Form &f, LeadFormTest &t) {
             EditorialIdentity found;
             found.state = QStringLiteral("available");
             found.kind = QStringLiteral("directory");
             found.contactId = QUuid(QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000c7"));
             found.name = QStringLiteral("Iris Lund");
             // The list must be filled before the suggestion is chosen, because the form looks
             // people up through the desk's callback into this member.
             t.identities = {found};
             f.title = QStringLiteral("Feature");
             f.slot = QStringLiteral("Feature");
             f.chosenStage = QStringLiteral("shortlisted");
             f.setName(QStringLiteral("iris"));
             f.chooseSuggestion(found.id());
         },
         [](const QString &actor) {
             // A directory person is sent by contact id alone: neither the found name nor the
             // typed "iris" is in the payload.
             return QJsonObject{{"title", "Feature"},  {"kind", "talent"}, {"stage", "shortlisted"},
                                {"next_action", ""},   {"owner_id", actor}, {"issue_id", QJsonValue()},
                                {"target_slot", "Feature"},
                                {"identity", QJsonObject{{"kind", "directory"},
                                                         {"contact_id", "0a1b2c3d-0000-4000-8000-0000000000c7"}}}};
         }},
    };
    for (const Case &c : cases) {
        // The version belongs to the loaded workspace, so each row loads again before it makes its
        // form.
        ASSERT_TRUE(loadedAt(c.version)) << c.name;
        // Keeps the people one row put into the search from reaching the next.
        identities.clear();
        auto f = form(c.kind);
        c.fill(*f, *this);
        EXPECT_TRUE(f->createEnabled()) << c.name;
        EXPECT_EQ(leadFormsJson(f->createPayload()), c.expected(actor())) << c.name;
    }
}

// Two answers are checked for each row: whether creating is allowed, and the text shown about the
// subject. A row may be refused without such a text; of these rows, just the archived name gives
// one.
TEST_F(LeadFormTest, WhenCreateIsOffered)
{
    struct Case
    {
        const char *name;
        std::optional<int> version;
        const char *kind;
        std::function<void(TovelNewOpportunity &)> fill;
        bool enabled;
        // Empty braces in a row stand for nullopt, meaning no text.
        std::optional<QString> block;
    };
    // Chooses a held brand first, so the subject is settled and the title or step alone decides
    // the row. The title and step are captured by value because the returned function runs after
    // this call has ended.
    const auto brandWith = [](QString title, QString step = {}) {
        return [title, step](TovelNewOpportunity &f) {
            f.chooseSuggestion(kStateBrand.toUpper());
            f.title = title;
            f.nextStep = step;
        };
    };
    // Both limits are inclusive: 200 characters pass for a title and 500 for a step, one more
    // fails. A title of blanks is refused although its three characters are within the limit.
    const QList<Case> cases{
        {"title of 200", 3, "brand", brandWith(QString(200, QLatin1Char('x'))), true, {}},
        {"title of 201", 3, "brand", brandWith(QString(201, QLatin1Char('x'))), false, {}},
        {"title of blanks", 3, "brand", brandWith(QStringLiteral(" \n ")), false, {}},
        {"step of 500", 3, "brand", brandWith(QStringLiteral("t"), QString(500, QLatin1Char('s'))), true, {}},
        {"step of 501", 3, "brand", brandWith(QStringLiteral("t"), QString(501, QLatin1Char('s'))), false, {}},
        // Characters, not UTF-16 units: each emoji here is two units.
        {"title of 200 emoji", 3, "brand", brandWith(QStringLiteral("\U0001F600").repeated(200)), true, {}},
        {"title of 201 emoji", 3, "brand", brandWith(QStringLiteral("\U0001F600").repeated(201)), false, {}},
        {"step of 500 emoji", 3, "brand", brandWith(QStringLiteral("t"), QStringLiteral("\U0001F600").repeated(500)), true,
         {}},
        {"step of 501 emoji", 3, "brand", brandWith(QStringLiteral("t"), QStringLiteral("\U0001F600").repeated(501)), false,
         {}},
        {"no owner", 3, "brand",
         [&](TovelNewOpportunity &f) {
             // The reference to brandWith stays valid because the rows run further down in this
             // same function. The owner is removed last, from a form that could otherwise be
             // created.
             brandWith(QStringLiteral("t"))(f);
             f.owner.reset();
         },
         false, {}},
        {"a held name in another case", 3, "brand",
         [](TovelNewOpportunity &f) {
             f.title = QStringLiteral("t");
             // The name is typed, not chosen from the list, so no brand is selected. It still
             // collides with "Maison Verrier", as the comparison ignores case.
             f.setName(QStringLiteral("maison verrier"));
         },
         false, {}},
        {"a name an archived brand holds", 3, "brand",
         [](TovelNewOpportunity &f) {
             f.title = QStringLiteral("t");
             // The leading blank and the lower case do not hide the match with the archived "Old
             // House".
             f.setName(QStringLiteral(" old house"));
         },
         false, TovelNewOpportunity::archivedNameText()},
        {"a new brand name", 3, "brand",
         [](TovelNewOpportunity &f) {
             f.title = QStringLiteral("t");
             f.setName(QStringLiteral("Fresh"));
         },
         true, {}},
        {"a new brand name without a version", std::nullopt, "brand",
         [](TovelNewOpportunity &f) {
             f.title = QStringLiteral("t");
             // The same input is accepted at version 3 in the row above. Without a version a brand
             // can't be created by name, while the next row shows that a talent can.
             f.setName(QStringLiteral("Fresh"));
         },
         false, {}},
        {"a talent name without a version", std::nullopt, "talent",
         [](TovelNewOpportunity &f) {
             f.title = QStringLiteral("t");
             f.setName(QStringLiteral("Zed"));
         },
         true, {}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(loadedAt(c.version)) << c.name;
        auto f = form(c.kind);
        c.fill(*f);
        EXPECT_EQ(f->createEnabled(), c.enabled) << c.name;
        EXPECT_EQ(f->subjectBlock(), c.block) << c.name;
    }
}

// One form runs through the whole test, so each step starts from the state the step before it
// left, and the order of the blocks matters.
TEST_F(LeadFormTest, SubjectSuggestionsAndContacts)
{
    ASSERT_TRUE(loadedAt(3));
    auto f = form();
    // Joins title, detail and source of each suggestion into one string, so a comparison covers
    // the texts and the order together, as in "Nouveau|nouveau.example|BRAND".
    const auto titles = [&] {
        QStringList list;
        for (const TovelOpportunitySubject &s : f->suggestions())
            list.append(s.title() + QLatin1Char('|') + s.detail() + QLatin1Char('|') + s.source());
        return list;
    };
    // Archived brands are never offered; a blank query offers every other.
    f->setName(QStringLiteral("  "));
    // Setting the name opens the list, even when the name is blank.
    EXPECT_TRUE(f->suggestionsPresented);
    EXPECT_EQ(titles(), (QStringList{"Maison Verrier||BRAND", "Nouveau|nouveau.example|BRAND"}));

    // One live contact is taken; two leave the choice to the operator.
    f->chooseSuggestion(kLeadNouveau.toUpper());
    // Choosing closes the list and replaces the typed blanks with the brand's own name.
    EXPECT_FALSE(f->suggestionsPresented);
    EXPECT_EQ(f->name, QStringLiteral("Nouveau"));
    EXPECT_EQ(f->contactCandidates().size(), 2);
    EXPECT_FALSE(f->association);
    // Candidates follow the order of the seeded links with the ended one left out, so index 1 is
    // "Ben". Choosing him also brings his revision 5.
    f->chooseContact(f->contactCandidates().at(1));
    EXPECT_EQ(f->association, QUuid(kLeadBen));
    EXPECT_EQ(f->contactRevision, 5);
    // Another brand replaces a contact picked by hand.
    f->setName(QStringLiteral("mai"));
    f->chooseSuggestion(kStateBrand.toUpper());
    EXPECT_EQ(f->association, QUuid(kLeadCara));
    EXPECT_EQ(f->contactRevision, 7);
    // The chosen name kept as it is keeps the brand; any edit releases it.
    f->setName(QStringLiteral("Maison verrier"));
    // The new text differs from "Maison Verrier" in the case of one letter, and that is enough.
    // Brand, contact and revision go together, so no contact of a released brand can be sent.
    EXPECT_FALSE(f->brand);
    EXPECT_FALSE(f->association);
    EXPECT_FALSE(f->contactRevision);

    // Talent: relationships first; the search joins from two characters, a
    // person met already (same contact) once, the unavailable never.
    f->setKind(QStringLiteral("talent"));
    // The count is 1 after several brand edits and choices, so none of those cleared the person
    // search; the change of kind did.
    EXPECT_EQ(searchCleared, 1);
    EXPECT_TRUE(f->name.isEmpty());
    // Three people for the search: one with the contact id of "Cleo", one known by member id, and
    // one unavailable. They are set after setKind, whose clearing would have emptied the list.
    EditorialIdentity same;
    same.state = QStringLiteral("available");
    same.kind = QStringLiteral("directory");
    same.contactId = QUuid(kLeadCleoContact);
    same.name = QStringLiteral("Cleo");
    EditorialIdentity member = same;
    member.kind = QStringLiteral("member");
    // The copy still holds the contact id of "Cleo"; left in place, it would make this the person
    // already met.
    member.contactId.reset();
    member.memberId = QUuid(QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000c8"));
    member.role = QStringLiteral("Singer");
    member.city = QStringLiteral("Oslo");
    EditorialIdentity away = member;
    away.state = QStringLiteral("unavailable");
    away.memberId = QUuid(QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000c9"));
    identities = {same, member, away};
    f->setName(QStringLiteral("c"));
    // One character finds the relationship but does not yet bring in the search.
    EXPECT_EQ(titles(), (QStringList{"Cleo||DIRECTORY"}));
    f->setName(QStringLiteral("cl"));
    // Of the three people one is left: the first shares its contact with the relationship, and the
    // last is unavailable. Role and city make up the detail of the member.
    EXPECT_EQ(titles(), (QStringList{"Cleo||DIRECTORY", "Cleo|Singer · Oslo|Orvo ID"}));
    f->chooseSuggestion(kLeadTalent.toUpper());
    EXPECT_EQ(f->relationship, QUuid(kLeadTalent));
    EXPECT_EQ(f->representative, QUuid(kLeadRui));
    // A person from the search has no relationship, hence no representative.
    f->chooseSuggestion(uuidText(*member.memberId));
    // Choosing another subject must drop both ids of the earlier one, or the payload would tie
    // this person to the relationship with "Cleo".
    EXPECT_FALSE(f->relationship);
    EXPECT_FALSE(f->representative);
    EXPECT_EQ(f->person, member);
    // An id no longer listed does nothing.
    f->chooseSuggestion(QStringLiteral("gone"));
    EXPECT_EQ(f->person, member);
}

TEST_F(LeadFormTest, TypedInputAndClosing)
{
    // Must come before form(), which copies the filter into the desk.
    issueFilter = QUuid(kLeadIssue);
    ASSERT_TRUE(loadedAt(3));
    auto f = form("talent");
    // Opens on the page's kind and Issue, owned by the operator, clean.
    EXPECT_EQ(f->kind, QStringLiteral("talent"));
    EXPECT_EQ(f->issue, QUuid(kLeadIssue));
    EXPECT_EQ(f->owner, store->data()->access.actorId);
    EXPECT_FALSE(f->hasChanges());

    struct Case
    {
        const char *name;
        std::function<void(TovelNewOpportunity &)> change;
        // Measured against the values the form opened with, not against whether a field was
        // touched.
        bool dirty;
    };
    // Picking the default stage or T1 explicitly leaves the form clean. A single blank as title
    // makes it dirty, even though a blank title can't be created.
    const QList<Case> cases{
        {"the default stage chosen", [](auto &g) { g.chosenStage = QStringLiteral("idea"); }, false},
        {"T1 again", [](auto &g) { g.tier = QStringLiteral("T1"); }, false},
        {"another stage", [](auto &g) { g.chosenStage = QStringLiteral("approached"); }, true},
        {"T2", [](auto &g) { g.tier = QStringLiteral("T2"); }, true},
        {"another slot", [](auto &g) { g.slot = QStringLiteral("Feature"); }, true},
        {"another owner", [](auto &g) { g.owner = QUuid(QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000a9")); }, true},
        {"no Issue", [](auto &g) { g.issue.reset(); }, true},
        {"one blank in the angle", [](auto &g) { g.title = QStringLiteral(" "); }, true},
    };
    for (const Case &c : cases) {
        // A new form for each row, so that one row's change does not make the next one dirty.
        auto fresh = form("talent");
        c.change(*fresh);
        EXPECT_EQ(fresh->hasChanges(), c.dirty) << c.name;
    }

    // Clean: Escape closes at once.
    f->handleExitCommand();
    // The count belongs to the fixture, so it carries over to the form made next and reads 2 at
    // the end of the test.
    EXPECT_EQ(cancelled, 1);

    // Typed: the list closes first, then Escape asks; keeping editing keeps all.
    f = form("talent");
    f->setName(QStringLiteral("Ze"));
    EXPECT_TRUE(f->suggestionsPresented);
    // Each exit command takes one step: this one closes the list and asks nothing, the next one
    // raises the question.
    f->handleExitCommand();
    EXPECT_FALSE(f->suggestionsPresented);
    EXPECT_FALSE(f->discardAsked());
    f->handleExitCommand();
    EXPECT_TRUE(f->discardAsked());
    f->keepEditing();
    EXPECT_FALSE(f->discardAsked());
    EXPECT_EQ(f->name, QStringLiteral("Ze"));
    // Still 1: closing the list, asking and going back to editing have not called the cancel
    // callback.
    EXPECT_EQ(cancelled, 1);
    // The typed name is still there, so the form leaves through the question again, and confirming
    // it calls the callback.
    f->requestCancel();
    f->confirmDiscard();
    EXPECT_EQ(cancelled, 2);
}

// The saved lead the diff test starts from, built by hand and not read from the store. Slot and
// action owner are filled so that a row can clear them; outcome and due date stay unset so that a
// row can add them. Revision 4 is the one each payload must carry.
TovelOpportunity leadFormsOpportunity()
{
    TovelOpportunity o;
    o.id = QUuid(kStateLead);
    o.relationshipId = QUuid(kStateRelationship);
    o.title = QStringLiteral("Cover");
    o.stage = QStringLiteral("discussion");
    o.targetSlot = QStringLiteral("Back cover");
    o.actionOwnerId = QUuid(kLeadAna);
    o.revision = 4;
    return o;
}

TEST_F(LeadFormTest, EditorContactAndRepresentativeMenus)
{
    // An ended representative is not offered, though the saved one is named.
    data->representatives.append({{"id", "0a1b2c3d-0000-4000-8000-0000000000e9"}, {"relationship_id", kLeadTalent},
                                  {"capacity", "agent"}, {"scope", ""}, {"provenance", "operator"}, {"revision", 1},
                                  {"ended", true}, {"identity", leadFormPerson("Old Agent")}});
    // Loads after the row is appended, so that the store knows the ended representative.
    ASSERT_TRUE(loadedAt(3));
    // A copy, so the change made to it further down does not reach the store.
    TovelOpportunity stored = *lead(kStateLead);

    // The relationship handed in decides which menu the editor has: this one offers the brand's
    // contacts, and the talent's below offers representatives.
    TovelOpportunityEditor brand(*store, stored, *relationship(kStateRelationship), {});
    brand.prepare();
    ASSERT_TRUE(brand.contactIsAssociation());
    EXPECT_EQ(brand.contactCandidates(), (QList<LeadPersonChoice>{{QUuid(kLeadCara), QStringLiteral("Cara")}}));
    // Unlike the new-opportunity form, the editor does not take a single candidate by itself; the
    // menu shows its default text until one is chosen.
    EXPECT_EQ(brand.contactMenuValue(), QStringLiteral("Professional contact · optional"));
    brand.chooseContact(QUuid(kLeadCara));
    EXPECT_EQ(brand.contactMenuValue(), QStringLiteral("Cara"));
    EXPECT_EQ(brand.editPayload().value(QStringLiteral("contact_association_id")), EditorialJSON::string(kLeadCara));
    EXPECT_FALSE(brand.editPayload().contains(QStringLiteral("representative_id")));

    // Set before the second editor is made, because the editor gets the lead through its
    // constructor.
    stored.representativeId = QUuid(QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000e9"));
    TovelOpportunityEditor talent(*store, stored, *relationship(kLeadTalent), {});
    talent.prepare();
    ASSERT_FALSE(talent.contactIsAssociation());
    EXPECT_EQ(talent.contactCandidates(), (QList<LeadPersonChoice>{{QUuid(kLeadRui), QStringLiteral("Rui")}}));
    // The name is found although the candidates just checked leave this person out, so a saved
    // choice stays readable after it has ended.
    EXPECT_EQ(talent.contactMenuValue(), QStringLiteral("Old Agent"));
    // Clearing sends null; an id no longer listed reads as the default text.
    talent.chooseContact(std::nullopt);
    EXPECT_EQ(talent.contactMenuValue(), QStringLiteral("Representative · optional"));
    // The lead had a saved representative, so clearing is a change and has to be sent as null.
    EXPECT_EQ(talent.editPayload().value(QStringLiteral("representative_id")), EditorialJSON::null());
    talent.chooseContact(QUuid::createUuid());
    EXPECT_EQ(talent.contactMenuValue(), QStringLiteral("Representative · optional"));
}

// Two heights are checked: formHeight follows the measurements, and sheetHeight is that height
// held to the maximum.
TEST_F(LeadFormTest, FormHeightFollowsItsMeasurements)
{
    ASSERT_TRUE(loadedAt(3));
    auto f = form();
    EXPECT_EQ(f->sheetHeight(), TovelNewOpportunity::kInitialFormHeight);
    struct Step
    {
        qreal measured;
        qreal kept;
    };
    // 0 is "not measured yet"; a point's wobble does not move the sheet.
    for (const Step step : {Step{0, 600}, Step{600.8, 600}, Step{599, 600}, Step{640, 640}, Step{-5, 640}, Step{512, 512}}) {
        // The rows share one form, so each kept height is the base for the next row. 600.8 and 599
        // are both within a point of 600 and change nothing, 640 moves it, -5 is ignored, and 512
        // shows that it can shrink as well.
        f->formHeightChanged(step.measured);
        EXPECT_EQ(f->formHeight(), step.kept) << step.measured;
    }
    f->setMaximumHeight(400);
    // The form's height is 512 by now, so the maximum of 400 decides.
    EXPECT_EQ(f->sheetHeight(), 400);
}

// The payload holds id, revision and the fields that differ from the saved lead. Whether it may be
// saved is a separate answer: several rows have a change in the payload and still can't be saved.
TEST_F(LeadFormTest, EditorDraftDiffs)
{
    ASSERT_TRUE(loadedAt(3));
    const TovelContinuingRelationship rel = *relationship(kStateRelationship);
    struct Case
    {
        const char *name;
        // Left empty when the row uses the saved lead as it is.
        std::function<void(TovelOpportunity &)> stored;
        std::function<void(TovelOpportunityEditor &)> edit;
        QJsonObject changed; // beyond "id" and "revision"
        bool saves;
    };
    const QList<Case> cases{
        {"nothing edited", {}, [](auto &) {}, {}, false},
        {"edited and back", {},
         [](TovelOpportunityEditor &e) {
             TovelOpportunityDraft d = e.draft();
             d.summary = QStringLiteral("x");
             e.setDraft(d);
             // The summary is back at its saved empty value, so the payload has no trace of it:
             // the diff compares values and does not remember edits.
             d.summary.clear();
             e.setDraft(d);
         },
         {}, false},
        {"title with blanks kept", {},
         [](TovelOpportunityEditor &e) {
             TovelOpportunityDraft d = e.draft();
             d.title = QStringLiteral("  New  ");
             e.setDraft(d);
         },
         {{"title", "  New  "}}, true},
        {"title of blanks", {},
         [](TovelOpportunityEditor &e) {
             TovelOpportunityDraft d = e.draft();
             // The blank title still counts as a change and appears in the payload, but it blocks
             // saving.
             d.title = QStringLiteral(" \n");
             e.setDraft(d);
         },
         {{"title", " \n"}}, false},
        {"closed without outcome", {}, [](auto &e) { e.chooseStage(QStringLiteral("closed")); },
         {{"stage", "closed"}}, false},
        {"closed with outcome", {},
         [](TovelOpportunityEditor &e) {
             // Closing needs an outcome: the row above stops after this step and can't save.
             e.chooseStage(QStringLiteral("closed"));
             e.chooseOutcome(QStringLiteral("declined"));
         },
         {{"stage", "closed"}, {"outcome", "declined"}}, true},
        {"reopened clears the outcome",
         [](TovelOpportunity &o) {
             // Saved as closed with an outcome, so choosing another stage must also send the
             // outcome as null; otherwise an open lead would keep "declined".
             o.stage = QStringLiteral("closed");
             o.outcome = QStringLiteral("declined");
         },
         [](auto &e) { e.chooseStage(QStringLiteral("discussion")); },
         {{"stage", "discussion"}, {"outcome", QJsonValue()}}, true},
        {"slot cleared, action owner none", {},
         [](TovelOpportunityEditor &e) {
             // Clearing has two forms here: the slot becomes an empty string, the action owner
             // null. The contact goes out without a revision, unlike in the payload for a new
             // opportunity.
             TovelOpportunityDraft d = e.draft();
             d.slot.clear();
             d.actionOwner.reset();
             d.association = QUuid(kLeadCara);
             e.setDraft(d);
         },
         {{"contact_association_id", kLeadCara}, {"target_slot", ""}, {"action_owner_id", QJsonValue()}}, true},
        {"due date set on the local day", {},
         [](auto &e) { e.setDueDateEnabled(true, QDate(2026, 6, 5)); }, {{"due_date", "2026-06-05"}}, true},
        {"due date cleared", [](TovelOpportunity &o) { o.dueDate = QStringLiteral("2026-07-01"); },
         [](auto &e) { e.setDueDateEnabled(false); }, {{"due_date", QJsonValue()}}, true},
        {"an unreadable saved date blocks saving",
         [](TovelOpportunity &o) { o.dueDate = QStringLiteral("2026-02-30"); },
         [](TovelOpportunityEditor &e) {
             // The title is edited so that there is something to save. The date itself was not
             // touched, so it stays out of the payload while still blocking it.
             TovelOpportunityDraft d = e.draft();
             d.title = QStringLiteral("New");
             e.setDraft(d);
         },
         {{"title", "New"}}, false},
        {"a timestamp date until a day is picked",
         [](TovelOpportunity &o) { o.dueDate = QStringLiteral("2026-07-01T10:00:00Z"); },
         [](TovelOpportunityEditor &e) {
             // The picker can read the day out of the timestamp, yet the text is not an exact day
             // and so not valid. Picking that same day still counts as a change, because
             // "2026-07-01" differs from the saved text.
             EXPECT_EQ(e.dueDateSelection(), QDate(2026, 7, 1));
             EXPECT_FALSE(e.dueDateIsValid());
             e.setDueDateSelection(*e.dueDateSelection());
         },
         {{"due_date", "2026-07-01"}}, true},
    };
    for (const Case &c : cases) {
        TovelOpportunity stored = leadFormsOpportunity();
        // Calling an empty std::function throws, so rows without a change to the saved lead are
        // skipped here.
        if (c.stored)
            c.stored(stored);
        TovelOpportunityEditor editor(*store, stored, rel, {});
        editor.prepare();
        // A newer revision reaching the host later changes nothing sent.
        editor.prepare();
        c.edit(editor);
        QJsonObject expected = c.changed;
        // Added for each row, so even "nothing edited" expects a payload with these two keys.
        expected.insert(QStringLiteral("id"), kStateLead);
        expected.insert(QStringLiteral("revision"), 4);
        EXPECT_EQ(leadFormsJson(editor.editPayload()), expected) << c.name;
        EXPECT_EQ(editor.canSave(), c.saves) << c.name;
    }
}

TEST(LeadDayText, OnlyExactDays)
{
    // 2028 is a leap year, so its 29 February exists.
    for (const char *good : {"2026-06-05", "2028-02-29"})
        EXPECT_TRUE(isLeadDayText(QLatin1String(good))) << good;
    // The first has the right shape but names no real day. The next two are real days without the
    // leading zero, and the fourth has a time after a good day.
    for (const char *bad : {"2026-02-30", "2026-6-05", "2026-06-5", "2026-06-05T10:00:00Z", "junk", ""})
        EXPECT_FALSE(isLeadDayText(QLatin1String(bad))) << bad;
}

} // namespace
} // namespace orvo::test
