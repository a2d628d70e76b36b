#include "directory/contactform/ContactFormTestSupport.h"

namespace orvo::test {
namespace {

class DietaryModelTest : public ContactFormTest
{
protected:
    // The load is checked with EXPECT because a fatal ASSERT cannot be used in a function that
    // returns a value. A model that never became ready is therefore still returned, and the test
    // goes on with a failure recorded.
    std::unique_ptr<LegacyContactDietaryModel> loaded(const QJsonObject &record)
    {
        storedContact();
        setDietary(record);
        auto model = std::make_unique<LegacyContactDietaryModel>(LegacyContactsService(kDirectoryTenant, *http),
                                                                 kFormContact, false);
        model->start();
        EXPECT_TRUE(dietaryReady(model.get()));
        return model;
    }

    // The body the held commit writes for the contact.
    QJsonObject written(LegacyContactDietaryModel &model)
    {
        // Without a commit an empty body comes back, so the caller's comparisons fail instead of
        // an empty optional being dereferenced.
        if (!model.commit())
            return {};
        // The calls add up over the cases of a test. With two earlier saves the new one must be
        // the third, which sits at index 2, the value of before.
        const qsizetype before = standIn.callsOf(procedure(LegacyContactsService::kSaveDietaryProcedure)).size();
        const std::optional<LegacyContactDietarySaveError> error = run(model.commit()->perform(kFormContact));
        EXPECT_FALSE(error.has_value());
        const QList<QJsonObject> calls = standIn.callsOf(procedure(LegacyContactsService::kSaveDietaryProcedure));
        EXPECT_EQ(calls.size(), before + 1);
        // value() gives an empty object when the call was never made, where at() would assert.
        return calls.value(before);
    }
};

// Each case loads a record, edits the draft and compares the pending mode, then the body if there
// is one. An absent mode means that nothing is to be written.
TEST_F(DietaryModelTest, ADraftWritesWhatChangedAndNothingElse)
{
    // All the records share this stamp, and each written body must hand it back as
    // p_expected_updated_at.
    const QString stamp = QStringLiteral("2026-03-01T10:00:00.000Z");
    QJsonObject recordedWithNote = recordedDietary({QStringLiteral("vegan"), QStringLiteral("halal")}, stamp);
    recordedWithNote.insert(QStringLiteral("out_contact_note"), QStringLiteral("x"));
    QJsonObject none = recordedDietary({}, stamp);
    none.insert(QStringLiteral("out_contact_state"), QStringLiteral("none"));
    QJsonObject unset = recordedDietary({}, stamp);
    unset.insert(QStringLiteral("out_contact_state"), QStringLiteral("unset"));

    struct Case
    {
        const char *name;
        QJsonObject record;
        std::function<void(LegacyContactDietaryModel &)> edit;
        std::optional<QString> mode;
        QStringList selections;
        std::optional<QString> note;
    };
    // The draft is compared as typed but written trimmed: a note changed from "x" to "x " gives a
    // "record" write whose note is again "x".
    const QList<Case> cases{
        {"untouched", recordedWithNote, [](LegacyContactDietaryModel &) {}, std::nullopt, {}, std::nullopt},
        {"re-ticked code moves to the end", recordedWithNote,
         [](LegacyContactDietaryModel &m) {
             // Unticking leaves halal alone and ticking again appends, so vegan, halal becomes
             // halal, vegan. The order is part of the comparison, so this counts as a change
             // although the set is the same.
             m.setOption(QStringLiteral("vegan"), false);
             m.setOption(QStringLiteral("vegan"), true);
         },
         QStringLiteral("record"), {QStringLiteral("halal"), QStringLiteral("vegan")}, QStringLiteral("x")},
        {"trailing space in the note", recordedWithNote, [](LegacyContactDietaryModel &m) { m.setNote(QStringLiteral("x ")); },
         QStringLiteral("record"), {QStringLiteral("vegan"), QStringLiteral("halal")}, QStringLiteral("x")},
        {"emptied", recordedWithNote,
         [](LegacyContactDietaryModel &m) {
             // With no option left and a note of nothing but whitespace, the draft is empty, which
             // is written as "clear" and not as a record without content.
             m.setOption(QStringLiteral("vegan"), false);
             m.setOption(QStringLiteral("halal"), false);
             m.setNote(QStringLiteral("  \n"));
         },
         QStringLiteral("clear"), {}, std::nullopt},
        {"no requirements", recordedWithNote, [](LegacyContactDietaryModel &m) { m.setConfirmedNone(true); },
         QStringLiteral("none"), {}, std::nullopt},
        {"clear then a note", recordedWithNote,
         [](LegacyContactDietaryModel &m) {
             // The clear stands even though a note is set after it: the mode stays "clear" and the
             // note is not sent.
             m.clearForParent();
             m.setNote(QStringLiteral("later"));
         },
         QStringLiteral("clear"), {}, std::nullopt},
        {"stored none cleared", none, [](LegacyContactDietaryModel &m) { m.clearForParent(); }, QStringLiteral("clear"), {},
         std::nullopt},
        {"nothing to clear", unset, [](LegacyContactDietaryModel &m) { m.clearForParent(); }, std::nullopt, {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // loaded() stores the contact anew for each case, so what the previous case left is
        // dropped first.
        directory->legacy.clear();
        auto model = loaded(c.record);
        c.edit(*model);
        EXPECT_EQ(model->pendingMode(), c.mode);
        // pendingMode() and commit() must agree: a mode without a commit, or a commit without a
        // mode, fails here.
        EXPECT_EQ(model->commit().has_value(), c.mode.has_value());
        if (!c.mode)
            continue;
        const QJsonObject body = written(*model);
        EXPECT_EQ(body.value(QStringLiteral("p_mode")).toString(), *c.mode);
        EXPECT_EQ(body.value(QStringLiteral("p_selections")).toArray(), QJsonArray::fromStringList(c.selections));
        // The key itself must be missing when no note is expected; an empty or null p_note would
        // fail.
        EXPECT_EQ(body.contains(QStringLiteral("p_note")), c.note.has_value());
        if (c.note) {
            EXPECT_EQ(body.value(QStringLiteral("p_note")).toString(), *c.note);
        }
        EXPECT_EQ(body.value(QStringLiteral("p_expected_updated_at")).toString(), stamp);
    }
}

// Follows one model through a good read, a failed one and a change of contact, after a draft that
// has no contact at all.
TEST_F(DietaryModelTest, LoadsByContactAndReadsStatesAsStored)
{
    // Without a contact id there is nothing to read: the model becomes ready with the "not
    // provided" record, and the call count stays at zero.
    auto draft = std::make_unique<LegacyContactDietaryModel>(LegacyContactsService(kDirectoryTenant, *http), std::nullopt, false);
    EXPECT_EQ(draft->loadKey(), QStringLiteral("draft-0"));
    draft->start();
    ASSERT_TRUE(dietaryReady(draft.get()));
    EXPECT_EQ(draft->record(), LegacyContactDietary::notProvided());
    EXPECT_EQ(callCount(LegacyContactsService::kReadDietaryProcedure), 0);

    // The record contradicts itself on purpose: state "none" next to a selection and a note. The
    // state wins, so both come out empty.
    QJsonObject none = recordedDietary({QStringLiteral("vegan")}, QStringLiteral("2026-03-01T10:00:00.000Z"));
    none.insert(QStringLiteral("out_contact_state"), QStringLiteral("none"));
    none.insert(QStringLiteral("out_contact_note"), QStringLiteral("ignored"));
    auto model = loaded(none);
    EXPECT_TRUE(model->confirmedNone());
    EXPECT_TRUE(model->selections().isEmpty());
    EXPECT_TRUE(model->note().isEmpty());
    EXPECT_FALSE(model->summaryText().has_value());

    QJsonObject failed = none;
    // Just the source differs from the record loaded before, so the failed phase comes from
    // out_source alone.
    failed.insert(QStringLiteral("out_source"), QStringLiteral("failed"));
    setDietary(failed);
    model->retry();
    ASSERT_TRUE(waitUntil([&] { return model->phase() == LegacyContactDietaryModel::Phase::failed; }, kBackendFinishes));
    // A failed read leaves a record in place while the failure is shown.
    EXPECT_TRUE(model->record().has_value());
    EXPECT_TRUE(model->showsReadFailure());
    EXPECT_FALSE(model->isMemberManaged());

    // There is no wait after this call: the loading phase and the dropped record must be there
    // when it returns, so the former contact's record is not shown for the new one.
    model->setContactId(QUuid::createUuid());
    EXPECT_EQ(model->phase(), LegacyContactDietaryModel::Phase::loading);
    EXPECT_FALSE(model->record().has_value());
}

TEST_F(DietaryModelTest, ConflictIsRecognisedByItsCodeOnly)
{
    // Wraps the error the way a caught one arrives, as an exception pointer.
    const auto conflictOf = [](PostgrestError error) { return isDietaryConflict(std::make_exception_ptr(error)); };
    EXPECT_TRUE(conflictOf(PostgrestError(400, QStringLiteral("40001"), QStringLiteral("contact_dietary_conflict"), {}, {})));
    EXPECT_TRUE(conflictOf(PostgrestError(400, QStringLiteral("P0001"), QStringLiteral("contact_dietary_conflict"), {}, {})));
    // P0001 gives both answers, so for that code the message decides, and its case matters.
    EXPECT_FALSE(conflictOf(PostgrestError(400, QStringLiteral("P0001"), QStringLiteral("CONTACT_DIETARY_CONFLICT"), {}, {})));
    EXPECT_FALSE(conflictOf(PostgrestError(403, QStringLiteral("42501"), QStringLiteral("permission denied"), {}, {})));
    // An error of another type has to answer false and not escape as an exception.
    EXPECT_FALSE(isDietaryConflict(std::make_exception_ptr(TransportError(NetworkError::TimeoutError, QStringLiteral("t")))));
}

} // namespace
} // namespace orvo::test
