/*
 * A test calls page() to put a ProfileView on screen over the session's store, then settle() to
 * let the store go idle before it looks at widgets through find() and text(). The file panels are
 * replaced by callbacks that hand back whatever pick() last wrote, so no dialog opens. The
 * context, the picked file and the last panel message are fixture state that those callbacks read
 * or write when they run.
 */
#pragma once
// The profile pages as the frame builds them over the demo workspace on the
// stand-in, the files the panels pick, and a measure of what a symbol drew.
#include "settings/SettingsStateTestSupport.h"

#include "settings/OperatorPortraitStore.h"
#include "settings/views/AccountPage.h"
#include "settings/views/OperatorPhotoEditor.h"
#include "settings/views/OrganisationPage.h"
#include "settings/views/ProfileView.h"
#include "support/OperatorPortraitRows.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <optional>

namespace orvo::test {

class ProfilePagesTest : public SettingsStateTest
{
protected:
    void TearDown() override
    {
        // The widgets hold pointers into the session, such as the store and the portraits, so they
        // go before the base class tears down.
        shown.reset();
        editor.reset();
        SettingsStateTest::TearDown();
    }

    OperatorPortraitStore &portraits() { return session->operatorPortraits(); }
    // Dereferenced unchecked: the session must already have a workspace user.
    QUuid actor() const { return *session->appState().workspaceUserId(); }

    // A profile page as the frame builds it, on screen, its profile read.
    ProfileView &page(SettingsProfileSlice slice, bool readOnly = false, const QString &role = QStringLiteral("owner"),
                      int width = 1100)
    {
        m_context = session->context();
        m_context.isReadOnly = readOnly;
        m_context.operatorRole = role;
        store().adoptContext(m_context);
        // A second call in one test destroys the earlier view, so a reference returned before it
        // is dead.
        shown = std::make_unique<ProfileView>(inputsFor(slice));
        shown->resize(width, 1400);
        shown->show();
        // For a role that does not manage settings no profile is requested, and settle() has no
        // load to wait for.
        if (ProfileView::isSettingsManager(m_context))
            run(store().loadProfile(true));
        settle();
        return *shown;
    }
    // The page's inputs as the frame gives them, over the test's context.
    ProfileInputs inputsFor(SettingsProfileSlice slice)
    {
        ProfileInputs inputs;
        inputs.state = &store();
        inputs.appState = &session->appState();
        inputs.context = [this] { return m_context; };
        inputs.slice = slice;
        inputs.portraits = &portraits();
        // pickedFile is read when the panel is asked for, so pick() may be called after the page
        // is built. With no pick the path is empty.
        inputs.chooseArtworkFile = [this](QWidget *, const QString &message) {
            panelMessage = message;
            return pickedFile;
        };
        inputs.choosePhotoFile = [this](QWidget *, const QString &) { return pickedFile; };
        // Copied before the three page factories are set, so the pages they build get inputs
        // without factories. The lambdas hold the copy by value because `inputs` is gone once this
        // returns.
        ProfileInputs base = inputs;
        inputs.accountSummary = [base](QWidget *parent) -> QWidget * {
            return new AccountPage(base, AccountPage::Part::you, parent);
        };
        inputs.accountPage = [base](QWidget *parent) -> QWidget * {
            return new AccountPage(base, AccountPage::Part::youAndReference, parent);
        };
        inputs.organisationPage = [base](QWidget *parent) -> QWidget * { return new OrganisationPage(base, parent); };
        return inputs;
    }
    void settle()
    {
        // A timeout records a failure but does not stop the test, so later checks still run.
        EXPECT_TRUE(waitUntil(
            [&] {
                return !store().profileLoading() && !store().isUploading(BrandSlot::mark)
                       && !store().isUploading(BrandSlot::wordmark) && !store().isUploading(BrandSlot::wordmarkDark)
                       && !store().operatorNameSaving();
            },
            kStandInFinishes));
        QTest::qWait(50);
        // Widgets given to deleteLater() would otherwise still be children and could turn up in
        // find().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <typename W = QWidget>
    W *find(const QString &name) const
    {
        if (!shown)
            return nullptr;
        // Several pages may hold a widget of the same name, so the first visible one wins. A
        // hidden match gives null, just like a missing one.
        const QList<W *> found = shown->findChildren<W *>(name);
        for (W *widget : found)
            if (widget->isVisible())
                return widget;
        return nullptr;
    }
    QString text(const QString &name) const
    {
        auto *label = find<QLabel>(name);
        // An absent label and a blank one both read as empty.
        return label ? label->text() : QString();
    }
    OrganisationPage *organisation() const { return find<OrganisationPage>(QStringLiteral("organisationPage")); }
    // A file in the test's folder holding `bytes`, picked by the next panel.
    QString pick(const QByteArray &bytes, const QString &name)
    {
        pickedFile = folder.filePath(name);
        // The file closes when this local goes out of scope, so the bytes are flushed before a
        // panel returns the path. Reusing a name overwrites the earlier file.
        QFile file(pickedFile);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return pickedFile;
    }
    static QByteArray png(QSize size) { return portraitPng(size, Qt::darkCyan); }
    std::optional<QString> storedPhoto() { return storedOperatorPortrait(rest(), actor()); }

    TenantContext m_context;
    std::unique_ptr<ProfileView> shown;
    std::unique_ptr<OperatorPhotoEditor> editor;
    QTemporaryDir folder;
    QString pickedFile;
    // Set by the artwork panel alone; the photo panel leaves it as it was.
    QString panelMessage;
};

// Pixels of `area` in `image` unlike `ground`: what a symbol drew there.
inline int inkedPixels(const QImage &image, const QRect &area, const QColor &ground)
{
    int inked = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence `<=`; an empty
    // area counts 0.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The channel differences are summed and alpha is ignored. On white, (235, 235, 235)
            // differs by 60 and is not counted, while (234, 235, 235) differs by 61 and is.
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                    + std::abs(c.blue() - ground.blue()) > 60)
                ++inked;
        }
    return inked;
}

} // namespace orvo::test
