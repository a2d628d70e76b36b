// The manual representative form's hooks against the stand-in: the prefill,
// the candidate search, and the link that moves a typed-in representative
// into the Directory.

#include "representation/RepresentationFixture.h"

#include "editorial/EditorialFailure.h"
#include "representation/ManualRepresentativeModel.h"
#include "representation/RepresentationContactSearch.h"

#include <QJsonArray>

namespace orvo::test {
namespace {

RepresentationFact manualFact(std::optional<QString> name, std::optional<QString> email = std::nullopt)
{
    RepresentationFact fact;
    fact.capacity = QStringLiteral("publicist");
    fact.name = std::move(name);
    fact.email = std::move(email);
    return fact;
}

TEST(ManualRepresentativePrefill, SplitsTheNameOnceAndCapitalisesTheRole)
{
    struct Case
    {
        const char *name;
        std::optional<QString> typed;
        QString first;
        QString last;
    };
    const Case cases[] = {
        {"no name", std::nullopt, QString(), QString()},
        {"three words", QStringLiteral("Lena van Okoro"), QStringLiteral("Lena"), QStringLiteral("van Okoro")},
        {"one word", QStringLiteral("Lena"), QStringLiteral("Lena"), QString()},
        {"a leading blank", QStringLiteral(" Lena"), QStringLiteral("Lena"), QString()},
        {"two blanks between", QStringLiteral("Lena  Okoro"), QStringLiteral("Lena"), QStringLiteral(" Okoro")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QHash<QString, QString> prefill = ManualRepresentativeModel::prefill(manualFact(c.typed));
        EXPECT_EQ(prefill.size(), 5);
        EXPECT_EQ(prefill.value(QStringLiteral("firstName")), c.first);
        EXPECT_EQ(prefill.value(QStringLiteral("lastName")), c.last);
        EXPECT_EQ(prefill.value(QStringLiteral("role")), QStringLiteral("Publicist"));
        EXPECT_EQ(prefill.value(QStringLiteral("email")), QString());
    }
}

class ManualRepresentativeTest : public RepresentationSectionTest
{
protected:
    void SetUp() override
    {
        RepresentationSectionTest::SetUp();
        // The person themself is a Directory contact the search finds too.
        QJsonObject self{{QStringLiteral("id"), uuidText(contact)},
                         {QStringLiteral("tenant_id"), uuidText(directory->tenant())},
                         {QStringLiteral("first_name"), QStringLiteral("Ines")},
                         {QStringLiteral("last_name"), QStringLiteral("Calder")},
                         {QStringLiteral("display_name"), QStringLiteral("Ines Calder")},
                         {QStringLiteral("is_vip"), false}};
        directory->legacy.append(self);
        QJsonObject record = recordWithManager(3);
        record.insert(QStringLiteral("manual"),
                      QJsonArray{QJsonObject{{QStringLiteral("capacity"), QStringLiteral("publicist")},
                                             {QStringLiteral("name"), QStringLiteral("Lena Okoro")},
                                             {QStringLiteral("email"), QStringLiteral("lena@okoro.test")}}});
        directory->representations.insert(uuidText(contact).toLower(), record);
    }

    std::unique_ptr<ManualRepresentativeModel> form(RepresentationFact fact)
    {
        ManualRepresentativeModel::Inputs inputs;
        inputs.person = person();
        inputs.fact = std::move(fact);
        inputs.client = std::make_shared<EditorialService>(appState().tenant().supabase());
        inputs.close = [this] { ++closes; };
        inputs.saved = [this] {
            ++saves;
            return finishedTask();
        };
        auto made = std::make_unique<ManualRepresentativeModel>(std::move(inputs));
        made->attach(&appState());
        return made;
    }

    static QString searchProcedure() { return QString::fromLatin1(RepresentationContactSearch::kProcedure); }
    static QString linkProcedure() { return QString::fromLatin1(RepresentationSectionModel::kLinkProcedure); }

    // The failure a hook ends with, or none.
    template <typename T>
    std::optional<QString> failureOf(QCoro::Task<T> task)
    {
        try {
            await(std::move(task), kStandInFinishes);
        } catch (const EditorialFailure &failure) {
            return failure.message();
        }
        return std::nullopt;
    }

    int closes = 0;
    int saves = 0;
};

TEST_F(ManualRepresentativeTest, CandidatesAreSearchedOncePerTextAndNeverThePersonThemself)
{
    addLegacy(QStringLiteral("lena okoro"), QStringLiteral("lena@okoro.test"));
    addLegacy(QStringLiteral("Abel Lena"));
    addLegacy(QStringLiteral("Zed Inesco"));
    auto manual = form(manualFact(QStringLiteral("Lena Okoro")));
    // The name and e-mail trim to one text; a one-letter handle is not searched.
    const QList<LegacyContactDuplicate> rows
        = await(manual->findCandidates(QStringLiteral("Lena "), QStringLiteral(" Lena"), QStringLiteral("l")),
                kStandInFinishes);
    const QList<QJsonObject> calls = standIn.callsOf(searchProcedure());
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].value(QStringLiteral("p_query")).toString(), QStringLiteral("Lena"));
    QStringList names;
    for (const LegacyContactDuplicate &row : rows)
        names.append(row.displayName);
    EXPECT_EQ(names, (QStringList{"Abel Lena", "lena okoro"}));
    EXPECT_EQ(rows.last().organization, QStringLiteral("lena@okoro.test"));
    EXPECT_EQ(rows.last().directoryStatus, QStringLiteral("listed"));
    EXPECT_EQ(rows.first().organization, QString());
    EXPECT_EQ(manual->candidates().size(), 2);

    // "Ines" finds the person, who is never their own representative.
    const QList<LegacyContactDuplicate> inesRows
        = await(manual->findCandidates(QStringLiteral("Ines"), QString(), QString()), kStandInFinishes);
    ASSERT_EQ(inesRows.size(), 1);
    EXPECT_EQ(inesRows.first().displayName, QStringLiteral("Zed Inesco"));

    // Nothing of two characters: no call, no candidates.
    const qsizetype before = standIn.callsOf(searchProcedure()).size();
    EXPECT_TRUE(await(manual->findCandidates(QStringLiteral("L"), QString(), QStringLiteral(" x ")), kStandInFinishes)
                    .isEmpty());
    EXPECT_EQ(standIn.callsOf(searchProcedure()).size(), before);
    EXPECT_TRUE(manual->candidates().isEmpty());
}

TEST_F(ManualRepresentativeTest, OnlyTheNewestSearchSetsTheCandidatesAndAStalePickCallsNothing)
{
    const QJsonObject lena = addLegacy(QStringLiteral("Lena Park"));
    addLegacy(QStringLiteral("Theo Brandt"));
    auto manual = form(manualFact(QStringLiteral("Lena Okoro")));
    standIn.suspendNext(searchProcedure());
    auto older = std::make_shared<detail::AwaitState<QList<LegacyContactDuplicate>>>();
    detail::drive(manual->findCandidates(QStringLiteral("Lena"), QString(), QString()), older);
    ASSERT_TRUE(standIn.waitForSuspended(1));
    await(manual->findCandidates(QStringLiteral("Theo"), QString(), QString()), kStandInFinishes);
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return older->done; }));
    // The older search ended last: overtaken, it sets nothing.
    EXPECT_TRUE(older->error);
    ASSERT_EQ(manual->candidates().size(), 1);
    EXPECT_EQ(manual->candidates().cbegin()->name, QStringLiteral("Theo Brandt"));

    EXPECT_EQ(failureOf(manual->linkExisting(QUuid(lena.value(QStringLiteral("id")).toString()))),
              QString::fromUtf8(ManualRepresentativeModel::kMissingText));
    EXPECT_TRUE(standIn.callsOf(linkProcedure()).isEmpty());
}

TEST_F(ManualRepresentativeTest, LinkingAnExistingContactCarriesTheManualEntry)
{
    const QJsonObject lena = addLegacy(QStringLiteral("Lena Park"), QStringLiteral("lena@park.test"));
    auto manual = form(manualFact(QStringLiteral("Lena Okoro"), QStringLiteral("lena@okoro.test")));
    await(manual->findCandidates(QStringLiteral("Lena Park"), QString(), QString()), kStandInFinishes);
    const QUuid picked(lena.value(QStringLiteral("id")).toString());
    EXPECT_EQ(failureOf(manual->linkExisting(picked)), std::nullopt);

    const QList<QJsonObject> calls = standIn.callsOf(linkProcedure());
    ASSERT_EQ(calls.size(), 1);
    const QJsonObject details = calls[0].value(QStringLiteral("p_details")).toObject();
    EXPECT_EQ(details.keys(), (QStringList{"capacity", "manual", "person"}));
    EXPECT_EQ(details.value(QStringLiteral("capacity")).toString(), QStringLiteral("publicist"));
    EXPECT_EQ(details.value(QStringLiteral("manual")).toObject().value(QStringLiteral("name")).toString(),
              QStringLiteral("Lena Okoro"));
    EXPECT_EQ(details.value(QStringLiteral("person")).toObject().value(QStringLiteral("contact_id")).toString(),
              uuidText(picked).toLower());
    EXPECT_EQ(calls[0].value(QStringLiteral("p_operation_id")).toString(), uuidText(manual->operation()).toLower());
    // The typed-in entry left the record; the new link is there.
    const QJsonObject stored = directory->representations.value(uuidText(contact).toLower());
    EXPECT_TRUE(stored.value(QStringLiteral("manual")).toArray().isEmpty());
    EXPECT_EQ(stored.value(QStringLiteral("links")).toArray().size(), 2);
}

TEST_F(ManualRepresentativeTest, CreatingKeepsItsOperationIdForTheSameInputAndNamesADuplicate)
{
    addLegacy(QStringLiteral("Lena Park"), QStringLiteral("lena@park.test"));
    auto manual = form(manualFact(QStringLiteral("Lena Okoro")));
    LegacyCreateParams params;
    params.firstName = QStringLiteral("Lena");
    params.lastName = QStringLiteral("Okoro");
    params.fields.primaryEmail = QStringLiteral("LENA@park.test");
    // The e-mail is a Directory contact's.
    EXPECT_EQ(failureOf(manual->createAndLink(params)), QString::fromUtf8(ManualRepresentativeModel::kDuplicateText));
    EXPECT_EQ(failureOf(manual->createAndLink(params)), QString::fromUtf8(ManualRepresentativeModel::kDuplicateText));
    params.fields.primaryEmail = QStringLiteral("lena@okoro.test");
    const QUuid linked = await(manual->createAndLink(params), kStandInFinishes);
    EXPECT_FALSE(linked.isNull());

    const QList<QJsonObject> calls = standIn.callsOf(linkProcedure());
    ASSERT_EQ(calls.size(), 3);
    const auto operation = [&](int i) { return calls[i].value(QStringLiteral("p_operation_id")).toString(); };
    EXPECT_EQ(operation(0), operation(1));
    EXPECT_NE(operation(1), operation(2));
    const QJsonObject form = calls[2].value(QStringLiteral("p_details")).toObject().value(QStringLiteral("contact_form")).toObject();
    EXPECT_EQ(form.value(QStringLiteral("p_first_name")).toString(), QStringLiteral("Lena"));
    EXPECT_EQ(form.value(QStringLiteral("p_primary_email")).toString(), QStringLiteral("lena@okoro.test"));
    // The new contact is in the Directory.
    EXPECT_TRUE(std::any_of(directory->legacy.cbegin(), directory->legacy.cend(), [](const QJsonObject &row) {
        return row.value(QStringLiteral("primary_email")).toString() == QLatin1String("lena@okoro.test");
    }));
}

TEST_F(ManualRepresentativeTest, AnAnswerThatIsNoLinkIdFailsAndAReadOnlyWorkspaceSendsNothing)
{
    auto manual = form(manualFact(QStringLiteral("Lena Okoro")));
    LegacyCreateParams params;
    params.firstName = QStringLiteral("Lena");
    standIn.answer(linkProcedure(), QJsonValue(QStringLiteral("linked")));
    EXPECT_EQ(failureOf(manual->createAndLink(params)), QString::fromUtf8(WriteOutcome::kUnclearText));

    restoreStandIn();
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    auto readOnly = form(manualFact(QStringLiteral("Lena Okoro")));
    EXPECT_TRUE(failureOf(readOnly->createAndLink(params)).has_value());
    EXPECT_EQ(standIn.callsOf(linkProcedure()).size(), 1);
}

} // namespace
} // namespace orvo::test
