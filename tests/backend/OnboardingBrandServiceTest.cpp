#include "backend/OnboardingBrandService.h"
#include "backend/TenantServiceTestSupport.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/storage/StorageService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace orvo::test {
namespace {

// QUuid keeps the value and not its spelling, and prints in lower case: this id, written in
// capitals, shows up as 6d2b1f0e-... in the expected paths.
const QUuid kTenant{QStringLiteral("6D2B1F0E-8A44-4C1B-9E3A-0C5F7D2A9B61")};
const QString kBucket = QString::fromLatin1(OnboardingBrandService::kBucket);
const QString kLogoProcedure = QString::fromLatin1(OnboardingBrandService::kUpdateLogo);
const QString kWordmarkProcedure = QString::fromLatin1(OnboardingBrandService::kUpdateWordmark);
const QString kIngest = QString::fromLatin1(OnboardingBrandService::kIngestFunction);

// The brand calls against the stand-in's storage, procedures and functions,
// as a signed-in owner.
class OnboardingBrandServiceTest : public TenantServiceTest
{
protected:
    void SetUp() override
    {
        TenantServiceTest::SetUp();
        storage().createBucket(kBucket);
        // A procedure answers with a list of rows. One row with success true is the accepted form,
        // so a test that sets no answer of its own sees its path recorded.
        const QJsonArray recorded{QJsonObject{{"success", true}}};
        standIn.answer(kLogoProcedure, recorded);
        standIn.answer(kWordmarkProcedure, recorded);
    }

    localbackend::StorageService &storage() { return *backend->service<localbackend::StorageService>(); }
    // Builds a new service over the same http for each call, so nothing held in a service object
    // can carry over from one upload to its repeat.
    OnboardingBrandService brand() const { return OnboardingBrandService(*http); }

    // The ingest function answers this body with status 200.
    void analysisAnswers(const QJsonObject &body)
    {
        // The handler keeps its own copy of the body, because it runs later, when the service
        // makes its call and the caller's argument may be gone.
        backend->service<localbackend::FunctionsService>()->setFunction(
            kIngest, [body](const localbackend::FunctionCall &) { return localbackend::HttpResponse::json(200, body); });
    }
};

// The bytes go up unchanged under the slot's path, named and typed by their
// content type, replacing an earlier file; then the path is recorded.
TEST_F(OnboardingBrandServiceTest, UploadStoresTheBytesAsGivenAndRecordsThePath)
{
    struct Case
    {
        const char *name;
        bool wordmark;
        QByteArray contentType;
        QString path;
        QString procedure;
        QString parameter;
    };
    // The last two rows share slot, type and path but not their bytes, as the name goes into the
    // data. The fourth upload therefore has to replace the third's file; keeping the old one would
    // fail the comparison of the stored bytes.
    const QList<Case> cases{
        {"png mark", false, "image/png", "tenants/6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61/logo.png", kLogoProcedure,
         "p_logo_url"},
        {"jpeg mark", false, "image/jpeg", "tenants/6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61/logo.jpg", kLogoProcedure,
         "p_logo_url"},
        {"png wordmark", true, "image/png", "tenants/6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61/wordmark.png",
         kWordmarkProcedure, "p_wordmark_url"},
        {"png wordmark again", true, "image/png", "tenants/6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61/wordmark.png",
         kWordmarkProcedure, "p_wordmark_url"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied for each row, so that index 0 below is this row's upload and index 1
        // its record.
        backend->clearRequests();
        const QByteArray data = QByteArray("image bytes for ") + c.name;
        if (c.wordmark)
            run(brand().uploadWordmark(kTenant, data, c.contentType));
        else
            run(brand().uploadLogo(kTenant, data, c.contentType));

        EXPECT_EQ(storage().objectData(kBucket, c.path), data);
        const auto requests = backend->requests();
        // This is an assertion because at(0) and at(1) need both entries. The exact count also
        // rules out a look-up before the upload or a second try after it.
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests.at(0).path, QStringLiteral("/storage/v1/object/") + kBucket + QLatin1Char('/') + c.path);
        EXPECT_EQ(requests.at(0).header("content-type"), c.contentType);
        EXPECT_EQ(requests.at(0).header("x-upsert"), QByteArray("true"));
        EXPECT_EQ(requests.at(0).header("cache-control"), QByteArray("max-age=3600"));
        EXPECT_EQ(requests.at(1).path, QStringLiteral("/rest/v1/rpc/") + c.procedure);
        // The recorded value is the path inside the bucket, although the parameter's name ends in
        // url. Whole objects are compared, so an additional argument would fail too.
        EXPECT_EQ(standIn.callsOf(c.procedure).last(), (QJsonObject{{c.parameter, c.path}}));
    }
    // The path helpers take a file extension, not a content type: "jpg" here, where the upload
    // above was given "image/jpeg".
    EXPECT_EQ(OnboardingBrandService::logoPath(kTenant, QStringLiteral("jpg")),
              QStringLiteral("tenants/6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61/logo.jpg"));
    EXPECT_EQ(OnboardingBrandService::wordmarkPath(kTenant, QStringLiteral("png")),
              QStringLiteral("tenants/6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61/wordmark.png"));
}

// A record that does not show success fails with the server's message, else
// the slot's own text; a refused upload records nothing.
TEST_F(OnboardingBrandServiceTest, UploadFailuresAreReported)
{
    struct Case
    {
        const char *name;
        bool wordmark;
        QJsonValue answer;
        const char *message;
    };
    // The last three rows reach the fallback text in different ways: an empty list has no row to
    // read, a bare true is not a row even though it looks like consent, and the number 42 is not a
    // message that can be shown.
    const QList<Case> cases{
        {"false with a message", false, QJsonArray{QJsonObject{{"success", false}, {"message", "Tenant is locked"}}},
         "Tenant is locked"},
        {"false without a message", false, QJsonArray{QJsonObject{{"success", false}}}, "Failed to update logo"},
        {"no rows", true, QJsonArray{}, "Failed to update wordmark"},
        {"not a list", true, QJsonValue(true), "Failed to update wordmark"},
        {"message that is not text", true, QJsonArray{QJsonObject{{"message", 42}}}, "Failed to update wordmark"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // This replaces the accepting answer from the set-up. Storage still works, so the error
        // can only come from the record step.
        standIn.answer(c.wordmark ? kWordmarkProcedure : kLogoProcedure, c.answer);
        const std::optional<BrandAssetError> error =
            c.wordmark ? runExpecting<BrandAssetError>(brand().uploadWordmark(kTenant, "x", "image/png"))
                       : runExpecting<BrandAssetError>(brand().uploadLogo(kTenant, "x", "image/png"));
        ASSERT_TRUE(error.has_value());
        EXPECT_STREQ(error->what(), c.message);
    }

    // The fault covers object requests only. The record procedure would still answer, so a call to
    // it would be counted below.
    backend->addFault(localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/")),
                      localbackend::Fault::status(500, R"({"statusCode":"500","error":"internal","message":"down"})"));
    // The logo rows of the loop have already called this procedure, so the test compares the count
    // before and after instead of expecting zero.
    const qsizetype recorded = standIn.callsOf(kLogoProcedure).size();
    // A storage failure arrives as StorageError and not as BrandAssetError, so a caller can tell a
    // failed upload from a refused record.
    EXPECT_TRUE(runExpecting<StorageError>(brand().uploadLogo(kTenant, "x", "image/png")).has_value());
    EXPECT_EQ(standIn.callsOf(kLogoProcedure).size(), recorded);
}

// A replacement goes to the path its bytes name: the same picture sent again
// (a retry) meets its first upload there, and a refused record of it takes
// away only a file the row did not name before.
TEST_F(OnboardingBrandServiceTest, AReplacementsPathIsItsPictures)
{
    using Slot = OnboardingBrandService::Slot;
    // The path depends on slot, tenant, bytes and type alone. Equal input gives an equal path,
    // while other bytes or another slot give a different one.
    const QString first = OnboardingBrandService::replacementPath(Slot::wordmark, kTenant, "first", "image/png");
    EXPECT_EQ(first, OnboardingBrandService::replacementPath(Slot::wordmark, kTenant, "first", "image/png"));
    EXPECT_NE(first, OnboardingBrandService::replacementPath(Slot::wordmark, kTenant, "second", "image/png"));
    EXPECT_NE(first, OnboardingBrandService::replacementPath(Slot::wordmarkDark, kTenant, "first", "image/png"));
    // The hyphen after the slot name keeps replacements apart from the fixed wordmark.png that
    // uploadWordmark writes.
    EXPECT_TRUE(first.startsWith(QStringLiteral("tenants/6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61/wordmark-")));
    EXPECT_TRUE(OnboardingBrandService::replacementPath(Slot::mark, kTenant, "first", "image/jpeg").endsWith(u".jpg"));

    // The last argument is the path the row names at present, here none. The call returns the path
    // it wrote, which equals the one computed beforehand.
    EXPECT_EQ(run(brand().replaceImage(Slot::wordmark, kTenant, "first", "image/png", std::nullopt)), first);
    EXPECT_EQ(run(brand().replaceImage(Slot::wordmark, kTenant, "first", "image/png", std::nullopt)), first)
        << "sent again, it is written over, not refused as there";
    EXPECT_EQ(storage().objectData(kBucket, first), QByteArray("first"));

    // From here on the record is refused. The row's current path and the upload's target are both
    // first, so clearing up after the refusal must not remove it.
    standIn.answer(kWordmarkProcedure, QJsonArray{QJsonObject{{"success", false}, {"message", "Tenant is locked"}}});
    EXPECT_TRUE(runExpecting<BrandAssetError>(brand().replaceImage(Slot::wordmark, kTenant, "first", "image/png", first))
                    .has_value());
    EXPECT_EQ(storage().objectData(kBucket, first), QByteArray("first")) << "the row's own picture stays";
    // Now the target differs from the row's path: second is uploaded, refused and removed again,
    // while first stays untouched.
    const QString second = OnboardingBrandService::replacementPath(Slot::wordmark, kTenant, "second", "image/png");
    EXPECT_TRUE(runExpecting<BrandAssetError>(brand().replaceImage(Slot::wordmark, kTenant, "second", "image/png", first))
                    .has_value());
    EXPECT_FALSE(storage().objectData(kBucket, second)) << "the refused picture goes again";
    EXPECT_EQ(storage().objectData(kBucket, first), QByteArray("first"));
}

// Only an answer that shows the slot prepared counts; the mark also needs
// its normalisation to be "ok".
TEST_F(OnboardingBrandServiceTest, AnalysisSucceedsOnlyWhenTheAnswerShowsIt)
{
    using Slot = OnboardingBrandService::Slot;
    struct Case
    {
        const char *name;
        Slot slot;
        QJsonObject answer;
        bool prepared;
    };
    // Wraps one entry under its slot name: results("mark", {}) gives {"results": {"mark": {}}}. An
    // empty entry still counts as present.
    const auto results = [](const char *slot, const QJsonObject &entry) {
        return QJsonObject{{"results", QJsonObject{{slot, entry}}}};
    };
    // The same empty entry passes for the wordmark and fails for the mark, which needs "ok". For
    // the dark wordmark, "skipped" as its normalisation does no harm, whereas a skipped flag or a
    // skip reason does. An error of null counts as no error.
    const QList<Case> cases{
        {"mark normalised", Slot::mark, results("mark", {{"normalised", "ok"}}), true},
        {"mark not normalised", Slot::mark, results("mark", {{"normalised", "failed"}}), false},
        {"mark without normalisation", Slot::mark, results("mark", {}), false},
        {"wordmark entry", Slot::wordmark, results("wordmark", {}), true},
        {"dark wordmark entry", Slot::wordmarkDark, results("wordmark_dark", {{"normalised", "skipped"}}), true},
        {"another slot's entry", Slot::wordmark, results("mark", {{"normalised", "ok"}}), false},
        {"entry with an error", Slot::wordmark, results("wordmark", {{"error", "bad"}}), false},
        {"skipped", Slot::wordmark, results("wordmark", {{"skipped", true}}), false},
        {"skip reason", Slot::wordmark, results("wordmark", {{"skip_reason", "no_image"}}), false},
        {"error beside the results", Slot::wordmark,
         QJsonObject{{"error", "partial"}, {"results", QJsonObject{{"wordmark", QJsonObject{}}}}}, false},
        {"null error", Slot::wordmark,
         QJsonObject{{"error", QJsonValue()}, {"results", QJsonObject{{"wordmark", QJsonObject{}}}}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        analysisAnswers(c.answer);
        if (c.prepared) {
            EXPECT_NO_THROW(run(brand().analyseBrandAsset(c.slot)));
        } else {
            // Each unprepared answer gives this one text. Details such as "bad" or "no_image" do
            // not reach the caller.
            const std::optional<BrandAssetError> error =
                runExpecting<BrandAssetError>(brand().analyseBrandAsset(c.slot));
            ASSERT_TRUE(error.has_value());
            EXPECT_STREQ(error->what(), "The image was saved, but it could not be prepared.");
        }
        const QList<localbackend::FunctionCall> calls =
            backend->service<localbackend::FunctionsService>()->calls(kIngest);
        ASSERT_FALSE(calls.isEmpty());
        // The request names the slot that was asked for, even in the row whose answer holds
        // another slot's entry.
        EXPECT_EQ(QJsonDocument::fromJson(calls.last().request.body).object(),
                  (QJsonObject{{"action", "analyse"}, {"slot", OnboardingBrandService::slotName(c.slot)}}));
    }

    // A failed call passes its own error on.
    backend->service<localbackend::FunctionsService>()->setFunction(kIngest, [](const localbackend::FunctionCall &) {
        // Status 500 surfaces as FunctionsHttpError, distinct from the BrandAssetError for an
        // answer that arrives but shows nothing prepared.
        return localbackend::HttpResponse::json(500, QJsonObject{{"error", "crashed"}});
    });
    EXPECT_TRUE(runExpecting<FunctionsHttpError>(brand().analyseBrandAsset(Slot::mark)).has_value());
}

TEST(OnboardingBrandServiceNames, ContentTypesAndSlotsHaveTheirWireNames)
{
    EXPECT_EQ(OnboardingBrandService::extensionFor("image/jpeg"), QStringLiteral("jpg"));
    EXPECT_EQ(OnboardingBrandService::extensionFor("image/png"), QStringLiteral("png"));
    // A content type that is neither of the two above gets the png extension instead of an error.
    EXPECT_EQ(OnboardingBrandService::extensionFor("application/octet-stream"), QStringLiteral("png"));
    EXPECT_EQ(OnboardingBrandService::slotName(OnboardingBrandService::Slot::mark), QStringLiteral("mark"));
    EXPECT_EQ(OnboardingBrandService::slotName(OnboardingBrandService::Slot::wordmark), QStringLiteral("wordmark"));
    EXPECT_EQ(OnboardingBrandService::slotName(OnboardingBrandService::Slot::wordmarkDark),
              QStringLiteral("wordmark_dark"));
}

} // namespace
} // namespace orvo::test
