// The discussion store's operations, its read marks and the notification
// inbox's actions in the fault matrix (see support/WriteFaultMatrix.h), in the
// demo workspace.
#include "communications/CommunicationsWriteFaultFixture.h"

namespace orvo::test::communications_faults {

// Lists the matrix's cases and runs them. A table entry pairs a case name with a function that
// builds a row for the fixture it is given; the test at the end gets a row index and a fault as
// its parameter, builds that row on its own fixture and hands both to runWriteFaultRow. The
// closures of a row share state through the fixture (store, data, picked, attention) or through
// shared pointers that prepare fills, so prepare has to run before start and applied.
const std::vector<WriteFaultRowEntry<CommunicationsWriteFaultTest>> &CommunicationsWriteFaultTest::rows()
{
    using T = CommunicationsWriteFaultTest;
    // Built once for the process. The entries capture nothing and take the fixture as an argument,
    // because a new fixture exists for each test while the table stays.
    static const std::vector<WriteFaultRowEntry<T>> table{
        {"Post", [](T &t) { return t.noteRow("Matrix note & more"); }},
        {"ViewSend", [](T &t) { return t.viewNoteRow("Composer note & more"); }},
        {"ViewRemove", [](T &t) { return t.viewRemoveRow(); }},
        {"ViewEdit", [](T &t) { return t.viewEditRow(); }},
        {"ViewReact", [](T &t) { return t.viewReactRow(); }},
        {"ViewFollow", [](T &t) { return t.viewFollowRow(); }},
        {"ViewStart", [](T &t) { return t.viewStartRow(); }},
        {"Edit",
         [](T &t) {
             const ContextSubject lead{QStringLiteral("editorial_lead"),
                                       localbackend::demo::demo_directory_detail::stableId(
                                           QStringLiteral("relationships/lead/verrier-cover"))};
             WriteFaultRow row = t.operationRow(
                 [&t, lead] {
                     t.openTyped(lead, QString());
                     const ContextMessage *own = t.messageBy(QString::fromLatin1(localbackend::demo::kOperatorName));
                     ASSERT_TRUE(own);
                     t.store->beginEdit(*own);
                     t.store->setEditText(QStringLiteral("Edited by the matrix"));
                     // The edit is saved and awaited before the write starts, so the fault meets
                     // the write and not a save still under way.
                     ASSERT_TRUE(await(t.store->saveInput(), kStandInFinishes));
                 },
                 [&t] { return t.store->saveEdit(); },
                 [&t] { return t.messagesWithBody(QStringLiteral("Edited by the matrix")); });
             row.typed = [&t] { return t.store->input().editText.value_or(QString()); };
             row.typedText = QStringLiteral("Edited by the matrix");
             row.anotherChange = [&t] { t.colleagueReacts(t.messageAt(QStringLiteral("verrier"), 2), QStringLiteral("👀"), "rhea"); };
             return row;
         }},
        {"Remove",
         [](T &t) {
             const ContextSubject lead{QStringLiteral("editorial_lead"),
                                       localbackend::demo::demo_directory_detail::stableId(
                                           QStringLiteral("relationships/lead/verrier-cover"))};
             // The payload needs the message's id and revision, which are known only after prepare
             // opens the thread. The closures share the pointers, so start and applied see what
             // prepare wrote.
             auto payload = std::make_shared<ContextValue::Object>();
             auto id = std::make_shared<QString>();
             // Start looks at the input first: with an operation pending it performs that one, and
             // it submits a new removal only when none is. A start repeated over a pending removal
             // therefore resumes it.
             WriteFaultRow row = t.operationRow(
                 [&t, lead, payload, id] {
                     t.openTyped(lead, QString());
                     const ContextMessage *own = t.messageBy(QString::fromLatin1(localbackend::demo::kOperatorName));
                     ASSERT_TRUE(own);
                     *id = lowerId(own->id);
                     *payload = {{QStringLiteral("message_id"), uuidText(own->id)},
                                 {QStringLiteral("message_revision"), own->revision}};
                 },
                 [&t, payload] { return ended(t.store->input().pending ? t.store->perform()
                                                                        : t.store->submit(QStringLiteral("remove"), *payload)); },
                 [&t, id] {
                     // The row is expected to stay and its removed_at to become a string; a
                     // message that is not found counts as 0.
                     const QJsonObject *m = localbackend::procedure_kit::rowWithId(t.data->messages, *id);
                     return m && m->value("removed_at").isString() ? 1 : 0;
                 });
             row.anotherChange = [&t, id] { t.colleagueReacts(*id, QStringLiteral("👀"), "rhea"); };
             return row;
         }},
        {"Reaction",
         [](T &t) {
             auto payload = std::make_shared<ContextValue::Object>();
             auto id = std::make_shared<QString>();
             // The payload states the wanted end, active true, so repeating it asks for the same
             // state and does not toggle.
             WriteFaultRow row = t.operationRow(
                 [&t, payload, id] {
                     t.openTyped(T::story("coast"), QString());
                     const ContextMessage *m = t.messageBy(QStringLiteral("Mina Sato"));
                     ASSERT_TRUE(m);
                     *id = lowerId(m->id);
                     *payload = {{QStringLiteral("message_id"), uuidText(m->id)},
                                 {QStringLiteral("emoji"), QStringLiteral("🔥")},
                                 {QStringLiteral("active"), true}};
                 },
                 [&t, payload] { return ended(t.store->input().pending ? t.store->perform()
                                                                        : t.store->submit(QStringLiteral("react"), *payload)); },
                 // The operator's own reaction: a colleague's of the same emoji is not it.
                 [&t, id] {
                     const QJsonObject *m = localbackend::procedure_kit::rowWithId(t.data->messages, *id);
                     return m && m->value("reactions").toObject().value(QStringLiteral("🔥")).toArray().contains(QJsonValue(lowerId(t.actor())))
                                ? 1
                                : 0;
                 },
                 QStringLiteral("orvo_tovel_react_context"));
             // Rhea uses the same emoji on the same message. Her id alone in the list gives
             // applied 0; it becomes 1 when the operator's id is there too, so her change is not
             // counted as the operator's.
             row.anotherChange = [&t, id] { t.colleagueReacts(*id, QStringLiteral("🔥"), "rhea"); };
             return row;
         }},
        {"PrivateReply",
         [](T &t) {
             WriteFaultRow row = t.operationRow(
                 [&t] {
                     t.openTyped(T::story("coast"), QString());
                     const ContextMessage *m = t.messageBy(QStringLiteral("Oskar Berg"));
                     ASSERT_TRUE(m);
                     // The order matters: the reply is prepared from the message, its presence is
                     // checked, and the input is waited for before text goes in. The save is
                     // awaited last, so send starts from saved text.
                     await(t.store->preparePrivateReply(*m), kStandInFinishes);
                     ASSERT_TRUE(t.store->privateReply().has_value());
                     ASSERT_TRUE(waitUntil([&t] { return t.store->inputReady(); }, kStandInFinishes));
                     t.store->setText(QStringLiteral("Privately, matrix"), {}, QList<ContextMention>{});
                     ASSERT_TRUE(await(t.store->saveInput(), kStandInFinishes));
                 },
                 [&t] { return t.store->send(); },
                 [&t] { return t.messagesWithBody(QStringLiteral("Privately, matrix")); },
                 QStringLiteral("orvo_tovel_send_private_reply"));
             row.typed = [&t] { return t.store->input().text; };
             row.typedText = QStringLiteral("Privately, matrix");
             // Oskar edits the message answered.
             row.anotherChange = [&t] { t.colleagueEdits(t.messageAt(QStringLiteral("coast"), 2)); };
             return row;
         }},
        {"Archive",
         [](T &t) {
             // The sequence is read from the page once, in prepare. After the colleague's post,
             // start still sends the one the operator had seen.
             auto payload = std::make_shared<ContextValue::Object>();
             WriteFaultRow row = t.operationRow(
                 [&t, payload] {
                     t.openTyped(T::story("ateliers"), QString());
                     *payload = {{QStringLiteral("message_sequence"), t.store->page()->archive->messageSequence}};
                 },
                 [&t, payload] { return ended(t.store->input().pending ? t.store->perform()
                                                                        : t.store->submit(QStringLiteral("archive"), *payload)); },
                 [&t] { return t.threadRow(QStringLiteral("ateliers-2"))->value("archived_at").isString() ? 1 : 0; });
             row.anotherChange = [&t] { t.colleaguePosts(QStringLiteral("ateliers-2")); };
             return row;
         }},
        {"Reopen",
         [](T &t) {
             // Applied is the reverse of the Archive row: no archived_at string on ateliers-1
             // counts as 1, so the row needs that thread archived at the outset.
             WriteFaultRow row = t.operationRow(
                 [&t] {
                     // Changed in the data before the page is opened, so the store loads a story
                     // whose ateliers-2 is already archived. The third argument below names
                     // ateliers-1 as the thread to open.
                     t.threadRow(QStringLiteral("ateliers-2"))->insert("archived_at", "2026-01-02T00:00:00Z");
                     t.openTyped(T::story("ateliers"), QString(), T::demoId(QStringLiteral("thread/ateliers-1")));
                 },
                 t.submitted(QStringLiteral("reopen"), {}),
                 [&t] { return t.threadRow(QStringLiteral("ateliers-1"))->value("archived_at").isString() ? 0 : 1; });
             row.anotherChange = [&t] { t.colleagueReacts(t.messageAt(QStringLiteral("ateliers-1"), 1), QStringLiteral("👀"), "mina"); };
             return row;
         }},
        {"ColleagueAccess",
         [](T &t) {
             const QString mina = lowerId(T::demoId(QStringLiteral("person/mina")));
             WriteFaultRow row = t.operationRow([&t] { t.openTyped(T::story("coast"), QString()); },
                                   t.submitted(QStringLiteral("grant_add"),
                                               {{QStringLiteral("person_id"), uuidText(T::demoId(QStringLiteral("person/mina")))},
                                                {QStringLiteral("history_acknowledged"), true}}),
                                   [&t, mina] {
                                       // Mina's entries are counted, not just looked for: a grant
                                       // applied twice gives 2. Oskar's grant from anotherChange
                                       // adds nothing.
                                       const QJsonArray grants = t.threadRow(QStringLiteral("coast"))->value("grants").toArray();
                                       return int(std::count(grants.begin(), grants.end(), QJsonValue(mina)));
                                   });
             row.anotherChange = [&t] { t.colleagueGrants(QStringLiteral("coast"), "oskar"); };
             return row;
         }},
        {"GrantRemove",
         [](T &t) {
             const QString mina = lowerId(T::demoId(QStringLiteral("person/mina")));
             WriteFaultRow row = t.operationRow(
                 [&t, mina] {
                     // The grant is planted before the thread is opened and replaces the whole
                     // list, giving [mina] and applied 0. With Mina removed and Oskar granted by a
                     // colleague the list is [oskar] and applied 1.
                     t.threadRow(QStringLiteral("coast"))->insert("grants", QJsonArray{mina});
                     t.openTyped(T::story("coast"), QString());
                 },
                 t.submitted(QStringLiteral("grant_remove"),
                             {{QStringLiteral("person_id"), uuidText(T::demoId(QStringLiteral("person/mina")))}}),
                 [&t, mina] {
                     const QJsonArray grants = t.threadRow(QStringLiteral("coast"))->value("grants").toArray();
                     return grants.contains(QJsonValue(mina)) ? 0 : 1;
                 });
             row.anotherChange = [&t] { t.colleagueGrants(QStringLiteral("coast"), "oskar"); };
             return row;
         }},
        {"Follow",
         [](T &t) {
             // Submits following false, so the case is the operator's unfollowing, and done means
             // a stored false.
             WriteFaultRow row = t.operationRow([&t] { t.openTyped(T::story("coast"), QString()); },
                                   t.submitted(QStringLiteral("follow"), {{QStringLiteral("following"), false}}),
                                   [&t] {
                                       const QString key = lowerId(T::demoId(QStringLiteral("thread/coast"))) + QLatin1Char(':')
                                                         + lowerId(t.actor());
                                       // A missing mark reads as following, so an unfollow that
                                       // never arrived counts 0.
                                       return t.data->marks.value(key).value("following").toBool(true) ? 0 : 1;
                                   },
                                   QStringLiteral("orvo_tovel_context_attention"));
             // The operator reads the thread to its end on another console.
             row.anotherChange = [&t] { t.otherConsoleMarks(QStringLiteral("coast"), "read_sequence", 4); };
             return row;
         }},
        {"ReadMark",
         [](T &t) {
             // Filled in by hand instead of through operationRow, since the outcome of a read mark
             // is read from a slot of its own.
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_tovel_context_attention"));
             row.prepare = [&t] { t.openTyped(T::story("coast"), QString()); };
             row.start = [&t] { return t.store->markRead(4); };
             row.applied = [&t] {
                 const QString key = lowerId(T::demoId(QStringLiteral("thread/coast"))) + QLatin1Char(':') + lowerId(t.actor());
                 // A mark beyond 4 also counts, as the operator has then read at least that far: 3
                 // gives 0, 5 gives 1, and a missing mark reads as 0.
                 return t.data->marks.value(key).value("read_sequence").toInteger() >= 4 ? 1 : 0;
             };
             // A read mark says nothing where the operator looks; its slot holds the outcome.
             row.shown = [&t] { return shownFromOutcome(t.store->readMarkSlot().outcome()); };
             row.saysNoBody = kSaysNo;
             row.checkRead = operationCheck();
             row.passesReadOnlyGuard = true; // attention is a mark of what was read
             // The operator stops following the thread on another console.
             row.anotherChange = [&t] { t.otherConsoleMarks(QStringLiteral("coast"), "following", false); };
             return row;
         }},
        {"NotificationMark",
         [](T &t) {
             // The notification is chosen once in prepare and kept in picked. Asking firstUnread
             // again after the write could give a different one, as the first is then read.
             WriteFaultRow row = t.inboxRow("orvo_console_mark_notification_read",
                               [&t] {
                                   t.inboxLoaded();
                                   t.picked = t.firstUnread();
                               },
                               [&t] { return t.inbox().markRead(t.picked); },
                               [&t] {
                                   // A notification that is gone counts as 0, so a dismissal
                                   // cannot pass for a read mark.
                                   const QJsonObject *row = t.inboxRow(t.picked.notificationId);
                                   return row && row->value("is_read").toBool() ? 1 : 0;
                               });
             // The colleague marks some other notification, so applied still answers for the
             // operator's mark alone.
             row.anotherChange = [&t] { t.colleagueMarksNotification(t.anotherNotification(t.picked.notificationId)); };
             return row;
         }},
        {"NotificationDismiss",
         [](T &t) {
             // Dismissal deletes the row, so its absence is the effect. The colleague's read mark
             // changes the same notification but leaves the row, which keeps applied at 0.
             WriteFaultRow row = t.inboxRow("orvo_console_delete_notification",
                               [&t] {
                                   t.inboxLoaded();
                                   t.picked = t.firstUnread();
                               },
                               [&t] { return t.inbox().dismiss(t.picked); },
                               [&t] { return t.inboxRow(t.picked.notificationId) ? 0 : 1; });
             // A colleague reads the notification being dismissed.
             row.anotherChange = [&t] { t.colleagueMarksNotification(t.picked.notificationId); };
             return row;
         }},
        {"NotificationClear",
         [](T &t) {
             // An inbox with no notifications left is the effect, so the data must hold some when
             // prepare ends, or the write would seem done already.
             WriteFaultRow row = t.inboxRow("orvo_tovel_clear_operational_notifications", [&t] { t.inboxLoaded(); },
                                            [&t] { return t.inbox().clearAll(); },
                                            [&t] { return t.data->notifications.isEmpty() ? 1 : 0; });
             // Replaces the check inboxRow set, for a write that names no single notification;
             // NotificationMarkAll does the same.
             row.checkRead = notificationsCheck("HEAD");
             // No notification is picked in this row, so a null id is passed where the others name
             // the one to leave out.
             row.anotherChange = [&t] { t.colleagueMarksNotification(t.anotherNotification(QUuid())); };
             return row;
         }},
        {"NotificationMarkAll",
         [](T &t) {
             WriteFaultRow row = t.inboxRow("orvo_tovel_mark_operational_notifications_read", [&t] { t.inboxLoaded(); },
                               [&t] { return t.inbox().markAllRead(); },
                               [&t] {
                                   // std::all_of is true for an empty list. The colleague
                                   // dismisses one notification in this row, and applied then
                                   // speaks for those that remain.
                                   return std::all_of(t.data->notifications.begin(), t.data->notifications.end(),
                                                      [](const QJsonObject &row) { return row.value("is_read").toBool(); })
                                       ? 1
                                       : 0;
                               });
             row.checkRead = notificationsCheck("HEAD");
             row.anotherChange = [&t] { t.colleagueDismissesNotification(t.anotherNotification(QUuid())); };
             return row;
         }},
        {"ViewNotificationMarkAll",
         [](T &t) {
             // Goes through the panel instead of calling the inbox, with the same procedure and
             // the same test of the data as the NotificationMarkAll row.
             return t.panelRow("orvo_tovel_mark_operational_notifications_read", false, [&t] {
                 return std::all_of(t.data->notifications.begin(), t.data->notifications.end(),
                                    [](const QJsonObject &row) { return row.value("is_read").toBool(); })
                     ? 1
                     : 0;
             });
         }},
        {"ViewNotificationClear",
         [](T &t) {
             return t.panelRow("orvo_tovel_clear_operational_notifications", true,
                               [&t] { return t.data->notifications.isEmpty() ? 1 : 0; });
         }},
        {"ViewInboxMarkAllRead", [](T &t) { return t.inboxPanelRow(); }},
        {"InboxMarkAllRead",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QString::fromLatin1(ContextInboxAttention::kProcedure));
             row.prepare = [&t] {
                 // Held by the fixture because start, applied and shown use it after prepare
                 // returns. It is attached before it is configured, and configuring is awaited
                 // because ready is asserted next.
                 t.attention = std::make_unique<ContextInboxAttention>(keychainInputHooks(*t.drafts));
                 t.attention->attach(&t.session->appState());
                 await(t.attention->configure(t.actor(), T::tenant()), kStandInFinishes);
                 ASSERT_TRUE(t.attention->ready());
             };
             row.start = [&t] { return t.attention->markAllRead(directContextTransport(t.runs.manager().client().http())); };
             row.applied = [&t] { return t.markedThrough(); };
             row.shown = [&t] { return T::attentionShown(*t.attention); };
             row.saysNoBody = kSaysNo;
             row.checkRead = operationCheck();
             row.passesReadOnlyGuard = true; // the inbox's marks are marks of what was read
             // A colleague writes in a followed conversation.
             row.anotherChange = [&t] { t.colleaguePosts(QStringLiteral("ateliers-2")); };
             return row;
         }},
    };
    return table;
}

} // namespace orvo::test::communications_faults

namespace orvo::test {
namespace {

using communications_faults::CommunicationsWriteFaultTest;

TEST_P(CommunicationsWriteFaultTest, HoldsTheWriteRules)
{
    // The parameter carries an index into rows(), not a row, since a row holds closures over a
    // fixture that does not exist when the cases are listed.
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
    // Comes last, so it looks at the colleagues' changes after the operator's write has run its
    // course under the fault.
    expectColleaguesKept();
}

// Cases and their names come from the same table, so a new entry joins the matrix without a change
// here. Both calls must be given the same rows, or indexes and names would drift apart.
INSTANTIATE_TEST_SUITE_P(Communications, CommunicationsWriteFaultTest,
                         writeFaultCases(CommunicationsWriteFaultTest::rows()),
                         writeFaultCaseName(CommunicationsWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
