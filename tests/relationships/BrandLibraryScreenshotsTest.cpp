// The brand library, its association editor, the contact panel and the person
// association sheet, saved as screenshots in both themes.
#include "BrandLibraryViewFixture.h"

#include "design/plate/AvatarView.h"
#include "design/sheet/SheetHost.h"
#include "design/suggestions/TovelFloatingSearchField.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/ThemeManager.h"
#include "relationships/views/brands/TovelPersonAssociationSheet.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>

#include "support/ScreenshotGuard.h"

namespace orvo::test {
namespace {

// Runs the same seven captures once per theme, fourteen images in all. Each capture builds its own
// state object and window inside a block, so a selection, an open editor or a sheet from one
// picture cannot show in the next.
TEST_F(BrandLibraryViewTest, Screenshots)
{
    registerBundledFonts();
    // The folder is taken from the working directory of the test run, and mkpath also succeeds
    // when it already exists.
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/relationships"));
    QDir().mkpath(dir);
    // Focus is cleared first so that no text cursor or focus frame gets into the picture, and the
    // event loop then runs so the repaint lands before the grab. The name carries the theme:
    // "library-active" in the dark pass becomes library-active-dark.png. A failed save is reported
    // without ending the test, so the remaining pictures are still taken.
    const auto save = [&dir](QWidget &window, const QString &name, Appearance a) {
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        QApplication::processEvents();
        const QString file = QStringLiteral("%1-%2.png").arg(name, a == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
        EXPECT_TRUE(orvo::test::saveScreenshot(window.grab(), QDir(dir).filePath(file))) << file.toStdString();
    };
    // Call this once the window's content is in place: QWidget::setStyle does not reach child
    // widgets, so the style is set on each one that exists at this moment. A dialog that is filled
    // later has to be dressed on its own.
    const auto framed = [](QWidget &window, Appearance a, OrvoProxyStyle &style, QSize size) {
        window.setPalette(orvoQPalette(a));
        window.setAutoFillBackground(true);
        for (QWidget *w : window.findChildren<QWidget *>())
            w->setStyle(&style);
        window.resize(size);
        window.show();
        QApplication::processEvents();
    };
    for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
        ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        // setStyle takes no ownership, so the style is declared outside the blocks and outlives
        // the windows that use it.
        OrvoProxyStyle style;
        for (const auto &[name, kind, start, archived, editor] :
             {std::tuple{"library-active", TovelOrganisationKind::brand(), kViewVerrier, false, false},
              std::tuple{"library-archived", TovelOrganisationKind::brand(), QString(), true, false},
              std::tuple{"library-agency", TovelOrganisationKind::agency(), kViewAgency, false, false},
              std::tuple{"brand-editor", TovelOrganisationKind::brand(), kViewVerrier, false, true}}) {
            // A row without a starting organisation passes nullopt instead of a null QUuid. The
            // library is declared before the window, so the view that points to it is destroyed
            // first.
            TovelBrandLibrary library(relationships(), {kind, start.isEmpty() ? std::nullopt : std::optional<QUuid>(QUuid(start)), {}, {}, {}});
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new TovelBrandLibraryView(&library, hooks(), &window));
            framed(window, a, style, QSize(1100, 760));
            // The archived list and the editor are switched on after the window is shown, and the
            // events processed below let the view follow before the grab.
            library.setArchived(archived);
            if (editor)
                library.setEditor(QStringLiteral("brand"));
            QApplication::processEvents();
            save(window, QString::fromLatin1(name), a);
        }

        // The association editor, the contact panel and the person association sheet.
        {
            TovelBrandLibrary library(relationships(), {TovelOrganisationKind::brand(), QUuid(kViewVerrier), {}, ines(), {}});
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            auto *view = new TovelBrandLibraryView(&library, hooks(), &window);
            layout->addWidget(view);
            framed(window, a, style, QSize(1100, 760));
            // Setting the organisation to link is what brings up the association sheet, hence the
            // wait before its dialog is used.
            library.setLinkingOrganisation(library.selectedOrganisation());
            ASSERT_TRUE(waitUntil([&] { return view->associationSheet()->isShown(); }));
            QDialog *dialog = view->associationSheet()->dialog();
            // A dialog is a window of its own and does not take its parent's palette by default,
            // so palette and style are set here again.
            dialog->setPalette(orvoQPalette(a));
            for (QWidget *w : dialog->findChildren<QWidget *>())
                w->setStyle(&style);
            // The form links a contact to the organisation, not a representative.
            QStringList texts;
            // Upper-casing both checks' input makes them independent of how the labels are
            // capitalised.
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                texts.append(label->text().toUpper());
            EXPECT_TRUE(texts.contains(QStringLiteral("LINK CONTACT"))) << texts.join(u'|').toStdString();
            EXPECT_FALSE(texts.contains(QStringLiteral("LINK REPRESENTATIVE")));
            // As a shown sheet sizes itself: to the form.
            dialog->adjustSize();
            save(*dialog, QStringLiteral("association-editor"), a);
            library.setLinkingOrganisation(std::nullopt);
        }
        {
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(20, 20, 20, 20);
            TovelContactBrandAssociations panel({true, true, ines(), &relationships(), {}, nullptr, [] {}, {}, {}, {}});
            auto *view = new TovelContactBrandAssociationsView(&panel, {}, &window);
            layout->addWidget(view);
            // The stretch takes the spare height, keeping the panel at the top of the window.
            layout->addStretch(1);
            framed(window, a, style, QSize(420, 300));
            save(window, QStringLiteral("contact-panel"), a);
            panel.startLink(TovelOrganisationKind::agency());
            ASSERT_TRUE(waitUntil([&] { return view->destinationSheet()->isShown(); }));
            QDialog *dialog = view->destinationSheet()->dialog();
            dialog->setPalette(orvoQPalette(a));
            for (QWidget *w : dialog->findChildren<QWidget *>())
                w->setStyle(&style);
            auto *sheet = dialog->findChild<TovelPersonAssociationSheet *>();
            ASSERT_NE(sheet, nullptr);
            // The header leads with the person's portrait.
            EXPECT_TRUE(sheet->findChild<AvatarView *>(QStringLiteral("associatePortrait")));
            sheet->searchField()->setPresented(false);
            // The agency is chosen directly on the model, so the picture shows a made choice
            // without any typing in the search field.
            sheet->model()->choose(kViewAgency);
            dialog->resize(560, 560);
            save(*dialog, QStringLiteral("person-association"), a);
            // Clearing the destination closes the sheet, and the wait gives it time to go before
            // the panel and window leave scope.
            panel.navigate(std::nullopt);
            waitUntil([&] { return !view->destinationSheet()->isShown(); });
        }
    }
    // The theme manager is shared and the loop ends on light, so dark is set again for whatever
    // runs next in this process.
    ThemeManager::shared().setMode(QStringLiteral("dark"));
}

} // namespace
} // namespace orvo::test
