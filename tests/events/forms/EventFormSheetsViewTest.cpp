#include "events/forms/EventFormsTestSupport.h"
#include "support/ScreenshotGuard.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/ThemeManager.h"
#include "events/views/module/EventsModuleView.h"
#include "events/views/forms/CreateEventSheetView.h"
#include "events/views/forms/EditEventSheetView.h"
#include "events/views/forms/EventFormSheets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

namespace orvo::test {
namespace {

// Sets the theme for a test and puts the previous one back.
class FormsThemeScope
{
public:
    // The old mode is read in the initialiser, before the body sets the new one.
    // ThemeManager::shared() is one object for the whole process, so a mode left behind would
    // change the look of the tests that follow.
    explicit FormsThemeScope(const QString &mode)
        : m_previous(ThemeManager::shared().mode())
    {
        ThemeManager::shared().setMode(mode);
    }
    ~FormsThemeScope() { ThemeManager::shared().setMode(m_previous); }

private:
    QString m_previous;
};

// Writes a PNG under the working directory and tells whether that worked. The && decides the
// order: a name that screenshotMayBeSaved() refuses is neither drawn nor written, and the result
// is false. A folder that could not be made shows up as a failed save.
bool saveFormsScreenshot(QWidget &widget, const QString &name)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/events/forms"));
    QDir().mkpath(dir);
    return screenshotMayBeSaved(name) && widget.grab().toImage().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Searches the whole tree below `root`; both the class and the object name must match, and a base
// class such as QWidget or QAbstractButton matches its subclasses too. The result is null without
// a match and stays owned by its parent.
template <typename W>
W *child(QWidget &root, const char *name)
{
    return root.findChild<W *>(QString::fromLatin1(name));
}

// Picks an item by its stored data, not its label. Qt sends activated() for a user's choice but
// not for setCurrentIndex(), so it is emitted by hand; without it a slot on that signal would miss
// the choice. The value must be in the list, as findData() gives -1 otherwise.
void choose(QComboBox *combo, const QVariant &value)
{
    const int index = combo->findData(value);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// setText() sends textChanged() but not textEdited(), which Qt keeps for a user's typing, so the
// helper adds it. Plain text edits and check boxes need no such helper: setPlainText() and click()
// send their own signals.
void type(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->textEdited(text);
}

// Whether a widget would be drawn when its sheet is on screen.
bool shown(QWidget *widget)
{
    // isVisibleTo() asks about the widgets between this one and its window and leaves out whether
    // the window itself is on screen. One hidden panel in between is enough to make the answer
    // false. A null widget counts as not shown.
    return widget && widget->isVisibleTo(widget->window());
}

// Builds the forms as shared pointers because a view and its test hold the same form: the test can
// read or change it after handing it over.
class EventFormSheetsViewTest : public EventFormsTest
{
protected:
    std::shared_ptr<CreateEventForm> sharedCreateForm()
    {
        return std::make_shared<CreateEventForm>(store, demoContext(), QDateTime::currentDateTime());
    }
    // The form takes the event's row as stored at this moment, so the event, and any guests a test
    // needs, must be added first.
    std::shared_ptr<EditEventForm> sharedEditForm(const QUuid &id)
    {
        return std::make_shared<EditEventForm>(store, storedEvent(id), QStringLiteral("Orvo Demo Studio"), false,
                                               QDateTime::currentDateTime());
    }
    // Fills the sheet without saving it. The clicks toggle, so this needs a fresh sheet: a second
    // call would switch the end date and the companions off again.
    void fillCreate(CreateEventSheetView &view)
    {
        type(child<QLineEdit>(view, "title"), QStringLiteral("Harbour Lights Dinner"));
        choose(child<QComboBox>(view, "type"), QStringLiteral("dinner"));
        type(child<QLineEdit>(view, "venueName"), QStringLiteral("Le Grand Salon"));
        type(child<QLineEdit>(view, "address"), QStringLiteral("12 Quai de la Tournelle"));
        type(child<QLineEdit>(view, "city"), QStringLiteral("Paris"));
        child<QToolButton>(view, "moreOptions")->click();
        child<QCheckBox>(view, "hasEndDate")->click();
        child<QPlainTextEdit>(view, "noteText")->setPlainText(QStringLiteral("Dear {{name}}, an evening on the quay."));
        type(child<QLineEdit>(view, "capacity"), QStringLiteral("60"));
        child<QCheckBox>(view, "companionsEnabled")->click();
    }
};

// NEW EVENT opens the create sheet; a create through it closes the sheet and
// shows the new event; EDIT DETAILS' flag opens the edit sheet, whose save
// reaches the list too.
TEST_F(EventFormSheetsViewTest, TheEventsScreenCreatesAndEditsThroughItsSheets)
{
    EventsModuleView module(*store, demoContext());
    module.resize(1100, 760);
    module.show();
    ASSERT_TRUE(waitUntil([&] { return module.area() == EventsModuleView::Area::list; }, kStandInFinishes));
    module.newEventButton()->click();
    EventFormSheets *sheets = module.formSheets();
    // The click leads to the sheet by way of the store, so the opening is waited for instead of
    // expected at once.
    ASSERT_TRUE(waitUntil([&] { return sheets->createSheet()->isShown(); }, kStandInFinishes));
    CreateEventSheetView *create = sheets->createView();
    ASSERT_NE(create, nullptr);
    EXPECT_FALSE(create->createButton()->isEnabled()) << "no title yet";
    type(child<QLineEdit>(*create, "title"), QStringLiteral("Press Preview"));
    EXPECT_TRUE(create->createButton()->isEnabled());
    create->createButton()->click();
    // The store's flag and the sheet on screen are two states; waiting for both shows that the one
    // followed the other.
    ASSERT_TRUE(waitUntil([&] { return !store->showCreateSheet && !sheets->createSheet()->isShown(); }, kStandInFinishes));
    // The edit part below works on the selected event, so it must not start before the new event
    // is selected.
    ASSERT_TRUE(waitUntil([&] { return store->selectedEvent && store->selectedEvent->title == QStringLiteral("Press Preview"); },
                          kStandInFinishes));

    // Both flags are set before publish() announces them, so the edit sheet opens with
    // editStartsAtHero already settled.
    store->editStartsAtHero = false;
    store->showEditSheet = true;
    store->publish();
    ASSERT_TRUE(waitUntil([&] { return sheets->editSheet()->isShown(); }, kStandInFinishes));
    EditEventSheetView *edit = sheets->editView();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(child<QLineEdit>(*edit, "title")->text(), QStringLiteral("Press Preview"));
    type(child<QLineEdit>(*edit, "title"), QStringLiteral("Press Preview (final)"));
    edit->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !store->showEditSheet; }, kStandInFinishes));
    // The closed flag alone does not show that the list has the new title, so the list gets a wait
    // of its own.
    EXPECT_TRUE(waitUntil([&] {
        return std::any_of(store->events.begin(), store->events.end(),
                           [](const EventRow &e) { return e.title == QStringLiteral("Press Preview (final)"); });
    }, kStandInFinishes));
}

// While a create runs nothing closes the sheet: not Cancel, not the close
// button, not Escape.
TEST_F(EventFormSheetsViewTest, NothingClosesTheSheetWhileItCreates)
{
    EventsModuleView module(*store, demoContext());
    module.resize(1100, 760);
    module.show();
    store->showCreateSheet = true;
    store->publish();
    EventFormSheets *sheets = module.formSheets();
    ASSERT_TRUE(waitUntil([&] { return sheets->createSheet()->isShown(); }, kStandInFinishes));
    CreateEventSheetView *create = sheets->createView();
    type(child<QLineEdit>(*create, "title"), QStringLiteral("Held Create"));
    // The hold must be in place before the click, or the create could be answered before the
    // checks run. waitForSuspended() then makes sure the request is under way while the buttons
    // are looked at.
    standIn.suspendNext(QStringLiteral("orvo_console_create_event"));
    create->createButton()->click();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_FALSE(create->cancelButton()->isEnabled());
    EXPECT_FALSE(create->closeButton()->isEnabled());
    EXPECT_FALSE(create->createButton()->isEnabled());
    EXPECT_EQ(create->createButton()->text(), QStringLiteral("[ CREATING… ]"));
    // Escape and close() reach a dialog by different routes, a key press and a close event, and
    // both have to be refused. The events are processed before the check so that a hide still in
    // the queue would be seen.
    QTest::keyClick(sheets->createSheet()->dialog(), Qt::Key_Escape);
    sheets->createSheet()->dialog()->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheets->createSheet()->isShown());
    // Once answered, the create ends in the ordinary way and the sheet closes, which shows that
    // the refusal to close lasted no longer than the create.
    standIn.releaseSuspended();
    EXPECT_TRUE(waitUntil([&] { return !store->showCreateSheet; }, kStandInFinishes));
}

// The create sheet's section rules, as an operator meets them.
TEST_F(EventFormSheetsViewTest, CreateSectionsFollowTheirRules)
{
    auto form = sharedCreateForm();
    CreateEventSheetView view(form, *store, {});
    view.show();
    // The panel is opened first because shown() looks at each parent: in a closed panel the fields
    // below would count as hidden whatever their own rules say.
    child<QToolButton>(view, "moreOptions")->click();
    ASSERT_TRUE(shown(child<QWidget>(view, "moreOptionsPanel")));

    // Capacity: the close toggle shows only for a capacity of 1 or more.
    const std::pair<const char *, bool> capacities[] = {{"", false}, {"120", true}, {"0", false}, {"-5", false},
                                                        {"+12", true}, {" 12", false}, {"1,000", false}};
    // The toggle follows the same reading as a saved capacity, so "+12" shows it while " 12" and
    // "1,000" do not. The last text, "1,000", stays in the field and is what the final check of
    // this test expects to find.
    for (const auto &[text, toggle] : capacities) {
        type(child<QLineEdit>(view, "capacity"), QString::fromUtf8(text));
        EXPECT_EQ(shown(child<QCheckBox>(view, "closeAtCapacity")), toggle) << text;
    }

    // Companions: the mode decides the limit rows; counts come back.
    child<QCheckBox>(view, "companionsEnabled")->click();
    struct CompanionCase
    {
        const char *mode;
        bool standard;
        bool vip;
        const char *standardCaption;
    };
    const CompanionCase modes[] = {{"global", true, false, "MAX PER GUEST:"},
                                   {"vip_only", false, true, nullptr},
                                   {"hybrid", true, true, "STANDARD GUESTS:"}};
    for (const CompanionCase &c : modes) {
        choose(child<QComboBox>(view, "companionMode"), QString::fromLatin1(c.mode));
        EXPECT_EQ(shown(child<QComboBox>(view, "companionsMax")), c.standard) << c.mode;
        EXPECT_EQ(shown(child<QComboBox>(view, "companionsMaxVip")), c.vip) << c.mode;
    }
    EXPECT_EQ(child<QComboBox>(view, "companionsMax")->count(), 5);
    EXPECT_EQ(child<QComboBox>(view, "companionsMaxVip")->currentText(), QStringLiteral("+3"));
    // 5 differs from the +3 the sheet opened with, so a count put back to its default while the
    // rows are hidden would be noticed.
    choose(child<QComboBox>(view, "companionsMaxVip"), 5);
    child<QCheckBox>(view, "companionsEnabled")->click();
    child<QCheckBox>(view, "companionsEnabled")->click();
    EXPECT_EQ(form->companionsMaxVip, 5) << "hidden rows keep their counts";

    // Reminder: each label stores its value.
    const std::pair<const char *, const char *> reminders[] = {
        {"24 hours before", "t_minus_24h"}, {"6 hours before", "t_minus_6h"}, {"Off", "none"}};
    for (const auto &[label, value] : reminders) {
        // Chosen by label, unlike in choose(), so that a label tied to the wrong stored value
        // fails here.
        QComboBox *reminder = child<QComboBox>(view, "reminder");
        const int index = reminder->findText(QString::fromUtf8(label));
        reminder->setCurrentIndex(index);
        emit reminder->activated(index);
        EXPECT_EQ(form->reminderMode, QString::fromLatin1(value)) << label;
    }

    // Deadline: switched on, the day shown is the day stored.
    EXPECT_FALSE(shown(child<QDateEdit>(view, "deadlineDate")));
    child<QCheckBox>(view, "hasDeadline")->click();
    ASSERT_TRUE(shown(child<QDateEdit>(view, "deadlineDate")));
    // Form and picker are compared with each other, which catches a sheet that shows one day and
    // stores another.
    EXPECT_EQ(form->rsvpDeadlineDate, child<QDateEdit>(view, "deadlineDate")->date());
    EXPECT_LE(child<QDateEdit>(view, "deadlineDate")->maximumDate(), form->startsAtDate);

    // End after start: an end time before the start on the same day is refused.
    child<QCheckBox>(view, "hasEndDate")->click();
    // The date picker's minimum is the start's own day, so it still lets an earlier time on that
    // day through, and the order of the times is checked when the event is created. The case rests
    // on a fresh form starting later than 18:00. The title is filled in because the create button
    // is disabled without one.
    child<QTimeEdit>(view, "endTime")->setTime(QTime(18, 0));
    EXPECT_EQ(child<QDateEdit>(view, "endDate")->minimumDate(), form->startsAtDate);
    type(child<QLineEdit>(view, "title"), QStringLiteral("Too Early"));
    view.createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !form->isSaving; }, kStandInFinishes));
    EXPECT_TRUE(shown(view.errorLine()));
    EXPECT_EQ(view.errorLine()->text(), QString::fromLatin1(CreateEventForm::kEndBeforeStartText));

    // Counters and the presented-as cut.
    child<QPlainTextEdit>(view, "aboutText")->setPlainText(QString(4001, QLatin1Char('a')));
    EXPECT_EQ(child<QLabel>(view, "aboutCounter")->text(), QStringLiteral("4001/4000"));
    type(child<QLineEdit>(view, "presentedAs"), QString(50, QLatin1Char('p')));
    EXPECT_EQ(form->presentedAs.size(), 40);
    EXPECT_EQ(child<QLabel>(view, "presentedCounter")->text(), QStringLiteral("40/40"));
    EXPECT_TRUE(shown(child<QLabel>(view, "noteWarning"))) << "the note is on and empty";

    // Date-hold mode hides the hero slot and the options, keeping their values.
    child<QCheckBox>(view, "dateHoldMode")->click();
    EXPECT_FALSE(shown(child<QWidget>(view, "moreOptionsPanel")));
    EXPECT_FALSE(shown(child<QWidget>(view, "invitationHero")));
    EXPECT_TRUE(shown(child<QWidget>(view, "dateHoldHeroCard")));
    child<QCheckBox>(view, "dateHoldMode")->click();
    // The form keeps the capacity as typed text, so even a text that gives no capacity comes back
    // unchanged after the mode was on and off.
    EXPECT_EQ(form->seatedCapacity, QStringLiteral("1,000"));
}

// The edit sheet's section rules.
TEST_F(EventFormSheetsViewTest, EditSectionsFollowTheirRules)
{
    const QUuid id = addEvent(QStringLiteral("Rules Dinner"), QStringLiteral("dinner"),
                              {{QStringLiteral("timezone"), QStringLiteral("Asia/Kolkata")},
                               {QStringLiteral("status"), QStringLiteral("planning")}});
    auto form = sharedEditForm(id);
    EditEventSheetView view(form);
    view.show();
    // Asia/Kolkata is not one of the listed cities, so it is added as a further entry: 17 and 1
    // make 18. Without that entry the sheet could not show the event's own zone as the current
    // one.
    QComboBox *zones = child<QComboBox>(view, "timezone");
    EXPECT_EQ(zones->count(), 18) << "the 17 cities and the event's own zone";
    EXPECT_EQ(zones->currentData().toString(), QStringLiteral("Asia/Kolkata"));

    const std::pair<const char *, bool> capacities[] = {{"12", true}, {"+5", true}, {"0", false},
                                                        {"-3", false}, {" 12", false}, {"", false}};
    // The toggle and the hint are opposites: a text that gives no capacity of at least 1 means
    // unlimited. That includes " 12", where the blank makes the number unreadable, as well as "0"
    // and the empty field.
    for (const auto &[text, toggle] : capacities) {
        type(child<QLineEdit>(view, "capacity"), QString::fromUtf8(text));
        EXPECT_EQ(shown(child<QCheckBox>(view, "closeAtCapacity")), toggle) << text;
        EXPECT_EQ(shown(child<QLabel>(view, "unlimitedHint")), !toggle) << text;
    }

    child<QCheckBox>(view, "companionsEnabled")->click();
    const std::tuple<const char *, bool, bool> modes[] = {
        {"global", true, false}, {"vip_only", false, true}, {"hybrid", true, true}};
    for (const auto &[mode, standard, vip] : modes) {
        choose(child<QComboBox>(view, "companionMode"), QString::fromLatin1(mode));
        EXPECT_EQ(shown(child<QComboBox>(view, "companionsMax")), standard) << mode;
        EXPECT_EQ(shown(child<QComboBox>(view, "companionsMaxVip")), vip) << mode;
    }

    EXPECT_FALSE(shown(child<QDateTimeEdit>(view, "ends")));
    child<QCheckBox>(view, "hasEndDate")->click();
    ASSERT_TRUE(shown(child<QDateTimeEdit>(view, "ends")));
    // The limits are compared with the start as the pickers read it, since the pickers show
    // wall-clock times and not UTC instants.
    EXPECT_EQ(child<QDateTimeEdit>(view, "ends")->minimumDateTime(), form->startsAtReading()) << "no end before the start";
    child<QCheckBox>(view, "hasDeadline")->click();
    EXPECT_LE(child<QDateTimeEdit>(view, "deadline")->maximumDateTime(), form->startsAtReading()) << "no deadline after the start";

    // Blanks alone do not make a title, so saving is off until a visible character is there again.
    type(child<QLineEdit>(view, "title"), QStringLiteral("  "));
    EXPECT_FALSE(view.saveButton()->isEnabled());
    type(child<QLineEdit>(view, "title"), QStringLiteral("Rules Dinner"));
    EXPECT_TRUE(view.saveButton()->isEnabled());
}

// A live event's moved start asks before saving; the notice offers the
// e-mail only when invited guests can receive it.
TEST_F(EventFormSheetsViewTest, TheDateChangeNoticeAsksFirst)
{
    const QUuid id = addEvent(QStringLiteral("Live Gala"), QStringLiteral("party"),
                              {{QStringLiteral("timezone"), QStringLiteral("Europe/Paris")}});
    addInvitedLegacy(id, 2, QStringLiteral("delivered"));
    // The guests are loaded before the form is built, so that the notice can count them: two
    // delivered invitations give the "2 invited guests" in its question.
    openAndLoad(id);
    auto form = sharedEditForm(id);
    EditEventSheetView view(form);
    view.show();
    QDateTimeEdit *starts = child<QDateTimeEdit>(view, "starts");
    // One hour is added to the picker's own value, so the start moves whatever time it opened
    // with. setDateTime() sends its change signal itself and needs no helper.
    starts->setDateTime(starts->dateTime().addSecs(3600));
    view.saveButton()->click();
    ASSERT_TRUE(shown(view.dateChangeNotice()));
    EXPECT_EQ(child<QLabel>(view, "noticeGuests")->text(), QStringLiteral("Also email your 2 invited guests about the new date?"));
    EXPECT_TRUE(shown(child<QWidget>(view, "saveAndEmail")));
    {
        // The dark look lasts for this block alone; the checks after it run in the previous look
        // again.
        FormsThemeScope dark(QStringLiteral("dark"));
        EXPECT_TRUE(saveFormsScreenshot(view, QStringLiteral("edit-date-change-dark")));
    }
    child<QAbstractButton>(view, "noticeCancel")->click();
    EXPECT_FALSE(shown(view.dateChangeNotice()));
    // An empty list covers both clicks: pressing save opened the notice without sending an update,
    // and cancelling did not send one either.
    EXPECT_TRUE(standIn.callsOf(QStringLiteral("orvo_console_update_event")).isEmpty()) << "nothing saved";
}

// Screenshots of both sheets in both looks.
TEST_F(EventFormSheetsViewTest, SavesScreenshotsOfBothSheets)
{
    // Both events are stored once and used in both looks; each picture gets a fresh sheet and
    // form, so nothing typed for one shows up in the next.
    const QUuid id = addEvent(QStringLiteral("Atelier Open House"), QStringLiteral("reception"),
                              {{QStringLiteral("timezone"), QStringLiteral("Europe/Paris")},
                               {QStringLiteral("venue_name"), QStringLiteral("Atelier Nord")},
                               {QStringLiteral("city"), QStringLiteral("Paris")},
                               {QStringLiteral("description_short"), QStringLiteral("Dear {{name}}, the doors are open.")},
                               {QStringLiteral("seated_capacity"), 40},
                               {QStringLiteral("status"), QStringLiteral("planning")}});
    // A zone this computer does not know: the line over the pickers says whose time they show.
    const QUuid faraway = addEvent(QStringLiteral("Far Away Supper"), QStringLiteral("dinner"),
                                   {{QStringLiteral("timezone"), QStringLiteral("Mars/Olympus_Mons")},
                                    {QStringLiteral("status"), QStringLiteral("planning")}});
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        // Set before any sheet is built and outside their blocks, so each sheet is gone before the
        // previous mode is put back.
        FormsThemeScope theme(mode);
        {
            CreateEventSheetView empty(sharedCreateForm(), *store, {});
            empty.show();
            // A widget just shown still has layout and paint events waiting; they run here so that
            // the picture shows the finished sheet.
            QCoreApplication::processEvents();
            EXPECT_TRUE(saveFormsScreenshot(empty, QStringLiteral("create-empty-") + mode));
        }
        {
            CreateEventSheetView filled(sharedCreateForm(), *store, {});
            filled.show();
            fillCreate(filled);
            QCoreApplication::processEvents();
            EXPECT_TRUE(saveFormsScreenshot(filled, QStringLiteral("create-filled-") + mode));
            QWidget *options = child<QWidget>(filled, "moreOptionsPanel");
            // Scrolls to 320 pixels below the top of the options panel, measured in the scrolled
            // content: a panel starting at 900 gives 1220. The scroll bar limits the value to its
            // range, so shorter content stops at its end. fillCreate() has opened the panel and
            // the events processed above have laid it out, which the position depends on.
            filled.formColumn()->verticalScrollBar()->setValue(
                options->mapTo(filled.formColumn()->widget(), QPoint(0, 0)).y() + 320);
            QCoreApplication::processEvents();
            EXPECT_TRUE(saveFormsScreenshot(filled, QStringLiteral("create-options-") + mode));
        }
        {
            auto form = sharedCreateForm();
            CreateEventSheetView preview(form, *store, {});
            preview.show();
            type(child<QLineEdit>(preview, "title"), QStringLiteral("Winter Save-the-Date"));
            type(child<QLineEdit>(preview, "venueName"), QStringLiteral("Musée des Arts"));
            child<QCheckBox>(preview, "dateHoldMode")->click();
            // The picture goes to the form directly, without a file dialog, which is why this
            // block keeps its own pointer to the form.
            form->chooseDateHoldHero(pngBytes(180), QStringLiteral("hold.png"));
            QCoreApplication::processEvents();
            // A second round picks up what the first may have queued in turn, such as the layout
            // after the new picture.
            QCoreApplication::processEvents();
            EXPECT_TRUE(saveFormsScreenshot(preview, QStringLiteral("create-with-preview-") + mode));
        }
        {
            EditEventSheetView edit(sharedEditForm(id));
            edit.show();
            QCoreApplication::processEvents();
            EXPECT_TRUE(saveFormsScreenshot(edit, QStringLiteral("edit-") + mode));
        }
        {
            EditEventSheetView edit(sharedEditForm(faraway));
            edit.show();
            QCoreApplication::processEvents();
            // The check stops at the event's zone because the rest of the line names this
            // computer's zone, which differs from machine to machine.
            EXPECT_TRUE(child<QLabel>(edit, "localTimeLine")
                            ->text()
                            .startsWith(QStringLiteral("This computer does not know the event's zone Mars/Olympus_Mons")));
            EXPECT_TRUE(saveFormsScreenshot(edit, QStringLiteral("edit-unknown-zone-") + mode));
        }
    }
}

} // namespace
} // namespace orvo::test
