#include "app/launch/BrandImagePrep.h"
#include "app/launch/OnboardingBrandTile.h"
#include "app/launch/OnboardingView.h"

#include "app/state/AppStateTestSupport.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/theme/DesignTestSupport.h"
#include "design/theme/Fonts.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/storage/StorageService.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

constexpr char kComplete[] = "orvo_console_complete_onboarding";
constexpr char kIngest[] = "orvo-ingest-tenant-logo";

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage solid(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(format == QImage::Format_ARGB32 ? QColor(18, 184, 102, 128) : QColor(18, 184, 102));
    return image;
}

// A PNG whose header claims a size that was never encoded.
QByteArray pngHeaderClaiming(quint32 width, quint32 height)
{
    auto crc32 = [](const QByteArray &data) {
        quint32 crc = 0xFFFFFFFFu;
        for (const char byte : data) {
            crc ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    auto be32 = [](quint32 v) {
        const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    QByteArray ihdr = QByteArray("IHDR") + be32(width) + be32(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    // An empty first data chunk: readers stop at it when they only want the header.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc32(ihdr)) + be32(0) + QByteArray("IDAT")
           + be32(crc32("IDAT")) + be32(0) + QByteArray("IEND") + be32(crc32("IEND"));
}

TEST(BrandImagePrepTest, RefusalsComeBeforeDecodingAndAcceptedImagesAreReencoded)
{
    using Slot = BrandImagePrep::Slot;
    using Kind = BrandImagePrep::PrepError::Kind;
    struct Refusal
    {
        const char *name;
        QByteArray data;
        Slot slot;
        Kind kind;
        const char *description;
    };
    const QList<Refusal> refusals{
        {"not an image", QByteArray("hello"), Slot::mark, Kind::unreadable, "Could not read the selected image."},
        {"header claims 400 million pixels", pngHeaderClaiming(20000, 20000), Slot::wordmark, Kind::decodeBomb,
         "This image is too large to open."},
        {"mark 255 high", encoded(solid(400, 255), "PNG"), Slot::mark, Kind::tooSmallMark,
         "The mark must be at least 256×256."},
        {"wordmark 599 wide", encoded(solid(599, 100), "PNG"), Slot::wordmark, Kind::tooSmallWordmark,
         "The wordmark must be at least 600px wide."},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        try {
            BrandImagePrep::prepare(r.data, QStringLiteral("png"), r.slot);
            ADD_FAILURE() << "accepted";
        } catch (const BrandImagePrep::PrepError &e) {
            EXPECT_EQ(e.kind(), r.kind);
            EXPECT_EQ(e.description(), QString::fromUtf8(r.description));
        }
    }

    struct Accepted
    {
        const char *name;
        QImage image;
        QString hint;
        Slot slot;
        const char *extension;
        QSize size;
    };
    const QList<Accepted> accepted{
        {"opaque with a jpg hint", solid(256, 256), "jpg", Slot::mark, "jpg", {256, 256}},
        {"opaque with a jpeg hint", solid(256, 256), "jpeg", Slot::mark, "jpg", {256, 256}},
        {"opaque with a png hint", solid(256, 256), "png", Slot::mark, "png", {256, 256}},
        {"transparent with a jpg hint", solid(600, 90, QImage::Format_ARGB32), "jpg", Slot::wordmark, "png", {600, 90}},
        {"longer side above 2000", solid(3000, 600), "png", Slot::wordmark, "png", {2000, 400}},
        {"portrait always JPEG", solid(480, 300, QImage::Format_ARGB32), "png", Slot::portrait, "jpg", {240, 150}},
    };
    for (const Accepted &a : accepted) {
        SCOPED_TRACE(a.name);
        const BrandImagePrep::Prepared out = BrandImagePrep::prepare(encoded(a.image, "PNG"), a.hint, a.slot);
        EXPECT_EQ(out.extension, QString::fromLatin1(a.extension));
        const QImage decoded = QImage::fromData(out.data, a.extension == QByteArray("jpg") ? "JPG" : "PNG");
        EXPECT_EQ(decoded.size(), a.size);
    }

    const QList<std::pair<QString, QString>> hints{
        {"logo.JPEG", "jpg"}, {"logo.jpg", "jpg"}, {"logo.Jpeg", "jpg"}, {"logo.png", "png"},
        {"logo", "png"},      {"logo.gif", "png"}};
    for (const auto &[file, hint] : hints)
        EXPECT_EQ(BrandImagePrep::extensionHint(file), hint) << file.toStdString();
}

// A signed-in owner whose workspace is not set up yet, the setup screen over
// the stand-in, and image files to pick.
class OnboardingViewTest : public AppStateTest
{
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        registerBundledFonts();
        // Setup counts as done once the completion procedure has run.
        rest().setRpc(QString::fromLatin1(kResolve), [this](const localbackend::RpcCall &) {
            const bool done = callsOf(kComplete) > 0;
            return localbackend::RpcResult::value(
                QJsonArray{accessRow({{QStringLiteral("onboarding_completed"), done}})});
        });
        newState().startedBootstrap = true;
        signInAndOpen();
        ASSERT_EQ(state().phase().kind, AppPhase::Kind::onboarding);
        ASSERT_TRUE(files.isValid());
    }

    OnboardingView &makeView()
    {
        view = std::make_unique<OnboardingView>(state(), tenantId(), manager().client().http());
        view->resize(900, 860);
        view->show();
        return *view;
    }
    bool prefilled() const
    {
        return waitUntil([this] { return !view->displayName().isEmpty(); }, kAuthFinishes);
    }
    QString file(const QString &name, const QByteArray &data)
    {
        const QString path = files.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(data);
        return path;
    }
    QString markFile() { return file(QStringLiteral("mark.png"), encoded(solid(320, 320), "PNG")); }
    QString wordmarkFile() { return file(QStringLiteral("wordmark.png"), encoded(solid(900, 200), "PNG")); }

    bool entered() const
    {
        return waitUntil([this] { return !view->isLoading(); }, kAuthFinishes);
    }
    // What the sequence asked of the backend, in order: uploads, procedures
    // (but the access check) and functions.
    QStringList steps() const
    {
        QStringList out;
        for (const auto &request : backend->requests()) {
            if (request.method == QLatin1String("POST")
                && request.path.startsWith(QLatin1String("/storage/v1/object/orvo-tenant-logos/")))
                out.append(QStringLiteral("upload ") + request.path.section(QLatin1Char('/'), -1));
            else if (request.path.startsWith(QLatin1String("/functions/v1/")))
                out.append(QStringLiteral("analyse ") + QJsonDocument::fromJson(request.body)
                                                            .object()
                                                            .value(QStringLiteral("slot"))
                                                            .toString());
            else if (request.path.startsWith(QLatin1String("/rest/v1/rpc/")) && !request.path.endsWith(kResolve)
                     && !request.path.endsWith(kWelcome) && !request.path.endsWith(kModules))
                out.append(request.path.section(QLatin1Char('/'), -1));
        }
        return out;
    }
    void shoot(const QString &name)
    {
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/launch"));
        QDir().mkpath(dir);
        EXPECT_TRUE(grabImage(view.get()).save(QDir(dir).filePath(name + QStringLiteral(".png"))));
    }

    QTemporaryDir files;
    std::unique_ptr<OnboardingView> view;
};

TEST_F(OnboardingViewTest, PrefillFillsBothNamesOnceAndContinueNeedsBoth)
{
    OnboardingView &v = makeView();
    ASSERT_TRUE(prefilled());
    EXPECT_EQ(v.displayName(), QStringLiteral("Orvo Demo Studio"));
    EXPECT_EQ(v.operatorNameField()->text(), QStringLiteral("Demo Owner"));
    EXPECT_FALSE(v.displayNameField()->isEnabled());
    EXPECT_EQ(v.stepLabel()->text(), QStringLiteral("SETUP 01 — IDENTITY"));
    EXPECT_TRUE(v.continueButton()->isEnabled());
    shoot(QStringLiteral("onboarding-identity"));
    v.hide();
    v.show();
    EXPECT_EQ(callsOf(kResolve), 2); // the sign-in's and the prefill's, not one per appearance

    for (const QString typed : {"", "   ", " \t "}) {
        v.operatorNameField()->clear();
        QTest::keyClicks(v.operatorNameField(), typed);
        EXPECT_FALSE(v.continueButton()->isEnabled()) << typed.toStdString();
        QTest::keyClick(&v, Qt::Key_Return);
        EXPECT_EQ(v.step(), OnboardingView::Step::identity);
    }
    QTest::keyClicks(v.operatorNameField(), QStringLiteral("Ada"));
    QTest::keyClick(&v, Qt::Key_Return);
    EXPECT_EQ(v.step(), OnboardingView::Step::mark);
    EXPECT_EQ(v.stepLabel()->text(), QStringLiteral("SETUP 02 — YOUR MARK"));
    v.backToIdentity();
    EXPECT_EQ(v.step(), OnboardingView::Step::identity);
}

TEST_F(OnboardingViewTest, PrefillNeverCopiesAnAddressOrReplacesATypedName)
{
    struct Case
    {
        const char *name;
        QJsonObject patch;
        QString typedFirst;
        QString displayName;
        QString operatorName;
    };
    const QList<Case> cases{
        {"address as name", {{QStringLiteral("operator_name"), QStringLiteral("owner@orvo-tovel.test")}}, {},
         QStringLiteral("Orvo Demo Studio"), {}},
        {"no organisation name", {{QStringLiteral("tenant_name"), QJsonValue()}}, {}, {},
         QStringLiteral("Demo Owner")},
        {"typed before the answer", {}, QStringLiteral("Ada L"), QStringLiteral("Orvo Demo Studio"),
         QStringLiteral("Ada L")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answerAccess(c.patch);
        suspendNext(kResolve);
        OnboardingView &v = makeView();
        ASSERT_TRUE(waitForSuspended());
        QTest::keyClicks(v.operatorNameField(), c.typedFirst);
        const qsizetype before = callsOf(kResolve);
        backend->releaseSuspended();
        ASSERT_TRUE(waitUntil([&] { return callsOf(kResolve) > before; }, kAuthFinishes));
        QTest::qWait(50);
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitUntil([&] { return v.operatorName() == c.operatorName && v.displayName() == c.displayName; },
                              kAuthFinishes))
            << v.operatorName().toStdString() << " / " << v.displayName().toStdString();
        EXPECT_EQ(v.continueButton()->isEnabled(), !c.displayName.isEmpty() && !c.operatorName.isEmpty());
    }
}

TEST_F(OnboardingViewTest, PickedImagesArePreparedOrRefusedWithTheirTexts)
{
    OnboardingView &v = makeView();
    ASSERT_TRUE(prefilled());
    v.continueToMark();
    v.pickedLogoFile(file(QStringLiteral("mark.JPEG"), encoded(solid(300, 300), "JPG")));
    ASSERT_TRUE(v.logoData().has_value());
    EXPECT_EQ(v.logoFileExtension(), QStringLiteral("jpg"));
    EXPECT_EQ(v.markTile()->prompt(), QStringLiteral("[ REPLACE ]"));
    EXPECT_TRUE(v.removeMarkButton()->isVisible());
    const QByteArray kept = *v.logoData();

    struct Refusal
    {
        const char *name;
        QString path;
        bool wordmark;
        const char *message;
    };
    const QList<Refusal> refusals{
        {"small mark", file(QStringLiteral("small.png"), encoded(solid(100, 100), "PNG")), false,
         "THE MARK MUST BE AT LEAST 256×256."},
        {"narrow wordmark", file(QStringLiteral("narrow.png"), encoded(solid(500, 100), "PNG")), true,
         "THE WORDMARK MUST BE AT LEAST 600PX WIDE."},
        {"not an image", file(QStringLiteral("text.png"), "just text"), false, "COULD NOT READ THE SELECTED IMAGE."},
        {"missing file", files.filePath(QStringLiteral("gone.png")), false, "COULD NOT READ THE SELECTED IMAGE"},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        if (r.wordmark)
            v.pickedWordmarkFile(r.path);
        else
            v.pickedLogoFile(r.path);
        EXPECT_EQ(v.errorMessage(), QString::fromUtf8(r.message));
        EXPECT_TRUE(v.errorLabel()->isVisible());
        EXPECT_EQ(v.logoData(), kept); // the slot keeps its image
        EXPECT_FALSE(v.wordmarkData().has_value());
    }
    v.pickedLogoFile(QString()); // the panel was cancelled
    EXPECT_EQ(v.errorMessage(), QString::fromUtf8("COULD NOT READ THE SELECTED IMAGE"));

    v.pickedWordmarkFile(file(QStringLiteral("wide.png"), encoded(solid(900, 200, QImage::Format_ARGB32), "PNG")));
    EXPECT_FALSE(v.errorMessage().has_value());
    EXPECT_EQ(v.wordmarkFileExtension(), QStringLiteral("png"));
    shoot(QStringLiteral("onboarding-mark"));
    v.removeWordmark();
    EXPECT_FALSE(v.wordmarkData().has_value());
    EXPECT_FALSE(v.removeWordmarkButton()->isVisible());
}

TEST_F(OnboardingViewTest, MarkPreparationFailureStopsTheSequenceAndRetryOnlyAsksAgain)
{
    int analyses = 0;
    auto *functions = backend->service<localbackend::FunctionsService>();
    functions->setFunction(QString::fromLatin1(kIngest), [&analyses](const localbackend::FunctionCall &call) {
        const QString slot = QJsonDocument::fromJson(call.request.body).object().value("slot").toString();
        const bool markFails = slot == QLatin1String("mark") && analyses++ == 0;
        return localbackend::HttpResponse::json(
            200, QJsonObject{{"results", QJsonObject{{slot, QJsonObject{{"normalised", markFails ? "failed" : "ok"}}}}}});
    });
    OnboardingView &v = makeView();
    ASSERT_TRUE(prefilled());
    v.operatorNameField()->setText(QStringLiteral("  Ada Lovelace\t"));
    v.continueToMark();
    v.pickedLogoFile(markFile());
    v.pickedWordmarkFile(wordmarkFile());
    backend->clearRequests();

    QTest::mouseClick(v.enterButton(), Qt::LeftButton);
    EXPECT_TRUE(v.isLoading());
    EXPECT_FALSE(v.enterButton()->isVisible());
    EXPECT_FALSE(v.backButton()->isEnabled());
    ASSERT_TRUE(entered());
    EXPECT_EQ(steps(), (QStringList{"upload logo.png", "orvo_tovel_update_tenant_logo", "analyse mark"}));
    EXPECT_EQ(v.errorMessage(), QStringLiteral("THE MARK WAS SAVED, BUT IT COULD NOT BE PREPARED."));
    EXPECT_TRUE(v.markStored());
    EXPECT_EQ(v.enterButton()->text(), QStringLiteral("[ RETRY ]"));
    EXPECT_EQ(state().phase().kind, AppPhase::Kind::onboarding);
    auto *storage = backend->service<localbackend::StorageService>();
    EXPECT_EQ(storage->objectNames(QStringLiteral("orvo-tenant-logos")),
              QStringList{"tenants/6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61/logo.png"});
    shoot(QStringLiteral("onboarding-retry"));

    backend->clearRequests();
    QTest::keyClick(&v, Qt::Key_Return);
    ASSERT_TRUE(entered());
    EXPECT_EQ(steps(), (QStringList{"analyse mark", "upload wordmark.png", "orvo_tovel_update_tenant_wordmark",
                                    "analyse wordmark", kComplete}));
    const QList<localbackend::RpcCall> completions = rest().rpcCalls(QString::fromLatin1(kComplete));
    ASSERT_EQ(completions.size(), 1);
    EXPECT_EQ(completions.first().params,
              (QJsonObject{{"p_display_name", "Orvo Demo Studio"}, {"p_operator_name", "Ada Lovelace"}}));
    EXPECT_EQ(v.operatorNameField()->text(), QStringLiteral("  Ada Lovelace\t")); // the field keeps the blanks
    EXPECT_FALSE(v.errorMessage().has_value());
    EXPECT_EQ(state().phase().kind, AppPhase::Kind::ready);
}

TEST_F(OnboardingViewTest, FailedUploadsAreShownAndEnteringGoesOn)
{
    backend->addFault(localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/")),
                      localbackend::Fault::status(500).persistent());
    OnboardingView &v = makeView();
    ASSERT_TRUE(prefilled());
    v.continueToMark();
    v.pickedLogoFile(markFile());
    v.pickedWordmarkFile(wordmarkFile());
    backend->clearRequests();

    v.submit();
    ASSERT_TRUE(entered());
    // Neither image is prepared; the later message replaces the earlier one.
    EXPECT_EQ(steps(), (QStringList{"upload logo.png", "upload wordmark.png", kComplete}));
    EXPECT_FALSE(v.markStored());
    EXPECT_EQ(state().phase().kind, AppPhase::Kind::ready);
    EXPECT_EQ(v.errorMessage(), QStringLiteral("WORDMARK UPLOAD FAILED — YOU CAN ADD IT LATER IN SETTINGS"));
}

TEST_F(OnboardingViewTest, WithoutImagesEnteringCompletesAndAFailedCompletionAsksToTryAgain)
{
    backend->addFault(rpcMatch(kComplete), localbackend::Fault::status(500, R"({"message":"boom"})"));
    OnboardingView &v = makeView();
    ASSERT_TRUE(prefilled());
    v.continueToMark();
    v.pickedLogoFile(markFile());
    v.removeMark();
    EXPECT_FALSE(v.removeMarkButton()->isVisible());
    backend->clearRequests();

    v.submit();
    ASSERT_TRUE(entered());
    EXPECT_EQ(steps(), QStringList{kComplete});
    EXPECT_EQ(state().phase().kind, AppPhase::Kind::error);
    EXPECT_TRUE(state().phase().text.startsWith(QStringLiteral("Onboarding failed: ")));
    EXPECT_EQ(v.errorMessage(), QStringLiteral("SETUP FAILED. PLEASE TRY AGAIN."));
    EXPECT_EQ(v.enterButton()->text(), QStringLiteral("[ ENTER ORVO TOVEL ]"));
    EXPECT_TRUE(v.enterButton()->isEnabled());
}

} // namespace
} // namespace orvo::test

namespace orvo::test {
namespace {

// The demo workspace's own answers store, record and prepare both images.
TEST_F(OnboardingViewTest, DemoBackendStoresAndPreparesBothImages)
{
    OnboardingView &v = makeView();
    ASSERT_TRUE(prefilled());
    v.continueToMark();
    v.pickedLogoFile(markFile());
    v.pickedWordmarkFile(wordmarkFile());
    v.submit();
    ASSERT_TRUE(entered());
    EXPECT_FALSE(v.errorMessage().has_value());
    EXPECT_EQ(state().phase().kind, AppPhase::Kind::ready);
    const QList<localbackend::FunctionCall> analyses =
        backend->service<localbackend::FunctionsService>()->calls(QString::fromLatin1(kIngest));
    ASSERT_EQ(analyses.size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(analyses.first().request.body).object(),
              (QJsonObject{{"action", "analyse"}, {"slot", "mark"}}));
    EXPECT_EQ(rest().rpcCalls("orvo_tovel_update_tenant_logo").first().params,
              (QJsonObject{{"p_logo_url", "tenants/6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61/logo.png"}}));
}

} // namespace
} // namespace orvo::test
