#include "events/service/EventMedia.h"
#include "events/service/MailAndMediaTestSupport.h"
#include "localbackend/storage/StorageService.h"
#include "platform/backend/storage/StorageClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoro/QCoroNetworkReply>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// The filler after each header uses a different letter per format, so a mix-up between two stored
// files shows up in a byte comparison.
const QByteArray kPng = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(24, 'p');
const QByteArray kJpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(24, 'j');
const QByteArray kGif = QByteArray("GIF89a") + QByteArray(24, 'g');
// The length is given because the header contains zero bytes; without it QByteArray would stop at
// the first one, after five bytes. The count must match the literal: 4 + 4 + 8 = 16.
const QByteArray kWebp = QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) + QByteArray(16, 'w');
// The literal is split after the hex escape because the next letter, f, is itself a hex digit and
// would be read as part of the escape. The explicit 12 keeps the leading zero bytes, which would
// otherwise give an empty array.
const QByteArray kMp4 = QByteArray("\0\0\0\x18" "ftypisom", 12) + QByteArray(24, 'm');
const QByteArray kMov = QByteArray("\0\0\0\x14" "ftypqt  ", 12) + QByteArray(24, 'q');

TEST(EventMediaFiles, TheTypeComesFromTheBytesThemselves)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        // Holds nothing when the bytes must not be recognised, which covers markup and empty input
        // as well as unknown data.
        std::optional<event_media::MediaType> type;
    };
    // The flag in each expected type is true for the two video formats and false for the images.
    // SVG and an HTML error page are both text, and neither may pass as a picture.
    const Case cases[] = {
        {"jpeg", kJpeg, event_media::MediaType{"jpg", "image/jpeg", false}},
        {"png", kPng, event_media::MediaType{"png", "image/png", false}},
        {"gif", kGif, event_media::MediaType{"gif", "image/gif", false}},
        {"webp", kWebp, event_media::MediaType{"webp", "image/webp", false}},
        {"mp4", kMp4, event_media::MediaType{"mp4", "video/mp4", true}},
        {"quicktime", kMov, event_media::MediaType{"mov", "video/quicktime", true}},
        {"svg", QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), std::nullopt},
        {"html error page", QByteArray("<html><body>403</body></html>"), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(event_media::detectMediaType(c.bytes), c.type);
    }
}

TEST(EventMediaFiles, ContentTypesFollowTheExtensionInAnyCase)
{
    // Unlike byte detection, this lookup has no failure result: an extension it does not know,
    // such as heic, and an empty one both give image/jpeg.
    const std::pair<const char *, QByteArray> cases[] = {
        {"png", "image/png"},  {"PNG", "image/png"},         {"gif", "image/gif"},       {"WebP", "image/webp"},
        {"mov", "video/quicktime"}, {"MOV", "video/quicktime"}, {"mp4", "video/mp4"}, {"jpg", "image/jpeg"},
        {"heic", "image/jpeg"}, {"", "image/jpeg"},
    };
    for (const auto &[extension, type] : cases)
        EXPECT_EQ(EventsService::contentType(QString::fromLatin1(extension)), type) << extension;
}

TEST(EventMediaFiles, ObjectPathsAreBuiltOnlyFromIdsAndListedWords)
{
    // Written in capitals on purpose: the expected paths below hold the same id in lower case and
    // without braces, so the path does not depend on how the id was typed.
    const QUuid file(QStringLiteral("0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0"));
    EXPECT_EQ(event_media::eventObjectPath(kMailTenant, kMailEvent, QStringLiteral("hero"), file, QStringLiteral("png")),
              QStringLiteral("tenants/3c9e5a1b-7d24-4f0a-b8e6-1a2b3c4d5e6f/events/a4b5c6d7-e8f9-4a0b-9c1d-2e3f4a5b6c7d/"
                             "hero-0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0.png"));
    // A generated path has no event folder: the file id sits directly under events, where an
    // event's own path has the event id, then a word and the file id.
    EXPECT_EQ(event_media::generatedMediaPath(kMailTenant, file, QStringLiteral("mov")),
              QStringLiteral("tenants/3c9e5a1b-7d24-4f0a-b8e6-1a2b3c4d5e6f/events/0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0.mov"));

    // The extension must match a listed word exactly. Capitals, a trailing space or newline, an
    // empty string and an unlisted type such as svg are refused just like separators, queries and
    // escapes. So PNG is an error here although contentType accepts it.
    const char *hostileExtensions[] = {"../../../other-tenant/logo", "png/../../x", "png?download=1", "png#x",
                                       "PNG",  "png ", "",  "p%6Eg", "svg", "png\n"};
    for (const char *extension : hostileExtensions) {
        SCOPED_TRACE(extension);
        EXPECT_THROW(event_media::eventObjectPath(kMailTenant, kMailEvent, QStringLiteral("hero"), file,
                                                  QString::fromLatin1(extension)),
                     event_media::MediaPathError);
        EXPECT_THROW(event_media::generatedMediaPath(kMailTenant, file, QString::fromLatin1(extension)),
                     event_media::MediaPathError);
    }
    // The word before the file id is checked too, not only the extension.
    EXPECT_THROW(event_media::eventObjectPath(kMailTenant, kMailEvent, QStringLiteral("../hero"), file,
                                              QStringLiteral("png")),
                 event_media::MediaPathError);
    // A null tenant id is refused instead of being written into the path as a row of zeros.
    EXPECT_THROW(event_media::eventObjectPath(QUuid(), kMailEvent, QStringLiteral("hero"), file, QStringLiteral("png")),
                 event_media::MediaPathError);
}

TEST(EventMediaFiles, OnlyAnEventsOwnHeroFilesCountAsItsObjects)
{
    const QString folder = event_media::eventFolder(kMailTenant, kMailEvent);
    // Starting with the event's folder is not enough: the rest must be a single hero file name.
    // The traversal and subfolder rows share the prefix and still fail, and so does a guest list
    // lying in the right folder. An extension in capitals is accepted here, though the path
    // builder would not produce one.
    const std::pair<QString, bool> cases[] = {
        {folder + QStringLiteral("/hero.png"), true},
        {folder + QStringLiteral("/hero_video.MOV"), true},
        {folder + QStringLiteral("/hero-0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0.jpg"), true},
        {folder + QStringLiteral("/../other/hero.png"), false},
        {folder + QStringLiteral("/sub/hero.png"), false},
        {folder + QStringLiteral("/guest-list.csv"), false},
        {event_media::eventFolder(kMailTenant, QUuid::createUuid()) + QStringLiteral("/hero.png"), false},
        {QStringLiteral("https://cdn.example.test/hero.png"), false},
    };
    for (const auto &[path, own] : cases)
        EXPECT_EQ(event_media::isObjectOfEvent(path, kMailTenant, kMailEvent), own) << path.toStdString();
}

TEST(EventMediaFiles, StoredPathsWithTraversalOrQueryPartsAreNotUsed)
{
    // A stored path has to be relative and free of empty, dot and dot-dot segments, and of query,
    // fragment, percent and backslash characters. It need not lie in a tenant's folder:
    // logos/mark.png passes.
    const std::pair<const char *, bool> cases[] = {
        {"tenants/a/events/b/hero.png", true}, {"logos/mark.png", true},          {"", false},
        {"/tenants/a/hero.png", false},        {"tenants/../../secrets", false}, {"tenants//a", false},
        {"tenants/a/./b", false},              {"a?x=1", false},                 {"a#b", false},
        {"a%2F..", false},                     {"a\\b", false},                  {"HTTPS://cdn.example.test/a", false},
    };
    for (const auto &[path, safe] : cases)
        EXPECT_EQ(event_media::isSafeStoredPath(QString::fromLatin1(path)), safe) << path;
}

class EventMediaTest : public MailAndMediaTest
{
protected:
    void SetUp() override
    {
        MailAndMediaTest::SetUp();
        event.id = kMailEvent;
        event.tenantId = kMailTenant;
        event.title = QStringLiteral("Spring Supper");
        event.startsAt = QStringLiteral("2027-04-01T19:00:00Z");
        // The update procedure saves the media fields it is given.
        standIn.rest().setRpc(QString::fromLatin1(EventsService::kUpdateEventProcedure),
                              [this](const localbackend::RpcCall &call) {
                                  // The handler captures this and copies the row when the call
                                  // arrives, so changes a test makes to event after SetUp still
                                  // appear in the reply.
                                  EventRow saved = event;
                                  // Reads a parameter only if it is a JSON string. An absent or
                                  // null one gives nothing and leaves the event's value in the
                                  // copy, so this procedure can replace a media field but never
                                  // clear it.
                                  const auto text = [&call](const char *key) -> std::optional<QString> {
                                      const QJsonValue value = call.params.value(QLatin1String(key));
                                      return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
                                  };
                                  if (auto path = text("p_invitation_media_path"))
                                      saved.invitationMediaPath = path;
                                  if (auto path = text("p_hero_image_path"))
                                      saved.heroImagePath = path;
                                  if (auto kind = text("p_invitation_media_kind"))
                                      saved.invitationMediaKind = kind;
                                  return localbackend::RpcResult::value(QJsonArray{saved.toJson()});
                              });
    }

    QString mediaBucket() const { return QString::fromLatin1(EventsService::kEventMediaBucket); }

    // The event shows `path` as its hero image, stored with `bytes`.
    void storeHero(const QString &path, const QByteArray &bytes)
    {
        ASSERT_TRUE(standIn.storage().putObject(mediaBucket(), path, bytes, "image/png"));
        event.heroImagePath = path;
        event.invitationMediaPath = path;
    }

    // The bytes an address serves, fetched over TLS without our headers.
    QByteArray served(const QString &address)
    {
        return run(fetch(network.get(), QUrl(address), standIn.trustingConfiguration()));
    }

    // The address and the TLS configuration are taken by value because a coroutine can outlive its
    // caller's temporaries while it is suspended. The manager is a plain pointer and must live
    // until the reply has finished.
    static QCoro::Task<QByteArray> fetch(QNetworkAccessManager *manager, QUrl url, QSslConfiguration ssl)
    {
        QNetworkRequest request(url);
        request.setSslConfiguration(ssl);
        QNetworkReply *reply = manager->get(request);
        co_await reply;
        // Deletion waits for the event loop, and nothing suspends between here and the return, so
        // the reply can still be read below.
        reply->deleteLater();
        // A failed request gives an empty array. No test image is empty, so comparing with one
        // also proves that the download worked.
        if (reply->error() != QNetworkReply::NoError)
            co_return QByteArray();
        co_return reply->readAll();
    }

    EventRow event;
};

TEST_F(EventMediaTest, ReplacingTheHeroStoresANewFileThenSavesThenRemovesTheOld)
{
    const QString oldHero = event_media::eventFolder(kMailTenant, kMailEvent) + QStringLiteral("/hero.png");
    storeHero(oldHero, kPng);

    const EventRow saved = run(service().replaceHeroMedia(event, kJpeg, false));

    // Read from the returned row, since event itself still names the old hero.
    const QString newHero = *saved.heroImagePath;
    EXPECT_NE(newHero, oldHero);
    EXPECT_TRUE(event_media::isObjectOfEvent(newHero, kMailTenant, kMailEvent));
    EXPECT_TRUE(newHero.endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(saved.invitationMediaPath, newHero);
    EXPECT_EQ(saved.invitationMediaKind, QStringLiteral("image"));
    // Exactly one object is left, which shows both that the new file was stored and that the old
    // one was removed.
    EXPECT_EQ(standIn.storage().objectNames(mediaBucket()), QStringList{newHero});
    EXPECT_EQ(standIn.storage().objectData(mediaBucket(), newHero), kJpeg);

    const QList<localbackend::HttpRequest> requests = standIn.requests();
    // An ASSERT, because the indexed reads below need all three entries. The order matters:
    // upload, save, delete means the event never names a file that is not yet stored or is already
    // gone.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].method, "POST"); // upload
    EXPECT_EQ(requests[0].header("content-type"), "image/jpeg");
    // The upload asks not to overwrite, so a clash of names would fail instead of replacing an
    // existing object.
    EXPECT_EQ(requests[0].header("x-upsert"), "false");
    EXPECT_TRUE(requests[1].path.endsWith(QString::fromLatin1(EventsService::kUpdateEventProcedure)));
    EXPECT_EQ(requests[2].method, "DELETE");
}

TEST_F(EventMediaTest, AHeroWhoseEventSaveFailsLeavesTheOldHeroServed)
{
    struct Case
    {
        const char *name;
        localbackend::Fault fault;
        bool newFileKept; // the save may have gone through
    };
    // A 403 means the save did not happen, so the new upload is removed and one object remains.
    // After a 503 the outcome is unknown: deleting the new file could leave a saved event pointing
    // at nothing, so both stay.
    const Case cases[] = {
        {"refused", localbackend::Fault::status(403, R"({"code":"42501","message":"permission denied"})"), false},
        {"server error", localbackend::Fault::status(503, R"({"message":"unavailable"})"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run inside one test, so the backend is reset and SetUp is called by hand to
        // register the update procedure again before the next case.
        backend->reset();
        SetUp();
        const QString oldHero = event_media::eventFolder(kMailTenant, kMailEvent) + QStringLiteral("/hero.png");
        storeHero(oldHero, kPng);
        standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kUpdateEventProcedure)), c.fault);

        EXPECT_THROW(run(service().replaceHeroMedia(event, kWebp, false)), BackendError);

        const QStringList objects = standIn.storage().objectNames(mediaBucket());
        EXPECT_TRUE(objects.contains(oldHero));
        EXPECT_EQ(objects.size(), c.newFileKept ? 2 : 1);
        // The event row still names the old hero, so this checks what a guest would be shown after
        // the failed save.
        const std::optional<QString> address = run(service().fetchInvitationMediaURL(event));
        ASSERT_TRUE(address);
        EXPECT_EQ(served(*address), kPng);
    }
}

// The last argument of replaceHeroMedia says whether a video is expected, and the bytes must agree
// with it: a PNG passed as video and an MP4 passed as image are both refused. The poster upload
// reports a refusal by returning no path instead of throwing.
TEST_F(EventMediaTest, FilesOfTheWrongKindAreRefusedBeforeAnyUpload)
{
    const QByteArray text("not a picture at all, just words");
    EXPECT_TRUE(runExpecting<event_media::MediaTypeError>(service().replaceHeroMedia(event, text, false)));
    EXPECT_TRUE(runExpecting<event_media::MediaTypeError>(service().replaceHeroMedia(event, kPng, true)));
    EXPECT_TRUE(runExpecting<event_media::MediaTypeError>(service().replaceHeroMedia(event, kMp4, false)));
    EXPECT_TRUE(runExpecting<event_media::MediaTypeError>(service().uploadInvitationMedia(kMailTenant, text)));
    EXPECT_FALSE(run(service().uploadHeroPoster(kMailTenant, kMailEvent, text)));
    // No recorded request at all proves that the check runs before anything is sent.
    EXPECT_TRUE(standIn.requests().isEmpty());
}

TEST_F(EventMediaTest, AVideoHeroReplacesTheImageAndKeepsOtherFiles)
{
    const QString folder = event_media::eventFolder(kMailTenant, kMailEvent);
    storeHero(folder + QStringLiteral("/hero.png"), kPng);
    const QString saveTheDate = folder + QStringLiteral("/hero.jpg");
    ASSERT_TRUE(standIn.storage().putObject(mediaBucket(), saveTheDate, kJpeg));
    // A second field of the event names this file, so the replacement must not remove it. With the
    // old image hero and the new video that makes three objects at the end.
    event.stdHeroImagePath = saveTheDate;

    const EventRow saved = run(service().replaceHeroMedia(event, kMov, true));

    EXPECT_EQ(saved.invitationMediaKind, QStringLiteral("video"));
    EXPECT_TRUE(saved.invitationMediaPath->endsWith(QStringLiteral(".mov")));
    EXPECT_EQ(standIn.storage().objectData(mediaBucket(), *saved.invitationMediaPath), kMov);
    // The image hero is still named by the event as its hero image: kept.
    EXPECT_EQ(standIn.storage().objectNames(mediaBucket()).size(), 3);
}

TEST_F(EventMediaTest, InvitationMediaGetsAFreshNameOfItsOwnType)
{
    const QString path = run(service().uploadInvitationMedia(kMailTenant, kGif));
    EXPECT_TRUE(path.startsWith(QStringLiteral("tenants/3c9e5a1b-7d24-4f0a-b8e6-1a2b3c4d5e6f/events/")));
    EXPECT_TRUE(path.endsWith(QStringLiteral(".gif")));
    EXPECT_EQ(standIn.storage().objectData(mediaBucket(), path), kGif);
    // The same bytes uploaded twice get two different paths, so a later upload cannot take the
    // place of an earlier one.
    EXPECT_NE(run(service().uploadInvitationMedia(kMailTenant, kGif)), path);
}

TEST_F(EventMediaTest, EventMediaAddressesAreHttpsOnly)
{
    const QString stored = event_media::eventFolder(kMailTenant, kMailEvent) + QStringLiteral("/hero.png");
    ASSERT_TRUE(standIn.storage().putObject(mediaBucket(), stored, kPng));
    struct Case
    {
        const char *name;
        std::optional<QString> invitationMedia;
        std::optional<QString> hero;
        // none means no address, same means the stored text unchanged, and the other two tell a
        // signed address from the public one used when signing fails.
        enum { none, same, signedAddress, publicAddress } expected;
    };
    const Case cases[] = {
        {"https address", QStringLiteral("https://cdn.example.test/a.png"), std::nullopt, Case::same},
        {"plain http", QStringLiteral("http://cdn.example.test/a.png"), std::nullopt, Case::none},
        // Not a web address: a (missing) object of our bucket, never a script.
        {"javascript", QStringLiteral("javascript:alert(1)"), std::nullopt, Case::publicAddress},
        {"https without host", QStringLiteral("https:///a.png"), std::nullopt, Case::none},
        {"path", stored, std::nullopt, Case::signedAddress},
        {"hero when no media", std::nullopt, stored, Case::signedAddress},
        {"empty media hides the hero", QString(), stored, Case::none},
        {"capitals are a path, not an address", QStringLiteral("HTTPS://cdn.example.test/a.png"), std::nullopt, Case::none},
        {"traversal", QStringLiteral("tenants/../../x.png"), std::nullopt, Case::none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both fields are set in every round, so nothing carries over from the case before. The
        // hero is consulted only when the invitation media is absent, not when it is present but
        // empty.
        event.invitationMediaPath = c.invitationMedia;
        event.heroImagePath = c.hero;
        const std::optional<QString> address = run(service().fetchInvitationMediaURL(event));
        switch (c.expected) {
        case Case::none:
            EXPECT_FALSE(address) << address.value_or(QString()).toStdString();
            break;
        case Case::same:
            EXPECT_EQ(address, c.invitationMedia);
            break;
        case Case::publicAddress:
            ASSERT_TRUE(address);
            EXPECT_TRUE(address->startsWith(standIn.baseUrl().toString() + QStringLiteral("/storage/v1/object/public/")))
                << address->toStdString();
            break;
        case Case::signedAddress:
            ASSERT_TRUE(address);
            EXPECT_TRUE(address->startsWith(QStringLiteral("https://")));
            // Fetching the address shows that the signature is accepted and leads to the right
            // object, which the prefix alone would not.
            EXPECT_EQ(served(*address), kPng);
            break;
        }
    }
}

TEST_F(EventMediaTest, StoredImageTextIsSignedUnlessItIsAnHttpsAddress)
{
    const QString logos = QString::fromLatin1(EventsService::kTenantLogoBucket);
    ASSERT_TRUE(standIn.storage().putObject(logos, QStringLiteral("contacts/c.png"), kPng));

    standIn.clearRequests();
    EXPECT_EQ(run(service().resolveStoredImageURL(QStringLiteral("https://cdn.example.test/c.png"))),
              QStringLiteral("https://cdn.example.test/c.png"));
    // An https address is handed back without any request, so it is neither signed nor checked for
    // existence.
    EXPECT_TRUE(standIn.requests().isEmpty());
    // Plain http is an error here, whereas fetchInvitationMediaURL answers it with no address.
    EXPECT_TRUE(runExpecting<event_media::MediaAddressError>(
        service().resolveStoredImageURL(QStringLiteral("http://cdn.example.test/c.png"))));
    EXPECT_EQ(served(run(service().resolveStoredImageURL(QStringLiteral("contacts/c.png")))), kPng);
    // A missing object is reported to the caller as a storage error; this call has no fallback to
    // a public address.
    EXPECT_TRUE(runExpecting<StorageError>(service().resolveStoredImageURL(QStringLiteral("contacts/missing.png"))));
}

TEST_F(EventMediaTest, WorkspaceLogoAndWordmarkResolveFromTheTenantRow)
{
    const QString logos = QString::fromLatin1(EventsService::kTenantLogoBucket);
    ASSERT_TRUE(standIn.storage().putObject(logos, QStringLiteral("brand/mark.png"), kPng));
    // The wordmark holds JPEG bytes despite its name, so the checks below can tell it from the
    // logo.
    ASSERT_TRUE(standIn.storage().putObject(logos, QStringLiteral("brand/wordmark.png"), kJpeg));
    // The dark wordmark is only whitespace and must count as unset, so the lookup moves on to the
    // plain wordmark, whose surrounding space and newline have to be trimmed before it works as a
    // path.
    media->tenants.append(QJsonObject{{"id", uuidText(kMailTenant)},
                                      {"logo_url", "brand/mark.png"},
                                      {"logo_wordmark_dark_url", " \n "},
                                      {"logo_wordmark_url", " brand/wordmark.png\n"}});
    media->publishTables(*backend);

    EXPECT_EQ(served(*run(service().fetchTenantLogoURL(kMailTenant))), kPng);
    EXPECT_EQ(served(*run(service().fetchTenantWordmarkURL(kMailTenant))), kJpeg);
    // A tenant without a row gives no address, not an error.
    EXPECT_FALSE(run(service().fetchTenantLogoURL(QUuid::createUuid())));

    // Signing refused: the public address of the same path.
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/sign/"), QStringLiteral("POST")),
                     localbackend::Fault::status(500, R"({"message":"down"})"));
    const std::optional<QString> fallback = run(service().fetchTenantLogoURL(kMailTenant));
    ASSERT_TRUE(fallback);
    EXPECT_TRUE(fallback->endsWith(QStringLiteral("/storage/v1/object/public/orvo-tenant-logos/brand/mark.png")));
    EXPECT_TRUE(fallback->startsWith(QStringLiteral("https://")));

    // A plain http logo gives no address at all; it must not be treated as a bucket path and end
    // up in the public fallback.
    media->tenants[0].insert(QStringLiteral("logo_url"), QStringLiteral("http://cdn.example.test/mark.png"));
    // The edited row is published again so that the next lookup reads the new value.
    media->publishTables(*backend);
    EXPECT_FALSE(run(service().fetchTenantLogoURL(kMailTenant)));
}

} // namespace
} // namespace orvo::test
