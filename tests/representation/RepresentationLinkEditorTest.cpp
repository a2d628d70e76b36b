#include "representation/RepresentationFixture.h"


namespace orvo::test {
namespace {

// A limit of -1 means none: runs of blanks then separate the words and leave no empty pieces. With
// a limit, the text after the last split is kept as it is. "Mira  Holt" split once gives "Mira"
// and " Holt", because one of its two blanks is the separator and the other belongs to the rest.
TEST(RepresentationNameSplit, SplitsAtWhiteSpaceWithALimit)
{
    struct Case
    {
        const char *name;
        QString text;
        int maxSplits;
        QStringList expected;
    };
    const Case cases[] = {
        {"two words", QStringLiteral("Mira Holt"), -1, {"Mira", "Holt"}},
        {"blanks around and between", QStringLiteral("  Mira \t  van  Holt \n"), -1, {"Mira", "van", "Holt"}},
        {"empty", QString(), -1, {}},
        {"only blanks", QStringLiteral(" \n "), -1, {}},
        {"one split keeps the rest", QStringLiteral("Mira van  Holt "), 1, {"Mira", "van  Holt "}},
        {"no split", QStringLiteral("  Mira Holt"), 0, {"  Mira Holt"}},
        {"the rest keeps its blank", QStringLiteral("Mira  Holt"), 1, {"Mira", " Holt"}},
        {"non-breaking space counts", QStringLiteral("Mira\u00a0Holt"), -1, {"Mira", "Holt"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitOnWhitespace(c.text, c.maxSplits), c.expected);
    }
}

// Moves between the two ways to name a representative: creating a contact from the query and
// choosing an existing one. The editor has no client or callbacks here, so the test reads its
// state and does not save.
TEST(RepresentationLinkEditor, CreateAndLinkTakesTheQueryAsTheName)
{
    RepresentationLinkEditorModel editor({});
    editor.setQuery(QStringLiteral("  Ada   de la Cruz "));
    editor.startCreating();
    EXPECT_EQ(editor.firstName, QStringLiteral("Ada"));
    // Neither the three blanks after the first word nor the one at the end reach the last name,
    // while the blanks inside it stay.
    EXPECT_EQ(editor.lastName, QStringLiteral("de la Cruz"));
    EXPECT_EQ(editor.footerCaption(), QStringLiteral("[ CREATE AND LINK ]"));
    // A first name of blanks is dropped from the full name, so no blank precedes "Cruz", yet
    // first_name is sent as typed.
    editor.firstName = QStringLiteral("   ");
    editor.lastName = QStringLiteral("Cruz");
    EXPECT_EQ(editor.fullName(), QStringLiteral("Cruz"));
    const EditorialJSON::Object create = editor.details()->value(QStringLiteral("create")).toObject();
    EXPECT_EQ(create.value(QStringLiteral("name")), EditorialJSON::string(QStringLiteral("Cruz")));
    EXPECT_EQ(create.value(QStringLiteral("first_name")), EditorialJSON::string(QStringLiteral("   ")));
    editor.chooseExisting();
    // The typed name no longer counts after the switch back, so there is nothing to send.
    EXPECT_EQ(editor.details(), std::nullopt); // nobody chosen
    EXPECT_EQ(editor.footerCaption(), QStringLiteral("[ LINK ]"));
}

TEST(RepresentationLinkEditor, FailureTextsReadTheCodeOrMessage)
{
    // A known code says its sentence; a refusal without a reason the generic text.
    EXPECT_EQ(RepresentationLinkEditorModel::failureText(
                  WriteOutcome::refused(QStringLiteral("representation_revision_conflict"), QStringLiteral("PT409"))),
              QStringLiteral("The link was not saved. Someone changed this record. Review the latest version before "
                             "applying your changes."));
    EXPECT_EQ(RepresentationLinkEditorModel::failureText(WriteOutcome::refused(QString(), QStringLiteral("P0001"))),
              QStringLiteral("The link could not be confirmed. Check your selections and try again."));
    // An unclear outcome keeps its own text and gets no sentence about the link in front.
    EXPECT_EQ(RepresentationLinkEditorModel::failureText(WriteOutcome::unclear()),
              QString::fromUtf8(WriteOutcome::kUnclearText));
}

using LinkEditorTest = RepresentationEditorTest;

// The link procedure's refusal, as the stand-in sends it: the duplicate's
// word decides as the code or as the whole raised message, never quoted
// inside another refusal's text.
TEST_F(LinkEditorTest, TheDuplicateWordDecidesOnlyAsTheCodeOrTheWholeMessage)
{
    struct Case
    {
        const char *code;
        const char *message;
        bool duplicate;
    };
    // With the code P0001 the message is trimmed and may carry a detail after a colon. One more
    // letter, as in "contacts", makes it another word, and under 22023 even the exact word does
    // not count.
    const Case cases[] = {
        {"P0001", "choose_existing_contact", true},
        {"P0001", " choose_existing_contact ", true},
        {"P0001", "choose_existing_contact: ada@studio.test", true},
        {"choose_existing_contact", "nope", true},
        {"P0001", "contact is archived, do not choose_existing_contact", false},
        {"P0001", "choose_existing_contacts", false},
        {"22023", "choose_existing_contact", false},
        {"not_choose_existing_contact", "refused", false},
    };
    const QString duplicate = QStringLiteral("A Directory contact already uses that email. Choose the existing contact.");
    auto section = model(true);
    await(section->load(false), kStandInFinishes);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " \"" + c.message + '"');
        // A new editor for each case, so that an error left by the case before cannot be read as
        // this one's.
        auto links = editor(*section);
        links->choose(representative());
        standIn.fail(linkProcedure(), QString::fromLatin1(c.code), QString::fromLatin1(c.message));
        await(links->save(), kStandInFinishes);
        ASSERT_TRUE(links->error().has_value());
        // Compares two truth values: where no duplicate is expected, another error text has to be
        // shown, whatever it says.
        EXPECT_EQ(*links->error() == duplicate, c.duplicate) << links->error()->toStdString();
        restoreStandIn();
    }
}

// The operation id belongs to the details being sent. Saving the same details again repeats the
// id, so both calls name one operation; changed details are a new operation and need a new id.
TEST_F(LinkEditorTest, ARetryKeepsItsOperationIdAndAChangedScopeGetsANewOne)
{
    auto section = model(true);
    await(section->load(false), kStandInFinishes);
    auto links = editor(*section);
    links->choose(representative());
    links->scope = QStringLiteral("Europe");
    standIn.fail(linkProcedure(), QStringLiteral("22023"), QStringLiteral("boom")); // a refusal with a 400
    await(links->save(), kStandInFinishes);
    ASSERT_TRUE(links->error().has_value());
    const QUuid first = links->operation();
    await(links->save(), kStandInFinishes);
    EXPECT_EQ(links->operation(), first);
    links->scope = QStringLiteral("Worldwide");
    restoreStandIn();
    await(links->save(), kStandInFinishes);
    EXPECT_NE(links->operation(), first);
    // The failure text stays up until the opener closes the editor.
    EXPECT_TRUE(links->error().has_value());
    // Three saves were tried, but the opener hears of the successful one alone.
    EXPECT_EQ(saves, 1);

    const QList<QJsonObject> calls = linkCalls();
    // Refused calls are recorded too: the first two share an id and the third has its own.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].value(QStringLiteral("p_operation_id")), calls[1].value(QStringLiteral("p_operation_id")));
    EXPECT_NE(calls[1].value(QStringLiteral("p_operation_id")), calls[2].value(QStringLiteral("p_operation_id")));
    EXPECT_EQ(calls[2].value(QStringLiteral("p_operation_id")).toString(), uuidText(links->operation()).toLower());
    const QJsonObject details = calls[2].value(QStringLiteral("p_details")).toObject();
    EXPECT_EQ(details.value(QStringLiteral("capacity")).toString(), QStringLiteral("agent"));
    EXPECT_EQ(details.value(QStringLiteral("scope")).toString(), QStringLiteral("Worldwide"));
    EXPECT_EQ(details.value(QStringLiteral("person")).toObject().value(QStringLiteral("contact_id")).toString(),
              uuidText(*links->chosen()->contactId).toLower());
    // The section reloaded and shows the new link.
    ASSERT_TRUE(section->record());
    // The link that was there before and the new one.
    ASSERT_EQ(section->record()->links.size(), 2);
    EXPECT_EQ(section->record()->links.last().person.name, QStringLiteral("Theo Brandt"));
    EXPECT_EQ(changedCalls, 1);
}

// A refused save must cost the user nothing: the details stay the same, the editor is ready for
// another try and the section's record is unchanged.
TEST_F(LinkEditorTest, RefusalsKeepTheInputAndShowTheirText)
{
    auto section = model(true);
    await(section->load(false), kStandInFinishes);
    addLegacy(QStringLiteral("Ada Cruz"), QStringLiteral("ada@studio.test"));
    struct Case
    {
        const char *name;
        std::function<void(RepresentationLinkEditorModel &)> input;
        QString text;
    };
    const Case cases[] = {
        {"an e-mail a Directory contact uses",
         [](RepresentationLinkEditorModel &e) {
             e.setQuery(QStringLiteral("Ada Cruz"));
             e.startCreating();
             // The contact on file has this address in small letters, so the check for duplicates
             // ignores case.
             e.email = QStringLiteral("ADA@studio.test");
         },
         QStringLiteral("A Directory contact already uses that email. Choose the existing contact.")},
        {"a contact of another workspace (42501): its code's reason",
         [this](RepresentationLinkEditorModel &e) {
             EditorialIdentity foreign;
             foreign.state = QStringLiteral("available");
             foreign.kind = QStringLiteral("directory");
             foreign.name = QStringLiteral("Other");
             const QJsonObject row = addLegacy(QStringLiteral("Other"));
             // Moves the row just added to another workspace. last() finds the right one only
             // while nothing else is added in between.
             directory->legacy.last().insert(QStringLiteral("tenant_id"), uuidText(QUuid::createUuid()));
             foreign.contactId = QUuid(row.value(QStringLiteral("id")).toString());
             e.choose(foreign);
         },
         QStringLiteral("The link was not saved. You don't have access to this.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto links = editor(*section);
        c.input(*links);
        // Taken after the input and before the save, to compare with the details after the
        // refusal.
        const auto before = links->details();
        await(links->save(), kStandInFinishes);
        EXPECT_EQ(links->error(), c.text);
        EXPECT_EQ(links->details(), before);
        EXPECT_FALSE(links->saving());
    }
    EXPECT_EQ(saves, 0);
    ASSERT_TRUE(section->record());
    EXPECT_EQ(section->record()->links.size(), 1);
}

// Changing the agent replaces a link in one write. What the old link says about role, scope and
// agency is carried over, and the person is what changes.
TEST_F(LinkEditorTest, AnAgentChangeKeepsTheReplacedRoleScopeAndAgency)
{
    QJsonObject record = recordWithManager(3);
    QJsonObject agent = record.value(QStringLiteral("links")).toArray().first().toObject();
    agent.insert(QStringLiteral("capacity"), QStringLiteral("agent"));
    const QUuid agency = QUuid::createUuid();
    agent.insert(QStringLiteral("agency_id"), uuidText(agency).toLower());
    record.insert(QStringLiteral("links"), QJsonArray{agent});
    directory->representations.insert(uuidText(contact).toLower(), record);
    auto section = model(true);
    await(section->load(false), kStandInFinishes);
    // A copy at revision 3, which the save below does not update; the second change relies on
    // that.
    const PersonRepresentation::Link replaced = section->record()->links.first();
    auto change = editor(*section, replaced);
    EXPECT_EQ(change->title(), QStringLiteral("Change agent"));
    change->choose(representative());
    change->capacity = QStringLiteral("manager"); // the replaced link's role wins
    await(change->save(), kStandInFinishes);
    ASSERT_EQ(change->error(), std::nullopt);
    const QJsonObject details = linkCalls().last().value(QStringLiteral("p_details")).toObject();
    // Id and revision name the link to be replaced, and the revision lets the backend refuse if
    // that link has changed since.
    EXPECT_EQ(details.value(QStringLiteral("replace_id")).toString(), uuidText(linkId).toLower());
    EXPECT_EQ(details.value(QStringLiteral("replace_revision")).toInteger(), 3);
    EXPECT_EQ(details.value(QStringLiteral("capacity")).toString(), QStringLiteral("agent"));
    EXPECT_EQ(details.value(QStringLiteral("scope")).toString(), QStringLiteral("Europe"));
    EXPECT_EQ(details.value(QStringLiteral("agency_id")).toString(), uuidText(agency).toLower());
    ASSERT_TRUE(section->record());
    // One link and not two: the new one took the old one's place.
    ASSERT_EQ(section->record()->links.size(), 1);
    EXPECT_EQ(section->record()->links.first().person.name, QStringLiteral("Theo Brandt"));

    // A second change with the old revision is stale: PT409.
    auto stale = editor(*section, replaced);
    stale->choose(representative());
    await(stale->save(), kStandInFinishes);
    EXPECT_EQ(stale->error(), QStringLiteral("The link was not saved. Someone changed this record. Review the latest "
                                             "version before applying your changes."));
}

// With nothing typed the editor closes at once. After input it asks first, and the close callback
// runs only when the user agrees to discard.
TEST_F(LinkEditorTest, ClosingAsksOnlyWhenTypedInputWouldBeLost)
{
    auto section = model(true);
    auto links = editor(*section);
    links->requestClose();
    EXPECT_EQ(closes, 1);
    links->setQuery(QStringLiteral("Ada"));
    // Takes "Ada" over as the new contact's name, which is input that closing would lose.
    links->startCreating();
    links->requestClose();
    EXPECT_TRUE(links->confirmingDiscard());
    links->answerDiscard(false);
    // Declining keeps the editor open, so the count stays at 1 until the question is asked again
    // and accepted.
    EXPECT_EQ(closes, 1);
    links->requestClose();
    links->answerDiscard(true);
    EXPECT_EQ(closes, 2);
}

} // namespace
} // namespace orvo::test
