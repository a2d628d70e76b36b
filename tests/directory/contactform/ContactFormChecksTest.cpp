#include "directory/contactform/ContactFormTestSupport.h"

#include <QFile>
#include <QJsonObject>
#include <QSet>

#include <tuple>

namespace orvo::test {
namespace {

using Field = LegacyContactField;

// Adds nothing to the base fixture but a suite name; the form, directory and backend helpers used
// below are inherited.
class ContactFormChecksTest : public ContactFormTest
{
};

// The form's inputs against the record's own field list: a column the record
// gains and the form neither writes nor opens with fails here by its name.
TEST_F(ContactFormChecksTest, TheFormWritesAndOpensEveryColumnOfTheRecord)
{
    // The list position is the field's enum value, and each text is distinct: field 0 gets t0,
    // field 1 gets t1.
    QStringList typed;
    for (int field = 0; field < kLegacyContactFieldCount; ++field)
        typed.append(QStringLiteral("t%1").arg(field));
    const QJsonObject created = legacy_form::createParams(typed, false).toJson();
    // The first list holds only empty texts and the second only filled ones, so each field differs
    // between the two and none can be left out as unchanged.
    const QJsonObject updated =
        legacy_form::updateParams(QUuid::createUuid(), QStringList(typed.size()), false, typed, false).toJson();
    QJsonObject columns;
    // Stores each column's own name as its value. A form field that reads postal_code then opens
    // with the text "postal_code", which shows which column it came from.
    std::apply([&](const auto &...field) { ((columns.insert(QString::fromUtf16(field.key), QString::fromUtf16(field.key))), ...); },
               LegacyContactFields::wireFields());
    // A handle as the record holds it.
    columns.insert(QStringLiteral("instagram_handle"), QStringLiteral("instagram_handle"));
    const LegacyContact stored = storedContact(columns);
    QStringList opened;
    // Collects the column names the fields really read. The lookup below matches whole strings, so
    // a name that is merely part of another does not count.
    for (int field = 0; field < kLegacyContactFieldCount; ++field)
        opened.append(legacy_form::storedValue(stored, static_cast<LegacyContactField>(field)));
    std::apply(
        [&](const auto &...field) {
            // Parameters carry the column name behind a p_ prefix, as in p_postal_code for
            // postal_code. The expectations do not stop the test, so one run names each column
            // that is missing.
            const auto check = [&](const QString &column) {
                EXPECT_TRUE(created.contains(QStringLiteral("p_") + column)) << "a create leaves out " << qPrintable(column);
                EXPECT_TRUE(updated.contains(QStringLiteral("p_") + column)) << "an update leaves out " << qPrintable(column);
                EXPECT_TRUE(opened.contains(column)) << "the form does not open with " << qPrintable(column);
            };
            (check(QString::fromUtf16(field.key)), ...);
        },
        LegacyContactFields::wireFields());
}

// And the other way: each input of the form, typed alone, is sent in a column
// of its own, so an input the form gains without a row in its table fails.
TEST_F(ContactFormChecksTest, EveryInputOfTheFormIsSentInAColumnOfItsOwn)
{
    // The baseline with nothing typed. Comparing against it filters out parameters that are sent
    // whatever the input.
    const QJsonObject blank = legacy_form::createParams(QStringList(kLegacyContactFieldCount), false).toJson();
    QSet<QString> columns;
    for (int field = 0; field < kLegacyContactFieldCount; ++field) {
        QStringList typed(kLegacyContactFieldCount);
        typed[field] = QStringLiteral("typed");
        const QJsonObject sent = legacy_form::createParams(typed, false).toJson();
        QStringList carrying;
        // A key counts as carrying the input when its value differs from the baseline. A key
        // absent there counts too, because value() then returns an undefined value, which equals
        // no real one.
        for (auto it = sent.begin(); it != sent.end(); ++it) {
            if (it.value() != blank.value(it.key()))
                carrying.append(it.key());
        }
        // Zero means the input is sent nowhere, two or more that it spreads over several columns.
        // It has to stop the test, since first() below needs a list that is not empty.
        ASSERT_EQ(carrying.size(), 1) << "input " << field << " is sent in " << qPrintable(carrying.join(u','));
        EXPECT_FALSE(columns.contains(carrying.first())) << qPrintable(carrying.first()) << " carries two inputs";
        // Remembers columns across rounds: two inputs sharing one column would each pass the size
        // check alone, and only this set reveals the clash.
        columns.insert(carrying.first());
    }
}

TEST_F(ContactFormChecksTest, EditingFillsFieldsAndOpensMoreOptionsOnlyForItsFields)
{
    // The handle is stored as a full link but opens as a lower-case name behind an @ sign. That
    // rewriting must not count as an edit, hence the inputChanged() check.
    auto postal = form(LegacyContactFormMode::edit(storedContact({{QStringLiteral("postal_code"), QStringLiteral("1012")},
                                                                  {QStringLiteral("instagram_handle"),
                                                                   QStringLiteral("https://instagram.com/Bea.Lund")}})));
    EXPECT_EQ(postal->text(Field::postalCode), QStringLiteral("1012"));
    EXPECT_EQ(postal->text(Field::instagramHandle), QStringLiteral("@bea.lund"));
    EXPECT_FALSE(postal->inputChanged());
    EXPECT_EQ(postal->caption(), QStringLiteral("EDIT CONTACT"));
    EXPECT_EQ(postal->title(), QStringLiteral("EDIT LEGACY CONTACT"));
    EXPECT_EQ(postal->mode().id(), QStringLiteral("edit_") + uuidText(kFormContact));
    // Waits for the representation call to end, in success or failure, so that the options are
    // checked after its answer and not while it could still open them.
    ASSERT_TRUE(waitUntil([&] { return postal->representation().has_value() || postal->representationFailed(); },
                          kBackendFinishes));
    EXPECT_FALSE(postal->showMoreFields());

    directory->legacy.clear();
    auto secondary = form(LegacyContactFormMode::edit(storedContact({{QStringLiteral("secondary_email"),
                                                                      QStringLiteral("b@people.test")}})));
    // A stored secondary_email opens the extra options without any wait, which the postal code and
    // handle above do not.
    EXPECT_TRUE(secondary->showMoreFields());
}

TEST_F(ContactFormChecksTest, EmailCheckFindsDuplicatesAndMemberAddresses)
{
    addLegacy(uuidText(QUuid::createUuid()), QStringLiteral("Other"));
    // The row just added is the last one, so this gives "Other" the address that the form types
    // next.
    directory->legacy.last().insert(QStringLiteral("primary_email"), QStringLiteral("dup@people.test"));
    auto model = form();
    model->setText(Field::primaryEmail, QStringLiteral("dup@people.test"));
    ASSERT_TRUE(waitUntil([&] { return !model->duplicateWarning().isEmpty(); }, kBackendFinishes));
    EXPECT_EQ(model->duplicateWarning().first().displayName, QStringLiteral("Other"));

    // Moving from a duplicate to a member's address must both raise the block and drop the earlier
    // duplicate warning.
    model->setText(Field::primaryEmail, kMemberEmail);
    ASSERT_TRUE(waitUntil([&] { return model->sovereignLockApplies(); }, kBackendFinishes));
    EXPECT_EQ(model->sovereignBlock()->displayName, QStringLiteral("Cai Morrow"));
    EXPECT_TRUE(model->duplicateWarning().isEmpty());
    // Both names are filled in so that the refusal to save cannot come from empty names.
    model->setText(Field::firstName, QStringLiteral("Ada"));
    model->setText(Field::lastName, QStringLiteral("Lux"));
    EXPECT_FALSE(model->canPressSave());

    model->setText(Field::primaryEmail, QStringLiteral("a@b"));
    EXPECT_FALSE(model->sovereignBlock().has_value()); // too short to check: cleared at once
}

TEST_F(ContactFormChecksTest, AnOlderEmailCheckNeverOverridesANewerOne)
{
    auto model = form();
    // The check of the member's address is held; the next address is checked meanwhile.
    standIn.suspendNext(procedure(LegacyContactsService::kCheckSovereignEmailProcedure));
    model->setText(Field::primaryEmail, kMemberEmail);
    // The second address may be typed only once the first check is really held; otherwise the edit
    // could replace the first check before it was sent, and no older answer would exist.
    ASSERT_TRUE(standIn.waitForSuspended());
    model->setText(Field::primaryEmail, QStringLiteral("free@people.test"));
    // The newer check is answered and written while the older one is held.
    ASSERT_TRUE(waitUntil([&] { return callCount(LegacyContactsService::kCheckSovereignEmailProcedure) == 1; },
                          kBackendFinishes));
    // A counted call does not mean that the model has its answer yet. The pause lets the newer
    // answer be written before the older one is released.
    pauseFor(std::chrono::milliseconds(200));
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return callCount(LegacyContactsService::kCheckSovereignEmailProcedure) == 2; },
                          kBackendFinishes));
    // The count has gone from 1 to 2, so the older answer is on its way. If the model accepted it,
    // the member block would appear within this pause.
    pauseFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(model->sovereignBlock().has_value());
    EXPECT_FALSE(model->emailCheckFailed());
}

TEST_F(ContactFormChecksTest, AFailedEmailCheckIsShownAsNotChecked)
{
    auto model = form();
    standIn.addFault(StandIn::rpcMatch(procedure(LegacyContactsService::kCheckSovereignEmailProcedure)),
                     localbackend::Fault::status(500));
    model->setText(Field::primaryEmail, kMemberEmail);
    ASSERT_TRUE(waitUntil([&] { return model->emailCheckFailed(); }, kBackendFinishes));
    // A failed check leaves no block behind, so the save below gets past the form and the refusal
    // must come from the backend's answer.
    EXPECT_FALSE(model->sovereignBlock().has_value());
    // The backend still refuses the member's address.
    model->setText(Field::firstName, QStringLiteral("Ada"));
    model->setText(Field::lastName, QStringLiteral("Lux"));
    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(model->saveError(), QString::fromUtf8(LegacyContactFormModel::kMemberEmailText));
}

TEST_F(ContactFormChecksTest, EditingIgnoresItsOwnAddressAmongDuplicates)
{
    auto model = form(LegacyContactFormMode::edit(storedContact({{QStringLiteral("primary_email"),
                                                                  QStringLiteral("bea@people.test")}})));
    // Calls the change handler directly, because the address is the one the form opened with and a
    // check is still wanted.
    model->primaryEmailChanged(QStringLiteral("bea@people.test"));
    // Proves that the check ran; without it, an empty warning list would also pass when nothing
    // was asked.
    ASSERT_TRUE(waitUntil([&] { return callCount(LegacyContactsService::kCheckDuplicateProcedure) == 1; }, kBackendFinishes));
    pauseFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(model->duplicateWarning().isEmpty());
}

TEST_F(ContactFormChecksTest, PhotoFilesAreCheckedBeforeTheyAreTaken)
{
    auto model = form();
    const QString good = pictureFile();
    model->pickPhotoFile(good);
    ASSERT_TRUE(model->avatarData().has_value());
    // Copies the accepted photo's bytes, which each refused file below must leave in place.
    const QByteArray kept = *model->avatarData();

    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString error;
    };
    QByteArray large = QByteArrayLiteral("\x89PNG\r\n\x1A\n");
    // The 8 signature bytes come on top of kMaxPhotoBytes, so the file is 8 bytes over the limit.
    // It starts like a PNG, and the expected text is the size hint, not the one for files that are
    // no picture.
    large.append(QByteArray(LegacyContactFormModel::kMaxPhotoBytes, 'x'));
    const QList<Case> cases{
        {"over 2 MB", large, QString::fromUtf8(LegacyContactFormModel::kPhotoHint)},
        {"not a picture", QByteArray("%PDF-1.7 hello"), QString::fromUtf8(LegacyContactFormModel::kPhotoNotImageText)},
        {"broken PNG", QByteArrayLiteral("\x89PNG\r\n\x1A\n") + QByteArray(64, '\0'),
         QString::fromUtf8(LegacyContactFormModel::kPhotoNotImageText)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case name doubles as the file name, so each case writes a separate file.
        QFile file(files.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closing flushes the bytes to disk before the model opens the same path.
        file.close();
        model->pickPhotoFile(file.fileName());
        EXPECT_EQ(model->photoError(), c.error);
        EXPECT_EQ(model->avatarData(), kept); // the earlier choice stays
    }
    // This file is never written, so the read itself fails and gives a text different from that
    // for bad contents.
    model->pickPhotoFile(files.filePath(QStringLiteral("missing.png")));
    EXPECT_EQ(model->photoError(), QString::fromUtf8(LegacyContactFormModel::kPhotoUnreadableText));

    QByteArray exact = QByteArrayLiteral("\x89PNG\r\n\x1A\n");
    // Fills up to the limit exactly: 8 signature bytes plus kMaxPhotoBytes - 8. The limit is
    // inclusive, so the error must come from decoding.
    exact.append(QByteArray(LegacyContactFormModel::kMaxPhotoBytes - exact.size(), 'x'));
    QFile edge(files.filePath(QStringLiteral("edge.png")));
    ASSERT_TRUE(edge.open(QIODevice::WriteOnly));
    edge.write(exact);
    edge.close();
    model->pickPhotoFile(edge.fileName());
    EXPECT_EQ(model->photoError(), QString::fromUtf8(LegacyContactFormModel::kPhotoNotImageText)); // size passed, decoding refused
}

TEST_F(ContactFormChecksTest, CreationDuplicateCheckFailureTellsTheOperator)
{
    int asked = 0;
    DirectoryCreationAdapter adapter;
    adapter.heading = QStringLiteral("SAVE IN DIRECTORY");
    adapter.duplicates = [&asked](QString, QString, QString) -> QCoro::Task<QList<LegacyContactDuplicate>> {
        ++asked;
        throw BackendError(QStringLiteral("offline"));
        // Never reached, but the co_return makes the lambda a coroutine. The exception is thereby
        // kept in the task and raised where the form awaits it, instead of escaping from the call
        // itself.
        co_return QList<LegacyContactDuplicate>();
    };
    auto model = form(LegacyContactFormMode::create(), adapter);
    // Nothing has been typed at this point, so the adapter is asked without any input from the
    // operator.
    ASSERT_TRUE(waitUntil([&] { return model->adapterError().has_value(); }, kBackendFinishes));
    EXPECT_EQ(model->adapterError(), QString::fromUtf8(LegacyContactFormModel::kDuplicatesFailedText));
    model->setText(Field::primaryEmail, QStringLiteral("x@people.test")); // no e-mail check under an adapter
    EXPECT_EQ(callCount(LegacyContactsService::kCheckDuplicateProcedure), 0);
}

TEST_F(ContactFormChecksTest, RepresentativeBlocksFollowLinksAndStoredDetails)
{
    // The key is the id of the contact being edited, written without braces. The answer holds one
    // agent link and no manual or shared details.
    directory->representations.insert(
        kFormContact.toString(QUuid::WithoutBraces),
        QJsonObject{{QStringLiteral("links"),
                     QJsonArray{QJsonObject{{QStringLiteral("id"), uuidText(QUuid::createUuid())},
                                            {QStringLiteral("revision"), 1},
                                            {QStringLiteral("capacity"), QStringLiteral("agent")},
                                            {QStringLiteral("scope"), QStringLiteral("worldwide")},
                                            {QStringLiteral("person"), QJsonObject{{QStringLiteral("state"), QStringLiteral("available")},
                                                                                   {QStringLiteral("name"), QStringLiteral("Ivo Park")}}}}}},
                    {QStringLiteral("represents"), QJsonArray()},
                    {QStringLiteral("manual"), QJsonArray()},
                    {QStringLiteral("member_shared"), QJsonArray()},
                    {QStringLiteral("can_write"), true}});
    auto model = form(LegacyContactFormMode::edit(storedContact({{QStringLiteral("publicist_email"),
                                                                  QStringLiteral("pr@people.test")}})));
    ASSERT_TRUE(waitUntil([&] { return model->representation().has_value() || model->representationFailed(); },
                          kBackendFinishes));
    // The wait above also ends on failure, so success has to be asserted before the blocks are
    // judged.
    ASSERT_TRUE(model->representation().has_value());
    EXPECT_TRUE(model->showMoreFields());
    // Three cases: the agent has a link and the publicist a stored e-mail, so their fields are not
    // shown; the manager has neither, so its fields are.
    EXPECT_FALSE(model->showsRepresentativeFields(QStringLiteral("agent")));
    EXPECT_TRUE(model->showsRepresentativeFields(QStringLiteral("manager")));
    EXPECT_FALSE(model->showsRepresentativeFields(QStringLiteral("publicist")));
}

} // namespace
} // namespace orvo::test
