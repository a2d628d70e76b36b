// Saving the demo's person typed by hand in the Directory from the desk, in
// the Directory's own form over the shell: a right taken away meanwhile is
// refused by the service, and the form says why and keeps what was typed.
#include "DeskShellFixture.h"

#include "directory/views/contactform/LabeledTextField.h"
#include "directory/views/contactform/LegacyContactFormView.h"
#include "design/controls/DeskButtonChrome.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "publishing/screens/desk/EditorialDeskView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace orvo::test {
namespace {

TEST_F(DeskShellTest, ADirectorySaveRefusedForTheRightShowsWhyAndKeepsTheInput)
{
    const std::shared_ptr<localbackend::EditorialDeskStandIn> stood = localbackend::demo::demoEditorialDeskStandIn();
    ASSERT_TRUE(stood);
    std::optional<EditorialEntry> typed;
    // There is no break, so the last matching entry wins. The comparison needs an Issue to be
    // selected already.
    for (const EditorialEntry &entry : desk().workspace()->entries) {
        if (entry.identity.kind == QLatin1String("manual") && entry.issueId == *desk().selectedIssue())
            typed = entry;
    }
    ASSERT_TRUE(typed) << "the demo's person typed by hand";
    // An unknown right counts as none. Without the right at the start, the save button would never
    // come on below.
    ASSERT_TRUE(desk().access() && desk().access()->directoryCanWrite.value_or(false));
    desk().selectEntry(typed->id);
    view().viewState().update(view().viewState().contactPage, QStringLiteral("directory"));
    view().viewState().setSheet(EditorialSheet::contact);
    // QPointer turns null if the form is destroyed, so the checks after the save can tell a closed
    // form from an open one.
    QPointer<LegacyContactFormView> form;
    ASSERT_TRUE(waitUntil([&] {
        // Sheet, content and form may each be missing at first; a null at any step just means
        // another round.
        SheetHost *shown = shownSheetUnder(stage->shell());
        form = shown && shown->content() ? shown->content()->findChild<LegacyContactFormView *>() : nullptr;
        return form && form->saveButton()->isEnabled();
    }, kStandInFinishes)) << "the Directory form, ready to save";

    QLineEdit *role = form->field(LegacyContactField::title)->lineEdit();
    role->setFocus();
    // With the old title selected, the keys replace it instead of adding to it.
    role->selectAll();
    QTest::keyClicks(role, QStringLiteral("Stills & motion"));
    const QString typedName = form->field(LegacyContactField::firstName)->text();
    const qsizetype peopleBefore = stood->directoryPeople.size();

    // A colleague takes the operator's Directory right away; the desk has not read it yet.
    stood->directoryCanWrite = false;
    form->saveButton()->click();
    const QString reason =
        QStringLiteral("Your current access does not permit saving. Check the change before repeating it.");
    QLabel *said = nullptr;
    EXPECT_TRUE(waitUntil([&] {
        // Cleared in each round, so a label found earlier but hidden or changed since is not kept.
        said = nullptr;
        if (!form)
            return false;
        for (QLabel *label : form->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == reason)
                said = label;
        }
        return said != nullptr;
    }, kStandInFinishes)) << "the form shows the refusal's reason";
    // Only EXPECT checks run while the flag is off, so this line is reached even when the reason
    // never appears.
    stood->directoryCanWrite = true;

    EXPECT_EQ(stood->directoryPeople.size(), peopleBefore) << "the service made no contact";
    ASSERT_TRUE(form) << "the form is still open";
    SheetHost *shown = shownSheetUnder(stage->shell());
    ASSERT_TRUE(shown && shown->content()) << "the sheet stays open";
    ASSERT_EQ(shown->content()->findChild<LegacyContactFormView *>(), form) << "the same form, not a new one";
    EXPECT_EQ(form->field(LegacyContactField::title)->text(), QStringLiteral("Stills & motion"));
    EXPECT_EQ(form->field(LegacyContactField::firstName)->text(), typedName);
    EXPECT_FALSE(desk().pending()) << "a definite refusal ends the change";
    EXPECT_TRUE(waitUntil([&] { return form && !form->saveButton()->isEnabled(); }, kStandInFinishes))
        << "the desk read its rights again: the save is off while the right is gone";
    ASSERT_TRUE(desk().workspace());
    for (const EditorialEntry &entry : desk().workspace()->entries) {
        if (entry.id == typed->id)
            EXPECT_EQ(entry.identity.kind, QStringLiteral("manual"));
    }
}

} // namespace
} // namespace orvo::test
