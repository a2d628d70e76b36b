// The welcome photo step over the demo on the stand-in: a new operator of
// the demo workspace without a photo is held at it, and storing a photo
// through the step's card lets them into the workspace.
#include "appstate/AppStateTestSupport.h"

#include "localbackend/DemoWorkspace.h"

#include "settings/views/OperatorPhotoEditor.h"
#include "settings/views/OperatorPhotoWelcome.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

namespace orvo::test {
namespace {

using Kind = AppPhase::Kind;
using WelcomePhotoStep = AppStateTest;

TEST_F(WelcomePhotoStep, ANewDemoOperatorWithoutAPhotoChoosesOneFirst)
{
    AppState &s = newState();
    const QString email = QStringLiteral("new.operator@") + QLatin1String(localbackend::DemoWorkspace::kDemoDomain);
    await(auth().sendSignInCode(email), kStandInFinishes);
    await(auth().verifySignInCode(email, standIn.auth().lastCode(email).value_or(QString())), kStandInFinishes);
    await(s.completeSignIn(), kAuthFinishes);
    ASSERT_EQ(s.phase().kind, Kind::welcomePhoto);
    ASSERT_TRUE(s.phase().context);
    const TenantContext context = *s.phase().context;

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("me.png"));
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(path, "PNG"));
    OperatorPhotoWelcome card(&s, context.tenantId, s.phase().id, context.operatorName, context.tenantName,
                              [&path](QWidget *) { return path; });
    card.resize(900, 700);
    card.show();
    OperatorPhotoEditor *editor = card.editor();
    ASSERT_TRUE(waitUntil([&] { return editor->chooseButton()->isVisible(); }, kStandInFinishes))
        << "the card binds its own store";
    editor->chooseButton()->click();
    EXPECT_TRUE(waitUntil([&] { return editor->isConfirmed(); }, kStandInFinishes)) << editor->error().value_or(QString()).toStdString();
    EXPECT_TRUE(waitUntil([&] { return s.phase().isReady(); }, kStandInFinishes)) << "the stored photo ends the step";

    // The demo's own operator never meets it.
    AppState &owner = newState();
    signInAndOpen();
    EXPECT_TRUE(owner.phase().isReady());
}

} // namespace
} // namespace orvo::test
