// The Samples desk's writes in the fault matrix: the table of rows, each
// run under every fault.
#include "samples/state/SamplesWriteFaultFixture.h"

namespace orvo::test {

// The test body and the registration at the end of the file both read this one table, so a row
// index means the same row in both. It is built on the first call and is therefore ready however
// early registration asks for it.
const std::vector<WriteFaultRowEntry<SamplesWriteFaultTest>> &SamplesWriteFaultTest::rows()
{
    // The lambdas capture nothing and are handed the fixture when a case runs, because this static
    // table outlives the fixture of a single test. Parameters hold positions in this list, so
    // moving an entry changes which index reaches it.
    static const std::vector<WriteFaultRowEntry<SamplesWriteFaultTest>> table{
        {"PieceEdit", [](SamplesWriteFaultTest &f) {
             // Piece and unit edits go through the same save method, saveCatalogueChanges, so the
             // field and the call name are what tell these two rows apart.
             return f.editRow(SamplesEditField::pieceName, kPieceUpsert, "Fault row piece name",
                              &SamplesState::saveCatalogueChanges);
         }},
        {"UnitEdit", [](SamplesWriteFaultTest &f) {
             return f.editRow(SamplesEditField::unitSize, kUnitMetadataWrite, "Fault row size",
                              &SamplesState::saveCatalogueChanges);
         }},
        {"BrandEdit", [](SamplesWriteFaultTest &f) {
             // Brands and collections are saved by methods of their own, so the field, the call
             // and the save method have to be changed together here.
             return f.editRow(SamplesEditField::brandName, QStringLiteral("orvo_sample_upsert_brand"),
                              "Fault row house", &SamplesState::saveBrand);
         }},
        {"CollectionEdit", [](SamplesWriteFaultTest &f) {
             return f.editRow(SamplesEditField::collectionName, QStringLiteral("orvo_sample_upsert_collection"),
                              "Fault row season", &SamplesState::saveCollection);
         }},
        {"CreateBrand", [](SamplesWriteFaultTest &f) { return f.createRow(QStringLiteral("orvo_sample_upsert_brand")); }},
        {"CreateCollection",
         [](SamplesWriteFaultTest &f) { return f.createRow(QStringLiteral("orvo_sample_upsert_collection")); }},
        {"CreatePiece", [](SamplesWriteFaultTest &f) { return f.createRow(kPieceUpsert); }},
        {"CreateUnit", [](SamplesWriteFaultTest &f) { return f.createRow(QStringLiteral("orvo_sample_upsert_unit")); }},
        {"ExposurePlan", [](SamplesWriteFaultTest &f) { return f.exposureRow(); }},
        {"AddedUnit", [](SamplesWriteFaultTest &f) { return f.addedUnitRow(); }},
        {"CatalogueImage", [](SamplesWriteFaultTest &f) { return f.imageRow(); }},
        {"DecisionApprove",
         [](SamplesWriteFaultTest &f) { return f.decisionRow("approve", QStringLiteral("orvo_sample_approve_revised")); }},
        {"DecisionDecline",
         [](SamplesWriteFaultTest &f) { return f.decisionRow("decline", QStringLiteral("orvo_sample_decline_line")); }},
        {"DecisionOffer", [](SamplesWriteFaultTest &f) {
             // The short word and the call name describe the same decision and must stay paired,
             // as "approve" does with orvo_sample_approve_revised.
             return f.decisionRow("offer", QStringLiteral("orvo_sample_offer_alternative"));
         }},
        {"InventoryOrder", [](SamplesWriteFaultTest &f) { return f.inventoryOrderRow(); }},
        {"Reply", [](SamplesWriteFaultTest &f) { return f.replyRow(); }},
        {"MovementStage",
         [](SamplesWriteFaultTest &f) { return f.movementRow(QStringLiteral("orvo_sample_stage_revised"), MovementStep::staging); }},
        {"MovementConfirm",
         [](SamplesWriteFaultTest &f) { return f.movementRow(QStringLiteral("orvo_sample_confirm_dispatch_revised"), MovementStep::last); }},
        {"ImportUnit", [](SamplesWriteFaultTest &f) { return f.importRow(); }},
        {"MovementOpen",
         [](SamplesWriteFaultTest &f) { return f.movementRow(QStringLiteral("orvo_sample_open_manifest_revised"), MovementStep::opening); }},
        {"MovementUnit", [](SamplesWriteFaultTest &f) {
             // The stage, confirm and open rows leave the last two arguments to their defaults.
             // This row needs a release that starts from agency_received, so it passes both.
             return f.movementRow(QStringLiteral("orvo_sample_inspect_release_revised"), MovementStep::last, QStringLiteral("release"),
                                  QStringLiteral("agency_received"));
         }},
        {"MovementAgency", [](SamplesWriteFaultTest &f) {
             return f.movementRow(QStringLiteral("orvo_sample_agency_receipt_revised"), MovementStep::last,
                                  QStringLiteral("agency"), QStringLiteral("return_handed"));
         }},
        {"MovementHold", [](SamplesWriteFaultTest &f) {
             return f.incidentRow(QStringLiteral("orvo_sample_inspect_hold_revised"), QStringLiteral("hold"),
                                  QStringLiteral("agency_received"), QStringLiteral("discrepancy"));
         }},
        {"MovementLoss", [](SamplesWriteFaultTest &f) {
             // A loss passes no value where the hold row passes "discrepancy", and it starts from
             // member_received instead of agency_received.
             return f.incidentRow(QStringLiteral("orvo_sample_record_loss_revised"), QStringLiteral("loss"),
                                  QStringLiteral("member_received"), std::nullopt);
         }},
        {"MovementReturnConfirm", [](SamplesWriteFaultTest &f) {
             return f.movementRow(QStringLiteral("orvo_sample_confirm_return_revised"), MovementStep::last,
                                  QStringLiteral("return"), QStringLiteral("out"));
         }},
    };
    return table;
}

TEST_P(SamplesWriteFaultTest, HoldsTheWriteRules)
{
    // The parameter carries the row's index, not the row itself, so the entry has to be looked up
    // in the table again.
    const auto &[row, fault] = GetParam();
    // An index outside the table makes at() throw instead of reading past the end. The row is made
    // with this test's own fixture, so cases share the table but not the fixture object.
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

// Cases and their names are both derived from rows(), so a new table entry needs no registration
// of its own.
INSTANTIATE_TEST_SUITE_P(Samples, SamplesWriteFaultTest, writeFaultCasesWithRaces(SamplesWriteFaultTest::rows()),
                         writeFaultCaseName(SamplesWriteFaultTest::rows()));

} // namespace orvo::test
