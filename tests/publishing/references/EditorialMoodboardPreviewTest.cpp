// The pictures of a Story's collection: thumbnails within their budget and
// the reference shown full size, against the stand-in's files over TLS.
#include "MoodboardFixture.h"
#include "ReferenceFiles.h"

#include <QSignalSpy>

#include <vector>

namespace orvo::test {
namespace {

class MoodboardPreviewTest : public MoodboardTest
{
protected:
    QJsonObject addPicture(const QString &name, const QByteArray &bytes = referencePng(40, 30))
    {
        return assets->addReference(standIn.backend(), storyText(), name, QStringLiteral("image/png"), bytes);
    }

    // Edits a reference as kept on the stand-in (what another operator's
    // change, or a service that misreports, leaves there).
    void editStored(const QString &id, const std::function<void(QJsonObject &)> &edit)
    {
        QJsonObject story = assets->stories.value(storyText());
        QJsonArray references = story.value(QStringLiteral("references")).toArray();
        for (qsizetype i = 0; i < references.size(); ++i) {
            QJsonObject reference = references.at(i).toObject();
            if (reference.value(QStringLiteral("id")).toString() != id)
                continue;
            edit(reference);
            references.replace(i, reference);
        }
        story.insert(QStringLiteral("references"), references);
        assets->stories.insert(storyText(), story);
    }

    static localbackend::RequestMatch versionBytes()
    {
        return localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-asset-files/references/"),
                                                  QStringLiteral("GET"));
    }

    std::optional<EditorialAssetReference> named(const QString &name) const
    {
        for (const EditorialAssetReference &reference : state->references())
            if (reference.selectedVersion && reference.selectedVersion->originalName == name)
                return reference;
        return std::nullopt;
    }
};

// A reference shown full size that another operator took out of the
// collection closes at the next read: detached into Recently deleted or
// revoked, its version is no longer one the collection shows.
TEST_F(MoodboardPreviewTest, APreviewClosesOnceItsReferenceLeavesTheCollection)
{
    struct Row
    {
        const char *what;
        std::function<void(const QString &id)> leave;
    };
    const Row rows[] = {
        {"detached", [this](const QString &id) { assets->detach(storyText(), id, 30); }},
        {"revoked",
         [this](const QString &id) {
             editStored(id, [](QJsonObject &reference) {
                 reference.insert(QStringLiteral("revoked_at"), QStringLiteral("2026-01-01T00:00:00Z"));
             });
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        state->reset();
        const QString id = addPicture(QStringLiteral("%1.png").arg(QLatin1String(row.what)))
                               .value(QStringLiteral("id"))
                               .toString();
        opened();
        const std::optional<EditorialAssetReference> shown =
            named(QStringLiteral("%1.png").arg(QLatin1String(row.what)));
        ASSERT_TRUE(shown);
        await(state->openPreview(*shown, *shown->selectedVersion), kStandInFinishes);
        ASSERT_TRUE(state->preview());
        row.leave(id);
        await(state->refresh(), kStandInFinishes);
        EXPECT_FALSE(state->preview()) << "the viewer closes";
    }
}

// A version's file is taken only up to the size the version gives (never
// more than 10 MiB): an answer longer than that is cut off while it arrives,
// not waited for whole and refused after.
TEST_F(MoodboardPreviewTest, ADownloadStopsAtTheVersionsSize)
{
    const QString id = addPicture(QStringLiteral("large.png"), referencePng(90, 90) + QByteArray(64 * 1024, 'x'))
                           .value(QStringLiteral("id"))
                           .toString();
    editStored(id, [](QJsonObject &reference) {
        QJsonObject version = reference.value(QStringLiteral("selected_version")).toObject();
        version.insert(QStringLiteral("byte_size"), 4096);
        reference.insert(QStringLiteral("selected_version"), version);
    });
    opened();
    // The first 8 KiB arrive, the rest never does.
    standIn.addFault(versionBytes(), localbackend::Fault::applyThenStallAfter(8192));
    const EditorialAssetReference reference = *named(QStringLiteral("large.png"));
    ASSERT_NO_THROW(await(state->openPreview(reference, *reference.selectedVersion), kStandInFinishes))
        << "the answer is cut off, not waited for";
    EXPECT_FALSE(state->preview());
    EXPECT_EQ(state->notice(), assetErrorMessage(QStringLiteral("invalid_response")));
    EXPECT_EQ(state->phase(), EditorialMoodboardState::Phase::loaded);
}

// A thumbnail the service refuses for lost access closes the collection as
// denied, as every other answer of lost access does; any other failure
// leaves the tile saying its preview is unavailable.
TEST_F(MoodboardPreviewTest, AThumbnailRefusedForLostAccessClosesTheCollection)
{
    addPicture(QStringLiteral("a.png"));
    addPicture(QStringLiteral("b.png"));
    opened();
    state->renderThumbnail = [](const QByteArray &, const QString &) { return QImage(8, 8, QImage::Format_ARGB32); };
    standIn.addFault(versionBytes(), localbackend::Fault::status(500, R"({"error":"storage_failed"})"));
    await(state->requestThumbnail(*named(QStringLiteral("a.png"))), kStandInFinishes);
    ASSERT_TRUE(state->thumbnails().contains(named(QStringLiteral("a.png"))->id));
    EXPECT_EQ(state->thumbnails().value(named(QStringLiteral("a.png"))->id).content,
              EditorialMoodboardState::Thumbnail::Content::unavailable);
    EXPECT_EQ(state->phase(), EditorialMoodboardState::Phase::loaded);

    standIn.addFault(versionBytes(), localbackend::Fault::status(403, R"({"error":"access_required"})"));
    await(state->requestThumbnail(*named(QStringLiteral("b.png"))), kStandInFinishes);
    EXPECT_EQ(state->phase(), EditorialMoodboardState::Phase::denied);
    EXPECT_EQ(state->notice(), QString::fromUtf8(EditorialMoodboardState::kDeniedText));
    EXPECT_TRUE(state->thumbnails().isEmpty());
}

// Decoded thumbnails are kept within 24 MiB: sixteen 640 x 640 pictures
// (2,560 bytes a row) come to 26,214,400 bytes, so the sixteenth stored
// evicts the oldest and fifteen stay.
TEST_F(MoodboardPreviewTest, SixteenFullSizeThumbnailsKeepFifteen)
{
    for (int n = 0; n < 16; ++n)
        addPicture(QStringLiteral("p%1.png").arg(n, 2, 10, QLatin1Char('0')), referencePng(8, 8));
    opened();
    state->renderThumbnail = [](const QByteArray &, const QString &) {
        QImage image(640, 640, QImage::Format_ARGB32);
        image.fill(Qt::gray);
        return image;
    };
    for (int n = 0; n < 16; ++n)
        await(state->requestThumbnail(*named(QStringLiteral("p%1.png").arg(n, 2, 10, QLatin1Char('0')))),
              kStandInFinishes);
    int ready = 0;
    for (const EditorialMoodboardState::Thumbnail &entry : state->thumbnails())
        ready += entry.content == EditorialMoodboardState::Thumbnail::Content::ready;
    EXPECT_EQ(ready, 15);
    EXPECT_FALSE(state->thumbnails().contains(named(QStringLiteral("p00.png"))->id)) << "the oldest went";
    EXPECT_TRUE(state->thumbnails().contains(named(QStringLiteral("p15.png"))->id));
}

// Each picture that lands is one change announced; asking for one that is
// on its way changes nothing anyone sees and announces nothing.
TEST_F(MoodboardPreviewTest, EachLandingThumbnailAnnouncesOnce)
{
    for (int n = 0; n < 3; ++n)
        addPicture(QStringLiteral("t%1.png").arg(n));
    opened();
    state->renderThumbnail = [](const QByteArray &, const QString &) { return QImage(8, 8, QImage::Format_ARGB32); };
    QSignalSpy announced(state.get(), &WorkspaceStore::changed);
    std::vector<QCoro::Task<void>> loads;
    for (const EditorialAssetReference &reference : state->activeReferences())
        loads.push_back(state->requestThumbnail(reference));
    for (QCoro::Task<void> &load : loads)
        await(std::move(load), kStandInFinishes);
    EXPECT_EQ(announced.size(), 3);
    announced.clear();
    await(state->requestThumbnail(state->activeReferences().first()), kStandInFinishes);
    EXPECT_TRUE(announced.isEmpty()) << "a picture already there is not asked for again";
    await(state->requestThumbnail(state->activeReferences().first(), true), kStandInFinishes);
    EXPECT_EQ(announced.size(), 2) << "a reload shows the wait, then the picture";
}

} // namespace
} // namespace orvo::test
