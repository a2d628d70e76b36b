// Portraits against the stand-in: the Directory store resolves a demo
// member's photo, the image cache fetches it over TLS, the view draws it
// (or offers its preview) and never shows an earlier person's photo.
#include "publishing/contacts/ContactDetailsFixture.h"

#include "design/sheet/PortraitViews.h"
#include "design/images/TovelImageCache.h"
#include "design/plate/AvatarView.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryStateTypes.h"
#include "localbackend/demo/DemoAreas.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "publishing/contacts/views/EditorialContactCard.h"
#include "publishing/shared/views/EditorialDirectoryCityFields.h"
#include "publishing/shared/views/EditorialBasedInField.h"
#include "publishing/contacts/views/EditorialPortraitView.h"
#include "support/ScreenshotGuard.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QUrl>

#include <chrono>

namespace orvo::test {
namespace {

// Carries no photo address, so a view has to find the photo through the Directory by memberId. The
// id is derived from the text "member-" and the number, which lets two views ask for the same
// person by passing the same n.
EditorialIdentity portraitMember(int n)
{
    EditorialIdentity identity;
    identity.state = QStringLiteral("available");
    identity.kind = QStringLiteral("member");
    identity.memberId = localbackend::demo::demo_directory_detail::stableId(QStringLiteral("member-%1").arg(n));
    identity.name = QStringLiteral("Member %1").arg(n);
    identity.city = QStringLiteral("Paris");
    return identity;
}

class PortraitViewTest : public ContactDetailsTest
{
protected:
    void SetUp() override
    {
        ContactDetailsTest::SetUp();
        // The image cache fetches from the stand-in's storage over TLS.
        standIn.trustProcessWide();
    }

    // Looks at the drawn image and not at the view's object name: the name already starts with
    // "portrait:" once the address is known, while the image may still be loading.
    static bool showsPhoto(const EditorialPortraitView &view)
    {
        return view.avatar() && !view.avatar()->image().isNull();
    }
    // The session's own cache, shared by the views and the checks, so a test can ask it whether a
    // picture has arrived without going through a view.
    TovelImageCache &images() { return session->imageCache(); }
};

TEST_F(PortraitViewTest, ShowsTheResolvedPhotoAndOffersItsPreview)
{
    DirectoryState &directory = session->directoryState();
    EditorialPortraitView plain(portraitMember(0), QStringLiteral("Member 0"), 40, &directory, nullptr, &images());
    // Initials while the photo is looked up and loaded.
    EXPECT_FALSE(showsPhoto(plain));
    // The object name tells the two states apart: "initials:" until an address is resolved,
    // "portrait:" afterwards.
    EXPECT_TRUE(plain.objectName().startsWith(QStringLiteral("initials:")));
    // On a timeout the message gives the name and the address, which separates a lookup that never
    // finished from a picture that never loaded.
    ASSERT_TRUE(waitUntil([&] { return showsPhoto(plain); }, kStandInFinishes))
        << plain.objectName().toStdString() << " " << plain.avatar()->url().value_or(QString()).toStdString();
    EXPECT_TRUE(plain.objectName().startsWith(QStringLiteral("portrait:")));
    EXPECT_EQ(plain.previewButton(), nullptr);

    // The last argument asks for the preview. The view above leaves it out and has no button even
    // with its photo shown.
    EditorialPortraitView previewing(portraitMember(0), QStringLiteral("Member 0"), 40, &directory, nullptr, &images(),
                                     true);
    // Waits for the button as well as the photo, because the lines below use the pointer without a
    // check.
    ASSERT_TRUE(waitUntil([&] { return previewing.previewButton() && showsPhoto(previewing); }, kStandInFinishes));
    PortraitAvatarButton *button = previewing.previewButton();
    EXPECT_TRUE(button->canPreview());
    EXPECT_EQ(button->accessibleName(), QStringLiteral("View photo of Member 0"));

    // Another person: their initials at once, never the first one's photo.
    previewing.setPerson(portraitMember(1), QStringLiteral("Member 1"));
    // No events are processed between setPerson and these checks, so the old button and photo have
    // to be gone by the time the call returns. Clearing them in a later event would fail here.
    EXPECT_EQ(previewing.previewButton(), nullptr);
    EXPECT_FALSE(showsPhoto(previewing));
    EXPECT_TRUE(previewing.objectName().startsWith(QStringLiteral("initials:")));
}

TEST_F(PortraitViewTest, ALatePhotoOfAnEarlierPersonIsNeverDrawn)
{
    DirectoryState &directory = session->directoryState();
    // Both addresses are resolved first (these views load no images), so
    // only the first person's image is in flight when the view moves on.
    EditorialPortraitView first(portraitMember(2), QStringLiteral("Member 2"), 40, &directory);
    EditorialPortraitView second(portraitMember(3), QStringLiteral("Member 3"), 40, &directory);
    // Needs the address as well as the name, since the optional is dereferenced right after the
    // wait.
    const auto resolved = [](const EditorialPortraitView &view) {
        return view.objectName().startsWith(QStringLiteral("portrait:")) && view.avatar()->url();
    };
    ASSERT_TRUE(waitUntil([&] { return resolved(first) && resolved(second); }, kStandInFinishes));
    const QString firstUrl = *first.avatar()->url();
    const QString firstKey = *first.avatar()->identity();
    const QString secondUrl = *second.avatar()->url();
    const QString secondKey = *second.avatar()->identity();
    // Only the first person's picture is held back, by 300 ms, matched on the path of its address.
    // The fault has to be in place before the view below is built, and it takes effect because
    // nothing has yet put that picture in the cache.
    standIn.addFault(localbackend::RequestMatch::exact(QStringLiteral("GET"), QUrl(firstUrl).path()),
                     localbackend::Fault::delay(std::chrono::milliseconds(300)));

    EditorialPortraitView view(portraitMember(2), QStringLiteral("Member 2"), 40, &directory, nullptr, &images());
    // Waiting for the first person's key proves that the view has taken up that address before it
    // moves on. Without this the switch could happen during the lookup, and no late picture would
    // be tested.
    ASSERT_TRUE(waitUntil([&] { return view.objectName() == QStringLiteral("portrait:") + firstKey; }, kStandInFinishes));
    EXPECT_FALSE(showsPhoto(view)) << "initials while the photo loads";
    view.setPerson(portraitMember(3), QStringLiteral("Member 3"));
    ASSERT_TRUE(waitUntil([&] { return showsPhoto(view); }, kStandInFinishes));
    // The first photo arrives late, after the second is shown.
    ASSERT_TRUE(waitUntil([&] { return !images().memoryImage(firstUrl, firstKey).isNull(); }, kStandInFinishes));
    // Gives a delivery still queued for the view its chance to run; otherwise the checks could
    // pass just because the late picture had not reached it yet.
    QApplication::processEvents();
    EXPECT_EQ(view.objectName(), QStringLiteral("portrait:") + secondKey);
    EXPECT_EQ(view.avatar()->identity(), secondKey);
    EXPECT_EQ(view.avatar()->image(), images().memoryImage(secondUrl, secondKey));
    // Also proves that the two members have different pictures. If they were the same, the
    // comparison above would hold whichever one was drawn.
    EXPECT_NE(view.avatar()->image(), images().memoryImage(firstUrl, firstKey));
}

// The Directory form's based-in block over the catalogue the stand-in serves.
TEST_F(PortraitViewTest, DirectoryCityFieldsSetTheCountryFromTheChosenCity)
{
    data->cities = {QJsonObject{{"slug", "lyon"}, {"name", "Lyon"}, {"country_code", "FR"}},
                    QJsonObject{{"slug", "porto"}, {"name", "Porto"}, {"country_code", "PT"}}};
    LegacyContactFormSetup setup;
    setup.mode = LegacyContactFormMode::create();
    auto model = LegacyContactFormModel::make(std::move(setup));
    // Starts from half a city name and a country typed by hand, with no slug. Loading the
    // catalogue must neither complete "Lyo" to Lyon nor choose a slug for it.
    model->setText(LegacyContactField::city, QStringLiteral("Lyo"));
    model->setText(LegacyContactField::country, QStringLiteral("Typed"));
    EditorialDirectoryCityFields block(desk(), *model);
    block.show(); // loads the catalogue
    ASSERT_TRUE(waitUntil([&] { return desk().citiesPhase() == EditorialLoad::loaded; }, kStandInFinishes));
    EXPECT_EQ(block.field()->field()->text(), QStringLiteral("Lyo"));
    EXPECT_FALSE(block.slug());

    // The steps run in order on one model, so each starts from the country the step before left.
    // "Porto Alegre" and "Gone" expect PT only because Porto set it; moving a row changes what the
    // later ones should expect.
    struct Step
    {
        const char *name;
        QString city;
        // Empty when the city is plain text and not a choice from the catalogue.
        std::optional<QString> slug;
        QString country; // the model's country afterwards
    };
    const Step steps[] = {
        {"a catalogue city overrides a typed country", QStringLiteral("Lyon"), QStringLiteral("lyon"),
         QStringLiteral("FR")},
        {"another one", QStringLiteral("Porto"), QStringLiteral("porto"), QStringLiteral("PT")},
        {"slug dropped, city text kept: country kept", QStringLiteral("Porto Alegre"), std::nullopt,
         QStringLiteral("PT")},
        {"a slug the catalogue does not know: kept", QStringLiteral("Gone"), QStringLiteral("gone"),
         QStringLiteral("PT")},
        {"slug dropped with an empty city: country cleared", QString(), std::nullopt, QString()},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // The field is set before the signal is emitted with the same values, so the block sees
        // one city whether it reads the field or the arguments. In the first step Lyon with slug
        // "lyon" turns the country from "Typed" into FR.
        block.field()->setCity(step.city, step.slug);
        emit block.field()->cityChanged(step.city, step.slug);
        EXPECT_EQ(model->text(LegacyContactField::city), step.city);
        EXPECT_EQ(model->text(LegacyContactField::country), step.country);
    }
}

TEST_F(PortraitViewTest, Screenshots)
{
    registerBundledFonts();
    DirectoryState &directory = session->directoryState();
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/contacts"));
    QDir().mkpath(dir);
    const EditorialIdentity member = portraitMember(0);
    for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
        ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        const QString theme = a == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Declared before the windows of this pass so that it is destroyed after them: setStyle
        // does not take ownership, and the widgets keep a bare pointer to it.
        OrvoProxyStyle style;
        const auto save = [&](QWidget &window, const QString &name) {
            window.setPalette(orvoQPalette(a));
            window.setAutoFillBackground(true);
            window.show();
            // Qt does not pass a widget's style on to its children, so each one is given it by
            // hand.
            for (QWidget *w : window.findChildren<QWidget *>())
                w->setStyle(&style);
            // Sized after the styles are set, as a style's metrics change the size hints; the
            // events are then processed so that the layout has settled before the grab.
            window.adjustSize();
            QApplication::processEvents();
            EXPECT_TRUE(orvo::test::saveScreenshot(window.grab(), QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(name, theme))));
        };

        QWidget portraits;
        auto *row = new QHBoxLayout(&portraits);
        auto *photo = new EditorialPortraitView(member, member.name, 40, &directory, &portraits, &images(), true);
        // With no identity there is nothing to look up, so this one stays on initials and only the
        // photo beside it is waited for.
        auto *initials = new EditorialPortraitView(std::nullopt, QStringLiteral("Ann Mary Lee"), 40, &directory,
                                                   &portraits, &images());
        row->addWidget(photo);
        row->addWidget(initials);
        ASSERT_TRUE(waitUntil([&] { return showsPhoto(*photo); }, kStandInFinishes));
        save(portraits, QStringLiteral("portrait"));

        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *card = new EditorialContactCard(member.name, [] {}, new EditorialContactFactsView(member), nullptr, member,
                                              &directory, &window, &images());
        layout->addWidget(card);
        ASSERT_TRUE(waitUntil([&] { return showsPhoto(*card->portrait()); }, kStandInFinishes));
        save(window, QStringLiteral("contact-card-photo"));
    }
    // The manager is shared by the whole process, so dark is put back for the tests that follow.
    ThemeManager::shared().setMode(QStringLiteral("dark"));
}

} // namespace
} // namespace orvo::test
