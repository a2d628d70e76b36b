/*
 * Drives the contact form's widgets on real models and a local backend, then checks the visible
 * texts, button states and model values that result. A test usually seeds the directory, builds a
 * model and its view, waits for the backend's answer, lets Qt process pending events and only then
 * reads the widgets. Confirmation sheets are answered by emitting their signals rather than by
 * clicking. Along the way the tests save dark and light screenshots, so window sizes are adjusted
 * before some of the shots.
 */
#include "directory/contactform/ContactFormTestSupport.h"

#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/theme/Fonts.h"
#include "design/theme/DesignTestSupport.h"
#include "directory/views/contactform/LabeledTextField.h"
#include "directory/views/contactform/LegacyContactDietarySectionView.h"
#include "directory/views/contactform/LegacyContactFormView.h"
#include "support/ScreenshotGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace orvo::test {
namespace {

using Field = LegacyContactField;

class ContactFormViewsTest : public ContactFormTest
{
protected:
    void SetUp() override
    {
        ContactFormTest::SetUp();
        // A static local runs its initialiser once per process, so the fonts are registered before
        // the first test here and not again for later ones.
        static const bool fonts = [] { return registerBundledFonts() > 0; }();
        Q_UNUSED(fonts);
    }

    // The path hangs off the working directory of the test run. mkpath also succeeds when the
    // folder exists, so calling this for each image does no harm.
    static QString screenshotDir()
    {
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/contactform"));
        QDir().mkpath(dir);
        return dir;
    }

    // Saves the widget in both appearances.
    static void shoot(QWidget &widget, const QString &name)
    {
        for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
            ScopedAppearance theme(appearance);
            // Layouts still pending (a notice that just appeared) settle first.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // Runs after the layout requests above, so repaints and other queued work caused by
            // the theme change are done before the widget is grabbed.
            QCoreApplication::processEvents();
            const QImage image = widget.grab().toImage();
            // A fatal assertion leaves only this function. The calling test is marked as failed
            // but carries on with its next line.
            ASSERT_FALSE(image.isNull());
            EXPECT_TRUE(orvo::test::saveScreenshot(image, screenshotDir() + u'/' + name
                                   + (appearance == Appearance::Dark ? QStringLiteral("-dark.png")
                                                                     : QStringLiteral("-light.png"))));
        }
    }

    // Every plain text the widget shows (visible labels only).
    static QStringList shownTexts(const QWidget &root)
    {
        QStringList texts;
        for (const QLabel *label : root.findChildren<QLabel *>()) {
            // Visibility is judged relative to root, so a label counts even while the window
            // itself is not on screen, and is skipped if it or a parent below root was hidden. The
            // texts are exact label strings, so callers compare whole captions, including case.
            if (label->isVisibleTo(&root) && !label->text().isEmpty())
                texts.append(label->text());
        }
        return texts;
    }

    // Finds the first button whose text matches exactly and which is not hidden inside root. A
    // null result means no such button is shown, which tests use both as a check and as a guard
    // before clicking.
    static QAbstractButton *buttonWithText(const QWidget &root, const QString &text)
    {
        for (QAbstractButton *button : root.findChildren<QAbstractButton *>()) {
            if (button->text() == text && button->isVisibleTo(&root))
                return button;
        }
        return nullptr;
    }

    // Each call gives an independent model that has not begun reading. The test calls start()
    // itself, which leaves room to check the loading state or seed a record first.
    std::unique_ptr<LegacyContactDietaryModel> dietaryModel(std::optional<QUuid> contact, bool displayOnly)
    {
        return std::make_unique<LegacyContactDietaryModel>(LegacyContactsService(kDirectoryTenant, *http), contact,
                                                           displayOnly);
    }
};

// Checks that a labelled field separates text set by code from typed text, and that focus belongs
// to one field at a time.
TEST_F(ContactFormViewsTest, LabeledFieldShowsItsCaptionAndFocus)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *first = new LabeledTextField(QStringLiteral("First Name *"), &window);
    auto *second = new LabeledTextField(QStringLiteral("Last Name *"), &window);
    column->addWidget(first);
    column->addWidget(second);
    window.resize(320, 160);
    window.show();
    QStringList edits;
    QObject::connect(first, &LabeledTextField::edited, [&edits](const QString &text) { edits.append(text); });

    EXPECT_TRUE(shownTexts(*first).contains(QStringLiteral("First Name *")));
    EXPECT_EQ(first->lineEdit()->height() <= 36, true);
    first->setText(QStringLiteral("set by the form")); // not typed: no edit reported
    EXPECT_TRUE(edits.isEmpty());
    // Empties the field so that the typed letters are its whole content. Otherwise the last
    // reported edit would also contain the text set above.
    first->setText(QString());
    first->lineEdit()->setFocus();
    QTest::keyClicks(first->lineEdit(), QStringLiteral("Ada"));
    EXPECT_EQ(edits.last(), QStringLiteral("Ada"));
    // Focus depends on the window becoming active, which the platform reports later through
    // events. Hence the wait here instead of an immediate check.
    ASSERT_TRUE(waitUntil([&] { return first->hasFieldFocus(); }, std::chrono::seconds(2)));
    EXPECT_FALSE(second->hasFieldFocus());
    second->lineEdit()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return second->hasFieldFocus(); }, std::chrono::seconds(2)));
    EXPECT_FALSE(first->hasFieldFocus());
    shoot(window, QStringLiteral("labeled-fields"));
}

// Takes one dietary section through failed read, retry, member-managed display, local edit and
// save conflict. The steps build on each other: the record seeded for the retry is also the one
// that the final reload must bring back.
TEST_F(ContactFormViewsTest, DietarySectionShowsEachState)
{
    storedContact();
    QWidget window;
    window.setFixedWidth(544);
    auto *column = new QVBoxLayout(&window);

    // Read failure, then a retry that succeeds.
    const quint64 fault = standIn.addFault(StandIn::rpcMatch(procedure(LegacyContactsService::kReadDietaryProcedure)),
                                           localbackend::Fault::status(500));
    // The backend fault is already in place at this point, so the first read started below meets
    // status 500 and the model ends in the failed phase.
    auto failing = dietaryModel(kFormContact, false);
    auto *section = new LegacyContactDietarySectionView(failing.get(), &window);
    column->addWidget(section);
    window.show();
    // The loading text is expected even before start() is called, because a new model is already
    // in its loading phase.
    EXPECT_TRUE(shownTexts(*section).contains(QString::fromUtf8(LegacyContactDietaryModel::kLoadingText)));
    failing->start();
    ASSERT_TRUE(waitUntil([&] { return failing->phase() == LegacyContactDietaryModel::Phase::failed; }, kBackendFinishes));
    EXPECT_TRUE(shownTexts(*section).contains(QString::fromUtf8(LegacyContactDietaryModel::kReadFailedText)));
    shoot(window, QStringLiteral("dietary-read-failed"));
    // Must happen before the retry is clicked, or the second read would meet the same 500 again.
    standIn.removeFault(fault);

    // A linked member's own preferences beside the contact's.
    QJsonObject record = recordedDietary({QStringLiteral("halal"), QStringLiteral("vegetarian")},
                                         QStringLiteral("2026-03-01T10:00:00.000Z"));
    // These inserts replace the member values that recordedDietary set to "contact", "omitted" and
    // an empty list. The contact's own halal and vegetarian stay in the record beside them.
    record.insert(QStringLiteral("out_source"), QStringLiteral("member"));
    record.insert(QStringLiteral("out_member_access"), QStringLiteral("recorded"));
    record.insert(QStringLiteral("out_member_selections"), QJsonArray{QStringLiteral("vegan"), QStringLiteral("nut_allergy")});
    record.insert(QStringLiteral("out_member_note"), QStringLiteral("Carries an epinephrine pen."));
    record.insert(QStringLiteral("out_contact_note"), QStringLiteral("Prefers window seats."));
    setDietary(record);
    QAbstractButton *retry = buttonWithText(*section, QStringLiteral("[ RETRY ]"));
    ASSERT_NE(retry, nullptr);
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return failing->phase() == LegacyContactDietaryModel::Phase::ready; }, kBackendFinishes));
    QCoreApplication::processEvents();
    const QStringList texts = shownTexts(*section);
    EXPECT_TRUE(texts.contains(QString::fromUtf8(LegacyContactDietaryModel::kManagedText)));
    EXPECT_TRUE(texts.contains(QStringLiteral("Carries an epinephrine pen.")));
    EXPECT_TRUE(texts.contains(QString::fromUtf8(LegacyContactDietaryModel::kSavedForContactCaption)));
    // The editor holds the contact's note, while the member's note is checked above as a plain
    // label. Mixing up the two sources would fail one of the checks.
    EXPECT_EQ(section->findChild<QPlainTextEdit *>()->toPlainText(), QStringLiteral("Prefers window seats."));
    int memberTicks = 0;
    int disabled = 0;
    for (QAbstractButton *box : section->findChildren<QAbstractButton *>()) {
        // Disabled and checkable together pick out the member's read-only boxes. The contact's
        // boxes stay enabled and are not counted, so the two ticks are the member's vegan and
        // nut_allergy, not the contact's halal and vegetarian.
        if (!box->isEnabled() && box->isCheckable()) {
            ++disabled;
            memberTicks += box->isChecked() ? 1 : 0;
        }
    }
    EXPECT_EQ(disabled, 12);
    EXPECT_EQ(memberTicks, 2);
    // The section has grown since the window was shown. Resizing to the new content keeps the
    // added rows inside the picture.
    window.adjustSize();
    shoot(window, QStringLiteral("dietary-member-managed"));

    // Ticking "No dietary requirements" empties the codes and locks the note.
    QAbstractButton *none = buttonWithText(*section, QString::fromUtf8(LegacyContactDietaryModel::kNoRequirementsText));
    ASSERT_NE(none, nullptr);
    none->click();
    // Only the model has changed so far. The stored record still lists both codes, and the reload
    // at the end relies on that.
    EXPECT_TRUE(failing->selections().isEmpty());
    EXPECT_FALSE(section->findChild<QPlainTextEdit *>()->isEnabled());
    EXPECT_EQ(failing->pendingMode(), QStringLiteral("none"));

    // A conflict: the message, "Reload", and a question before the edits go.
    failing->setSaveError(LegacyContactDietarySaveError::conflict);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownTexts(*section).contains(QStringLiteral("Contact saved. Saved preferences changed. Reload before replacing them.")));
    auto *reload = qobject_cast<QPushButton *>(buttonWithText(*section, QStringLiteral("Reload")));
    ASSERT_NE(reload, nullptr);
    window.adjustSize();
    shoot(window, QStringLiteral("dietary-conflict"));
    reload->click();
    ASSERT_TRUE(section->reloadConfirmation()->isPresented());
    EXPECT_TRUE(failing->conflict()); // nothing dropped before the answer
    // Stands for the user's agreement. Only after this signal does the model read again, so the
    // conflict clears some time later and has to be waited for.
    emit section->reloadConfirmation()->confirmed();
    ASSERT_TRUE(waitUntil([&] { return !failing->conflict(); }, kBackendFinishes));
    EXPECT_FALSE(failing->confirmedNone());
    // The unsaved "none" choice is gone and the stored codes are back. The list comparison also
    // checks their order, halal before vegetarian as seeded.
    EXPECT_EQ(failing->selections(), (QStringList{QStringLiteral("halal"), QStringLiteral("vegetarian")}));
}

// Shows that a display-only section condenses the record into one line of readable names.
TEST_F(ContactFormViewsTest, DisplayOnlyDietaryIsOneSummaryRow)
{
    storedContact();
    setDietary(recordedDietary({QStringLiteral("halal"), QStringLiteral("vegetarian"), QStringLiteral("halal"),
                                QStringLiteral("unknown_code")},
                               QStringLiteral("2026-03-01T10:00:00.000Z")));
    auto model = dietaryModel(kFormContact, true);
    LegacyContactDietarySectionView section(model.get());
    section.setFixedWidth(420);
    section.show();
    model->start();
    ASSERT_TRUE(waitUntil([&] { return model->phase() == LegacyContactDietaryModel::Phase::ready; }, kBackendFinishes));
    // Four stored codes become two names: the second halal is dropped as a duplicate, unknown_code
    // is left out, and Vegetarian comes before Halal although halal is stored first. The order
    // therefore does not follow the record.
    EXPECT_TRUE(shownTexts(section).contains(QStringLiteral("Vegetarian · Halal")));
    EXPECT_TRUE(shownTexts(section).contains(QStringLiteral("DIETARY")));
    shoot(section, QStringLiteral("dietary-summary"));
}

// Follows a new contact from an empty form to one whose save is blocked by a member's address.
// Save is checked after the steps that should change it, so each lock can be traced to one input.
TEST_F(ContactFormViewsTest, CreateFormShowsItsBlocksAndGuardsTheSave)
{
    auto model = form();
    LegacyContactFormView view(model);
    view.show();
    ASSERT_TRUE(dietaryReady(model->dietary()));
    QCoreApplication::processEvents();
    const QStringList texts = shownTexts(view);
    for (const char *expected : {"NEW CONTACT", "ADD CONTACT", "PROFILE PHOTO", "CORE INFORMATION", "DIETARY PREFERENCES",
                                 "JPG, PNG, or WebP · Max 2 MB", "First Name *", "Primary Email"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_EQ(view.saveButton()->text(), QStringLiteral("[ CREATE CONTACT ]"));
    // Nothing has been typed yet, so there is no name to save. The same button becomes enabled
    // below once the first name is in.
    EXPECT_FALSE(view.saveButton()->isEnabled());
    EXPECT_NE(buttonWithText(view, QStringLiteral("[ ADD PHOTO ]")), nullptr);

    view.field(Field::firstName)->lineEdit()->setFocus();
    QTest::keyClicks(view.field(Field::firstName)->lineEdit(), QStringLiteral("Ada"));
    EXPECT_EQ(model->text(Field::firstName), QStringLiteral("Ada"));
    // A first name is enough.
    EXPECT_TRUE(view.saveButton()->isEnabled());
    QTest::keyClicks(view.field(Field::lastName)->lineEdit(), QStringLiteral("Lux"));
    EXPECT_TRUE(view.saveButton()->isEnabled());
    // The blank and the exclamation mark make this handle invalid. Save locks although both names
    // are filled, so one bad optional field is enough to hold back the form.
    QTest::keyClicks(view.field(Field::instagramHandle)->lineEdit(), QStringLiteral("no way!"));
    EXPECT_TRUE(shownTexts(view).contains(QString::fromUtf8(LegacyContactFormModel::kInstagramText)));
    EXPECT_FALSE(view.saveButton()->isEnabled());
    view.field(Field::instagramHandle)->lineEdit()->clear();
    // A valid handle removes the earlier reason for the lock. When save is found disabled further
    // down, the email address is what caused it.
    model->setText(Field::instagramHandle, QStringLiteral("@ada.lux"));
    model->pickPhotoFile(pictureFile());
    // This is the address seeded for the connected member in the base fixture. The model has to
    // ask the backend about it, so the lock appears only after a wait.
    model->setText(Field::primaryEmail, kMemberEmail);
    ASSERT_TRUE(waitUntil([&] { return model->sovereignLockApplies(); }, kBackendFinishes));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownTexts(view).contains(QStringLiteral("SOVEREIGN DATA LOCK")));
    EXPECT_FALSE(view.saveButton()->isEnabled());
    // The label changed from "[ ADD PHOTO ]" because a picture was chosen above, which shows that
    // the view follows the model's photo.
    EXPECT_NE(buttonWithText(view, QStringLiteral("[ CHANGE PHOTO ]")), nullptr);
    shoot(view, QStringLiteral("form-create"));
    QWidget *body = view.scrollArea()->widget();
    // The scroll area would show only part of its content. Growing the body to its full preferred
    // height lets the second picture include the rows below the fold.
    body->resize(body->width(), body->sizeHint().height());
    shoot(*body, QStringLiteral("form-create-full-body"));

    // Escape with typed input asks first; keeping on editing keeps everything.
    QTest::keyClick(&view, Qt::Key_Escape);
    ASSERT_TRUE(view.discardConfirmation()->isPresented());
    // Answers the question with "keep editing". The typed name must survive, so Escape alone may
    // not clear the model.
    emit view.discardConfirmation()->cancelled();
    EXPECT_EQ(model->text(Field::firstName), QStringLiteral("Ada"));
}

// The record's column a field of the form writes ("p_city"): a field named
// by what it sends.
QString columnOf(Field field)
{
    QStringList typed(kLegacyContactFieldCount);
    // The enum value serves as the index into the text list, so exactly one slot carries the
    // marker. The key under which the marker comes out is that field's column.
    typed[int(field)] = QStringLiteral("typed");
    const QJsonObject sent = legacy_form::createParams(typed, false).toJson();
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        if (it.value() == QStringLiteral("typed"))
            return it.key();
    }
    // Reached when no sent value equals the marker, for instance if a field is not sent as plain
    // text. The number still identifies the field in a failure message, as in "field 7".
    return QStringLiteral("field %1").arg(int(field));
}

// Every field of the form has its editor on the sheet, and each one whose
// content opens MORE OPTIONS sits in the sections it opens.
TEST_F(ContactFormViewsTest, EveryFieldHasAnEditorAndThoseOpeningMoreOptionsSitInIt)
{
    // Kept through an edit as the contact holds it, typed nowhere on the form.
    const Field notShown[] = {Field::formattedAddress};
    auto model = form();
    LegacyContactFormView view(model);
    ASSERT_NE(view.furtherSections(), nullptr);
    // Walks the enum by number, which needs its values to run from 0 without gaps up to the count.
    // A newly added field is then tested without changing this loop.
    for (int index = 0; index < kLegacyContactFieldCount; ++index) {
        const auto field = static_cast<Field>(index);
        const QString column = columnOf(field);
        // Notes has a separate multi-line editor with its own accessor. The cast gives both
        // branches the common QWidget type that the conditional needs.
        QWidget *editor = field == Field::notes ? static_cast<QWidget *>(view.notesEditor()) : view.field(field);
        if (std::find(std::begin(notShown), std::end(notShown), field) != std::end(notShown)) {
            EXPECT_EQ(editor, nullptr) << qPrintable(column) << " has an editor after all";
            // A field without an editor must not open the extra sections, or they would unfold
            // with nothing in them to explain why.
            EXPECT_FALSE(legacy_form::opensMoreOptions(field)) << qPrintable(column);
            continue;
        }
        // Fatal on purpose: the ancestor check below needs a real editor, and the column name in
        // the message tells which field lacks one.
        ASSERT_NE(editor, nullptr) << "the form shows no editor for " << qPrintable(column);
        if (legacy_form::opensMoreOptions(field))
            EXPECT_TRUE(view.furtherSections()->isAncestorOf(editor))
                << qPrintable(column) << " opens MORE OPTIONS but is not in it";
    }
}

// Opens a stored contact for editing and checks that its saved details, representation and dietary
// record reach the sheet. All three are seeded before the form is built, because the model fetches
// them from the directory.
TEST_F(ContactFormViewsTest, EditFormOpensMoreOptionsAndShowsRepresentation)
{
    directory->representations.insert(
        kFormContact.toString(QUuid::WithoutBraces),
        QJsonObject{{QStringLiteral("links"),
                     QJsonArray{QJsonObject{{QStringLiteral("id"), uuidText(QUuid::createUuid())},
                                            {QStringLiteral("revision"), 1},
                                            {QStringLiteral("capacity"), QStringLiteral("agent")},
                                            {QStringLiteral("scope"), QStringLiteral("worldwide")},
                                            {QStringLiteral("person"), QJsonObject{{QStringLiteral("state"), QStringLiteral("available")},
                                                                                   {QStringLiteral("name"), QStringLiteral("Ivo Park")},
                                                                                   {QStringLiteral("email"), QStringLiteral("ivo@agency.test")}}}}}},
                    {QStringLiteral("represents"), QJsonArray()},
                    {QStringLiteral("manual"), QJsonArray()},
                    {QStringLiteral("member_shared"), QJsonArray()},
                    {QStringLiteral("can_write"), true}});
    setDietary(recordedDietary({QStringLiteral("pescatarian"), QStringLiteral("gluten_free")}, QStringLiteral("2026-03-01T10:00:00.000Z")));
    const LegacyContact contact = storedContact({{QStringLiteral("primary_email"), QStringLiteral("bea@people.test")},
                                                 {QStringLiteral("phone"), QStringLiteral("+31 20 555 0199")},
                                                 {QStringLiteral("role_title"), QStringLiteral("Stylist")},
                                                 {QStringLiteral("city"), QStringLiteral("Amsterdam")},
                                                 {QStringLiteral("organization"), QStringLiteral("Studio Lund")},
                                                 {QStringLiteral("pronouns"), QStringLiteral("she/her")},
                                                 {QStringLiteral("is_vip"), true}});
    auto model = form(LegacyContactFormMode::edit(contact));
    LegacyContactFormView view(model);
    view.show();
    // The representation and the dietary record arrive through separate reads that can finish in
    // either order, so both are awaited before any text is collected.
    ASSERT_TRUE(waitUntil([&] { return model->representation().has_value(); }, kBackendFinishes));
    ASSERT_TRUE(dietaryReady(model->dietary()));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.saveButton()->text(), QStringLiteral("[ SAVE CONTACT ]"));
    // Save is available without a single edit, since the stored contact already brings a first
    // name.
    EXPECT_TRUE(view.saveButton()->isEnabled());
    const QStringList texts = shownTexts(view);
    // The seeded name is shown in capitals while its email keeps its case. MANAGER and PUBLICIST
    // are expected too, although the only seeded link is for an agent.
    for (const char *expected : {"EDIT CONTACT", "EDIT LEGACY CONTACT", "REPRESENTATION", "AGENT",
                                 "IVO PARK", "ivo@agency.test", "MANAGER", "PUBLICIST"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(texts.contains(QStringLiteral("Agent Name")));
    // The button offers to close the sections, so they are already open without a click. Details
    // stored on the contact, rather than the user, have unfolded them.
    EXPECT_NE(buttonWithText(view, QStringLiteral("LESS OPTIONS")), nullptr);
    EXPECT_EQ(view.field(Field::organization)->text(), QStringLiteral("Studio Lund"));
    shoot(view, QStringLiteral("form-edit"));

    // The whole body, scrolled content included, for review.
    QWidget *body = view.scrollArea()->widget();
    body->resize(body->width(), body->sizeHint().height());
    shoot(*body, QStringLiteral("form-edit-full-body"));
}

// Checks the form as another part of the program embeds it: the adapter supplies heading, button
// labels, prefilled text and the search for duplicates.
TEST_F(ContactFormViewsTest, AdapterFormHasNoPhotoOrDietaryAndShowsItsLabels)
{
    DirectoryCreationAdapter adapter;
    adapter.heading = QStringLiteral("SAVE IN DIRECTORY");
    adapter.saveLabel = QStringLiteral("[ SAVE IN DIRECTORY ]");
    adapter.existingLabel = QStringLiteral("Use existing contact");
    adapter.prefill = {{QStringLiteral("firstName"), QStringLiteral("Noor")}};
    // Ignores the three texts it is given and returns the same two contacts, one with a pending
    // state and one without, so both kinds of row appear in one warning. It captures nothing, so
    // the coroutine does not depend on variables of this test.
    adapter.duplicates = [](QString, QString, QString) -> QCoro::Task<QList<LegacyContactDuplicate>> {
        LegacyContactDuplicate pending{QUuid::createUuid(), QStringLiteral("Noor Kaya"), std::nullopt,
                                       QStringLiteral("Atelier K"), QStringLiteral("pending_review")};
        LegacyContactDuplicate known{QUuid::createUuid(), QStringLiteral("Noor K."), std::nullopt, std::nullopt, std::nullopt};
        co_return QList<LegacyContactDuplicate>{pending, known};
    };
    auto model = form(LegacyContactFormMode::create(), adapter);
    LegacyContactFormView view(model);
    EXPECT_EQ(view.height(), 620);
    view.show();
    // No text is typed in this test. The prefilled first name alone has to start the duplicate
    // check, and the count of 2 shows that both results arrived.
    ASSERT_TRUE(waitUntil([&] { return model->duplicateWarning().size() == 2; }, kBackendFinishes));
    QCoreApplication::processEvents();
    const QStringList texts = shownTexts(view);
    EXPECT_TRUE(texts.contains(QStringLiteral("SAVE IN DIRECTORY")));
    EXPECT_FALSE(texts.contains(QStringLiteral("PROFILE PHOTO")));
    EXPECT_FALSE(texts.contains(QStringLiteral("DIETARY PREFERENCES")));
    EXPECT_TRUE(texts.contains(QStringLiteral("· AWAITING REVIEW")));
    EXPECT_TRUE(texts.contains(QString::fromUtf8(LegacyContactFormModel::kPendingReviewText)));
    // The button joins the contact's name with the adapter's existingLabel. The match is on the
    // entry without a state, the one that can be used at once.
    EXPECT_NE(buttonWithText(view, QStringLiteral("Noor K. · Use existing contact")), nullptr);
    EXPECT_EQ(view.saveButton()->text(), QStringLiteral("[ SAVE IN DIRECTORY ]"));
    shoot(view, QStringLiteral("form-adapter"));
    // For the same 700, false gives 636, which is 64 less, while true gives 620, the height the
    // adapter form had when it was created above.
    EXPECT_EQ(LegacyContactFormView::sheetHeight(false, 700), 636);
    EXPECT_EQ(LegacyContactFormView::sheetHeight(true, 700), 620);
}

} // namespace
} // namespace orvo::test
