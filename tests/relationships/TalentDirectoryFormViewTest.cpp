// The talent form's sheet offscreen over a ready workspace: the Directory's
// create-and-link sheet prefilled for a hand-typed person, the fallback for
// anyone else, and screenshots in both looks.
#include "directory/state/DirectoryStateTestSupport.h"

#include "directory/views/module/DirectoryRepresentationOffers.h"
#include "localbackend/relationships/RelationshipsStandIn.h"
#include "relationships/RelationshipDirectoryStore.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/TovelTalentDirectoryForm.h"
#include "relationships/views/leads/TovelTalentDirectoryFormView.h"
#include "representation/views/DirectoryCreateAndLinkSheet.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace orvo::test {
namespace {

// The first talent is typed by hand and can be saved; the second is already a Directory contact
// and gets the fallback.
const QString kTalentViewManual = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000003c1");
const QString kTalentViewContact = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000003c2");

class TalentDirectoryFormViewTest : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        DirectoryStateTest::SetUp();
        data = std::make_shared<localbackend::RelationshipsStandIn>(directory->tenant());
        data->relationships = {
            {{"id", kTalentViewManual}, {"kind", "talent"}, {"archived", false}, {"classification", ""}, {"revision", 2},
             {"identity", QJsonObject{{"state", "available"}, {"kind", "manual"}, {"name", "Ann  Mary Lee"},
                                      {"instagram", "annml"}, {"city", "Lisbon"}}}},
            {{"id", kTalentViewContact}, {"kind", "talent"}, {"archived", false}, {"classification", ""}, {"revision", 1},
             {"identity", QJsonObject{{"state", "available"}, {"kind", "directory"}, {"name", "Cleo"},
                                      {"contact_id", "0a1b2c3d-0000-4000-8000-0000000003c3"}}}}};
        localbackend::RelationshipsStandIn::install(standIn.backend(), data);
        // relationships() reaches the store through organisations(), so this has to hold before
        // the next line uses it.
        ASSERT_TRUE(store->organisations());
        ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
        // A finished read does not yet mean that writes are allowed, so set-up waits for the
        // permission itself.
        ASSERT_TRUE(waitUntil([&] { return relationships().canPerform(QStringLiteral("talent_save_directory")); }));
    }

    TovelRelationshipState &relationships()
    {
        // The cast is unchecked and relies on this fixture's organisations store being the
        // relationship one.
        return static_cast<RelationshipDirectoryStore *>(store->organisations())->store();
    }
    // Reads the store's loaded workspace; an id that is not in it gives an empty relationship,
    // which no form would offer to save.
    TovelContinuingRelationship relationship(const QString &id)
    {
        for (const TovelContinuingRelationship &row : relationships().data()->relationships)
            if (row.id == QUuid(id))
                return row;
        return {};
    }
    // The person representation's create-and-link sheet over the workspace's Directory store.
    TovelTalentDirectoryFormView::CreateAndLinkSheet sheet()
    {
        // Notes the context of each sheet it builds, so the length of contexts tells how often the
        // view asked for one. The lambda captures the fixture, and the views it serves must end
        // before the test does.
        return [this](const TenantContext &context, DirectoryCreationAdapter adapter, QWidget *parent) -> QWidget * {
            contexts.append(context);
            RepresentationViewSeams seams;
            seams.creationForm = &makeDirectoryCreationForm;
            const auto make = [this](QObject *) -> QCoro::Task<DirectoryState *> {
                // The state is passed as a parameter rather than captured: a coroutine keeps its
                // parameters in its own frame, while captures belong to the lambda object, which
                // is a temporary here.
                return [](DirectoryState *s) -> QCoro::Task<DirectoryState *> { co_return s; }(store);
            };
            return new DirectoryCreateAndLinkSheet(make, std::move(adapter), seams, parent);
        };
    }
    // Gathers the text of every line edit below the widget, so a test can wait for a value without
    // knowing which field shows it.
    static QStringList fieldTexts(QWidget &view)
    {
        QStringList texts;
        for (QLineEdit *field : view.findChildren<QLineEdit *>())
            texts.append(field->text());
        return texts;
    }

    std::shared_ptr<localbackend::RelationshipsStandIn> data;
    QList<TenantContext> contexts;
    int closed = 0;
};

TEST_F(TalentDirectoryFormViewTest, AHandTypedPersonOpensTheCreateAndLinkSheetPrefilled)
{
    TovelTalentDirectoryForm form(relationships(), relationship(kTalentViewManual), {}, [this] { ++closed; });
    TovelTalentDirectoryFormView view(form, relationships(), sheet(), [this] { ++closed; });
    view.show();
    ASSERT_TRUE(view.sheet());
    EXPECT_FALSE(view.fallback());
    ASSERT_EQ(contexts.size(), 1);
    EXPECT_EQ(contexts.first().operatorRole, QStringLiteral("operator"));
    // The fields fill only after the sheet has obtained its Directory state, so the test waits.
    // "Ann" is the first word of "Ann  Mary Lee".
    ASSERT_TRUE(waitUntil([&] { return fieldTexts(view).contains(QStringLiteral("Ann")); }, kStandInFinishes));
    bool saveShown = false;
    // Button texts carry more than what is displayed, so each is read through readActionText and
    // its shown part compared.
    for (QAbstractButton *button : view.findChildren<QAbstractButton *>())
        saveShown |= readActionText(button->text()).shown == QLatin1String("[ CREATE & LINK ]");
    EXPECT_TRUE(saveShown);
}

TEST_F(TalentDirectoryFormViewTest, AnyoneElseIsUnavailable)
{
    // This form has no close callback of its own, so the single close counted at the end can come
    // only from the view's.
    TovelTalentDirectoryForm form(relationships(), relationship(kTalentViewContact), {}, {});
    TovelTalentDirectoryFormView view(form, relationships(), sheet(), [this] { ++closed; });
    EXPECT_FALSE(view.sheet());
    ASSERT_TRUE(view.fallback());
    // The view settles on its fallback without asking for a sheet at all.
    EXPECT_TRUE(contexts.isEmpty());
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("talentUnavailableLine"))->text(),
              QString::fromUtf8(TovelTalentDirectoryForm::kUnavailableText));
    view.findChild<QAbstractButton *>(QStringLiteral("talentClose"))->click();
    EXPECT_EQ(closed, 1);
}

TEST_F(TalentDirectoryFormViewTest, Screenshots)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/leads"));
    for (const auto &[name, id] : {std::pair{"talent-directory-form", kTalentViewManual},
                                   std::pair{"talent-directory-form-unavailable", kTalentViewContact}}) {
        // Declared outside the screenshot call because the views built inside it refer to the form
        // and to nothing that would keep it alive.
        TovelTalentDirectoryForm form(relationships(), relationship(id), {}, {});
        saveThemeScreenshots(dir, QString::fromLatin1(name),
                             [&](QWidget &window) {
                                 return new TovelTalentDirectoryFormView(form, relationships(), sheet(), {}, &window);
                             },
                             {}, [&](QWidget &window) {
                                 // Only the available form has a field to wait for; the fallback
                                 // would sit out the whole timeout.
                                 if (form.available())
                                     waitUntil([&] { return fieldTexts(window).contains(QStringLiteral("Ann")); },
                                               kStandInFinishes);
                                 // The size is adjusted after the fields are filled, and the
                                 // pending layout events run before the window is handed over to
                                 // be captured.
                                 window.adjustSize();
                                 QCoreApplication::processEvents();
                                 return &window;
                             });
    }
}

} // namespace
} // namespace orvo::test
