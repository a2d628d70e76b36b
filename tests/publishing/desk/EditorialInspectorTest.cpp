// The contributor inspector offscreen against the stand-in: what the record
// shows for each kind of person, the sheets its actions open, its layout and
// texts; screenshots (with the conflict bar) in both themes.
#include "EditorialInspectorFixture.h"

#include "app/session/WorkspaceSession.h"
#include "communications/screens/CommunicationsRegistration.h"
#include "communications/views/ContextDiscussionButton.h"
#include "communications/views/ContextDiscussionPopover.h"
#include "design/badges/CapsuleBadge.h"
#include "design/panel/EditorialPanel.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "platform/backend/BackendClient.h"
#include "publishing/contacts/views/EditorialContactCard.h"
#include "publishing/desk/EditorialContributorInterest.h"
#include "publishing/screens/desk/EditorialConflictBar.h"
#include "publishing/screens/desk/EditorialInspectorRules.h"
#include "publishing/screens/desk/EditorialInspectorSections.h"
#include "support/ScreenshotGuard.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <vector>

namespace orvo::test {
namespace {

// Runs the same checks over five identities, each with a freshly loaded desk and a new inspector,
// so nothing carries over from one record to the next.
TEST_F(InspectorTest, RecordFollowsTheIdentity)
{
    struct Case
    {
        const char *name;
        QJsonObject identity;
        bool permit;
        QString tag;
        QString footer; // empty: none
        bool manualRow;
        QString email;     // "<none>": no field
        QString emailLink; // empty: shown without a link
        QString instagram; // "<none>": no field
        bool representation;
        QString place;
    };
    // An empty email in the data still gives a field, with empty text, while a missing email gives
    // no field at all. "ada at studio" is shown but not linked, and "not a handle!" gives no
    // Instagram field. The unavailable contact has permit set to true, so its missing footer comes
    // from the identity's state and not from the permission.
    const std::vector<Case> cases{
        {"unavailable", {{"state", "missing"}, {"kind", "directory"}, {"contact_id", kInspectorContact},
                         {"name", "Gone Person"}, {"email", "gone@studio.example"}},
         true, "IDENTITY UNAVAILABLE", {}, false, "gone@studio.example", "mailto:gone@studio.example", "<none>",
         false, {}},
        {"typed by hand", {{"state", "available"}, {"kind", "manual"}, {"name", "Foo Bar"}, {"city", ""},
                           {"instagram", " https://www.instagram.com/Foo.Bar/ "}, {"email", ""},
                           {"reference_revision", 3}},
         true, "MANUAL ENTRY", {}, true, "", {}, "@foo.bar", false, "Based in "},
        {"directory contact", {{"state", "available"}, {"kind", "directory"}, {"contact_id", kInspectorContact},
                               {"member_id", kInspectorMember}, {"relationship", "confirmed"}, {"name", "Ada Marsh"},
                               {"email", "ada@studio.example"}, {"phone", "+33 1 23"}, {"instagram", "not a handle!"}},
         true, "DIRECTORY CONTACT · ORVO ID · CONFIRMED", "[ OPEN IN DIRECTORY ]", false, "ada@studio.example",
         "mailto:ada@studio.example", "<none>", true, {}},
        {"member not permitted", {{"state", "available"}, {"kind", "member"}, {"member_id", kInspectorMember},
                                  {"relationship", "direct"}, {"name", "Ada Marsh"}, {"email", "ada at studio"}},
         false, "ORVO ID · DIRECT", {}, false, "ada at studio", {}, "<none>", false, {}},
        {"member", {{"state", "available"}, {"kind", "member"}, {"member_id", kInspectorMember}, {"name", "Ada Marsh"}},
         true, "ORVO ID", "[ OPEN PROFILE ]", false, "<none>", {}, "<none>", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Identity and permission are set before showAda, which loads the data and builds the
        // record from it. The counter adds up over the whole test, so it goes back to zero for
        // each case.
        setAdaIdentity(c.identity);
        permit = c.permit;
        representations = 0;
        auto inspector = showAda();
        ASSERT_TRUE(inspector->entry());
        auto *tag = part<CapsuleBadge>(*inspector, QStringLiteral("source"));
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->text(), c.tag);
        // A missing footer button reads as an empty string, so one comparison covers both its
        // absence and its text.
        EXPECT_EQ(inspector->footerButton() ? inspector->footerButton()->text() : QString(), c.footer);
        EXPECT_EQ(part(*inspector, QStringLiteral("directory")) != nullptr, !c.footer.isEmpty())
            << "DIRECTORY ↗ goes with the footer";
        EXPECT_EQ(part(*inspector, QStringLiteral("manualActions")) != nullptr, c.manualRow);
        QWidget *email = part(*inspector, QStringLiteral("field:Email"));
        EXPECT_EQ(labelText(email), c.email);
        auto *emailLink = email ? email->findChild<EditorialFactLink *>() : nullptr;
        EXPECT_EQ(emailLink ? emailLink->address().toString() : QString(), c.emailLink);
        QWidget *instagram = part(*inspector, QStringLiteral("field:Instagram"));
        EXPECT_EQ(labelText(instagram), c.instagram);
        if (instagram) {
            EXPECT_EQ(instagram->findChild<EditorialFactLink *>()->address().toString(),
                      QStringLiteral("https://www.instagram.com/foo.bar/"));
        }
        EXPECT_EQ(representations > 0, c.representation);
        // A null place means that the case does not check it. The manual entry, with its empty
        // city, expects the bare "Based in " including the space at the end.
        if (!c.place.isNull()) {
            EXPECT_EQ(part<QLabel>(*inspector, QStringLiteral("place"))->text(), c.place);
        }
        if (inspector->footerButton()) {
            // The click ends in the fixture's openIdentity callback, which appends the name.
            // takeLast removes it again, so the next case starts with an empty list.
            inspector->footerButton()->click();
            EXPECT_EQ(opened.takeLast(), c.identity.value(QStringLiteral("name")).toString());
        }
    }
}

TEST_F(InspectorTest, ActionsOpenTheirSheetsWithThePageSetFirst)
{
    setAdaIdentity({{"state", "available"}, {"kind", "manual"}, {"name", "Ada Marsh"}, {"reference_revision", 3}});
    data->entries[0].insert(QStringLiteral("suggested_name"), QStringLiteral("<b>Mira</b> & Co"));
    auto inspector = showAda();
    // Qt tool tips render text that looks like HTML, so the name has to arrive escaped or "Mira"
    // would turn bold and the tags would vanish.
    EXPECT_TRUE(part(*inspector, QStringLiteral("suggestedBy"))->toolTip().contains(QStringLiteral("&lt;b&gt;Mira")))
        << "a name's markup is shown as typed";
    // The page must already be set when the sheet opens: the router reads it then.
    QStringList seen;
    // Notes the sheet and the page at each change signal while a sheet is up. Reading both only
    // after the click would hide a wrong order, since by then both are set.
    QObject::connect(view.get(), &EditorialDeskViewState::changed, [&] {
        if (view->sheet)
            seen.append(editorialSheetId(*view->sheet) + QLatin1Char(':') + view->contactPage);
    });
    struct Click
    {
        QString button;
        QString expected;
    };
    // The three page buttons carry their page in their object name. "carry" does not, yet it opens
    // the same contact sheet on a page of its own.
    for (const Click &c : {Click{"page:edit", "contact:edit"}, Click{"page:link", "contact:link"},
                           Click{"page:directory", "contact:directory"}, Click{"carry", "contact:carry"}}) {
        SCOPED_TRACE(c.button.toStdString());
        // The old sheet is dismissed before the list is cleared, so a signal from the dismissal
        // cannot count as a result of the click.
        view->dismissSheet();
        seen.clear();
        auto *button = part<QAbstractButton>(*inspector, c.button);
        ASSERT_TRUE(button);
        button->click();
        ASSERT_FALSE(seen.isEmpty());
        // Only the first note matters. Had the sheet gone up before the page was set, it would
        // read "contact:" with some other page, even if a later note were right.
        EXPECT_EQ(seen.first(), c.expected);
    }

    view->dismissSheet();
    part<QAbstractButton>(*inspector, QStringLiteral("remove"))->click();
    // Removal is asked for through shortlistRemoval, which holds the entry itself, and not through
    // a sheet.
    ASSERT_TRUE(view->shortlistRemoval);
    EXPECT_EQ(view->shortlistRemoval->id, QUuid(kDeskEntryAda));

    auto *menu = part<QMenu>(*inspector, QStringLiteral("storyChoices"));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    // The fixture gives Ada's entry a reference_id, and this action depends on it.
    EXPECT_TRUE(menu->actions().at(1)->isEnabled()) << "Link: the entry has a reference";
    // The first action opens the development sheet and also hands over the entry, so both are
    // checked.
    menu->actions().at(0)->trigger();
    EXPECT_EQ(view->sheet, EditorialSheet::developStory);
    ASSERT_TRUE(view->developmentEntry);
    EXPECT_EQ(view->developmentEntry->id, QUuid(kDeskEntryAda));

    QSignalSpy back(inspector.get(), &EditorialContributorInspector::returnFromDiscussion);
    // With an origin recorded, closing the inspector does two things: it hides the inspector
    // through the desk's filter and asks once for the way back.
    view->discussionHasOrigin = true;
    inspector->closeInspector();
    EXPECT_FALSE(desk().filters().inspectorVisible);
    EXPECT_EQ(back.size(), 1);
    EXPECT_FALSE(inspector->entry()) << "a hidden inspector builds nothing";
}

TEST_F(InspectorTest, AnOpenDiscussionStaysThroughTheRecordsRebuilds)
{
    // The session's own discussion entry: its count and its thread in a popover.
    makeDiscussion = [this](const EditorialDiscussionEntryRequest &request, QWidget *parent) -> QWidget * {
        // This runs while the inspector is being built, after showAda has loaded the desk, so
        // desk().access() is already there to read.
        AppState &state = session->appState();
        const ContextTransport transport = directContextTransport(state.auth().manager().client().http());
        auto *entry = new ContextDiscussionButton({request.subjectType, request.subjectId}, request.expandedLabel,
                                                  transport, sessionThreadMaker(state, transport), parent);
        // An hour is far longer than the test runs, so no repeated count request gets in between
        // its steps.
        entry->setCountInterval(std::chrono::hours(1));
        entry->setAccess({desk().access()->actorId, desk().access()->tenantId, true, QString()});
        return entry;
    };
    auto inspector = showAda();
    inspector->show();
    // The Story finishes loading first, so that the rebuild awaited further down comes from the
    // changed name and not from a late Story.
    ASSERT_TRUE(waitUntil([&] { return desk().storyPhase() == EditorialLoad::loaded; }, kStandInFinishes));
    auto *entry = inspector->findChild<ContextDiscussionButton *>(QStringLiteral("discussionEntry"));
    ASSERT_TRUE(entry);
    entry->click();
    // QPointer turns null when the popover is destroyed, so it can still be tested after the
    // rebuild where a raw pointer would dangle.
    QPointer<ContextDiscussionPopover> popover = entry->popover();
    ASSERT_TRUE(popover);

    // The entry changes on the server while the operator types: the reload rebuilds the record.
    QWidget *before = content(*inspector);
    data->entries[0].insert(QStringLiteral("suggested_name"), QStringLiteral("Mira Sol"));
    await(desk().load(true, false, false), kStandInFinishes);
    ASSERT_TRUE(waitUntil([&] { return content(*inspector) != before; }, kStandInFinishes)) << "the record was rebuilt";
    QCoreApplication::processEvents();
    EXPECT_TRUE(popover) << "what is being typed stays open";
    // The very same button has to be found again, not an equal one: the rebuild carries it over
    // into the new record, and its open popover with it.
    EXPECT_EQ(inspector->findChild<ContextDiscussionButton *>(QStringLiteral("discussionEntry")), entry);
}

TEST_F(InspectorTest, MovesStackWhenNarrowAndAnArchivedEntryOnlyRestores)
{
    auto inspector = showAda();
    inspector->show();
    auto *moves = part<EditorialMoveActions>(*inspector, QStringLiteral("moves"));
    ASSERT_TRUE(moves);
    struct Width
    {
        int inspector;
        bool stacked;
    };
    // The last width repeats the first, which shows that the row also unstacks when there is room
    // again and does not stay stacked once narrowed.
    for (const Width w : {Width{420, false}, Width{200, true}, Width{420, false}}) {
        SCOPED_TRACE(w.inspector);
        inspector->resize(w.inspector, 900);
        // Layout work is queued by the resize, so the geometry below would be the old one without
        // this.
        QApplication::processEvents();
        EXPECT_EQ(moves->stacked(), w.stacked);
        const QRect carry = part<QAbstractButton>(*inspector, QStringLiteral("carry"))->geometry();
        const QRect remove = part<QAbstractButton>(*inspector, QStringLiteral("remove"))->geometry();
        if (w.stacked) {
            // QRect::bottom() is the last row inside the rectangle, hence the minus one. With
            // carry at top 0 and 30 high, its bottom is 29, and a gap of 8 puts remove at 38: 38 -
            // 29 - 1 = 8.
            EXPECT_EQ(remove.top() - carry.bottom() - 1, 8) << "one above the other, 8 apart";
        } else {
            EXPECT_EQ(carry.top(), remove.top());
            // right() is the last column inside the rectangle, so a button flush with the edge of
            // a row 300 wide ends at 299.
            EXPECT_EQ(remove.right(), moves->width() - 1) << "at both ends of the row";
        }
    }

    // Archived: only the restore, sent without asking about the Issue.
    data->entries[0].insert(QStringLiteral("archived"), true);
    EditorialDeskState::Filters filters = desk().filters();
    // The filter has to let archived entries through before the reload, or the inspector could
    // lose the entry it is showing.
    filters.includeArchived = true;
    desk().setFilters(filters);
    load();
    ASSERT_TRUE(waitUntil([&] { return part(*inspector, QStringLiteral("restore")); }, kStandInFinishes));
    EXPECT_FALSE(part(*inspector, QStringLiteral("carry")));
    // The restore button can be there before it may be pressed, so being enabled is a second wait.
    // It is looked up anew each time, because a rebuild in between would replace it.
    ASSERT_TRUE(waitUntil([&] { return part<QAbstractButton>(*inspector, QStringLiteral("restore"))->isEnabled(); },
                          kStandInFinishes));
    auto *restore = part<QAbstractButton>(*inspector, QStringLiteral("restore"));
    // Read before the click: the request must carry the revision the record had at that moment,
    // and applying the restore may change the row.
    const qint64 revision = entryRow(kDeskEntryAda)->value(QStringLiteral("revision")).toInteger();
    restore->click();
    ASSERT_TRUE(waitUntil([&] { return !archived(kDeskEntryAda); }, kStandInFinishes));
    settle();
    const QJsonObject sent = lastCall(EditorialDeskState::kMutateProcedure);
    EXPECT_EQ(sent.value(QStringLiteral("p_action")).toString(), QStringLiteral("restore_entry"));
    // The whole payload is compared, so any additional key would fail the check, not just a wrong
    // id or revision.
    EXPECT_EQ(sent.value(QStringLiteral("p_payload")).toObject(), (QJsonObject{{"id", kDeskEntryAda}, {"revision", revision}}));
}

// The Issue block is the shared editorial panel on the inset surface: as wide
// as the record offers, the block inside its padding.
TEST_F(InspectorTest, TheIssueBlockSitsOnTheEditorialPanel)
{
    // The sizes are checked from the outside in: first the panel against the record, then the
    // block against the panel.
    auto inspector = showAda();
    inspector->show();
    QApplication::processEvents();
    auto *block = content(*inspector)->findChild<EditorialInspectorIssueBlock *>();
    ASSERT_TRUE(block);
    // The cast gives nullptr for any other kind of parent, so it proves that the panel frames the
    // block directly.
    auto *panel = qobject_cast<EditorialPanel *>(block->parentWidget());
    ASSERT_TRUE(panel) << "the block is framed by the editorial panel";
    EXPECT_EQ(panel->content(), block);
    // Both theme values are compared, so the result does not depend on the theme in use when the
    // test runs.
    EXPECT_EQ(panel->fill().dark, palette::entry(palette::Name::surfaceInset).dark);
    EXPECT_EQ(panel->fill().light, palette::entry(palette::Name::surfaceInset).light);
    QWidget *record = panel->parentWidget();
    ASSERT_TRUE(record);
    // The record keeps 18 free on each side, so a record 360 wide leaves 324 for the panel.
    EXPECT_EQ(panel->width(), record->width() - 2 * 18) << "the full width inside the record's padding";
    EXPECT_EQ(block->geometry().topLeft(), QPoint(EditorialPanel::kPadding, EditorialPanel::kPadding));
    EXPECT_EQ(block->width(), panel->width() - 2 * EditorialPanel::kPadding) << "the block fills the panel";
}

TEST(InspectorTexts, SuggesterInitialsAndIssueHeader)
{
    struct Case
    {
        QString suggested;
        QString tag;
    };
    // Only the first two words count: "Mira Okafor Lund" gives MO and leaves Lund out. Initials
    // are put in capitals, and repeated spaces do not make empty words, so "  Jon   ek " gives JE.
    // An empty or blank name leaves the phrase with its space at the end.
    for (const Case &c : {Case{"Mira Okafor Lund", "Suggested by MO"}, Case{"mira", "Suggested by M"},
                          Case{"  Jon   ek ", "Suggested by JE"}, Case{"", "Suggested by "},
                          Case{"   ", "Suggested by "}}) {
        SCOPED_TRACE(c.suggested.toStdString());
        EXPECT_EQ(editorialSuggestedByText(c.suggested), c.tag);
    }
    EXPECT_EQ(editorialIssueHeaderText(QStringLiteral("Spring & Co")), QStringLiteral("FOR THIS ISSUE · SPRING & CO"));
    // Without a title the separating dot goes as well, so the header does not end in a loose " ·
    // ".
    EXPECT_EQ(editorialIssueHeaderText(QString()), QStringLiteral("FOR THIS ISSUE")) << "an Issue the desk does not know";
}

TEST_F(InspectorTest, InterestStackShowsThreeThenTheRest)
{
    // Activity has three values here: unset, active and not active. Of the two people beyond the
    // third, only the one marked false is called former.
    const auto person = [](int n, std::optional<bool> active = std::nullopt) {
        return EditorialInterest{QUuid::createUuid(), QStringLiteral("Colleague %1").arg(n), active};
    };
    const EditorialContributorInterest none = EditorialContributorInterest::of({});
    EXPECT_TRUE(none.empty);
    // Three is the limit: all are shown and there is no text for a rest.
    const EditorialContributorInterest three = EditorialContributorInterest::of({person(1), person(2), person(3)});
    EXPECT_EQ(three.shown.size(), 3);
    EXPECT_TRUE(three.moreText.isEmpty());
    const EditorialContributorInterest five =
        EditorialContributorInterest::of({person(1), person(2), person(3), person(4, false), person(5, true)});
    // Five people less the three shown leaves "+2", and the help text names exactly those two, in
    // the order given.
    EXPECT_EQ(five.moreText, QStringLiteral("+2"));
    EXPECT_EQ(five.moreHelp, QStringLiteral("Colleague 4 (former), Colleague 5"));
}

TEST_F(InspectorTest, Screenshots)
{
    registerBundledFonts();
    setAdaIdentity({{"state", "available"}, {"kind", "directory"}, {"contact_id", kInspectorContact},
                    {"member_id", kInspectorMember}, {"relationship", "direct"}, {"name", "Ada Marsh"},
                    {"city", "Paris"}, {"disciplines", QJsonArray{"photographer"}}, {"email", "ada@studio.example"},
                    {"phone", "+33 1 23 45 67 89"}, {"instagram", "ada.marsh"}, {"reference_revision", 3}});
    data->entries[0].insert(QStringLiteral("current_city"), QStringLiteral("Lisbon"));
    data->entries[0].insert(QStringLiteral("suggested_name"), QStringLiteral("Mira Okafor Lund"));
    QJsonObject picks;
    // Five starred picks are more than the stack shows, so the picture also has the count of the
    // rest.
    for (const QString &name : {QStringLiteral("Mira Okafor"), QStringLiteral("Jon Ek"), QStringLiteral("Lea Roux"),
                                QStringLiteral("Sam Hart"), QStringLiteral("Ivo Brandt")})
        picks.insert(QUuid::createUuid().toString(QUuid::WithoutBraces), QJsonObject{{"starred", true}, {"revision", 1},
                                                                                     {"name", name}});
    data->picks.insert(kDeskEntryAda, picks);
    // Takes out the fixture's label, which would otherwise appear in the picture as a bare word.
    view->representationSection = nullptr;
    auto inspector = showAda();
    // The considerations can arrive after the record is first built, so the pictures wait for the
    // candidate's row. Its object name carries the id in capitals.
    ASSERT_TRUE(waitUntil([&] { return part(*inspector, QStringLiteral("consideration:") + kDeskCandidate.toUpper()); },
                          kStandInFinishes));
    // A pending change refused as stale, for the bar.
    refuse(EditorialDeskState::kMutateProcedure, QStringLiteral("PT409"), QStringLiteral("stale_revision"));
    EXPECT_FALSE(mutate("edit_entry", {{QStringLiteral("id"), id(kDeskEntryBo)},
                                       {QStringLiteral("revision"), EditorialJSON::number(1)},
                                       {QStringLiteral("discipline"), EditorialJSON::string(QStringLiteral("Stylist"))}}));
    ASSERT_TRUE(desk().conflict());

    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/desk"));
    QDir().mkpath(dir);
    for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
        ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        const QString theme = a == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        OrvoProxyStyle style;
        // Puts the widget into a temporary window with the theme's palette, grabs that window and
        // takes the widget out again. The inspector therefore goes through it once per theme.
        const auto shoot = [&](QWidget &shown, QSize size, const QString &name) {
            QWidget window;
            window.setPalette(orvoQPalette(a));
            window.setAutoFillBackground(true);
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            shown.setParent(&window);
            layout->addWidget(&shown);
            window.resize(size);
            window.show();
            // QWidget::setStyle does not reach child widgets, so the style is set on each one. It
            // does not take ownership either, so style is declared outside the lambda and outlives
            // the window.
            for (QWidget *w : window.findChildren<QWidget *>())
                w->setStyle(&style);
            QApplication::processEvents();
            // The theme is part of the file name, as in "inspector-dark.png", so the second pass
            // does not overwrite the first.
            EXPECT_TRUE(orvo::test::saveScreenshot(window.grab(), QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(name, theme))));
            // A window deletes its children when it goes out of scope. The inspector belongs to a
            // unique_ptr and the bar to the stack, so without this they would be deleted twice.
            shown.setParent(nullptr);
        };
        shoot(*inspector, QSize(380, 1100), QStringLiteral("inspector"));
        EditorialConflictBar bar(desk(), *view);
        shoot(bar, QSize(900, 110), QStringLiteral("conflict-bar"));
    }
    // The theme manager is shared by the whole process, so the light mode of the last pass would
    // otherwise carry over into later tests.
    ThemeManager::shared().setMode(QStringLiteral("dark"));
}

} // namespace
} // namespace orvo::test
