/*
 * Takes first-run setup from the names through the brand images to entering, and checks the model
 * against the requests it made. make() builds a bare model, prefilled() waits for the names from
 * the access answer, and readyToEnter() adds both images and empties the request log, so that
 * steps() then lists what submit() asked for. A run stores, records and analyses the mark, does
 * the same for the wordmark, and then completes the setup. The tests tell apart failures that stop
 * this chain from failures that are reported while it goes on, by the model's message and flags
 * and by the phase the app state ends in.
 */
#include "app/launch/OnboardingModel.h"
#include "app/launch/OnboardingTestSupport.h"

#include "localbackend/functions/FunctionsService.h"
#include "localbackend/storage/StorageService.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace orvo::test {
namespace {

using Step = OnboardingModel::Step;

// First-run setup driven through its model alone, as the screen drives it.
class OnboardingModelTest : public OnboardingTest
{
protected:
    void TearDown() override
    {
        // The model was built on the base fixture's state and HTTP client, so it goes before the
        // base class tears down.
        model.reset();
        OnboardingTest::TearDown();
    }

    OnboardingModel &make()
    {
        // Replaces the previous model, so a reference from an earlier make() dangles. The case
        // loops rely on this to start each case with a fresh model.
        model = std::make_unique<OnboardingModel>(state(), tenantId(), manager().client().http());
        return *model;
    }
    // A model with the names filled in from the access answer.
    OnboardingModel &prefilled()
    {
        OnboardingModel &m = make();
        m.prefill();
        // EXPECT_TRUE, because the ASSERT macros cannot be used in a function that returns a
        // value. The wait needs an access answer that carries an organisation name.
        EXPECT_TRUE(waitUntil([&] { return !m.displayName().isEmpty(); }, kAuthFinishes));
        return m;
    }
    // On the brand step with both images picked, and nothing asked of the backend yet.
    OnboardingModel &readyToEnter()
    {
        OnboardingModel &m = prefilled();
        m.continueToMark();
        m.pickLogoFile(markFile());
        m.pickWordmarkFile(wordmarkFile());
        // Drops the requests of the sign-in and the prefill, so that steps() starts at submit().
        backend->clearRequests();
        return m;
    }
    // True once loading has ended, whether entering worked or not; the phase and the message tell
    // which. Call it after submit(), which sets the loading state before it returns.
    bool entered() const
    {
        return waitUntil([this] { return !model->isLoading(); }, kAuthFinishes);
    }

    static QString tenantPath(const QString &name)
    {
        // The id is written out, so it has to stay equal to the tenantId() that the models are
        // made with.
        return QStringLiteral("tenants/6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61/") + name;
    }

    // The bucket's brand objects; the demo's contact photos and its own
    // settings artwork ("...-demo.png") share the bucket.
    static QStringList brandObjects(localbackend::StorageService *storage)
    {
        QStringList names = storage->objectNames(QStringLiteral("orvo-tenant-logos"));
        // Works on the local list of names; the stored objects are not touched.
        names.removeIf([](const QString &n) {
            return n.startsWith(tenantPath(QStringLiteral("contacts/"))) || n.endsWith(QLatin1String("-demo.png"));
        });
        return names;
    }

    // Null until make(); entered() dereferences it without a check.
    std::unique_ptr<OnboardingModel> model;
};

TEST_F(OnboardingModelTest, PrefillFillsBothNamesOnceAndContinueNeedsBoth)
{
    OnboardingModel &m = make();
    QSignalSpy display(&m, &OnboardingModel::displayNameChanged);
    QSignalSpy operatorName(&m, &OnboardingModel::operatorNameChanged);
    EXPECT_FALSE(m.canContinue());
    m.prefill();
    // Set as soon as the prefill is asked for, before its answer is in. The second prefill() below
    // therefore sends nothing.
    EXPECT_TRUE(m.didPrefill());
    ASSERT_TRUE(waitUntil([&] { return !m.displayName().isEmpty(); }, kAuthFinishes));
    EXPECT_EQ(m.displayName(), QStringLiteral("Orvo Demo Studio"));
    EXPECT_EQ(m.operatorName(), QStringLiteral("Dena Okoro"));
    EXPECT_EQ(display.count(), 1);
    EXPECT_EQ(operatorName.count(), 1);
    EXPECT_TRUE(m.canContinue());
    m.prefill();
    QTest::qWait(50);
    EXPECT_EQ(callsOf(kResolve), 2); // the sign-in's and the prefill's

    // The list holds C strings and each becomes a new QString, hence a loop variable by value.
    for (const QString typed : {"", "   ", " \t "}) {
        m.setOperatorName(typed);
        EXPECT_FALSE(m.canContinue()) << typed.toStdString();
        // The model refuses the step by itself, so the rule holds even if a caller ignores
        // canContinue().
        m.continueToMark();
        EXPECT_EQ(m.step(), Step::identity);
    }
    m.setOperatorName(QStringLiteral("Ada"));
    QSignalSpy step(&m, &OnboardingModel::stepChanged);
    m.continueToMark();
    EXPECT_EQ(m.step(), Step::mark);
    m.backToIdentity();
    EXPECT_EQ(m.step(), Step::identity);
    // One change forward and one back. The spy was made after the blank names, but those left the
    // step at identity anyway.
    EXPECT_EQ(step.count(), 2);
}

// The access answer is held back while a name is typed, so that it arrives late and has to respect
// what is already there.
TEST_F(OnboardingModelTest, PrefillNeverCopiesAnAddressOrReplacesATypedName)
{
    struct Case
    {
        const char *name;
        std::function<void()> answer;
        // Empty means nothing was typed: setting an empty name does not block the prefill, as the
        // second case still receives "Dena Okoro".
        QString typedFirst;
        QString displayName;
        QString operatorName;
    };
    // The two names are filled independently: an address is not taken as the operator's name while
    // the organisation's is, and a null organisation name still lets the operator's through. A
    // failed call leaves both empty.
    const QList<Case> cases{
        {"address as name",
         [this] { answerAccess({{QStringLiteral("operator_name"), QStringLiteral("owner@orvo-tovel.test")}}); }, {},
         QStringLiteral("Orvo Demo Studio"), {}},
        {"no organisation name", [this] { answerAccess({{QStringLiteral("tenant_name"), QJsonValue()}}); }, {}, {},
         QStringLiteral("Dena Okoro")},
        {"typed before the answer", [this] { answerAccess({}); }, QStringLiteral("Ada L"),
         QStringLiteral("Orvo Demo Studio"), QStringLiteral("Ada L")},
        {"access fails",
         [this] {
             rest().setRpc(QString::fromLatin1(kResolve), [](const localbackend::RpcCall &) {
                 return localbackend::RpcResult::failure(
                     localbackend::RestFailure::withCode(QStringLiteral("P0001"), QStringLiteral("boom")));
             });
         },
         {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.answer();
        // Asked for before prefill(), or the call would get through before the name is typed.
        suspendNext(kResolve);
        OnboardingModel &m = make();
        m.prefill();
        ASSERT_TRUE(waitForSuspended());
        m.setOperatorName(c.typedFirst);
        // Taken before the release, so that the wait below sees the held call go through.
        const qsizetype before = callsOf(kResolve);
        backend->releaseSuspended();
        ASSERT_TRUE(waitUntil([&] { return callsOf(kResolve) > before; }, kAuthFinishes));
        // Needed where the expected names hold from the start: with failing access both are empty
        // before the answer too, and the wait below would pass at once.
        QTest::qWait(50);
        ASSERT_TRUE(waitUntil([&] { return m.operatorName() == c.operatorName && m.displayName() == c.displayName; },
                              kAuthFinishes))
            << m.operatorName().toStdString() << " / " << m.displayName().toStdString();
        EXPECT_EQ(m.canContinue(), !c.displayName.isEmpty() && !c.operatorName.isEmpty());
    }
}

TEST_F(OnboardingModelTest, PickedImagesArePreparedOrRefusedWithTheirTexts)
{
    OnboardingModel &m = prefilled();
    m.continueToMark();
    QSignalSpy mark(&m, &OnboardingModel::markChanged);
    // The extension comes out as "jpg" for a file named .JPEG, so it is not copied from the file's
    // name.
    m.pickLogoFile(file(QStringLiteral("mark.JPEG"), encoded(solid(300, 300), "JPG")));
    ASSERT_TRUE(m.logoData().has_value());
    EXPECT_EQ(m.logoFileExtension(), QStringLiteral("jpg"));
    EXPECT_EQ(m.logoPreview().size(), QSize(300, 300));
    EXPECT_FALSE(m.markStored());
    EXPECT_EQ(mark.count(), 1);
    // A copy of the accepted mark, which the refusals below must leave in place.
    const QByteArray kept = *m.logoData();

    struct Refusal
    {
        const char *name;
        QString path;
        bool wordmark;
        const char *message;
    };
    // The mark is measured against 256 by 256, so 100 by 100 fails; the wordmark by its width, so
    // 500 fails against 600. The last two texts differ in the full stop: bytes that are no image
    // against a file that is not there.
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
            m.pickWordmarkFile(r.path);
        else
            m.pickLogoFile(r.path);
        EXPECT_EQ(m.errorMessage(), QString::fromUtf8(r.message));
        EXPECT_EQ(m.logoData(), kept); // the slot keeps its image
        EXPECT_FALSE(m.wordmarkData().has_value());
    }
    // Still the one change from the first pick; a refused image does not announce a new mark.
    EXPECT_EQ(mark.count(), 1);
    m.pickLogoFile(QString()); // the panel was cancelled
    EXPECT_EQ(m.errorMessage(), OnboardingModel::unreadableText());

    // 900 pixels is wide enough, and the accepted image also clears the message left by the
    // refusals.
    m.pickWordmarkFile(file(QStringLiteral("wide.png"), encoded(solid(900, 200, QImage::Format_ARGB32), "PNG")));
    EXPECT_FALSE(m.errorMessage().has_value());
    EXPECT_EQ(m.wordmarkFileExtension(), QStringLiteral("png"));
    EXPECT_FALSE(m.wordmarkPreview().isNull());
    m.removeWordmark();
    EXPECT_FALSE(m.wordmarkData().has_value());
    EXPECT_TRUE(m.wordmarkPreview().isNull());
    m.removeMark();
    EXPECT_FALSE(m.logoData().has_value());
    EXPECT_TRUE(m.logoPreview().isNull());
}

// The first analysis of the mark fails and later ones pass, so that a second submit() can show
// which steps are repeated.
TEST_F(OnboardingModelTest, MarkPreparationFailureStopsTheSequenceAndRetryOnlyAsksAgain)
{
    int analyses = 0;
    auto *functions = backend->service<localbackend::FunctionsService>();
    functions->setFunction(QString::fromLatin1(kIngest), [&analyses](const localbackend::FunctionCall &call) {
        const QString slot = QJsonDocument::fromJson(call.request.body).object().value("slot").toString();
        // The count moves for the mark alone, since && skips analyses++ for the wordmark. First
        // mark call: 0 == 0, so it fails; second: 1 == 0 is false, so it passes.
        const bool markFails = slot == QLatin1String("mark") && analyses++ == 0;
        // The failure travels inside a 200 answer, under the slot's own result, so the model has
        // to read the body and not just the status.
        return localbackend::HttpResponse::json(
            200, QJsonObject{{"results", QJsonObject{{slot, QJsonObject{{"normalised", markFails ? "failed" : "ok"}}}}}});
    });
    OnboardingModel &m = prefilled();
    m.setOperatorName(QStringLiteral("  Ada Lovelace\t"));
    m.continueToMark();
    m.pickLogoFile(markFile());
    m.pickWordmarkFile(wordmarkFile());
    backend->clearRequests();

    QSignalSpy finished(&m, &OnboardingModel::submitFinished);
    m.submit();
    EXPECT_TRUE(m.isLoading());
    // The names are still valid here; it is the running submit that blocks continuing.
    EXPECT_FALSE(m.canContinue());
    m.submit(); // one press, one run
    ASSERT_TRUE(entered());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(steps(), (QStringList{"upload logo.png", kUpdateLogo, "analyse mark"}));
    EXPECT_EQ(m.errorMessage(), QStringLiteral("THE MARK WAS SAVED, BUT IT COULD NOT BE PREPARED."));
    // Upload and record both succeeded and only the preparation failed. That is why the second run
    // can begin at "analyse mark".
    EXPECT_TRUE(m.markStored());
    EXPECT_TRUE(m.offersRetry());
    EXPECT_TRUE(m.wordmarkData().has_value()); // what was picked stays
    EXPECT_EQ(m.operatorName(), QStringLiteral("  Ada Lovelace\t"));
    // The chain stopped before the completion call, so the workspace is still not set up.
    EXPECT_EQ(state().phase().kind, AppPhase::Kind::onboarding);
    auto *storage = backend->service<localbackend::StorageService>();
    EXPECT_EQ(brandObjects(storage), QStringList{tenantPath("logo.png")});

    // Leaves the second run alone in the log for the steps() check below.
    backend->clearRequests();
    m.submit();
    ASSERT_TRUE(entered());
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(steps(),
              (QStringList{"analyse mark", "upload wordmark.png", kUpdateWordmark, "analyse wordmark", kComplete}));
    const QList<localbackend::RpcCall> completions = rest().rpcCalls(QString::fromLatin1(kComplete));
    ASSERT_EQ(completions.size(), 1);
    // The outer spaces and the tab are trimmed for the request, while the field keeps them.
    EXPECT_EQ(completions.first().params,
              (QJsonObject{{"p_display_name", "Orvo Demo Studio"}, {"p_operator_name", "Ada Lovelace"}}));
    EXPECT_EQ(m.operatorName(), QStringLiteral("  Ada Lovelace\t")); // kept as typed
    EXPECT_FALSE(m.errorMessage().has_value());
    EXPECT_FALSE(m.offersRetry());
    EXPECT_EQ(state().phase().kind, AppPhase::Kind::ready);
}

// An image that could not be stored (the upload refused, or the record
// answering that nothing was saved) is reported and entering goes on; the
// later message replaces the earlier one.
TEST_F(OnboardingModelTest, FailedUploadsAreShownAndEnteringGoesOn)
{
    const QJsonObject refused{{"success", false}, {"message", "Storage quota exceeded"}};
    struct Case
    {
        const char *name;
        std::function<void()> fault;
        QStringList steps;
        QString message;
    };
    // Each case's answers replace the previous case's; the first case has none.
    const QList<Case> cases{
        {"storage refuses both",
         [this] {
             // The prefix covers the uploads of both images, and a persistent fault stays for the
             // second one. It has to be removed with clearFaults() before the next case.
             backend->addFault(localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/")),
                               localbackend::Fault::status(500).persistent());
         },
         {"upload logo.png", "upload wordmark.png", kComplete}, OnboardingModel::wordmarkUploadFailedText()},
        {"mark record answers false", [&] { answer(kUpdateLogo, QJsonArray{refused}); },
         {"upload logo.png", kUpdateLogo, "upload wordmark.png", kUpdateWordmark, "analyse wordmark", kComplete},
         OnboardingModel::markUploadFailedText()},
        {"both records answer false without a message",
         [&] {
             // An empty array counts as not saved, just like success being false. In either case
             // the analysis of that image is left out and the run goes on.
             answer(kUpdateLogo, QJsonArray{QJsonObject{{"success", false}}});
             answer(kUpdateWordmark, QJsonArray{});
         },
         {"upload logo.png", kUpdateLogo, "upload wordmark.png", kUpdateWordmark, kComplete},
         OnboardingModel::wordmarkUploadFailedText()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.fault();
        OnboardingModel &m = readyToEnter();
        m.submit();
        ASSERT_TRUE(entered());
        EXPECT_EQ(steps(), c.steps);
        // Holds even where the upload itself went through: a mark counts as stored once its record
        // has been accepted too.
        EXPECT_FALSE(m.markStored());
        EXPECT_FALSE(m.offersRetry());
        EXPECT_EQ(m.errorMessage(), c.message);
        EXPECT_EQ(state().phase().kind, AppPhase::Kind::ready);
        backend->clearFaults();
    }
}

// A failed completion shows the failure and keeps everything typed; the
// state has moved to its error screen.
TEST_F(OnboardingModelTest, WithoutImagesEnteringCompletesAndAFailedCompletionAsksToTryAgain)
{
    // The fault hits the completion call alone, so the sign-in and the prefill before it work as
    // usual.
    backend->addFault(rpcMatch(kComplete), localbackend::Fault::status(500, R"({"message":"boom"})"));
    OnboardingModel &m = prefilled();
    m.setOperatorName(QStringLiteral("Ada "));
    m.continueToMark();
    m.pickLogoFile(markFile());
    // A mark that was picked and then removed leaves no trace: the run consists of the completion
    // call and nothing else.
    m.removeMark();
    backend->clearRequests();

    m.submit();
    ASSERT_TRUE(entered());
    EXPECT_EQ(steps(), QStringList{kComplete});
    const auto completion = backend->requests().constLast();
    ASSERT_TRUE(completion.path.endsWith(QLatin1String(kComplete)));
    EXPECT_EQ(QJsonDocument::fromJson(completion.body).object(),
              (QJsonObject{{"p_display_name", "Orvo Demo Studio"}, {"p_operator_name", "Ada"}}));
    EXPECT_EQ(state().phase().kind, AppPhase::Kind::error);
    // Just the start of the state's text is pinned; the model shows its own fixed message instead.
    EXPECT_TRUE(state().phase().text.startsWith(QStringLiteral("Onboarding failed: ")));
    EXPECT_EQ(m.errorMessage(), QStringLiteral("SETUP FAILED. PLEASE TRY AGAIN."));
    // The retry offer belongs to a failed preparation of the mark, not to a failed completion.
    EXPECT_FALSE(m.offersRetry());
    EXPECT_FALSE(m.isLoading());
    EXPECT_EQ(m.operatorName(), QStringLiteral("Ada "));
    EXPECT_EQ(m.displayName(), QStringLiteral("Orvo Demo Studio"));
    EXPECT_EQ(m.step(), Step::mark);
}

// Blank names start nothing.
TEST_F(OnboardingModelTest, BlankNamesEnterNothing)
{
    OnboardingModel &m = prefilled();
    m.setOperatorName(QStringLiteral(" \t"));
    backend->clearRequests();
    // Called straight from the names step, so this tests the check inside submit() and not the one
    // in continueToMark().
    m.submit();
    EXPECT_FALSE(m.isLoading());
    QTest::qWait(50);
    EXPECT_TRUE(steps().isEmpty());
}

// The demo workspace's own answers store, record and prepare both images,
// the stored files named by their content type.
TEST_F(OnboardingModelTest, DemoBackendStoresAndPreparesBothImages)
{
    OnboardingModel &m = prefilled();
    m.continueToMark();
    // A JPEG mark beside a PNG wordmark, so that the stored names below must differ in extension:
    // logo.jpg and wordmark.png.
    m.pickLogoFile(file(QStringLiteral("mark.jpg"), encoded(solid(320, 320), "JPG")));
    m.pickWordmarkFile(wordmarkFile());
    m.submit();
    ASSERT_TRUE(entered());
    EXPECT_FALSE(m.errorMessage().has_value());
    EXPECT_EQ(state().phase().kind, AppPhase::Kind::ready);
    const QList<localbackend::FunctionCall> analyses =
        backend->service<localbackend::FunctionsService>()->calls(QString::fromLatin1(kIngest));
    ASSERT_EQ(analyses.size(), 2);
    // The mark is analysed first. The request names the slot and carries neither the image nor its
    // path.
    EXPECT_EQ(QJsonDocument::fromJson(analyses.first().request.body).object(),
              (QJsonObject{{"action", "analyse"}, {"slot", "mark"}}));
    // Despite its name, p_logo_url carries the object's path in the bucket, the same string the
    // storage lists below.
    EXPECT_EQ(rest().rpcCalls(QString::fromLatin1(kUpdateLogo)).first().params,
              (QJsonObject{{"p_logo_url", tenantPath("logo.jpg")}}));
    auto *storage = backend->service<localbackend::StorageService>();
    EXPECT_EQ(brandObjects(storage),
              (QStringList{tenantPath("logo.jpg"), tenantPath("wordmark.png")}));
}

} // namespace
} // namespace orvo::test
