// The Directory's writes in the fault matrix: each store write under each
// fault of the stand-in (see support/WriteFaultMatrix.h).
#include "directory/state/DirectoryWriteFaultFixture.h"

namespace orvo::test {

// The table is built once, at the first call, and holds makers rather than finished rows: a maker
// captures nothing and takes the fixture as its argument. That lets the suite be registered from
// the table before any fixture exists. A test case refers to its row by position, so the order
// must stay the same within a run, which the static const vector ensures.
const std::vector<WriteFaultRowEntry<DirectoryWriteFaultTest>> &DirectoryWriteFaultTest::rows()
{
    using T = DirectoryWriteFaultTest;
    using Row = WriteFaultRowEntry<T>;
    static const std::vector<Row> rows = {
        {"LinkLegacyContact",
         [](T &t) {
             // The contact's id is known only once the prepare step has added it, while the later
             // steps are built now. They share it through this pointer, captured by value, since a
             // reference to a local would dangle as soon as the maker returns.
             auto contact = std::make_shared<QUuid>();
             const QString member = uuidText(QUuid::createUuid()).toLower();
             WriteFaultRow row = t.actionRow(
                 LegacyContactsService::kLinkProcedure, "false",
                 [&t, contact, member] {
                     t.addConnection(member, QStringLiteral("Ana"));
                     *contact = t.idOf(t.addLegacy(QStringLiteral("Lia")));
                     // Awaited to the end, so that this read is over before the write and its
                     // fault begin.
                     await(t.store->refreshContacts(true), kStandInFinishes);
                     t.selectLegacy(*contact);
                 },
                 [&t, contact, member] { return t.store->linkLegacyContact(*contact, *parseUuidText(member)); },
                 [&t] { return t.once(LegacyContactsService::kLinkProcedure); });
             // A note is a different field from the link, so it shows whether linking writes back
             // more of the contact than the link.
             row.anotherChange = [&t, contact] { t.colleagueNotesLegacy(*contact); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_contact"));
             return row;
         }},
        {"UnlinkLegacyContact",
         [](T &t) {
             auto contact = std::make_shared<QUuid>();
             WriteFaultRow row = t.actionRow(
                 LegacyContactsService::kUnlinkProcedure, "false",
                 [&t, contact] {
                     // The member the contact is linked to exists as a connection, under the same
                     // id that is put on the contact below.
                     t.addConnection(t.groupMemberId(), QStringLiteral("Ana"));
                     QJsonObject row = t.addLegacy(QStringLiteral("Lia"));
                     *contact = t.idOf(row);
                     t.legacyOnStandIn(*contact)->insert(QStringLiteral("orvo_member_id"), t.groupMemberId());
                     await(t.store->refreshContacts(true), kStandInFinishes);
                 },
                 [&t, contact] { return t.store->unlinkLegacyContact(*contact); },
                 [&t] { return t.once(LegacyContactsService::kUnlinkProcedure); });
             row.anotherChange = [&t, contact] { t.colleagueNotesLegacy(*contact); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_contact"));
             return row;
         }},
        {"ConnectMember",
         [](T &t) {
             // Unlike RequestConnection below, this starts without the member's details loaded
             // into the store, so connecting has to work for a member not yet opened.
             WriteFaultRow row = t.actionRow(
                 DirectoryService::kRequestConnectionProcedure, "[]",
                 [&t] {
                     t.addNetworkMember(QStringLiteral("n1"));
                     // No connection status in the details, in step with the "none" of the network
                     // row: the member starts out unconnected.
                     t.addMemberDetail(QStringLiteral("n1"), QStringLiteral("Net"), std::nullopt);
                 },
                 [&t] { return t.store->connectMember(QStringLiteral("n1")); },
                 [&t] { return t.handled(DirectoryService::kRequestConnectionProcedure); });
             // If n1 has no connection when the star is set, the check goes by the details, so a
             // connection made by this write may start unstarred without failing the row.
             row.anotherChange = [&t] { t.colleagueStarsMember(QStringLiteral("n1")); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_get_member_detail"));
             return row;
         }},
        {"RequestConnection",
         [](T &t) {
             WriteFaultRow row = t.actionRow(
                 DirectoryService::kRequestConnectionProcedure, "[]",
                 [&t] {
                     t.addNetworkMember(QStringLiteral("n1"));
                     t.addMemberDetail(QStringLiteral("n1"), QStringLiteral("Net"), std::nullopt);
                     // Loading the details is what sets this row apart from ConnectMember: the
                     // same procedure is called, but from an opened member.
                     await(t.store->loadMemberDetail(QStringLiteral("n1"), false), kStandInFinishes);
                 },
                 [&t] { return t.store->requestConnection(QStringLiteral("n1")); },
                 [&t] { return t.handled(DirectoryService::kRequestConnectionProcedure); });
             row.anotherChange = [&t] { t.colleagueStarsMember(QStringLiteral("n1")); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_get_member_detail"));
             return row;
         }},
        {"WithdrawConnectionRequest",
         [](T &t) {
             WriteFaultRow row = t.actionRow(
                 DirectoryService::kWithdrawConnectionProcedure, "false",
                 [&t] {
                     // The pending request is recorded in two places, the network row's status and
                     // the date in the details. Both are set, so that the store does not read a
                     // member who is pending in one and free in the other.
                     t.addNetworkMember(QStringLiteral("n1"), QStringLiteral("pending"));
                     t.addMemberDetail(QStringLiteral("n1"), QStringLiteral("Net"), std::nullopt);
                     // The details must have been added by the line before, since this edits that
                     // record in place.
                     t.directory->memberDetails[QStringLiteral("n1")].insert(QStringLiteral("pending_request_at"),
                                                                             QStringLiteral("2026-01-01"));
                     // Loaded last, so the store knows of the pending request before it is
                     // withdrawn.
                     await(t.store->loadMemberDetail(QStringLiteral("n1"), false), kStandInFinishes);
                 },
                 [&t] { return t.store->withdrawConnectionRequest(QStringLiteral("n1")); },
                 [&t] { return t.once(DirectoryService::kWithdrawConnectionProcedure); });
             row.anotherChange = [&t] { t.colleagueStarsMember(QStringLiteral("n1")); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_get_member_detail"));
             return row;
         }},
        {"RequestDirectUpgrade",
         [](T &t) {
             // The upgrade starts from a "confirmed" connection, the level below the one asked
             // for.
             WriteFaultRow row = t.connectionRow(DirectoryService::kDirectUpgradeProcedure, QStringLiteral("confirmed"),
                                    [&t] { return t.store->requestDirectUpgrade(QStringLiteral("m1")); });
             row.anotherChange = [&t] { t.colleagueStarsMember(QStringLiteral("m1")); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_get_member_detail"));
             return row;
         }},
        {"DowngradeToConfirmed",
         [](T &t) {
             // Starts at "direct": a connection already at "confirmed" would look the same whether
             // or not the downgrade had landed.
             WriteFaultRow row = t.connectionRow(DirectoryService::kDowngradeProcedure, QStringLiteral("direct"),
                                    [&t] { return t.store->downgradeToConfirmed(QStringLiteral("m1")); });
             row.anotherChange = [&t] { t.colleagueStarsMember(QStringLiteral("m1")); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_get_member_detail"));
             return row;
         }},
        {"DisconnectMember",
         [](T &t) {
             WriteFaultRow row = t.connectionRow(DirectoryService::kDisconnectProcedure, QStringLiteral("confirmed"),
                                                 [&t] { return t.store->disconnectMember(QStringLiteral("m1")); });
             // Once the connection is gone, connectionHolds finds no row and the star counts as
             // kept. If the disconnect did not land, the connection is still there and must still
             // carry the star.
             row.anotherChange = [&t] { t.colleagueStarsMember(QStringLiteral("m1")); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_get_member_detail"));
             return row;
         }},
        {"MemberVip",
         [](T &t) {
             WriteFaultRow row = t.actionRow(
                 DirectoryService::kUpsertMemberMetaProcedure, std::nullopt,
                 [&t] {
                     // The member is put in both the connections and the details, because the
                     // colleague's edit marks both and its check reads the connection.
                     t.addConnection(QStringLiteral("m1"), QStringLiteral("Ana"));
                     t.addMemberDetail(QStringLiteral("m1"), QStringLiteral("Ana"), QStringLiteral("confirmed"));
                     // Needed before the click: the star is read from the loaded details, and
                     // without them there is nothing to show.
                     await(t.store->loadMemberDetail(QStringLiteral("m1"), false), kStandInFinishes);
                 },
                 // The star as shown: the operator clicks it while it is off.
                 [&t] { return t.memberVipClicked(); },
                 [&t] { return t.once(DirectoryService::kUpsertMemberMetaProcedure); });
             // The outcome is judged by the star the store holds, not by what the call returned,
             // for that is what the operator sees. With no details loaded the outcome stays empty.
             row.shown = [&t] {
                 if (!t.store->memberDetail())
                     return ShownOutcome();
                 return t.markShown(t.store->memberDetail()->tenantIsVip);
             };
             // A step of its own, so that the retry is not a blind repeat of the click.
             row.retry = [&t] { return t.memberVipRetried(); };
             // Not the star as in the connection rows: this write sets that very field, and a
             // colleague's star could not be told from the operator's. A pending upgrade is a
             // separate mark on the same member.
             row.anotherChange = [&t] { t.colleagueAsksUpgrade(QStringLiteral("m1")); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_get_member_detail"));
             return row;
         }},
        {"LegacyContactVip",
         [](T &t) {
             auto contact = std::make_shared<QUuid>();
             WriteFaultRow row = t.actionRow(
                 LegacyContactsService::kUpdateProcedure, "false",
                 [&t, contact] {
                     *contact = t.idOf(t.addLegacy(QStringLiteral("Lia")));
                     // Two reads in turn, first the list of contacts and then the one contact's
                     // details, from which the shown star is taken.
                     await(t.store->refreshContacts(true), kStandInFinishes);
                     await(t.store->refreshLegacyContactDetail(*contact, false), kStandInFinishes);
                 },
                 [&t, contact] { return t.legacyVipClicked(*contact); },
                 [&t] { return t.once(LegacyContactsService::kUpdateProcedure); });
             // As with the member's star, what counts is the flag in the loaded details; no
             // details, no outcome.
             row.shown = [&t] {
                 if (!t.store->legacyContactDetail())
                     return ShownOutcome();
                 return t.markShown(t.store->legacyContactDetail()->isVip);
             };
             // The operator looks at the record again and clicks only a star that is off.
             row.retry = [&t, contact] { return t.legacyVipRetried(*contact); };
             // The star goes through the general update procedure, so a colleague's note is a
             // field that an update carrying too much could overwrite.
             row.anotherChange = [&t, contact] { t.colleagueNotesLegacy(*contact); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_contact"));
             return row;
         }},
        {"UpdateLegacyContact",
         [](T &t) {
             auto contact = std::make_shared<QUuid>();
             WriteFaultRow row = t.actionRow(
                 LegacyContactsService::kUpdateProcedure, "false",
                 [&t, contact] {
                     *contact = t.idOf(t.addLegacy(QStringLiteral("Lia")));
                     // The store has read the contact before the colleague's note is added, so
                     // what it knows of the notes is out of date when the write lands. That is the
                     // situation in which an update could put an old value back.
                     await(t.store->refreshContacts(true), kStandInFinishes);
                 },
                 [&t, contact] {
                     // Just the id and the new first name are filled in, Lia becoming Lea. The
                     // other parameters keep their defaults, and the notes must come through
                     // untouched.
                     LegacyUpdateParams params;
                     params.contactId = uuidText(*contact);
                     params.firstName = QStringLiteral("Lea");
                     return t.store->updateLegacyContact(params);
                 },
                 [&t] { return t.once(LegacyContactsService::kUpdateProcedure); });
             row.anotherChange = [&t, contact] { t.colleagueNotesLegacy(*contact); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_contact"));
             return row;
         }},
        {"CreateLegacyContact",
         [](T &t) {
             // Nothing is prepared: the contact does not exist yet, and its id is unknown until
             // the create has been handled. That is why the row counts handled requests rather
             // than looking for a record.
             WriteFaultRow row = t.actionRow(
                 LegacyContactsService::kCreateProcedure, "[]", [] {},
                 [&t] {
                     LegacyCreateParams params;
                     params.firstName = QStringLiteral("Nia");
                     return t.createdContact(params);
                 },
                 [&t] { return t.handled(LegacyContactsService::kCreateProcedure); });
             // Takes the place of a colleague's change, as there is no existing record for anyone
             // else to edit.
             row.makesRecordNobodyHolds = "a new contact of the book";
             // A new contact has no id to ask for, so the list is matched here, where rows about
             // an existing contact match the read of that one record.
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_list_legacy_contacts"));
             // A lost create's check finds an equal new contact that nothing
             // proves is the operator's: the retry is pressed again, and the
             // question answered as the operator who made it does.
             row.retry = [&t]() -> QCoro::Task<void> {
                 // The same first name as in the start step, since the store is asked about an
                 // open question by these parameters. The task uses the lambda's capture, which
                 // lives in the row and not in the coroutine, so the row must outlast the task.
                 LegacyCreateParams params;
                 params.firstName = QStringLiteral("Nia");
                 // Taken before the press, because the press itself may raise or settle the
                 // question.
                 const bool asked = t.store->legacyCreateFoundUnowned(params);
                 QCoro::Task<std::optional<QUuid>> again =
                     t.store->createLegacyContact(params, asked ? FoundRecordChoice::keepFound : FoundRecordChoice::ask);
                 co_await std::move(again);
                 // At most two presses. If the question was open already, the first press answered
                 // it and this is skipped. If the first press brought it up, a second one answers
                 // it by keeping the found contact. If it never comes up, one press is all.
                 if (!asked && t.store->legacyCreateFoundUnowned(params)) {
                     QCoro::Task<std::optional<QUuid>> kept = t.store->createLegacyContact(params, FoundRecordChoice::keepFound);
                     co_await std::move(kept);
                 }
             };
             return row;
         }},
        {"EnrichMember",
         [](T &t) {
             // The member is connected but has no contact record, so a landed write makes a new
             // one.
             WriteFaultRow row = t.actionRow(
                 LegacyContactsService::kEnrichMemberProcedure, "[]",
                 [&t] { t.addConnection(t.groupMemberId(), QStringLiteral("Ana Ro")); },
                 [&t] {
                     // Names the member added by the prepare step and nothing else; the id is the
                     // tie between the two steps.
                     EnrichMemberParams params;
                     params.memberId = t.groupMemberId();
                     return t.enrichedMember(params);
                 },
                 [&t] { return t.handled(LegacyContactsService::kEnrichMemberProcedure); });
             row.makesRecordNobodyHolds = "the contact record of a member who has none yet";
             // Matched by member, because the id of the new contact is not known beforehand.
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_for_member"));
             return row;
         }},
        {"ArchiveLegacyContact",
         [](T &t) {
             auto contact = std::make_shared<QUuid>();
             // Archiving and restoring share one procedure and differ in the flag passed to the
             // store, so this row and the next cover both directions of it.
             WriteFaultRow row = t.actionRow(
                 LegacyContactsService::kArchiveProcedure, "false",
                 [&t, contact] {
                     *contact = t.idOf(t.addLegacy(QStringLiteral("Lia")));
                     await(t.store->refreshContacts(true), kStandInFinishes);
                 },
                 [&t, contact] { return t.store->setLegacyContactArchived(true, *contact); },
                 [&t] { return t.once(LegacyContactsService::kArchiveProcedure); });
             row.anotherChange = [&t, contact] { t.colleagueNotesLegacy(*contact); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_contact"));
             return row;
         }},
        {"RestoreLegacyContact",
         [](T &t) {
             auto contact = std::make_shared<QUuid>();
             WriteFaultRow row = t.actionRow(
                 LegacyContactsService::kArchiveProcedure, "false",
                 [&t, contact] {
                     *contact = t.idOf(t.addLegacy(QStringLiteral("Lia")));
                     t.legacyOnStandIn(*contact)->insert(QStringLiteral("archived_at"),
                                                         QStringLiteral("2026-01-01T00:00:00Z"));
                     await(t.store->refreshContacts(true), kStandInFinishes);
                 },
                 [&t, contact] { return t.store->setLegacyContactArchived(false, *contact); },
                 [&t] { return t.once(LegacyContactsService::kArchiveProcedure); });
             row.anotherChange = [&t, contact] { t.colleagueNotesLegacy(*contact); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_contact"));
             return row;
         }},
        {"DeleteLegacyContact",
         [](T &t) {
             auto contact = std::make_shared<QUuid>();
             WriteFaultRow row = t.actionRow(
                 LegacyContactsService::kDeleteProcedure, "false",
                 [&t, contact] {
                     *contact = t.idOf(t.addLegacy(QStringLiteral("Lia")));
                     // The store reads the contact while it still exists, so the delete is for a
                     // record it knows.
                     await(t.store->refreshContacts(true), kStandInFinishes);
                 },
                 [&t, contact] { return t.store->deleteLegacyContact(*contact); },
                 [&t] { return t.once(LegacyContactsService::kDeleteProcedure); });
             // This edit copes with either order. If the contact is already deleted no note is
             // added, and if it is deleted afterwards the check passes because the record is gone.
             // It fails when the contact remains without its note.
             row.anotherChange = [&t, contact] { t.colleagueNotesLegacy(*contact); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_contact"));
             return row;
         }},
        {"UploadLegacyPhoto",
         [](T &t) {
             auto contact = std::make_shared<QUuid>();
             WriteFaultRow row = t.actionRow(
                 LegacyContactsService::kSetAvatarProcedure, std::nullopt,
                 [&t, contact] {
                     *contact = t.idOf(t.addLegacy(QStringLiteral("Lia")));
                     await(t.store->refreshContacts(true), kStandInFinishes);
                 },
                 [&t, contact] { return t.store->uploadLegacyAvatar(*contact, t.photo()); },
                 [&t, contact] {
                     // The record itself is examined instead of counting calls: 1 when it holds a
                     // photo address as text, 0 when it does not or the contact is missing. Two
                     // uploads that both land still give 1, as the second replaces the address.
                     const QJsonObject *kept = t.legacyOnStandIn(*contact);
                     return kept && kept->value(QStringLiteral("avatar_url")).isString() ? 1 : 0;
                 });
             // The photo's address sits on the same record as the notes, so setting one must leave
             // the other alone.
             row.anotherChange = [&t, contact] { t.colleagueNotesLegacy(*contact); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_contact"));
             return row;
         }},
        {"RemoveLegacyPhoto",
         [](T &t) {
             auto contact = std::make_shared<QUuid>();
             WriteFaultRow row = t.actionRow(
                 LegacyContactsService::kSetAvatarProcedure, std::nullopt,
                 [&t, contact] {
                     *contact = t.idOf(t.addLegacy(QStringLiteral("Lia")));
                     await(t.store->refreshContacts(true), kStandInFinishes);
                     // There has to be a photo to remove. A failed assertion ends this prepare
                     // step only, not the whole test body.
                     ASSERT_TRUE(await(t.store->uploadLegacyAvatar(*contact, t.photo()), kStandInFinishes));
                     // The upload goes through the same procedure as the removal, so its call is
                     // forgotten here; left in, it would be taken for one of the calls under test.
                     // It must follow the upload.
                     t.clearCalls();
                 },
                 [&t, contact] {
                     // The address is read when the step runs, since it does not exist until the
                     // prepare step has uploaded the photo. The contact must still be there, as
                     // the pointer is used without a test.
                     const QJsonObject *kept = t.legacyOnStandIn(*contact);
                     return t.store->removeLegacyAvatar(*contact, kept->value(QStringLiteral("avatar_url")).toString());
                 },
                 [&t, contact] {
                     // The upload row turned round: 1 when the contact is there and its address is
                     // no longer text. A contact that never had a photo would give 1 too, so the
                     // result means something only because the prepare step made sure of one.
                     const QJsonObject *kept = t.legacyOnStandIn(*contact);
                     return kept && !kept->value(QStringLiteral("avatar_url")).isString() ? 1 : 0;
                 });
             row.anotherChange = [&t, contact] { t.colleagueNotesLegacy(*contact); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_contact"));
             return row;
         }},
        {"CsvBulkImport",
         [](T &t) {
             // Filled in by hand rather than through actionRow, because an import differs from the
             // other writes in nearly every step: it has its own retry, its own second press and
             // its own way of showing the outcome.
             WriteFaultRow row;
             row.request = t.rpc(LegacyContactsService::kBulkCreateProcedure);
             row.fallsBack = true;
             row.prepare = [&t] {
                 // One row with an e-mail and one without, so the import has to deal with a
                 // contact that has nothing but a name to be recognised by.
                 await(t.store->classifyImportRows({t.csvRow(QStringLiteral("Nia"), QStringLiteral("mail@nia.test")),
                                                    t.csvRow(QStringLiteral("Oda"), std::nullopt)}),
                       kStandInFinishes);
                 // The import call takes just the file name and works on the previews held by the
                 // store, so both rows must be there before it starts.
                 ASSERT_EQ(t.store->importPreviews().size(), 2);
             };
             row.start = [&t] { return t.store->executeImport(QStringLiteral("people.csv")); };
             // The operator runs the same file again: its rows are read and checked anew.
             row.retry = [&t] { return t.importedAgain(); };
             // Pressed again while the run is out: only the import button.
             row.retryAgain = [&t] { return t.store->executeImport(QStringLiteral("people.csv")); };
             // The larger of the two counts, so that a doubled row is not hidden: Nia once and Oda
             // twice gives 2. A sum would give 2 for a correct import as well.
             row.applied = [&t] { return std::max(t.legacyNamed(QStringLiteral("Nia")), t.legacyNamed(QStringLiteral("Oda"))); };
             // A summary accounts for every row (imported, or found in the book
             // already); an unclear run says so instead and keeps no summary.
             row.shown = [&t] {
                 // The summary is looked at first. With no failed rows it is a success; with one
                 // or more it is a failure, worded by the import error or, without one, "rows
                 // failed". Without a summary, an error means unclear, and no error means nothing
                 // is shown yet.
                 const std::optional<ImportSummary> &summary = t.store->importSummary();
                 if (summary)
                     return summary->failedCount == 0
                         ? ShownOutcome::success()
                         : ShownOutcome::failure(t.store->importError().value_or(QStringLiteral("rows failed")));
                 return t.store->importError() ? ShownOutcome::unclear(*t.store->importError()) : ShownOutcome();
             };
             // The imported people are new to the book, so there is no record a colleague could be
             // editing meanwhile.
             row.makesRecordNobodyHolds = "the new contacts of an imported file";
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_check_import_duplicates"));
             return row;
         }},
        {"CreateGroup",
         [](T &t) {
             // Like the contact's create, this needs nothing prepared and is counted by handled
             // requests, as the group's id is not known beforehand.
             WriteFaultRow row = t.actionRow(
                 DirectoryService::kCreateGroupProcedure, "[]", [] {},
                 [&t] { return t.store->createGroup(QStringLiteral("Press"), std::nullopt); },
                 [&t] { return t.handled(DirectoryService::kCreateGroupProcedure); });
             row.makesRecordNobodyHolds = "a new group";
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_directory_page"));
             // A lost create's check finds an equal new group that nothing
             // proves is the operator's: the retry is pressed again, and the
             // screen's question answered as the operator who made it does.
             row.retry = [&t]() -> QCoro::Task<void> {
                 // The name, and the empty value passed with it, must equal those of the start
                 // step, or the store would be asked about a different group.
                 const QString name = QStringLiteral("Press");
                 // Asked before the press, so that a question left by the lost create is answered
                 // at once with keepFound.
                 const bool asked = t.store->groupCreateFoundUnowned(name, std::nullopt);
                 QCoro::Task<bool> again = t.store->createGroup(
                     name, std::nullopt, std::nullopt, asked ? FoundRecordChoice::keepFound : FoundRecordChoice::ask);
                 co_await std::move(again);
                 // Reached with a question only when the first press raised it; the second press
                 // then keeps the found group instead of making another "Press".
                 if (!asked && t.store->groupCreateFoundUnowned(name, std::nullopt)) {
                     QCoro::Task<bool> kept = t.store->createGroup(name, std::nullopt, std::nullopt, FoundRecordChoice::keepFound);
                     co_await std::move(kept);
                 }
             };
             return row;
         }},
        {"UpdateGroup",
         [](T &t) {
             WriteFaultRow row = t.actionRow(
                 DirectoryService::kUpdateGroupProcedure, std::nullopt,
                 [&t] {
                     // The store reads the group as "One" with its old member count, before the
                     // colleague adds someone.
                     t.addGroup(QStringLiteral("g1"), QStringLiteral("One"), QStringLiteral("2026-01-01"));
                     await(t.store->refreshGroups(true), kStandInFinishes);
                 },
                 [&t] { return t.store->updateGroup(QStringLiteral("g1"), QStringLiteral("Uno"), std::nullopt); },
                 [&t] { return t.once(DirectoryService::kUpdateGroupProcedure); });
             // The rename from One to Uno must leave the members alone: the colleague's pick has
             // to be in the group exactly once afterwards.
             row.anotherChange = [&t] { t.colleagueAddsToGroup(QStringLiteral("g1")); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_directory_page"));
             return row;
         }},
        {"DeleteGroup",
         [](T &t) {
             WriteFaultRow row = t.actionRow(
                 DirectoryService::kDeleteGroupProcedure, std::nullopt,
                 [&t] {
                     t.addGroup(QStringLiteral("g1"), QStringLiteral("One"), QStringLiteral("2026-01-01"));
                     await(t.store->refreshGroups(true), kStandInFinishes);
                 },
                 [&t] { return t.store->deleteGroup(QStringLiteral("g1")); },
                 [&t] { return t.once(DirectoryService::kDeleteGroupProcedure); });
             // Passes when the group's member list went with the group. If the list is still
             // there, the pick must be in it, so a delete that did not land may not have emptied
             // the group either.
             row.anotherChange = [&t] { t.colleagueAddsToGroup(QStringLiteral("g1")); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_directory_page"));
             return row;
         }},
        {"AddMemberToGroup",
         [](T &t) {
             // Counted by the group's rows, not by calls: 0 means not added, 1 added, 2 added
             // twice by a repeated request. The colleague's pick has an id of its own and does not
             // enter the count.
             WriteFaultRow row = t.actionRow(
                 DirectoryService::kAddGroupMemberProcedure, std::nullopt,
                 [&t] {
                     t.addGroup(QStringLiteral("g1"), QStringLiteral("One"), QStringLiteral("2026-01-01"));
                     // The member is a connection before being put in the group; the group itself
                     // starts without them, so a count of 1 comes from this write.
                     t.addConnection(t.groupMemberId(), QStringLiteral("Ana"));
                 },
                 [&t] { return t.store->addMemberToGroup(QStringLiteral("g1"), t.groupMemberId()); },
                 [&t] { return t.inGroup(QStringLiteral("g1"), t.groupMemberId()); });
             // Both changes add to the same group, so the write must add its row to the list and
             // not replace the list.
             row.anotherChange = [&t] { t.colleagueAddsToGroup(QStringLiteral("g1")); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_directory_page"));
             return row;
         }},
        {"AddLegacyContactToGroup",
         [](T &t) {
             // Same procedure as for a member, but with a contact's id. The count finds it in
             // either id column and regardless of letter case, so the same helper serves both
             // rows.
             auto contact = std::make_shared<QUuid>();
             WriteFaultRow row = t.actionRow(
                 DirectoryService::kAddGroupMemberProcedure, std::nullopt,
                 [&t, contact] {
                     t.addGroup(QStringLiteral("g1"), QStringLiteral("One"), QStringLiteral("2026-01-01"));
                     *contact = t.idOf(t.addLegacy(QStringLiteral("Lia")));
                 },
                 [&t, contact] { return t.store->addLegacyContactToGroup(QStringLiteral("g1"), uuidText(*contact)); },
                 [&t, contact] { return t.inGroup(QStringLiteral("g1"), uuidText(*contact)); });
             row.anotherChange = [&t] { t.colleagueAddsToGroup(QStringLiteral("g1")); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_directory_page"));
             return row;
         }},
        {"RemoveGroupMember",
         [](T &t) {
             WriteFaultRow row = t.actionRow(
                 DirectoryService::kRemoveGroupMemberProcedure, std::nullopt,
                 [&t] {
                     t.addGroup(QStringLiteral("g1"), QStringLiteral("One"), QStringLiteral("2026-01-01"));
                     t.addConnection(t.groupMemberId(), QStringLiteral("Ana"));
                     // The member has to be in the group first, and the group must exist before
                     // that; the load that follows lets the store see the row it is to remove.
                     t.addGroupMember(QStringLiteral("g1"), t.groupMemberId(), QStringLiteral("Ana"));
                     await(t.store->loadGroupMembers(QStringLiteral("g1")), kStandInFinishes);
                 },
                 [&t] { return t.store->removeGroupMember(QStringLiteral("g1"), t.groupMemberId(), std::nullopt); },
                 [&t] { return t.once(DirectoryService::kRemoveGroupMemberProcedure); });
             // The removal must take out one row and leave the rest: the pick, added meanwhile, is
             // not in the list the store loaded.
             row.anotherChange = [&t] { t.colleagueAddsToGroup(QStringLiteral("g1")); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_directory_page"));
             return row;
         }},
        {"IssueInvite",
         [](T &t) {
             // No invite is prepared, so the one that appears is the work of this write.
             WriteFaultRow row = t.actionRow(
                 DirectoryService::kIssueInviteProcedure, "[]", [] {},
                 [&t] { return t.store->issueInvite(QStringLiteral("ana@x.test"), QStringLiteral("Ana")); },
                 [&t] { return t.handled(DirectoryService::kIssueInviteProcedure); });
             // Takes the outcome from the invite as shown, as ResendInvite does, instead of
             // leaving it as actionRow set it.
             row.shown = [&t] { return t.inviteShown(); };
             // An invite as sent, new since a lost issue, that nothing proves
             // is the operator's: the retry is pressed, and the operator who
             // made it keeps it when asked.
             row.retry = [&t]() -> QCoro::Task<void> {
                 // The open question is looked up by e-mail alone, so this must be the address of
                 // the start step; the name plays no part in the lookup.
                 const QString email = QStringLiteral("ana@x.test");
                 // Read before the press, which may change the answer.
                 const bool asked = t.store->inviteIssueFoundUnowned(email);
                 QCoro::Task<bool> again = t.store->issueInvite(email, QStringLiteral("Ana"),
                                                                asked ? FoundRecordChoice::keepFound : FoundRecordChoice::ask);
                 co_await std::move(again);
                 // A question that first comes up with this press is answered by a second one,
                 // which keeps the found invite. Where it was open before, the first press has
                 // already answered it.
                 if (!asked && t.store->inviteIssueFoundUnowned(email)) {
                     QCoro::Task<bool> kept = t.store->issueInvite(email, QStringLiteral("Ana"), FoundRecordChoice::keepFound);
                     co_await std::move(kept);
                 }
             };
             row.makesRecordNobodyHolds = "a new invite";
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_list_member_invites"));
             return row;
         }},
        {"ResendInvite",
         [](T &t) {
             // A re-send mails again: each one counts.
             WriteFaultRow row = t.inviteAnswerRow(DirectoryService::kResendInviteProcedure, "resend_failed",
                                                   [&t](QString id) { return t.store->resendInvite(id); }, true);
             // Set after inviteAnswerRow has filled in the row, and so replaces whatever outcome
             // it chose.
             row.shown = [&t] { return t.inviteShown(); };
             // A colleague's re-send is the same field, and no different from this one's: a revocation instead.
             row.anotherChange = [&t] { t.colleagueRevokesInvite(); };
             // The revocation changes the invite in the list, and this is the read that brings the
             // list back to the store.
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_list_member_invites"));
             row.checkReadRereadsAfterRefusal = "the invites are read again after every answer, so the list shows the invite as stored";
             return row;
         }},
        {"RevokeInvite",
         [](T &t) {
             // Used as inviteAnswerRow returns it. The last argument is false, unlike for the
             // re-send: revoking twice leaves the same invite as revoking once, so repeats are not
             // counted one by one.
             return t.inviteAnswerRow(DirectoryService::kRevokeInviteProcedure, "revoke_failed",
                                      [&t](QString id) { return t.store->revokeInvite(id); }, false);
         }},
        {"DeleteInvite",
         [](T &t) {
             // The same shape as the revocation, with its own failure word; a second delete finds
             // nothing more to remove.
             return t.inviteAnswerRow(DirectoryService::kDeleteInviteProcedure, "delete_failed",
                                      [&t](QString id) { return t.store->deleteInvite(id); }, false);
         }},
    };
    // Returned by reference, which stays valid after the call because the vector is static.
    return rows;
}

namespace {

TEST_P(DirectoryWriteFaultTest, HoldsTheWriteRules)
{
    // The row comes as a position in the table, not as the row itself, and at() checks that
    // position.
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
    // Must come after the run: the colleagues' edits are made during it, and before it the queue
    // is empty and would pass without having checked anything.
    expectColleaguesKept();
}

// The cases and their names are drawn from the same table, so a position means the same row in
// both. A new row is picked up here without further change, but its name has to be unique and made
// of characters GoogleTest accepts in test names.
INSTANTIATE_TEST_SUITE_P(Directory, DirectoryWriteFaultTest, writeFaultCases(DirectoryWriteFaultTest::rows()),
                         writeFaultCaseName(DirectoryWriteFaultTest::rows()));

} // namespace

} // namespace orvo::test
