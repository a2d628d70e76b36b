#pragma once

#include "support/Await.h"
#include "support/StandIn.h"
#include "platform/keychain/InMemoryKeychainStore.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace orvo::test {

// The saved-input table: every store that keeps the operator's input in the
// keychain (preserved edits, journals, pending changes) is a row, and each row
// runs under every keychain fault below. The rules it checks:
// - the screen never locks: each way off it (close, back, Escape, the window's
//   close) works, also while its saved copy cannot be read;
// - an unreadable saved copy is offered for discarding, and goes only after
//   the operator confirms;
// - typed text leaves its field only once it is protected; when protecting
//   fails it stays in the field, with a notice that stays until the operator
//   acts (other work settling meanwhile does not take it away);
// - a saved copy whose one read failed is neither written over nor erased
//   before it was read: new input stays in its field, and the copy is there
//   to be read the next time.

enum class SavedInputFault {
    unreadable,   // the store's item is there but cannot be read (not JSON, an older shape)
    writeRefused, // the keychain reads but refuses to write or remove
    unavailable,  // the keychain answers nothing at all
    readFailsOnce, // the item is there but its read fails once (a locked item, a Secret Service that timed out)
};

inline constexpr SavedInputFault kSavedInputFaults[] = {
    SavedInputFault::unreadable,
    SavedInputFault::writeRefused,
    SavedInputFault::unavailable,
    SavedInputFault::readFailsOnce,
};

inline const char *savedInputFaultName(SavedInputFault fault)
{
    switch (fault) {
    case SavedInputFault::unreadable: return "Unreadable";
    case SavedInputFault::writeRefused: return "WriteRefused";
    case SavedInputFault::unavailable: return "Unavailable";
    case SavedInputFault::readFailsOnce: return "ReadFailsOnce";
    }
    return "Unknown";
}

// Unreadable copies a store may meet: bytes that are no JSON, and JSON of a
// shape no version of the console writes.
inline const QByteArray kUnreadableSavedCopies[] = {
    QByteArrayLiteral("{not json"),
    QByteArrayLiteral("[{\"v\":0,\"shape\":\"older\"}]"),
};

// One store that keeps typed input in the keychain, on its screen.
struct SavedInputRow
{
    // The keychain the store protects input in (the test's in-memory one).
    InMemoryKeychainStore *keychain = nullptr;
    // Puts `bytes` where the store keeps its saved copy, as an earlier run of
    // the console left it.
    std::function<void(const QByteArray &bytes)> seed;
    // Whether the store's item is in the keychain now.
    std::function<bool()> saved;
    // Opens the screen as the operator does; the store reads its saved copy.
    std::function<void()> open;
    // Types `text` into the field and takes the step that protects it (the
    // store's save, its protection after a pause), finishing when it ended.
    // On a screen that takes no input now it types nothing.
    std::function<void(const QString &text)> typeAndProtect;
    // What the field shows now. Empty for a store whose saved input is an
    // action the operator asked for (a saved mark), with no field to keep.
    std::function<QString()> field;
    // The notice the screen shows about the input; none when it shows none.
    std::function<std::optional<QString>()> notice;
    // Other work of the store settling meanwhile (an earlier queued edit, a
    // refresh); empty when the store has none.
    std::function<void()> otherSettles;
    // The ways off the screen, each taken on a freshly opened screen; each
    // answers whether the screen went (answering the questions it asks).
    std::vector<std::pair<const char *, std::function<bool()>>> leave;
    // The unreadable copy: whether the screen offers to discard it, asks
    // for the discard (true: a confirmation shows) and confirms it.
    std::function<bool()> offersDiscard;
    std::function<bool()> askDiscard;
    std::function<void()> confirmDiscard;
    // A screen that, once its read went unanswered, reads the copy again only
    // when the operator asks: presses its control for that and answers
    // whether the copy was read then. Empty: the screen reads again on its own.
    std::function<bool()> readAgain;
    // Faults this row fails under for a fault of another area's code, each
    // with what goes wrong: skipped with that text until the owner fixes it.
    std::vector<std::pair<SavedInputFault, const char *>> knownFaults;
    // The saved input is typed text (false for a saved action, a mark): the
    // protected copy then holds exactly what was typed.
    bool protectsText = true;
};

namespace saved_input_detail {

inline bool holdsText(const QJsonValue &value, const QString &text)
{
    if (value.isString())
        return value.toString() == text;
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray()) {
            if (holdsText(item, text))
                return true;
        }
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (holdsText(it.value(), text))
                return true;
        }
    }
    return false;
}

// What was protected is what was typed: some item of the keychain holds the
// text exactly (not trimmed, cut or escaped), as one of its JSON texts.
inline void expectProtectedAsTyped(const SavedInputRow &row, const QString &text)
{
    if (!row.protectsText)
        return;
    bool found = false;
    for (const auto &[key, bytes] : row.keychain->items()) {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        found = found || holdsText(document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()), text)
                || QString::fromUtf8(bytes) == text;
    }
    EXPECT_TRUE(found) << "the protected copy holds \"" << text.toStdString() << "\" as typed";
}

inline void leavesEveryWay(const SavedInputRow &row, const char *when)
{
    for (const auto &[way, leaves] : row.leave) {
        SCOPED_TRACE(way);
        row.open();
        EXPECT_TRUE(leaves()) << "the screen can be left " << when;
    }
}

} // namespace saved_input_detail

// Runs one row under one fault.
inline void runSavedInputRow(const SavedInputRow &row, SavedInputFault fault)
{
    using namespace saved_input_detail;
    SCOPED_TRACE(savedInputFaultName(fault));
    ASSERT_TRUE(row.keychain && row.seed && row.saved && row.open && row.typeAndProtect && row.notice);
    for (const auto &[known, what] : row.knownFaults) {
        if (known == fault) {
            GTEST_SKIP() << "known fault, not fixed here: " << what;
        }
    }
    const QString text = QStringLiteral("Typed while the keychain failed & kept");

    if (fault == SavedInputFault::unreadable) {
        for (const QByteArray &bytes : kUnreadableSavedCopies) {
            SCOPED_TRACE(bytes.toStdString());
            row.seed(bytes);
            leavesEveryWay(row, "while its saved copy cannot be read");
            row.open();
            ASSERT_TRUE(row.offersDiscard && row.askDiscard && row.confirmDiscard) << "a discard is offered";
            ASSERT_TRUE(row.offersDiscard()) << "the unreadable copy is offered for discarding";
            ASSERT_TRUE(row.askDiscard()) << "the discard asks first";
            EXPECT_TRUE(row.saved()) << "nothing goes before the operator confirms";
            row.confirmDiscard();
            EXPECT_TRUE(waitUntil([&] { return !row.saved(); }, kStandInFinishes)) << "the copy goes once confirmed";
            EXPECT_FALSE(row.offersDiscard()) << "nothing left to discard";
            // The screen takes input again.
            row.open();
            row.typeAndProtect(text);
            EXPECT_TRUE(row.saved()) << "new input is protected again";
            expectProtectedAsTyped(row, text);
        }
        return;
    }

    if (fault == SavedInputFault::readFailsOnce) {
        // A copy saved by an earlier visit, then read once without an answer.
        row.open();
        row.typeAndProtect(text);
        ASSERT_TRUE(row.saved()) << "a copy to read";
        expectProtectedAsTyped(row, text);
        const auto kept = row.keychain->items();
        row.keychain->failNextReads(1);
        row.open();
        row.keychain->failNextReads(0);
        EXPECT_TRUE(row.keychain->items() == kept) << "the copy not read is left as it was";
        const QString later = QStringLiteral("Typed after the copy could not be read & kept");
        row.typeAndProtect(later);
        EXPECT_TRUE(row.keychain->items() == kept) << "nothing is written over a copy that was not read";
        if (row.field && !row.field().isEmpty()) {
            EXPECT_EQ(row.field().toStdString(), later.toStdString()) << "unprotected text stays in its field";
            const std::optional<QString> said = row.notice();
            EXPECT_TRUE(said && !said->isEmpty()) << "why it is not protected is said";
        }
        if (row.readAgain) {
            EXPECT_TRUE(row.readAgain()) << "the operator can have the copy read again without leaving the screen";
            EXPECT_TRUE(row.keychain->items() == kept) << "reading the copy again changes nothing in it";
        }
        if (row.otherSettles)
            row.otherSettles();
        leavesEveryWay(row, "after its saved copy could not be read");
        EXPECT_TRUE(row.saved()) << "the copy is there to be read the next time";
        return;
    }

    row.open();
    if (fault == SavedInputFault::writeRefused)
        row.keychain->setWritesRefused(true);
    else
        row.keychain->setUnavailable();
    row.typeAndProtect(text);
    if (row.field) {
        EXPECT_EQ(row.field().toStdString(), text.toStdString()) << "unprotected text stays in its field";
    }
    const std::optional<QString> said = row.notice();
    EXPECT_TRUE(said && !said->isEmpty()) << "the failed protection is said";
    if (row.otherSettles) {
        row.otherSettles();
        if (row.field) {
            EXPECT_EQ(row.field().toStdString(), text.toStdString()) << "still in its field after other work settled";
        }
        EXPECT_EQ(row.notice(), said) << "the notice stays until the operator acts";
    }
    leavesEveryWay(row, "while protecting fails");
    row.keychain->setWritesRefused(false);
    row.keychain->setAvailable();
    row.open();
    row.typeAndProtect(text);
    EXPECT_TRUE(row.saved()) << "protected once the keychain works again";
    expectProtectedAsTyped(row, text);
}

// A row of an area's table: its name (letters and digits) and how it is built
// over that area's fixture.
template <typename Fixture>
struct SavedInputRowEntry
{
    const char *name;
    std::function<SavedInputRow(Fixture &)> make;
};

using SavedInputCase = std::tuple<std::size_t, SavedInputFault>;

template <typename Fixture>
auto savedInputCases(const std::vector<SavedInputRowEntry<Fixture>> &rows)
{
    return ::testing::Combine(::testing::Range(std::size_t(0), rows.size()), ::testing::ValuesIn(kSavedInputFaults));
}

// "<Row>_<Fault>".
template <typename Fixture>
auto savedInputCaseName(const std::vector<SavedInputRowEntry<Fixture>> &rows)
{
    return [&rows](const ::testing::TestParamInfo<SavedInputCase> &info) {
        return std::string(rows.at(std::get<0>(info.param)).name) + '_' + savedInputFaultName(std::get<1>(info.param));
    };
}

// How an area's test reads (with its fixture F):
//
//   class FSavedInputTest : public F, public ::testing::WithParamInterface<SavedInputCase>
//   {
//   public:
//       static const std::vector<SavedInputRowEntry<FSavedInputTest>> &rows();
//   };
//   TEST_P(FSavedInputTest, KeepsTypedInput)
//   {
//       const auto &[row, fault] = GetParam();
//       runSavedInputRow(rows().at(row).make(*this), fault);
//   }
//   INSTANTIATE_TEST_SUITE_P(Area, FSavedInputTest, savedInputCases(FSavedInputTest::rows()),
//                            savedInputCaseName(FSavedInputTest::rows()));

} // namespace orvo::test
