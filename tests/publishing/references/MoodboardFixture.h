#pragma once

#include "publishing/EditorialDeskFixture.h"

#include "backend/AuthService.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelSessionPausedError.h"
#include "localbackend/Fault.h"
#include "localbackend/RequestMatch.h"
#include "localbackend/assets/AssetFilesStandIn.h"
#include "platform/keychain/KeychainStore.h"
#include "publishing/desk/EditorialAssetSession.h"
#include "publishing/references/EditorialAssetService.h"
#include "publishing/references/EditorialMoodboardState.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace orvo::test {

// A ready workspace with the stand-in's asset-files function and one Story's
// moodboard over the desk's own asset session, its writes refused as the
// console's request guard refuses them.
class MoodboardTest : public EditorialDeskTest
{
protected:
    void SetUp() override
    {
        EditorialDeskTest::SetUp();
        assets = std::make_shared<localbackend::AssetFilesStandIn>(localbackend::demo::tenantId());
        localbackend::AssetFilesStandIn::install(standIn.backend(), assets);
        state = std::make_unique<EditorialMoodboardState>(
            std::make_unique<EditorialAssetService>(desk().makeAssetService()), appState().auth().keychain());
        context = EditorialAssetContext{appState().auth().currentSession()->user.id, localbackend::demo::tenantId(),
                                        QUuid::createUuid()};
        state->writeGuard = guard;
        ASSERT_TRUE(files.isValid());
    }

    void opened()
    {
        state->open(context, QStringLiteral("1"), true);
        await(state->refresh(), kStandInFinishes);
        ASSERT_EQ(state->phase(), EditorialMoodboardState::Phase::loaded);
    }

    QString png(const QString &name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = files.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QString storyText() const { return context.storyId.toString(QUuid::WithoutBraces).toLower(); }
    QJsonArray storyRows(const char *key) const
    {
        return assets->stories.value(storyText()).value(QLatin1String(key)).toArray();
    }

    // The console's request guard as the desk words its refusal.
    static std::optional<QString> guard()
    {
        if (ReadOnlyGuardURLProtocol::workspaceReadOnly())
            return ReadOnlyGuardURLProtocol::readOnlyRefusal().description;
        if (ReadOnlyGuardURLProtocol::sessionState() != TovelBackendSessionState::active)
            return TovelSessionPausedError::errorDescription();
        return std::nullopt;
    }

    std::shared_ptr<localbackend::AssetFilesStandIn> assets;
    std::unique_ptr<EditorialMoodboardState> state;
    EditorialAssetContext context;
    QTemporaryDir files;
};

} // namespace orvo::test
