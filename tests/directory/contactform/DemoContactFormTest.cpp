#include "directory/LegacyContactsService.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "localbackend/demo/DemoConstants.h"
#include "platform/backend/BackendTestSupport.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace orvo::test {
namespace {

// The demo workspace answers every call the form makes: the photo address,
// the dietary read and write, the representation read, the e-mail checks,
// the update, the photo upload and the create.
class DemoContactFormTest : public BackendClientTest
{
protected:
    void SetUp() override
    {
        BackendClientTest::SetUp();
        standIn.installDemo();
        signIn(userToken());
    }

    // Hands the model out after prepareFields(), with the same demo tenant that the contact list
    // is read for.
    std::shared_ptr<LegacyContactFormModel> form(LegacyContactFormMode mode)
    {
        LegacyContactFormSetup setup;
        setup.mode = std::move(mode);
        TenantContext tenant;
        tenant.tenantId = localbackend::demo::tenantId();
        setup.context = tenant;
        setup.client = *http;
        auto model = LegacyContactFormModel::make(std::move(setup));
        model->prepareFields();
        return model;
    }
};

TEST_F(DemoContactFormTest, EditAndCreateAgainstTheDemo)
{
    const LegacyContactsService service(localbackend::demo::tenantId(), *http);
    const QList<LegacyContact> contacts = run(service.listLegacyContacts(std::nullopt, false, 500));
    ASSERT_FALSE(contacts.isEmpty());
    // The demo's first contact has a stored photo and dietary preferences.
    const auto withPhoto = std::find_if(contacts.begin(), contacts.end(), [](const LegacyContact &contact) {
        // The first name must equal the display name up to its first space: "Ada Lovelace" gives
        // "Ada". A first name that itself holds a space cannot match.
        return contact.avatarUrl.has_value() && contact.firstName == contact.displayName.section(u' ', 0, 0);
    });
    ASSERT_NE(withPhoto, contacts.end());
    auto edit = form(LegacyContactFormMode::edit(*withPhoto));
    ASSERT_TRUE(waitUntil([&] { return edit->existingAvatarUrl().has_value(); }, kBackendFinishes));
    // Ends on failure as well as success, so a failed read shows up in the two checks below and
    // not as a timeout.
    ASSERT_TRUE(waitUntil([&] {
        return edit->dietary()->phase() != LegacyContactDietaryModel::Phase::loading
            && (edit->representation().has_value() || edit->representationFailed());
    }, kBackendFinishes));
    EXPECT_EQ(edit->dietary()->phase(), LegacyContactDietaryModel::Phase::ready);
    EXPECT_FALSE(edit->representationFailed());
    edit->dietary()->setOption(QStringLiteral("kosher"), true);
    edit->setText(LegacyContactField::phone, QStringLiteral("+00 555 0000"));
    // A spy counts signals emitted after it is built, so it has to exist before save().
    QSignalSpy closed(edit.get(), &LegacyContactFormModel::dismissRequested);
    edit->save();
    ASSERT_TRUE(waitUntil([&] { return !edit->saving(); }, kBackendFinishes));
    EXPECT_EQ(closed.count(), 1);
    // The dietary write reports its error apart from the dismissal, so a closed form alone does
    // not prove it.
    EXPECT_FALSE(edit->dietarySaveError().has_value());

    // Deletes its folder at the end of the scope, so it must outlive the create form's use of the
    // picture.
    QTemporaryDir files;
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = files.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(image.save(path, "PNG"));
    auto create = form(LegacyContactFormMode::create());
    create->setText(LegacyContactField::firstName, QStringLiteral("Demo"));
    create->setText(LegacyContactField::lastName, QStringLiteral("Person"));
    create->setText(LegacyContactField::primaryEmail, QStringLiteral("new.person@contacts.orvo-tovel.test"));
    // Waits for exactly one check: a second call before the poll looks would make this time out.
    ASSERT_TRUE(waitUntil([&] { return standIn.callsOf(QString::fromLatin1(LegacyContactsService::kCheckSovereignEmailProcedure)).size() == 1; },
                          kBackendFinishes));
    create->pickPhotoFile(path);
    QSignalSpy done(create.get(), &LegacyContactFormModel::dismissRequested);
    create->save();
    ASSERT_TRUE(waitUntil([&] { return !create->saving(); }, kBackendFinishes));
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(create->photoError().has_value());
    EXPECT_FALSE(create->emailCheckFailed());
}

} // namespace
} // namespace orvo::test
