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
        {"CallSheetComposer/CallSheetComposerWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "SaveExistingSheet,SaveNewSheet,SaveNewSheetTeamRowTyped,SaveRepresentedSheet,"
         "SecondPressAfterACreateLeftOpen",
         kNoOtherOperatorsChange},
        {"CallSheetSheets/CallSheetSheetWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "AddCrewFromSheet,CancelWithReason,EditCrewFromSheet,NotifyFromSheet,RemoveCrewFromPane,"
         "SendFromSheet",
         kNoOtherOperatorsChange},
        {"CallSheets/CallSheetWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "ActivateSheet,AddCrew,CancelSheet,EditCrew,EditCrewCallPlace,EditCrewCallPlaceCoordinates,"
         "EditCrewLabel,EditCrewName,EditCrewOnSet,EditCrewPhone,HoldingAfterActivation,"
         "HoldingAfterCrewSave,NotifySheet,RemoveCrew,SaveDietary,SaveExistingSheet,SaveNewSheet,"
         "SaveRepresentedSheet,SaveSheetWithAnUnreadableTeam,SendSheet",
         kNoOtherOperatorsChange},
        {"Communications/CommunicationsWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "Archive,ColleagueAccess,Edit,Follow,GrantRemove,InboxMarkAllRead,NotificationClear,"
         "NotificationDismiss,NotificationMark,NotificationMarkAll,Post,PrivateReply,Reaction,ReadMark,"
         "Remove,Reopen,ViewEdit,ViewFollow,ViewInboxMarkAllRead,ViewNotificationClear,"
         "ViewNotificationMarkAll,ViewReact,ViewRemove,ViewSend,ViewStart",
         kNoOtherOperatorsChange},
        {"ContributorStoryLink/ContributorStoryLinkWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "ContributorStoryLink",
         kNoOtherOperatorsChange},
        {"Directory/DirectoryWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "AddLegacyContactToGroup,AddMemberToGroup,ArchiveLegacyContact,ConnectMember,CreateGroup,"
         "CreateLegacyContact,CsvBulkImport,DeleteGroup,DeleteInvite,DeleteLegacyContact,DisconnectMember,"
         "DowngradeToConfirmed,EnrichMember,IssueInvite,LegacyContactVip,LinkLegacyContact,MemberVip,"
         "RemoveGroupMember,RemoveLegacyPhoto,RequestConnection,RequestDirectUpgrade,ResendInvite,"
         "RestoreLegacyContact,RevokeInvite,UnlinkLegacyContact,UpdateGroup,UpdateLegacyContact,"
         "UploadLegacyPhoto,WithdrawConnectionRequest",
         kNoOtherOperatorsChange},
        {"DirectorySheets/DirectorySheetWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "AddContactFromGroupPicker,BatchInvite,FormCreateContact,FormCreateContactWithPhotoAndPreferences,"
         "FormDietaryOfNewContact,FormPhotoOfNewContact,FormRemovePhoto,FormUpdateContact,"
         "ImportContactPhoto,InviteMail",
         kNoOtherOperatorsChange},
        {"EditorialBoard/EditorialBoardWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "AddSlot,Cover,MoveSlot,NewIssue,Place,RemoveChapter,RemoveSlot,Reorder,SaveChapter,Unassign,Undo",
         kNoOtherOperatorsChange},
        {"EditorialContacts/EditorialContactWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "CarryToIssue,EditManual,SaveInDirectory,UseExistingContact",
         kNoOtherOperatorsChange},
        {"EditorialDesk/EditorialDeskWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "AddEntry,Pick,RemoveEntry,UndoRemoval,WithdrawCandidate",
         kNoOtherOperatorsChange},
        {"EditorialIssueForm/EditorialIssueFormWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "CreateIssue,RenameIssue",
         kNoOtherOperatorsChange},
        {"EditorialIssueMenu/EditorialIssueArchiveFaultTest", WriteFault::lostWhileAnotherChanges,
         "ArchiveIssue,ChooseRole,RestoreEntry,RestoreIssue",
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
        {"LetterSheets/LetterSheetWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "AmendFromComposer,ArchiveFromSheet,DeleteFromSheet,IssueFromComposer,WithdrawWithReason",
         kNoOtherOperatorsChange},
        {"LinkEditor/AgentRemovalWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "RemoveReplacedAgent",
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
        {"PublishingLetters/PublishingWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "ActivateLetter,AmendLetter,ArchiveLetter,BuildLetterPdf,DeleteLetter,IssueLetter,"
         "RegenerateLetterPdf,RemoveSignature,RestoreLetter,SaveDocumentDefaults,SendLetter,"
         "UploadSignature,WithdrawLetter",
         kNoOtherOperatorsChange},
        {"References/ReferencesWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "AttachCommit,AttachIntoAFolder,AttachPrepare,AttachUpload,CancelUpload,Detach,FolderCreate,"
         "FolderDelete,FolderRename,KeptChangeContinued,MoveToFolder,Recover",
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
        {"Samples/SamplesWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "AddedUnit,CreateBrand,CreateCollection,CreatePiece,CreateUnit,ImportUnit",
         kNoOtherOperatorsChange},
        {"SamplesSheets/SamplesSheetWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "CreateBrand,CreateUnit,ImportRun",
         kNoOtherOperatorsChange},
        {"ScopeForm/EditorialScopeFormWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "NewFormat,StoryRequirements",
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
        {"Shoots/ShootWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "Create,DayAdd,DayCancel,DayComplete,DayCorrectCompletion,DayDesignate,DayPlan,DayReopen,"
         "DayReturnToPlan,Edit,KeptChangeRetried,Link,ParticipantAdd,ParticipantRemove,ReconcileTeam,"
         "Unlink",
         kNoOtherOperatorsChange},
        {"StoryCreation/StoryWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "AddOutput,BookCandidate,Commission,CreateStory,EditOutput,LinkCandidateToDirectory,"
         "LinkRepresentative,Recommission,ReleaseCandidate,ReverseCommission,SaveCandidateInDirectory",
         kNoOtherOperatorsChange},
        {"StoryDocuments/StoryDocumentWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "IssueLetter,SaveCallSheet",
         kNoOtherOperatorsChange},
        {"StorySheet/StorySheetWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "ArchiveOutput,EditTitle,PauseStory,SelectCandidate,SetFormat",
         kNoOtherOperatorsChange},
        // Retries that send the write again after an unclear end without reading
        // back what the lost answer did (reported; the rest of the case runs).
        {"CallSheetSheets/CallSheetSheetWriteFaultTest", WriteFault::appliedThen504,
         "NotifyFromSheet,SendFromSheet",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"CallSheetSheets/CallSheetSheetWriteFaultTest", WriteFault::appliedThenCheckFails,
         "NotifyFromSheet,SendFromSheet",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"CallSheetSheets/CallSheetSheetWriteFaultTest", WriteFault::lostThenCheckFails,
         "NotifyFromSheet,SendFromSheet",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"CallSheetSheets/CallSheetSheetWriteFaultTest", WriteFault::retryPressedTwice,
         "NotifyFromSheet,SendFromSheet",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"CallSheetSheets/CallSheetSheetWriteFaultTest", WriteFault::serverErrorNotApplied,
         "NotifyFromSheet,SendFromSheet",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"CallSheets/CallSheetWriteFaultTest", WriteFault::appliedThen504,
         "NotifySheet,SendSheet",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"CallSheets/CallSheetWriteFaultTest", WriteFault::appliedThenCheckFails,
         "NotifySheet,SendSheet",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"CallSheets/CallSheetWriteFaultTest", WriteFault::lostThenCheckFails,
         "NotifySheet,SendSheet",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"CallSheets/CallSheetWriteFaultTest", WriteFault::retryPressedTwice,
         "NotifySheet,SendSheet",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"CallSheets/CallSheetWriteFaultTest", WriteFault::serverErrorNotApplied,
         "NotifySheet,SendSheet",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"PublishingLetters/PublishingWriteFaultTest", WriteFault::appliedThen504,
         "SendLetter",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"PublishingLetters/PublishingWriteFaultTest", WriteFault::appliedThenCheckFails,
         "SendLetter",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"PublishingLetters/PublishingWriteFaultTest", WriteFault::lostThenCheckFails,
         "SendLetter",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"PublishingLetters/PublishingWriteFaultTest", WriteFault::retryPressedTwice,
         "SendLetter",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"PublishingLetters/PublishingWriteFaultTest", WriteFault::serverErrorNotApplied,
         "SendLetter",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"References/ReferencesWriteFaultTest", WriteFault::appliedThen504,
         "AttachPrepare",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"References/ReferencesWriteFaultTest", WriteFault::appliedThenCheckFails,
         "AttachPrepare",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"References/ReferencesWriteFaultTest", WriteFault::appliedThenDropped,
         "AttachPrepare",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"References/ReferencesWriteFaultTest", WriteFault::appliedThenTimedOut,
         "AttachPrepare",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"References/ReferencesWriteFaultTest", WriteFault::lostThenCheckFails,
         "AttachPrepare",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"References/ReferencesWriteFaultTest", WriteFault::retryPressedTwice,
         "AttachPrepare",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"References/ReferencesWriteFaultTest", WriteFault::serverErrorNotApplied,
         "AttachPrepare",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"Samples/SamplesWriteFaultTest", WriteFault::appliedThen504,
         "AddedUnit,CreateBrand,CreateCollection,CreatePiece,CreateUnit,ImportUnit,InventoryOrder",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"Samples/SamplesWriteFaultTest", WriteFault::appliedThenCheckFails,
         "AddedUnit,CreateBrand,CreateCollection,CreatePiece,CreateUnit,ExposurePlan,ImportUnit,"
         "InventoryOrder",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"Samples/SamplesWriteFaultTest", WriteFault::appliedThenDropped,
         "AddedUnit,CreateBrand,CreateCollection,CreatePiece,CreateUnit,ImportUnit,InventoryOrder",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"Samples/SamplesWriteFaultTest", WriteFault::appliedThenTimedOut,
         "AddedUnit,CreateBrand,CreateCollection,CreatePiece,CreateUnit,ImportUnit,InventoryOrder",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"Samples/SamplesWriteFaultTest", WriteFault::lostThenCheckFails,
         "AddedUnit,CreateBrand,CreateCollection,CreatePiece,CreateUnit,ExposurePlan,ImportUnit,"
         "InventoryOrder",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"Samples/SamplesWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "InventoryOrder",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"Samples/SamplesWriteFaultTest", WriteFault::retryPressedTwice,
         "AddedUnit,CreateBrand,CreateCollection,CreatePiece,CreateUnit,ImportUnit,InventoryOrder",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"Samples/SamplesWriteFaultTest", WriteFault::serverErrorNotApplied,
         "AddedUnit,CreateBrand,CreateCollection,CreatePiece,CreateUnit,ImportUnit,InventoryOrder",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"SamplesSheets/SamplesSheetWriteFaultTest", WriteFault::appliedThen504,
         "CreateBrand,CreateUnit,ImportRun",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"SamplesSheets/SamplesSheetWriteFaultTest", WriteFault::appliedThenCheckFails,
         "AccessChange,CreateBrand,CreateUnit,ImportRun",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"SamplesSheets/SamplesSheetWriteFaultTest", WriteFault::appliedThenDropped,
         "CreateBrand,CreateUnit,ImportRun",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"SamplesSheets/SamplesSheetWriteFaultTest", WriteFault::appliedThenTimedOut,
         "CreateBrand,CreateUnit,ImportRun",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"SamplesSheets/SamplesSheetWriteFaultTest", WriteFault::lostThenCheckFails,
         "AccessChange,CreateBrand,CreateUnit,ImportRun",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"SamplesSheets/SamplesSheetWriteFaultTest", WriteFault::retryPressedTwice,
         "CreateBrand,CreateUnit,ImportRun",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"SamplesSheets/SamplesSheetWriteFaultTest", WriteFault::serverErrorNotApplied,
         "CreateBrand,CreateUnit,ImportRun",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"Views/SamplesViewWriteFaultTest", WriteFault::appliedThen504,
         "ReplyFromTheThread",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"Views/SamplesViewWriteFaultTest", WriteFault::appliedThenCheckFails,
         "ReplyFromTheThread",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"Views/SamplesViewWriteFaultTest", WriteFault::appliedThenDropped,
         "ReplyFromTheThread",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"Views/SamplesViewWriteFaultTest", WriteFault::appliedThenTimedOut,
         "ReplyFromTheThread",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"Views/SamplesViewWriteFaultTest", WriteFault::lostThenCheckFails,
         "ReplyFromTheThread",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"Views/SamplesViewWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "ReplyFromTheThread",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"Views/SamplesViewWriteFaultTest", WriteFault::retryPressedTwice,
         "ReplyFromTheThread",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"Views/SamplesViewWriteFaultTest", WriteFault::serverErrorNotApplied,
         "ReplyFromTheThread",
         kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
    };
    return known;
}

} // namespace orvo::test
