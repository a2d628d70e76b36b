// The forms' widgets on the stand-in's desk, offscreen: what the operator
// sees and can press, and screenshots in both themes under
// build/tests/publishing/forms/screenshots/editorial-forms/.
#include "publishing/EditorialDeskFixture.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/suggestions/TovelSearchSuggestions.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "publishing/forms/EditorialCityFilter.h"
#include "publishing/forms/EditorialIssueForm.h"
#include "publishing/forms/EditorialPersonForm.h"
#include "publishing/forms/views/EditorialCityFilterView.h"
#include "publishing/forms/views/EditorialDisciplinePicker.h"
#include "publishing/forms/views/EditorialIssueFormView.h"
#include "publishing/forms/views/EditorialManualFields.h"
#include "publishing/shared/views/EditorialPendingActionsView.h"
#include "publishing/forms/views/EditorialPersonFormView.h"
#include "support/SheetGateFlip.h"
#include "support/ThemeScreenshots.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <tuple>
#include <utility>

namespace orvo::test {
namespace {

class EditorialFormsViewTest : public EditorialDeskTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so fonts and theme change while it
        // stands.
        EditorialDeskTest::SetUp();
        registerBundledFonts();
    }
    void TearDown() override
    {
        // The theme manager is one shared object, so a theme left by the screenshots would carry
        // over into the next test in the same process. Dark is put back after each test.
        ThemeManager::shared().setMode(QStringLiteral("dark"));
        EditorialDeskTest::TearDown();
    }
    // Shows the widget made for each theme, arranged once shown, at the size it then asks for.
    void screenshots(const QString &name, const std::function<QWidget *(QWidget &window)> &make,
                     const std::function<void()> &arrange = {})
    {
        // The folder is taken from the working directory, so the pictures land wherever the test
        // is run from.
        saveThemeScreenshots(QDir::current().absoluteFilePath(QStringLiteral("screenshots/editorial-forms")), name,
                             make, {}, [&](QWidget &window) -> QWidget * {
                                 // An empty std::function throws when called, and arrange is empty
                                 // for callers that need no extra step.
                                 if (arrange)
                                     arrange();
                                 // Work queued by arrange, such as layout updates, runs before the
                                 // window is measured. Without this, adjustSize could use the size
                                 // the content had before it changed.
                                 QApplication::processEvents();
                                 window.adjustSize();
                                 return &window;
                             });
    }
    // Leaves the desk holding a conflict: the next mutate call is answered with 409, and archiving
    // Ada is the call that meets it. The ASSERT returns from this helper alone, not from the test
    // that called it.
    void conflictOnArchive()
    {
        standIn.addFault(rpc(EditorialDeskState::kMutateProcedure),
                         localbackend::Fault::respond(localbackend::HttpResponse::json(
                             409, QJsonObject{{"code", "PT409"}, {"message", "stale"}})));
        EXPECT_FALSE(mutate("archive_entry", archiveAda()));
        ASSERT_TRUE(desk().conflict());
    }
};

// Goes through the search by keyboard alone: typed letters start it, Down and Return take a
// person, and Escape then tries to leave.
TEST_F(EditorialFormsViewTest, PersonFormSearchesAsTheNameIsTyped)
{
    loaded();
    // Both names begin with "Mara", so the typed text finds two people and the order of the rows
    // matters for the Down key below.
    data->directoryPeople = {deskIdentityJson(QStringLiteral("Mara Quinn"), QStringLiteral("7d000000-0000-4000-8000-0000000000a1"), {},
                                              QStringLiteral("Paris"), QStringLiteral("photographer")),
                             deskIdentityJson(QStringLiteral("Mara Lind"), QStringLiteral("7d000000-0000-4000-8000-0000000000a2"), {},
                                              QStringLiteral("Oslo"), QStringLiteral("stylist"))};
    std::unique_ptr<EditorialPersonForm> form(EditorialPersonForm::shortlist(desk()));
    QWidget window;
    auto *view = new EditorialPersonFormView(form.get(), &window);
    window.show();
    // A widget gets keyboard focus only in the active window, so the window is made active before
    // the field asks for focus.
    QApplication::setActiveWindow(&window);
    view->nameField()->setFocus();
    EXPECT_FALSE(view->primaryButton()->isEnabled()) << "no name yet";
    QTest::keyClicks(view->nameField(), QStringLiteral("Mara"));
    // The search answers some time after the last key. The wait covers both the form's two people
    // and the visible list, since the Down key needs rows to move through.
    ASSERT_TRUE(waitUntil([&] { return view->personList()->isVisibleTo(&window) && form->visibleIdentities().size() == 2; },
                          kStandInFinishes));
    EXPECT_TRUE(view->primaryButton()->isEnabled()) << "a typed name may be sent as it stands";
    // One Down from the field marks the first row and Return takes it, so the result is Mara Quinn
    // and not Mara Lind.
    QTest::keyClick(view->nameField(), Qt::Key_Down);
    QTest::keyClick(view->nameField(), Qt::Key_Return);
    // An ASSERT, because the next line reads through the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(form->draft().selected);
    EXPECT_EQ(form->draft().selected->name, QStringLiteral("Mara Quinn"));
    // With the field hidden, the Escape press that follows is sent to the primary button instead.
    EXPECT_FALSE(view->nameField()->isVisibleTo(&window)) << "the chosen person's plate instead";

    // Escape with input asks first.
    QTest::keyClick(view->primaryButton(), Qt::Key_Escape);
    EXPECT_TRUE(view->confirmation()->isPresented());
}

// A save that ends with nothing kept (the keychain refuses to protect the
// input) says so in the sheet itself, over the input it keeps; the next press
// that goes through takes the text away.
TEST_F(EditorialFormsViewTest, PersonFormShowsASaveThatKeptNothingInTheSheet)
{
    // One way to make a save keep nothing. The loop calls fail between typing and pressing, and
    // afterwards restores just the keychain, so a case that breaks something else needs its own
    // way back.
    struct Case
    {
        const char *name;
        std::function<void()> fail;
    };
    const QList<Case> cases{
        {"keychain unavailable", [this] { runs.keychain.setUnavailable(); }},
    };
    loaded();
    // Each case gets a new form and window, so no failure text carries over from the case before.
    // The desk is shared by all cases.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<EditorialPersonForm> form(EditorialPersonForm::shortlist(desk()));
        QWidget window;
        auto *view = new EditorialPersonFormView(form.get(), &window);
        window.show();
        QTest::keyClicks(view->nameField(), QStringLiteral("Dee Rowe"));
        ASSERT_TRUE(view->primaryButton()->isEnabled());
        EXPECT_FALSE(view->failureLabel()->isVisibleTo(&window));
        // Earlier calls may already be counted, so the check further down compares with this
        // number and not with zero.
        const qsizetype sent = calls(EditorialDeskState::kMutateProcedure);
        // The keychain goes away after the name is typed, so the save is the step that meets the
        // failure.
        c.fail();
        view->primaryButton()->click();
        // The save ends asynchronously. First the form must have its failure, then the queued
        // events run so that the label has caught up before it is read.
        ASSERT_TRUE(waitUntil([&] { return form->failure().has_value(); }, kStandInFinishes));
        QApplication::processEvents();
        // The keychain works again from here on, yet the text must stay: it goes with the next
        // successful press, not with the return of the keychain.
        runs.keychain.setAvailable();
        EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), sent) << "nothing unprotected is sent";
        EXPECT_FALSE(desk().pending());
        EXPECT_TRUE(view->failureLabel()->isVisibleTo(&window)) << "shown in the sheet, not only behind it";
        // The sheet and the desk word the failure alike, so the label is compared with the desk's
        // notice and not with a fixed text.
        EXPECT_EQ(view->failureLabel()->text(), *desk().notice());
        EXPECT_EQ(view->nameField()->text(), QStringLiteral("Dee Rowe")) << "the input stays";
        EXPECT_TRUE(view->failureLabel()->isVisibleTo(&window)) << "stays until the operator acts";

        // Attached after the failed press, so the one signal waited for belongs to the second
        // press.
        QSignalSpy closed(form.get(), &EditorialPersonForm::closeRequested);
        view->primaryButton()->click();
        ASSERT_TRUE(waitUntil([&] { return closed.size() == 1; }, kStandInFinishes));
        EXPECT_FALSE(form->failure());
    }
}

// Pictures three stages of one form: a person typed by hand, a search with two matches, and a
// match that has been chosen.
TEST_F(EditorialFormsViewTest, PersonFormScreenshots)
{
    loaded();
    QJsonObject quinn = deskIdentityJson(QStringLiteral("Mara Quinn"), QStringLiteral("7d000000-0000-4000-8000-0000000000a1"),
                                         QStringLiteral("7b000000-0000-4000-8000-0000000000a1"), QStringLiteral("Paris"),
                                         QStringLiteral("photographer"));
    // Qt button text reads a single "&" as a shortcut mark, so this name lets the pictures show
    // whether the ampersand is drawn.
    QJsonObject lind = deskIdentityJson(QStringLiteral("Mara Lind & Co"), QStringLiteral("7d000000-0000-4000-8000-0000000000a2"),
                                        {}, QStringLiteral("Oslo"), QStringLiteral("stylist"));
    quinn.insert(QStringLiteral("kind"), QStringLiteral("directory"));
    lind.insert(QStringLiteral("kind"), QStringLiteral("directory"));
    lind.insert(QStringLiteral("instagram"), QStringLiteral("@Mara.Lind"));
    data->directoryPeople = {quinn, lind};
    // The cities are loaded before the first picture, so their arrival cannot change the form
    // halfway through the set.
    ASSERT_NO_THROW(await(desk().loadCities(), kStandInFinishes));
    // Kept outside the lambdas because make runs anew for each theme, and arrange must work on the
    // form and view made last.
    std::unique_ptr<EditorialPersonForm> form;
    EditorialPersonFormView *view = nullptr;
    const auto make = [&](QWidget &window) -> QWidget * {
        form.reset(EditorialPersonForm::shortlist(desk()));
        view = new EditorialPersonFormView(form.get(), &window);
        return view;
    };
    screenshots(QStringLiteral("person-form-typed"), make, [&] {
        // The draft is copied, changed and put back whole, so whatever is not set here keeps its
        // value. The Instagram text holds blanks and names no handle, like "two words" in
        // ManualFieldsEditTheDraft.
        EditorialManualDraft manual = form->draft().manual;
        manual.name = QStringLiteral("Dee Rowe");
        manual.disciplines = {QStringLiteral("stylist"), QStringLiteral("writer")};
        manual.instagram = QStringLiteral("not a handle");
        form->setManual(manual);
    });
    screenshots(QStringLiteral("person-form-search"), make, [&] {
        view->nameField()->setFocus();
        QTest::keyClicks(view->nameField(), QStringLiteral("Mara"));
        // Waits for the network phase as well as the two matches, so the picture does not catch a
        // load under way. A failed ASSERT leaves this lambda only, and the picture is still taken.
        ASSERT_TRUE(waitUntil([&] { return form->visibleIdentities().size() == 2
                                           && desk().networkPhase() == EditorialLoad::loaded; },
                              kStandInFinishes));
        form->moveChoice(1);
    });
    screenshots(QStringLiteral("person-form-chosen"), make, [&] {
        view->nameField()->setFocus();
        QTest::keyClicks(view->nameField(), QStringLiteral("Mara"));
        ASSERT_TRUE(waitUntil([&] { return form->visibleIdentities().size() == 2; }, kStandInFinishes));
        // The wait above guarantees two matches, so last() has a person to return.
        form->choose(form->visibleIdentities().last());
    });
    form.reset();
}

// Takes one form through a change, a cancel that is called back, a save by Return and finally an
// empty name.
TEST_F(EditorialFormsViewTest, IssueFormCancelAndSave)
{
    loaded();
    EditorialIssueForm form(desk(), desk().selectedIssueRecord());
    QWidget window;
    auto *view = new EditorialIssueFormView(&form, &window);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(view->nameField()->text(), QStringLiteral("Issue A"));
    EXPECT_TRUE(view->saveButton()->isEnabled());
    view->nameField()->setFocus();
    // The cursor stands at the end of the stored name, so typing " 2" turns "Issue A" into "Issue
    // A 2".
    QTest::keyClicks(view->nameField(), QStringLiteral(" 2"));
    QTest::keyClick(view->nameField(), Qt::Key_Escape);
    EXPECT_TRUE(view->confirmation()->isPresented());
    // The signal is emitted directly, with no button pressed, which tests the link from the
    // confirmation back to the form. Cancelling the question means going on with the edit.
    emit view->confirmation()->cancelled();
    EXPECT_EQ(view->nameField()->text(), QStringLiteral("Issue A 2")) << "keep editing keeps the text";
    QTest::keyClick(view->nameField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return data->issues[0].value(QStringLiteral("name")).toString() == "Issue A 2"; },
                          kStandInFinishes));
    view->nameField()->clear();
    // QLineEdit::clear() emits textChanged but not textEdited, so the form is given the empty name
    // as well and the button's state does not depend on which of the two the view listens to.
    form.setName(QString());
    EXPECT_FALSE(view->saveButton()->isEnabled());
}

TEST_F(EditorialFormsViewTest, IssueFormAndPendingReviewScreenshots)
{
    loaded();
    conflictOnArchive();
    // Needs the conflict made just above. It is awaited so that both pictures are taken after the
    // review has finished loading.
    ASSERT_NO_THROW(await(desk().reviewLatest(), kStandInFinishes));
    std::unique_ptr<EditorialIssueForm> form;
    screenshots(QStringLiteral("issue-form-pending"), [&](QWidget &window) -> QWidget * {
        form = std::make_unique<EditorialIssueForm>(desk(), desk().selectedIssueRecord());
        return new EditorialIssueFormView(form.get(), &window);
    });
    screenshots(QStringLiteral("pending-review"), [&](QWidget &window) -> QWidget * {
        auto *pane = new QWidget(&window);
        // A fixed width leaves adjustSize only the height to settle. With margins of 24 on both
        // sides, the pending actions get 520 - 48 = 472 pixels.
        pane->setFixedWidth(520);
        auto *column = new QVBoxLayout(pane);
        column->setContentsMargins(24, 24, 24, 24);
        column->addWidget(new EditorialPendingActionsView(desk(), false, pane));
        return pane;
    });
    form.reset();
}

TEST_F(EditorialFormsViewTest, CityFilterRowsChooseAndScreenshots)
{
    const char *const cities[][3] = {{"oslo", "Oslo", "NO"},       {"bergen", "Bergen", "NO"}, {"paris", "Paris", "FR"},
                                     {"lyon", "Lyon", "FR"},       {"london", "London", "GB"}, {"tokyo", "Tokyo", "JP"},
                                     {"porto", "Porto", "PT"},     {"lisbon", "Lisbon", "PT"}, {"rome", "Rome", "IT"},
                                     {"toronto", "Toronto", "CA"}, {"boston", "Boston", "US"}, {"milan", "Milan", "IT"}};
    for (const auto &city : cities)
        data->cities.append({{"slug", city[0]}, {"name", city[1]}, {"country_code", city[2]}});
    loaded();
    EditorialCityFilter filter(desk());
    {
        // This inner block destroys the window and its view before the screenshots build their
        // own, while the filter they point to lives on outside it.
        QWidget window;
        auto *view = new EditorialCityFilterView(&filter, &window);
        window.show();
        // A loaded city list is not enough: the filter must also have worked it in, or the typed
        // text could be matched against older choices.
        ASSERT_TRUE(waitUntil([&] { return desk().citiesPhase() == EditorialLoad::loaded && filter.isCurrent(); },
                              kStandInFinishes));
        QTest::keyClicks(view->searchField(), QStringLiteral("Oslo"));
        QApplication::processEvents();
        QList<QAbstractButton *> rows;
        // Rows are found by the text they show. Hidden buttons are passed over, since a click
        // should land on a row the operator could press.
        for (QAbstractButton *b : view->findChildren<QAbstractButton *>())
            if (b->isVisibleTo(&window) && b->text().startsWith(QStringLiteral("Oslo")))
                rows.append(b);
        ASSERT_FALSE(rows.isEmpty());
        rows.first()->click();
        // The prefix "slug:" marks a city from the catalogue. A city known only as typed text gets
        // "legacy:" instead, as the filter's own tests show.
        EXPECT_TRUE(desk().filters().shortlistCity.startsWith(QStringLiteral("slug:")));
    }
    std::unique_ptr<EditorialCityFilter> shown;
    screenshots(QStringLiteral("city-filter"), [&](QWidget &window) -> QWidget * {
        shown = std::make_unique<EditorialCityFilter>(desk());
        auto *view = new EditorialCityFilterView(shown.get(), &window);
        // One letter found in many of the names, such as Oslo, Lyon and Tokyo, so the picture has
        // a well-filled list.
        view->searchField()->setText(QStringLiteral("o"));
        // ASSERT cannot be used here, because it returns nothing and this lambda must return a
        // widget.
        EXPECT_TRUE(waitUntil([&] { return shown->isCurrent(); }, kStandInFinishes));
        return view;
    });
    shown.reset();
}

// The manual fields edit one draft; the Instagram hint shows only for a text
// that names no handle, and the text stays as typed.
TEST_F(EditorialFormsViewTest, ManualFieldsEditTheDraft)
{
    QWidget window;
    auto *fields = new EditorialManualFields(desk(), true, &window);
    window.show();
    // Stays empty until the first signal, which tells "no edit yet" apart from an edit that left
    // the fields blank.
    std::optional<EditorialManualDraft> last;
    QObject::connect(fields, &EditorialManualFields::draftEdited, [&](const EditorialManualDraft &d) { last = d; });
    EditorialManualDraft start = EditorialManualDraft::make();
    start.issueDiscipline = QStringLiteral("stylist");
    fields->setDraft(start);
    EXPECT_FALSE(last) << "putting a draft in is no edit";
    QTest::keyClicks(fields->nameField(), QStringLiteral("Dee"));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->name, QStringLiteral("Dee"));
    // Typing a name does not touch this value. The widget must hand back the whole draft it was
    // given, or a listener storing the result would lose the discipline.
    EXPECT_EQ(last->issueDiscipline, QStringLiteral("stylist")) << "carried through unchanged";
    // An empty field means nothing was given and gets no hint, but three blanks count as a text
    // without a handle. Both the "@" form and the profile address name one.
    for (auto [typed, hint] : {std::pair{"", false}, std::pair{"   ", true}, std::pair{"@Dee.Rowe", false},
                               std::pair{"instagram.com/dee.rowe/", false}, std::pair{"two words", true}}) {
        // Clearing gives each row an empty start. The first row then sends no keys at all, and
        // last still has the empty Instagram text of the starting draft.
        fields->instagram()->field()->clear();
        QTest::keyClicks(fields->instagram()->field(), QString::fromLatin1(typed));
        EXPECT_EQ(fields->instagram()->showsHint(), hint) << '"' << typed << '"';
        EXPECT_EQ(last->instagram, QString::fromLatin1(typed)) << "kept as typed";
    }
}

// Needs no loaded desk, since the picker takes nothing but a parent. The pane's 400 pixels less
// two margins of 24 leave it 352.
TEST_F(EditorialFormsViewTest, DisciplinePickerScreenshots)
{
    screenshots(QStringLiteral("discipline-picker"), [](QWidget &window) -> QWidget * {
        auto *pane = new QWidget(&window);
        pane->setFixedWidth(400);
        auto *column = new QVBoxLayout(pane);
        column->setContentsMargins(24, 24, 24, 24);
        auto *picker = new EditorialDisciplinePicker(pane);
        picker->setValues({QStringLiteral("stylist"), QStringLiteral("model"), QStringLiteral("writer")});
        column->addWidget(picker);
        return pane;
    });
}

// What was typed into either form outlives the session gate closing and
// opening again.
TEST_F(EditorialFormsViewTest, TypedInputSurvivesTheGate)
{
    loaded();
    // Both forms live outside the lambdas that make the views, so a view built again after the
    // gate reopens reads the same form and finds the typed text there.
    std::unique_ptr<EditorialPersonForm> person(EditorialPersonForm::shortlist(desk()));
    // Without a record this is the form for a new Issue, so any name in it was typed during the
    // test.
    EditorialIssueForm issue(desk(), std::nullopt);
    QWidget window;
    window.resize(700, 900);
    window.show();
    SheetHost personSheet(
        &window, &appState(), [&](QDialog &dialog) { return new EditorialPersonFormView(person.get(), &dialog); }, [] {});
    SheetHost issueSheet(
        &window, &appState(), [&](QDialog &dialog) { return new EditorialIssueFormView(&issue, &dialog); }, [] {});
    // The third value names the line edit. The typing and the reading helper both get it, so they
    // work on the same field.
    for (auto [name, host, field] : {std::tuple{"person form", &personSheet, "personName"},
                                     std::tuple{"Issue form", &issueSheet, "issueName"}}) {
        // Structured bindings cannot be captured by name before C++20, so the host's pointer is
        // copied into a capture of its own.
        SheetGateFlipRow row{name,
                             [sheet = host] {
                                 sheet->setRequested(true);
                                 return sheet;
                             },
                             typeIntoSheetLineEdit(QString::fromLatin1(field)),
                             readSheetLineEdit(QString::fromLatin1(field))};
        row.followsItsModule = false;
        runSheetGateFlipRow({appState(), [] {}, [] {}, true, kViewOutsideTheShell}, row);
        // Closes this sheet before the next row opens the other one over the same window.
        host->setRequested(false);
    }
}

} // namespace
} // namespace orvo::test
