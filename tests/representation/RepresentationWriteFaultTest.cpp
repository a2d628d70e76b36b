// The representation writes in the fault matrix (see support/WriteFaultMatrix.h):
// the section's unlink, and the link editor's link and agent change.
#include "representation/RepresentationFixture.h"

#include "support/WriteFaultMatrix.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <memory>

namespace orvo::test {
namespace {

class RepresentationWriteFaultTest : public RepresentationEditorTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<RepresentationWriteFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    // The links the stand-in holds for the person.
    QJsonArray linksOnStandIn() const
    {
        return directory->representations.value(uuidText(contact).toLower()).value(QStringLiteral("links")).toArray();
    }
    int linksNamed(const QString &name) const
    {
        int count = 0;
        for (const QJsonValue &link : linksOnStandIn()) {
            if (link.toObject().value(QStringLiteral("person")).toObject().value(QStringLiteral("name")).toString() == name)
                ++count;
        }
        return count;
    }
    std::unique_ptr<RepresentationSectionModel> loadedSection()
    {
        auto section = model(true);
        await(section->load(false), kStandInFinishes);
        return section;
    }

    // The operator asked to unlink after a failure: the section is read
    // again and the link, if it is still shown, unlinked once more.
    static QCoro::Task<void> unlinkAfterRefresh(RepresentationSectionModel *section)
    {
        QCoro::Task<void> reading = section->load(true);
        co_await std::move(reading);
        if (section->record() && !section->record()->links.isEmpty()) {
            QCoro::Task<void> unlinking = section->unlink(section->record()->links.first());
            co_await std::move(unlinking);
        }
    }

    // What the editor shows of its save: its error line, or closing saved.
    ShownOutcome editorShown(const RepresentationLinkEditorModel &links) const
    {
        // A failure's line stays up while the retry runs, and the sheet
        // closes on a save: a save that ran is what the operator sees.
        if (saves > 0)
            return ShownOutcome::success();
        if (links.error())
            return shownFromErrorText(links.error());
        return ShownOutcome();
    }

    // A link editor over the loaded section; `replacing` the shown link.
    struct Editing
    {
        std::unique_ptr<RepresentationSectionModel> section;
        std::unique_ptr<RepresentationLinkEditorModel> links;
    };
    WriteFaultRow editorRow(bool replacing)
    {
        auto editing = std::make_shared<Editing>();
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(linkProcedure());
        row.prepare = [this, editing, replacing] {
            editing->section = loadedSection();
            std::optional<PersonRepresentation::Link> replaced;
            if (replacing)
                replaced = editing->section->record()->links.first();
            editing->links = editor(*editing->section, replaced);
            editing->links->choose(representative());
            editing->links->scope = QStringLiteral("Nordics");
        };
        row.start = [editing] { return editing->links->save(); };
        row.applied = [this] { return linksNamed(QStringLiteral("Theo Brandt")); };
        row.shown = [this, editing] { return editorShown(*editing->links); };
        row.typed = [editing, replacing] {
            // An agent change keeps the replaced link's scope whatever was typed.
            return replacing ? QStringLiteral("Nordics") : editing->links->scope;
        };
        row.typedText = QStringLiteral("Nordics");
        row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_person_representation"));
        row.resentUnderItsOwnId = kLinkResentUnderItsOperation;
        return row;
    }
};

using ReprT = RepresentationWriteFaultTest;
using ReprRow = WriteFaultRowEntry<ReprT>;

const std::vector<ReprRow> &RepresentationWriteFaultTest::rows()
{
    static const std::vector<ReprRow> table = {
        {"UnlinkRepresentative",
         [](ReprT &t) {
             auto section = std::make_shared<std::unique_ptr<RepresentationSectionModel>>();
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(ReprT::endProcedure());
             row.prepare = [&t, section] { *section = t.loadedSection(); };
             row.start = [section] { return (*section)->unlink((*section)->record()->links.first()); };
             row.retry = [section] { return ReprT::unlinkAfterRefresh(section->get()); };
             row.applied = [&t] { return t.linksOnStandIn().isEmpty() ? 1 : 0; };
             row.shown = [section] {
                 const RepresentationSectionModel &shown = **section;
                 // A read that failed after the write (the session paused)
                 // tells of the read, not of the write; "Try again" reads anew.
                 if (shown.error() == RepresentationSectionModel::loadFailedText())
                     return ShownOutcome();
                 if (shown.error())
                     return shownFromErrorText(shown.error());
                 return shown.record() && shown.record()->links.isEmpty() ? ShownOutcome::success() : ShownOutcome();
             };
             row.anotherChange = [&t] { t.colleagueRescopesManager(); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_person_representation"));
             return row;
         }},
        {"LinkRepresentative", [](ReprT &t) {
             WriteFaultRow row = t.editorRow(false);
             row.anotherChange = [&t] { t.colleagueAddsLink(); };
             row.applied = [&t] {
                 EXPECT_TRUE(t.colleagueLinkKept()) << "the colleague's link is lost";
                 return t.linksNamed(QStringLiteral("Theo Brandt"));
             };
             return row;
         }},
        {"ChangeAgent", [](ReprT &t) {
             WriteFaultRow row = t.editorRow(true);
             row.anotherChange = [&t] { t.colleagueRescopesManager(); };
             return row;
         }},
    };
    return table;
}

TEST_P(RepresentationWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(Representation, RepresentationWriteFaultTest, writeFaultCases(RepresentationWriteFaultTest::rows()),
                         writeFaultCaseName(RepresentationWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
