/*
 * Drives the app through sign-in until it stands in the onboarding phase, against a backend whose
 * access answer is worked out from the requests recorded so far. Once a completion call is on
 * record, the same access procedure reports setup as done. Generated images written to a temporary
 * directory stand for the operator's picks. steps() boils the request log down to short strings in
 * order, so a test can compare a whole run with one list.
 */
#pragma once

#include "appstate/AppStateTestSupport.h"
#include "support/EncodedImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo::test {

inline QByteArray encoded(const QImage &image, const char *format)
{
    return encodedImage(image, format);
}

inline QImage solid(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    // Only ARGB32 gets the half-transparent fill; RGB32 has no alpha channel to keep it in.
    image.fill(format == QImage::Format_ARGB32 ? QColor(18, 184, 102, 128) : QColor(18, 184, 102));
    return image;
}

// A signed-in owner whose workspace is not set up yet, over the stand-in,
// and image files to pick.
class OnboardingTest : public AppStateTest
{
protected:
    static constexpr char kComplete[] = "orvo_console_complete_onboarding";
    static constexpr char kIngest[] = "orvo-ingest-tenant-logo";
    static constexpr char kUpdateLogo[] = "orvo_tovel_update_tenant_logo";
    static constexpr char kUpdateWordmark[] = "orvo_tovel_update_tenant_wordmark";

    void SetUp() override
    {
        AppStateTest::SetUp();
        // Setup counts as done once the completion procedure has run.
        rest().setRpc(QString::fromLatin1(kResolve), [this](const localbackend::RpcCall &) {
            const bool done = callsOf(kComplete) > 0;
            return localbackend::RpcResult::value(
                QJsonArray{accessRow({{QStringLiteral("onboarding_completed"), done}})});
        });
        newState().startedBootstrap = true;
        signInAndOpen();
        // A fatal failure here keeps the test body from running, so tests may rely on starting in
        // onboarding.
        ASSERT_EQ(state().phase().kind, AppPhase::Kind::onboarding);
        ASSERT_TRUE(files.isValid());
    }

    // A second call with the same name overwrites the first file. The QFile closes as it goes out
    // of scope, so the data is written out before the caller uses the path.
    QString file(const QString &name, const QByteArray &data)
    {
        const QString path = files.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(data);
        return path;
    }
    // 320 pixels a side clears the 256 minimum for a mark.
    QString markFile() { return file(QStringLiteral("mark.png"), encoded(solid(320, 320), "PNG")); }
    QString wordmarkFile() { return file(QStringLiteral("wordmark.png"), encoded(solid(900, 200), "PNG")); }

    // What the sequence asked of the backend, in order: uploads, procedures
    // (but the access reads) and functions.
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

    QTemporaryDir files;
};

} // namespace orvo::test
