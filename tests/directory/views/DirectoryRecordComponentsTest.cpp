/*
 * Exercises the Directory widgets and their helper functions by building them directly and reading
 * back text, links, enabled state and results. Where one rule has several inputs, a table is
 * looped over with EXPECT checks, so a failing row does not hide the rows after it. Widget tests
 * act through clicks, keys or direct calls, and those that depend on time let the event loop run
 * until the state changes. The last test feeds a store into a whole module and saves pictures in
 * two themes; its two passes share that store, so each must leave it ready for the next.
 */
#include "DirectoryViewsTestSupport.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/theme/Fonts.h"
#include "directory/views/ConnectionTierControls.h"
#include "directory/views/module/ContactsView.h"
#include "directory/views/module/DirectoryInspectorView.h"
#include "directory/views/module/DirectoryModule.h"
#include "directory/views/DirectoryRecordHeader.h"
#include "directory/views/DirectoryRecordSections.h"
#include "directory/views/DirectoryRelationshipHistory.h"
#include "directory/views/DirectorySearchToolbar.h"
#include "design/sheet/PortraitViews.h"
#include "directory/views/UnifiedContactRow.h"
#include "platform/async/SleepFor.h"
#include "support/Await.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace orvo::test {
namespace {

TEST(SocialProfileTest, DerivesTheProfileAddress)
{
    const QString host = QStringLiteral("tiktok.com");
    struct Case
    {
        QString handle;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {QStringLiteral("maria.k"), QStringLiteral("https://tiktok.com/@maria.k")},
        {QStringLiteral("@maria.k"), QStringLiteral("https://tiktok.com/@maria.k")},
        {QStringLiteral("@@Maria_K-1"), QStringLiteral("https://tiktok.com/@Maria_K-1")},
        {QStringLiteral("maria k"), std::nullopt},
        {QStringLiteral("maria!"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("@@"), std::nullopt},
        {QStringLiteral("https://WWW.TikTok.com/@maria"), QStringLiteral("https://www.tiktok.com/@maria")},
        {QStringLiteral("https://tiktok.com/@maria"), QStringLiteral("https://tiktok.com/@maria")},
        {QStringLiteral("https://evil.test/@maria"), std::nullopt},
        {QStringLiteral("ftp://tiktok.com/@maria"), std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<QUrl> url = socialProfileURL(c.handle, host);
        // Comparing optionals keeps a refusal distinct from an address that turned out empty.
        EXPECT_EQ(url ? std::optional<QString>(url->toString()) : std::nullopt, c.expected) << c.handle.toStdString();
    }
    // A value that cannot form an address is still shown exactly as stored, outer spaces included.
    DirectorySocialRow plain(QStringLiteral("TikTok"), QStringLiteral(" @maria k "), std::nullopt);
    EXPECT_EQ(qobject_cast<QLabel *>(plain.valueView())->text(), QStringLiteral(" @maria k "));
}

TEST(DirectoryLinksTest, EmailTextAndTheLinksTheDesktopMayOpen)
{
    // Trimming applies to the link only: the label keeps the stored spaces while the mail path
    // loses them. The ASSERT guards the dereference on the next line.
    DirectoryEmailText spaced(QStringLiteral(" ana@studio.test "), interFont(13));
    ASSERT_TRUE(spaced.link());
    EXPECT_EQ(spaced.link()->path(), QStringLiteral("ana@studio.test"));
    EXPECT_EQ(qobject_cast<QLabel *>(spaced.content())->text(), QStringLiteral(" ana@studio.test "));
    EXPECT_EQ(spaced.content()->toolTip(), QStringLiteral("Compose email"));
    // An inner space, a missing @ and an empty value each yield no link. The tooltip must then be
    // empty too, or the text would offer an action it cannot perform.
    for (const QString &plain : {QStringLiteral("ana @studio.test"), QStringLiteral("ana.studio.test"), QString()}) {
        DirectoryEmailText text(plain, interFont(13));
        EXPECT_FALSE(text.link()) << plain.toStdString();
        EXPECT_TRUE(text.content()->toolTip().isEmpty());
    }
    // Only http(s) with a host, or a mail link as the checked helper builds
    // it, is handed to the desktop.
    for (const QString &refused :
         {QStringLiteral("javascript:alert(1)"), QStringLiteral("file:///etc/passwd"), QStringLiteral("http:///x"),
          QStringLiteral("mailto:ana@studio.test?subject=x"), QStringLiteral("zazazidor://auth-callback")})
        EXPECT_FALSE(openDirectoryLink(QUrl(refused))) << refused.toStdString();
}

TEST(DirectoryRecordSectionsTest, DisclosureStartsClosedAndFlips)
{
    auto *content = new QLabel(QStringLiteral("Body"));
    DirectoryRecordDisclosure disclosure(QStringLiteral("Notes"), content);
    // isVisible() is true only when the ancestors are shown as well. Without this call the closed
    // check would pass for the wrong reason and the expanded check would fail.
    disclosure.show();
    EXPECT_FALSE(disclosure.isExpanded());
    EXPECT_FALSE(content->isVisible());
    EXPECT_EQ(disclosure.captionButton()->text(), QStringLiteral("NOTES"));
    disclosure.captionButton()->click();
    EXPECT_TRUE(content->isVisible());
    EXPECT_EQ(disclosure.captionButton()->accessibleDescription(), QStringLiteral("Expanded"));
    disclosure.captionButton()->click();
    EXPECT_FALSE(content->isVisible());
    // Captions are upper-cased in the label text itself, so comparisons must use the capital form.
    // The fixed width of 96 is part of the expected layout.
    DirectoryRecordRow *row = DirectoryRecordRow::text(QStringLiteral("Organisation"), QStringLiteral("Bram & Co"));
    EXPECT_EQ(row->labelView()->text(), QStringLiteral("ORGANISATION"));
    EXPECT_EQ(row->labelView()->width(), 96);
    // Plain text format stops markup in a stored value from being rendered as rich text.
    EXPECT_EQ(qobject_cast<QLabel *>(row->value())->textFormat(), Qt::PlainText);
    // The row was made without a parent, so nothing else here would free it.
    delete row;
}

// Baseline invitation: sent, but not delivered, claimed, revoked or expired, which reads as
// "pending". Its date falls between the other dates used in the ordering test, so it must land in
// the middle there.
MemberInvite historyInvite()
{
    MemberInvite invite;
    invite.inviteId = QStringLiteral("i1");
    invite.createdAt = QStringLiteral("2024-01-01T10:00:00Z");
    invite.deliveryStatus = QStringLiteral("sent");
    return invite;
}

// Covers a tie, an unreadable date, an empty date and a date with fractional seconds in one list.
TEST(RelationshipHistoryTest, OrdersNewestFirstWithUndatedLast)
{
    MemberEventHistory dinner;
    dinner.eventId = QStringLiteral("e1");
    dinner.eventTitle = QStringLiteral("Dinner");
    dinner.eventStartsAt = QStringLiteral("2024-05-01T19:00:00Z");
    dinner.outcome = QStringLiteral("attended");
    MemberEventHistory unreadable = dinner;
    unreadable.eventId = QStringLiteral("e2");
    unreadable.eventStartsAt = QStringLiteral("soon");
    MemberRequestHistory request;
    request.requestId = QStringLiteral("r1");
    request.requestType = QStringLiteral("postal address");
    request.requestStatus = QStringLiteral("open");
    request.responseStatus = QStringLiteral("Accepted");
    request.createdAt = QStringLiteral("2024-05-01T19:00:00Z");
    // The dinner and the request share one instant, and the event comes first. The invitation
    // follows, then the contact entry from 2023, whose ".500Z" must parse or it would drop among
    // the undated ones. The empty string still produces a connection entry, but an undated one, so
    // it sits at the end with "soon".
    const QList<DirectoryHistoryEntry> entries = directoryHistoryEntries(
        {dinner, unreadable}, {request}, QString(), QStringLiteral("2023-02-01T00:00:00.500Z"), historyInvite());
    QStringList ids;
    for (const DirectoryHistoryEntry &e : entries)
        ids.append(e.id);
    EXPECT_EQ(ids, (QStringList{QStringLiteral("event-e1"), QStringLiteral("request-r1"), QStringLiteral("invite-i1"),
                                QStringLiteral("contact"), QStringLiteral("connection"), QStringLiteral("event-e2")}));
    // The request type is title-cased, and the response "Accepted" is shown in preference to the
    // request's own "open".
    EXPECT_EQ(entries[1].title, QStringLiteral("Postal Address"));
    EXPECT_EQ(entries[1].status, QStringLiteral("Accepted"));
    EXPECT_TRUE(isPositiveHistoryStatus(entries[1].status));
    EXPECT_FALSE(isPositiveHistoryStatus(QStringLiteral("declined")));
    EXPECT_EQ(entries[2].status, QStringLiteral("pending"));

    // Unlike the empty string above, nullopt adds no entry at all, so one record remains and the
    // count uses the singular.
    DirectoryRelationshipHistory one(directoryHistoryEntries({}, {}, std::nullopt, QStringLiteral("2023-02-01T00:00:00Z"),
                                                             std::nullopt));
    const QLabel *note = one.findChild<QLabel *>(QStringLiteral("sectionSource"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), QStringLiteral("1 RECORD"));
    DirectoryRelationshipHistory none({});
    EXPECT_TRUE(none.isHidden());
}

// Checks which state wins when several could apply: claimed beats revoked, and failed beats
// delivered. The value "x" is enough for a timestamp because presence alone counts, not a readable
// date. The delivery status is matched by exact case, so "Failed" falls through to "pending".
TEST(RelationshipHistoryTest, InvitationStatesInOrder)
{
    struct Case
    {
        const char *what;
        std::function<void(MemberInvite &)> change;
        QString state;
    };
    const Case cases[] = {
        {"claimed and revoked", [](MemberInvite &i) { i.claimedAt = QStringLiteral("x"); i.revokedAt = QStringLiteral("x"); },
         QStringLiteral("claimed")},
        {"revoked", [](MemberInvite &i) { i.revokedAt = QStringLiteral("x"); }, QStringLiteral("revoked")},
        {"expired", [](MemberInvite &i) { i.isExpired = true; }, QStringLiteral("expired")},
        {"failed though delivered",
         [](MemberInvite &i) { i.deliveryStatus = QStringLiteral("failed"); i.deliveredAt = QStringLiteral("x"); },
         QStringLiteral("failed")},
        {"Failed in capitals", [](MemberInvite &i) { i.deliveryStatus = QStringLiteral("Failed"); }, QStringLiteral("pending")},
        {"delivered", [](MemberInvite &i) { i.deliveredAt = QStringLiteral("x"); }, QStringLiteral("issued")},
    };
    for (const Case &c : cases) {
        // A fresh invitation per case keeps one change from leaking into the next.
        MemberInvite invite = historyInvite();
        c.change(invite);
        EXPECT_EQ(directoryInviteHistoryState(invite), c.state) << c.what;
    }
}

TEST(ConnectionTierTest, ControlsFollowTheirInputs)
{
    int runs = 0;
    // Both the sent and the running flag are set here, and sent wins: the button is gone and only
    // the notice remains.
    RequestDirectUpgradeControl sent(true, true, false, [&] { ++runs; });
    EXPECT_EQ(sent.button(), nullptr);
    EXPECT_EQ(sent.notice()->text().contains(QStringLiteral("DIRECT CONNECTION REQUEST SENT")), true);
    // Blocking keeps the normal caption and disables the button, whereas a running request changes
    // the caption.
    RequestDirectUpgradeControl blocked(false, false, true, [&] { ++runs; });
    EXPECT_EQ(blocked.button()->text(), QStringLiteral("[ REQUEST DIRECT UPGRADE ]"));
    EXPECT_FALSE(blocked.button()->isEnabled());
    RequestDirectUpgradeControl running(false, true, false, [&] { ++runs; });
    EXPECT_EQ(running.button()->text(), QStringLiteral("REQUESTING..."));
    RequestDirectUpgradeControl idle(false, false, false, [&] { ++runs; });
    idle.button()->click();
    // The four controls share this counter and only the idle one was clicked, so exactly one run
    // also shows that building the others starts nothing.
    EXPECT_EQ(runs, 1);
    DowngradeToConfirmedControl down(true, false, {});
    EXPECT_EQ(down.button()->text(), QStringLiteral("DOWNGRADING CONNECTION..."));
    EXPECT_FALSE(down.button()->isEnabled());
    // An empty name must leave out the label altogether, not show a blank one.
    DirectoryAwaitingOrvoApprovalView anonymous(QString{});
    EXPECT_EQ(anonymous.findChild<QLabel *>(QStringLiteral("name")), nullptr);
}

TEST(DirectoryCheckboxTest, AClickOnTheLabelFlipsIt)
{
    DirectoryCheckbox box(QStringLiteral("No dietary requirements"));
    // Sizing to the hint first makes the click positions below meaningful. The first lands 4
    // pixels from the right edge, on the text, and the second near the left end, so both areas
    // have to toggle.
    box.resize(box.sizeHint());
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 4, box.height() / 2));
    EXPECT_TRUE(box.isChecked());
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(18, box.height() / 2));
    EXPECT_FALSE(box.isChecked());
}

TEST(DirectoryContactActionsTest, MailCopyAndInstagramFollowTheStoredValues)
{
    // The mail link is trimmed while the clipboard receives the stored text unchanged. The
    // Instagram address is rebuilt with a lower-case name and without its query.
    DirectoryContactActions actions(QStringLiteral("  ana@studio.test "),
                                    QStringLiteral("https://www.instagram.com/Ana.Studio/?hl=en"), {});
    // Shortened so the label's return can be observed quickly. The waits below depend on this
    // value: each must stay under 60 ms while their sum exceeds it.
    actions.setAcknowledgementMilliseconds(60);
    ASSERT_TRUE(actions.mailLink());
    EXPECT_EQ(actions.mailLink()->path(), QStringLiteral("ana@studio.test"));
    EXPECT_TRUE(actions.emailButton()->isEnabled());
    EXPECT_TRUE(actions.copyButton()->isEnabled());
    ASSERT_TRUE(actions.instagramLink());
    EXPECT_EQ(actions.instagramLink()->toString(), QStringLiteral("https://www.instagram.com/ana.studio/"));
    actions.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("  ana@studio.test "));
    EXPECT_EQ(actions.copyButton()->text(), QStringLiteral("COPIED"));
    QTest::qWait(40);
    // The second copy must restart the countdown. About 80 ms after the first copy, but only 40
    // after this one, the label still has to read COPIED; a countdown left running from the first
    // would have reset it at 60.
    actions.copy();
    QTest::qWait(40);
    EXPECT_EQ(actions.copyButton()->text(), QStringLiteral("COPIED")) << "counted from the latest copy";
    EXPECT_TRUE(waitUntil([&] { return actions.copyButton()->text() == QStringLiteral("COPY"); },
                          std::chrono::seconds(2)));

    // One address lacks the @ and the other has an inner space. Copying is disabled along with
    // mailing, so an unusable address is not copied either. "explore" is a section of the
    // Instagram site, not a profile, and gets no link.
    for (const QString &bad : {QStringLiteral("ana studio.test"), QStringLiteral("ana @studio.test")}) {
        DirectoryContactActions none(bad, QStringLiteral("explore"), {});
        EXPECT_FALSE(none.emailButton()->isEnabled()) << bad.toStdString();
        EXPECT_FALSE(none.copyButton()->isEnabled());
        EXPECT_FALSE(none.instagramButton()->isEnabled());
    }
}

TEST(DirectoryRecordHeaderTest, PlaceLineAndVipButton)
{
    PortraitSubject subject;
    subject.name = QStringLiteral("Ana & Bo");
    subject.role = QString();
    // The current place takes precedence over the home place, so Paris is not used when Lisbon is
    // known.
    DirectoryRecordHeader now(subject, QStringLiteral("Lisbon"), QStringLiteral("Paris"), false, {}, {}, false, nullptr);
    EXPECT_EQ(now.nameLabel()->text(), QStringLiteral("ANA & BO"));
    EXPECT_EQ(now.roleLabel(), nullptr) << "an empty role leaves no line";
    EXPECT_TRUE(now.placeLabel()->text().endsWith(QStringLiteral("Currently in Lisbon")));
    EXPECT_FALSE(now.vipButton()->isEnabled()) << "no operation, no click";
    // An empty current place falls back to the home place. The flag after the places marks the
    // person as VIP already, which turns the button into a removal.
    DirectoryRecordHeader based(subject, QString(), QStringLiteral("Paris"), true, {}, {}, false, nullptr);
    EXPECT_EQ(based.placeLabel()->text(), QStringLiteral("Based in Paris"));
    EXPECT_EQ(based.vipButton()->toolTip(), QStringLiteral("Remove VIP"));
    DirectoryRecordHeader nowhere(subject, QString(), QString(), false, {}, {}, false, nullptr);
    EXPECT_EQ(nowhere.placeLabel(), nullptr);

    int started = 0;
    bool release = false;
    // An operation that lasts until the test sets release, which holds the header in its busy
    // state for as long as needed. The captures are references held in the closure, so the closure
    // and both variables must outlive the running task.
    auto slow = [&]() -> QCoro::Task<void> {
        ++started;
        while (!release) {
            QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(10), CancelToken());
            co_await std::move(pause);
        }
    };
    DirectoryRecordHeader header(subject, std::nullopt, std::nullopt, false, slow, {}, false, nullptr);
    header.show();
    header.vipButton()->click();
    // This click arrives while the first operation is pending and must not start another. The
    // count is read without running the event loop, so the first click has to start the operation
    // at once.
    header.vipButton()->click();
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(header.updatingVIP());
    EXPECT_FALSE(header.vipButton()->isEnabled());
    // The task notices this at its next 10 ms wake-up, which needs the event loop; hence the wait
    // before checking that the button is usable again.
    release = true;
    EXPECT_TRUE(waitUntil([&] { return !header.updatingVIP(); }, std::chrono::seconds(2)));
    EXPECT_TRUE(header.vipButton()->isEnabled());
    // The same working operation is passed in, so the disabled button can only come from the
    // read-only flag.
    DirectoryRecordHeader readOnly(subject, std::nullopt, std::nullopt, false, slow, {}, true, nullptr);
    EXPECT_FALSE(readOnly.vipButton()->isEnabled());
}

TEST(PortraitTest, InitialsAndPreviewRules)
{
    // The two helpers differ on purpose for longer names: the avatar takes the first and last word
    // (AC), the preview the first two (AB). A name of spaces only gives no initials.
    EXPECT_EQ(avatarInitials(QStringLiteral("Ada Bea Cruz")), QStringLiteral("AC"));
    EXPECT_EQ(portraitPreviewInitials(QStringLiteral("Ada Bea Cruz")), QStringLiteral("AB"));
    EXPECT_EQ(portraitPreviewInitials(QStringLiteral("   ")), QString());
    PortraitSubject subject;
    subject.name = QStringLiteral("Ada");
    // The scheme is accepted in any letter case, but ftp is refused even with a valid host.
    subject.imageUrl = QStringLiteral("HTTPS://img.test/a.png");
    EXPECT_TRUE(portraitCanPreview(subject, nullptr));
    subject.imageUrl = QStringLiteral("ftp://img.test/a.png");
    EXPECT_FALSE(portraitCanPreview(subject, nullptr));
    subject.imageUrl.reset();
    // Without an image the button still exists, yet it is disabled because there is nothing to
    // preview.
    PortraitAvatarButton plain(subject, 56, nullptr);
    EXPECT_FALSE(plain.canPreview());
    EXPECT_FALSE(plain.isEnabled());

    // A secondary line identical to the name is dropped, and only the first three of five chips
    // appear, upper-cased on one line.
    subject.secondary = QStringLiteral("Ada");
    subject.chips = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")};
    int closes = 0;
    PortraitPreviewSheet sheet(subject, nullptr, [&] { ++closes; });
    EXPECT_EQ(sheet.captionLines(), (QStringList{QStringLiteral("ADA"), QStringLiteral("A B C")}));
    // The comparison is case-sensitive: "ada" differs from "Ada", so it stays as the second
    // caption line.
    subject.secondary = QStringLiteral("ada");
    PortraitPreviewSheet other(subject, nullptr, [&] { ++closes; });
    EXPECT_EQ(other.captionLines().at(1), QStringLiteral("ada"));
    other.show();
    // Escape and the close button each run the callback once, giving two in total. The first sheet
    // shares the counter but is never driven.
    QTest::keyClick(&other, Qt::Key_Escape);
    other.closeButton()->click();
    EXPECT_EQ(closes, 2);
}

// The Directory frame over a small book, both appearances, for a look.
TEST(DirectoryScreenshotTest, FrameWithInspectorInBothAppearances)
{
    // Declared outside the loop, so it outlives every frame that refers to it and carries its
    // filter and selection from one theme to the next.
    DirectoryState store;
    const QUuid linked = QUuid::createUuid();
    // Cleo Dubois is entered twice: as a member, and as a legacy contact linked to that member's
    // id. Elin Varga's link is a random id that matches no member in the book.
    store.applyBook({directoryViewsMember(QStringLiteral("m1"), QStringLiteral("Ada Okafor"), QStringLiteral("direct"),
                                          QStringLiteral("Lagos"), QStringLiteral("Paris"), std::nullopt, true),
                     directoryViewsMember(QStringLiteral("m2"), QStringLiteral("Bram Holm"), QStringLiteral("confirmed"),
                                          QStringLiteral("Oslo")),
                     directoryViewsMember(uuidText(linked), QStringLiteral("Cleo Dubois"), QStringLiteral("pending"),
                                          QStringLiteral("Paris"), std::nullopt, QStringLiteral("pending"))},
                    {directoryViewsLegacy(QStringLiteral("Dario & Sons"), std::nullopt, QStringLiteral("dario@x.test"),
                                          QStringLiteral("Milan"), QStringLiteral("Sons Studio")),
                     directoryViewsLegacy(QStringLiteral("Cleo Dubois"), linked),
                     // Still naming a member this workspace disconnected from.
                     directoryViewsLegacy(QStringLiteral("Elin Varga"), QUuid::createUuid())});
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        // Set before the frame is built and, by reverse destruction order, restored only after the
        // frame is gone.
        DirectoryThemeScope theme(mode);
        DirectoryModule frame(store, TenantContext{}, nullptr);
        frame.resize(1400, 760);
        frame.show();
        frame.contactsView()->selectRow(0);
        // Lets the selection and the pending layout take effect before the picture is taken.
        QApplication::processEvents();
        EXPECT_TRUE(saveDirectoryScreenshot(frame, QStringLiteral("directory-frame-") + mode));
        // Clears the selection first, so the filtered picture is not taken with the earlier
        // contact still selected.
        store.setSelection(std::nullopt);
        store.setContactFilter(ContactFilter::legacy);
        QApplication::processEvents();
        QStringList legacy;
        for (const UnifiedContact &row : store.unifiedContacts())
            legacy.append(row.displayName);
        // Cleo is left out because the linked member is present, while Elin stays because her link
        // leads to nobody. Dario has no link at all.
        EXPECT_EQ(legacy, (QStringList{QStringLiteral("Dario & Sons"), QStringLiteral("Elin Varga")}));
        EXPECT_TRUE(saveDirectoryScreenshot(frame, QStringLiteral("directory-legacy-filter-") + mode));
        // Without this the second theme would start on the legacy filter, and row 0 would be a
        // different contact.
        store.setContactFilter(ContactFilter::all);
    }
}

} // namespace
} // namespace orvo::test
