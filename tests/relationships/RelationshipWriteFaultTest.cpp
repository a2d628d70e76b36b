// The relationship store's writes in the fault matrix (see
// support/WriteFaultMatrix.h), on the store the Directory makes: the table of
// its writes, each with what it counts and the colleague's change beside it.
#include "RelationshipWriteFaultFixture.h"

#include "relationships/leads/LeadWrites.h"
#include "relationships/views/leads/TovelStoryOpportunities.h"

namespace orvo::test {

const std::vector<WriteFaultRowEntry<RelationshipWriteFaultTest>> &RelationshipWriteFaultTest::rows()
{
    using T = RelationshipWriteFaultTest;
    static const std::vector<WriteFaultRowEntry<T>> table{
        {"PerformBrandCreate", [](T &t) { return t.nobodyHolds(t.row([&t] { return t.createBrand(); }, [&t] { return t.brandsMade(); }), "a new brand of the library"); }},
        {"SubmitLeadStep", [](T &t) { return t.onLead(t.row([&t] { return t.completeStep(); }, [&t] { return t.leadReadsBack("next_step_completed", true); })); }},
        {"SubmitLeadStepUndone", [](T &t) {
             t.leadStepDone = true;
             return t.onLead(t.row([&t] { return t.submitted(QStringLiteral("opportunity_edit"), lead_writes::stepCompleted(t.shownLead(), false)); },
                          [&t] { return t.leadReadsBack("next_step_completed", false); }));
         }},
        {"SubmitLeadStage", [](T &t) {
             return t.onLead(t.row([&t] { return t.submitted(QStringLiteral("opportunity_edit"), lead_writes::stage(t.shownLead(), QStringLiteral("approached"))); },
                          [&t] { return t.leadReadsBack("stage", QStringLiteral("approached")); }));
         }},
        {"SubmitLeadOwner", [](T &t) {
             return t.onLead(t.row([&t] { return t.submitted(QStringLiteral("opportunity_edit"), lead_writes::owner(t.shownLead(), QUuid(kRelFaultOwner))); },
                          [&t] { return t.leadReadsBack("owner_id", kRelFaultOwner); }));
         }},
        {"SubmitLeadTier", [](T &t) {
             return t.changedMeanwhile(t.row([&t] {
                 return t.submitted(QStringLiteral("relationship_edit"),
                                    lead_writes::tier(t.relationships().data()->relationships.first(), QStringLiteral("T1")));
             }, [&t] { return t.tierReadsBack(QStringLiteral("T1")); }), [&t] {
                 t.colleagueChanges(t.data->relationships, kRelFaultRelationship, "owner_id", kRelFaultOwner);
             });
         }},
        {"BrandEdit", [](T &t) {
             return t.changedMeanwhile(t.row([&t] { return t.editBrand(); }, [&t] { return t.revisionsOf(t.data->brands, kRelFaultBrand); }),
                                       [&t] { t.colleagueChanges(t.data->brands, kRelFaultBrand, "annual_partner", true); });
         }},
        {"BrandArchive", [](T &t) {
             return t.changedMeanwhile(t.row([&t] { return t.archiveAgency(); }, [&t] { return t.revisionsOf(t.data->agencies, kRelFaultAgency); }),
                                       [&t] { t.colleagueChanges(t.data->agencies, kRelFaultAgency, "website", QStringLiteral("https://agency.example")); });
         }},
        {"AssociationAdd", [](T &t) { return t.nobodyHolds(t.row([&t] { return t.linkPerson(); }, [&t] { return t.linksMade(); }), "a new link of the person to the brand"); }},
        {"AssociationClassify", [](T &t) {
             return t.changedMeanwhile(t.row([&t] { return t.classifyLink(); }, [&t] { return t.revisionsOf(t.data->agencyAssociations, kRelFaultLink); }),
                                       [&t] { t.colleagueChanges(t.data->agencyAssociations, kRelFaultLink, "role_title", QStringLiteral("Booker")); });
         }},
        {"RepresentativeAdd", [](T &t) { return t.nobodyHolds(t.row([&t] { return t.addRepresentative(); }, [&t] { return int(t.data->representatives.size()); }), "a new representative of the talent"); }},
        {"AssociationEnd", [](T &t) {
             return t.changedMeanwhile(t.row([&t] { return t.endLink(); }, [&t] { return t.revisionsOf(t.data->agencyAssociations, kRelFaultLink); }),
                                       [&t] { t.colleagueChanges(t.data->agencyAssociations, kRelFaultLink, "role_title", QStringLiteral("Booker")); });
         }},
        {"OpportunityCreate", [](T &t) { return t.nobodyHolds(t.row([&t] { return t.createLead(); }, [&t] { return t.leadsMade(); }), "a new lead"); }},
        {"OpportunityEdit", [](T &t) { return t.onLead(t.row([&t] { return t.editLead(); }, [&t] { return t.stepsMade(); })); }},
        {"LeadEventAdd", [](T &t) { return t.onLead(t.row([&t] { return t.recordLeadUpdate(); }, [&t] { return t.leadWritesApplied(); })); }},
        {"LeadDevelopStory", [](T &t) { return t.onLead(t.row([&t] { return t.developLeadStory(); }, [&t] { return t.leadWritesApplied(); })); }},
        {"LeadStoryLink", [](T &t) { return t.onLead(t.row([&t] { return t.linkLeadStory("story_link"); }, [&t] { return t.leadWritesApplied(); })); }},
        {"LeadStoryUnlink", [](T &t) {
             WriteFaultRow made = t.row([&t] { return t.linkLeadStory("story_unlink"); }, [&t] { return t.leadWritesApplied(); });
             made.prepare = [&t] {
                 t.prepareWorkspace();
                 t.data->opportunities.first().insert(QStringLiteral("story_ids"), QJsonArray{kRelFaultContact});
                 EXPECT_TRUE(await(t.relationships().refresh(), kStandInFinishes));
             };
             return t.onLead(std::move(made));
         }},
        {"TalentSaveDirectory", [](T &t) { return t.onTalent(t.row([&t] { return t.saveTalent(); }, [&t] { return t.talentsInDirectory(); })); }},
        {"TalentLinkDirectory", [](T &t) { return t.onTalent(t.row([&t] { return t.linkTalent(); }, [&t] { return t.talentsInDirectory(); })); }},
        {"StoryOpportunitiesLink", [](T &t) {
             return t.onLead(t.row([&t] { return t.performed(QStringLiteral("story_link"), TovelStoryOpportunities::linkPayload(t.shownLead(), kRelFaultStory)); },
                                   [&t] { return t.stepsMade(); }));
         }},
        {"PageGeneralUpdate", [](T &t) {
             return t.nobodyHolds(t.row([&t] { return t.postGeneralUpdate(); }, [&t] { return t.generalUpdatesPosted(); }),
                                  "a new general update in the relationship's history");
         }},
        {"PageNoteEdit", [](T &t) {
             WriteFaultRow made = t.row([&t] { return t.editNote(); }, [&t] { return t.noteEditsApplied(); });
             made.prepare = [&t] { t.prepareNote(); };
             made.typed = [&t] { return t.leadPage().noteBody(); };
             made.typedText = QStringLiteral("Fault row note, corrected");
             return t.onNote(std::move(made));
         }},
        {"PageNoteDelete", [](T &t) {
             WriteFaultRow made = t.row([&t] { return t.deleteNote(); }, [&t] { return t.notesDeleted(); });
             made.prepare = [&t] { t.prepareNote(); };
             return t.onNote(std::move(made));
         }},
        {"PageOpportunityArchive", [](T &t) { return t.onLead(t.row([&t] { return t.archiveOrRestoreLead(); }, [&t] { return t.leadArchivedAs(true); })); }},
        {"PageOpportunityRestore", [](T &t) {
             WriteFaultRow made = t.row([&t] { return t.archiveOrRestoreLead(); }, [&t] { return t.leadArchivedAs(false); });
             made.prepare = [&t] {
                 t.prepareWorkspace();
                 t.data->opportunities.first().insert(QStringLiteral("archived"), true);
                 EXPECT_TRUE(await(t.relationships().refresh(), kStandInFinishes));
             };
             return t.onLead(std::move(made));
         }},
    };
    return table;
}

namespace {

TEST_P(RelationshipWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(Relationships, RelationshipWriteFaultTest, writeFaultCases(RelationshipWriteFaultTest::rows()),
                         writeFaultCaseName(RelationshipWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
