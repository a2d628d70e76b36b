#pragma once

#include "publishing/EditorialDeskFixture.h"
#include "publishing/contacts/EditorialContactDetailsFlow.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace orvo::test {

inline const QString kContactEntryAnn = QStringLiteral("7e000000-0000-4000-8000-0000000000a1");
inline const QString kContactListed = QStringLiteral("7d000000-0000-4000-8000-0000000000c1");
inline const QString kContactMember = QStringLiteral("7b000000-0000-4000-8000-0000000000c2");
inline const QString kContactIssueOld = QStringLiteral("7a000000-0000-4000-8000-0000000000c3");

// The desk of EditorialDeskTest with a person typed by hand on Issue A's
// shortlist ("Ann  Mary Lee", two blanks), an archived Issue, a Directory
// contact and a member the candidate search can find, and a city catalogue.
class ContactDetailsTest : public EditorialDeskTest
{
protected:
    // The base runs first: the appends add to its entries and Issues, while the assignments
    // replace its people, members and cities.
    void SetUp() override
    {
        EditorialDeskTest::SetUp();
        // The entry revision is 2 and the reference revision 3, so a payload that swapped the two
        // would show.
        QJsonObject ann{{"state", "available"},   {"kind", "manual"},        {"name", "Ann  Mary Lee"},
                        {"city", "Lyon"},         {"country", "FR"},         {"instagram", "ann.lee"},
                        {"disciplines", QJsonArray{"photographer"}},         {"reference_revision", 3}};
        data->entries.append(deskEntryJson(kContactEntryAnn, kDeskIssueA, ann, 2));
        data->issues.append(QJsonObject{{"id", kContactIssueOld}, {"name", "Old Issue"}, {"revision", 1}, {"archived", true}});
        data->directoryPeople = {
            QJsonObject{{"state", "available"}, {"kind", "directory"}, {"contact_id", kContactListed},
                        {"name", "Ann Lee"}, {"email", "ann@studio.example"}, {"in_directory", true},
                        {"reference_revision", 5}},
        };
        data->members = {
            QJsonObject{{"state", "available"}, {"kind", "member"}, {"member_id", kContactMember}, {"name", "Ann Lee"}},
        };
        data->cities = {QJsonObject{{"slug", "lyon"}, {"name", "Lyon"}, {"country_code", "FR"}},
                        QJsonObject{{"slug", "porto"}, {"name", "Porto"}, {"country_code", "PT"}}};
    }

    // Loaded, writable, with the entry selected as the desk view does before opening the sheet.
    std::unique_ptr<EditorialContactDetailsFlow> open(const QString &entryId, const QString &page)
    {
        loaded();
        desk().selectEntry(QUuid(entryId));
        std::optional<EditorialEntry> entry = desk().selectedEntryRecord();
        if (!entry) {
            // Callers stop at the null with ASSERT_TRUE(flow), since ADD_FAILURE alone does not
            // end a test.
            ADD_FAILURE() << "no entry " << entryId.toStdString();
            return nullptr;
        }
        auto flow = std::make_unique<EditorialContactDetailsFlow>(desk(), *entry, page);
        flow->prepare();
        return flow;
    }

    QJsonObject identityOf(const QString &entryId) const
    {
        // An unknown entry gives an empty object, so lookups on it yield empty strings.
        const QJsonObject *row = entryRow(entryId);
        return row ? row->value(QStringLiteral("identity")).toObject() : QJsonObject();
    }
    QJsonObject lastOperation() const
    {
        const QJsonObject call = lastCall(EditorialDeskState::kMutateProcedure);
        return call;
    }
    qsizetype candidateCalls() const { return calls(EditorialContactDetailsFlow::kCandidatesProcedure); }
};

} // namespace orvo::test
