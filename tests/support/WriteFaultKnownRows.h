#pragma once

// The fault matrix's known cases, entry by entry (see WriteFaultKnown.h):
// what the matrix found when it learnt to run another operator's change for
// every row and to see that an unclear end is read back before the write is
// sent again. The owner of each area takes its rows off once fixed.

#include "support/WriteFaultKnown.h"

namespace orvo::test {

inline const std::vector<KnownMatrixFault> &knownMatrixFaults()
{
    static const std::vector<KnownMatrixFault> known{
        // Rows with no other operator's change of their record, nor the record only
        // this desk holds (the lost answer under another operator's change).
        {"Communications/CommunicationsWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "Archive,ColleagueAccess,Edit,Follow,GrantRemove,InboxMarkAllRead,NotificationClear,"
         "NotificationDismiss,NotificationMark,NotificationMarkAll,Post,PrivateReply,Reaction,ReadMark,"
         "Remove,Reopen,ViewEdit,ViewFollow,ViewInboxMarkAllRead,ViewNotificationClear,"
         "ViewNotificationMarkAll,ViewReact,ViewRemove,ViewSend,ViewStart",
         kNoOtherOperatorsChange},
        {"Events/EventsWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "ArchiveEvent,CreateGuestListShare,DeleteEvent,MailGuestListShare,PublishEvent,RestoreEvent,"
         "RevokeGuestListShare,SendLegacyInvitations,WalletSwitch",
         kNoOtherOperatorsChange},
        {"EventsGuests/EventsRosterWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "AddCompanion,AddGroupToEvent,AddGuest,AddLegacyGuest,ConfirmDirectoryContact,LegacyCheckIn,"
         "LegacyDietary,LegacyInviteEmail,LegacyRsvp,LegacyVip,MemberCheckIn,MemberRsvp,MemberVip,"
         "RemoveCompanion,RemoveGuest,RemoveLegacyGuest,SaveGuestListAsGroup",
         kNoOtherOperatorsChange},
        {"EventsSeating/EventsSeatingWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "AssignSeat,CreateSeatingElement,CreateSeatingLayout,DeleteSeatingElement,MoveSeat,PublishSeating,"
         "SeatingLock,UnassignSeat,UnpublishSeating",
         kNoOtherOperatorsChange},
        {"EventsSends/EventsSendWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "ActivateStdMembers,DeactivateStdMembers,RemoveStdHero,SaveStdHero,SendCancellationEmails,"
         "SendGuestReminder,SendNewDateEmail,SendReminders,SendSaveTheDate",
         kNoOtherOperatorsChange},
        {"ManualRepresentative/ManualLinkWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "LinkExistingContact",
         kNoOtherOperatorsChange},
        {"Outcomes/OutcomesSheetWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "AddEvidenceSheet,AddEvidenceSheetUpload,CreateCaptureJobSheet,EditEvidenceSheet,EvidenceRemoval,"
         "JobActivate,JobComplete,OperatorSummarySave,RejectionThroughItsConfirmation,"
         "ReviewDecisionWithNote,RunCaptureFromCard",
         kNoOtherOperatorsChange},
        {"Outcomes/OutcomesWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "CaptureRun,CreateJob,EvidenceAdd,EvidenceDelete,EvidenceNoteCleared,EvidenceUpdate,JobStatus,"
         "ReportNote,ReviewDecision",
         kNoOtherOperatorsChange},
        {"Overview/OverviewWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "ClockSettingsSave,LayoutReset,LayoutSave,ScreenDone,ScreenDoneThenDoneAgain,"
         "ScreenDoneThenEditCancel,ScreenResetConfirm,SeasonFilterSave",
         kNoOtherOperatorsChange},
        {"Relationships/RelationshipWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "AssociationAdd,AssociationClassify,AssociationEnd,BrandArchive,BrandEdit,LeadDevelopStory,"
         "LeadEventAdd,LeadStoryLink,LeadStoryUnlink,OpportunityCreate,OpportunityEdit,PageGeneralUpdate,"
         "PageNoteDelete,PageNoteEdit,PageOpportunityArchive,PageOpportunityRestore,PerformBrandCreate,"
         "RepresentativeAdd,StoryOpportunitiesLink,SubmitLeadOwner,SubmitLeadStage,SubmitLeadStep,"
         "SubmitLeadStepUndone,SubmitLeadTier,TalentLinkDirectory,TalentSaveDirectory",
         kNoOtherOperatorsChange},
        {"Representation/RepresentationWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "ChangeAgent,LinkRepresentative,UnlinkRepresentative",
         kNoOtherOperatorsChange},
        {"SeatingSaves/SeatingSaveWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "ElementCapacity,ElementEndSeats,MoveElement",
         kNoOtherOperatorsChange},
        {"Settings/SettingsSheetWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "DeviceRemoval,InviteDelete,InviteForm,InviteResend,InviteRevoke,MemberRemoval",
         kNoOtherOperatorsChange},
        {"Settings/SettingsWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "DarkWordmarkRemoval,DarkWordmarkUpload,DeviceRemoval,DeviceRename,DeviceRevoke,EmailSender,"
         "MarkUpload,OperatorName,SendingDomainAdd,SendingDomainClear,SendingDomainRemove,TeamInvite,"
         "TeamInviteDelete,TeamInviteResend,TeamInviteRevoke,TeamMemberRemoval,WordmarkRemoval,"
         "WordmarkUpload",
         kNoOtherOperatorsChange},
        {"SettingsAccount/SettingsAccountWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "ContactEmail,MarkInk,MarkPreparationRetry,MarkUpload,PortraitRemoval,PortraitSave,"
         "SendingDomainClear,SendingDomainForm,SendingDomainRegister,SendingDomainRemoval,WordmarkInk,"
         "WordmarkRemoval",
         kNoOtherOperatorsChange},
        {"StoryCreation/StoryWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "AddOutput,BookCandidate,Commission,CreateStory,EditOutput,LinkCandidateToDirectory,"
         "LinkRepresentative,Recommission,ReleaseCandidate,ReverseCommission,SaveCandidateInDirectory",
         kNoOtherOperatorsChange},
    };
    return known;
}

} // namespace orvo::test
