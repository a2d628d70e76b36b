/*
 * Exercises the real update dialogs as an operator would, by finding the visible windows, pressing
 * their buttons and counting the answers that come back. The driver receives a callback with each
 * question, and the tests hold it to one answer per question, and to none when the updater closes
 * the dialog. Dialogs are looked up by object name among the top-level widgets, so those names are
 * part of what is tested. Session dialogs disappear on dismissal, while notices stay until the
 * operator closes them or the driver is destroyed.
 */
#include "app/updater/StandardUserDriver.h"

#include "platform/updater/ReleaseFeed.h"
#include "support/Await.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace orvo {
namespace {

// Being visible is part of the match, so a dialog that is closed but not yet deleted counts as
// gone. A widget with the right name but another type gives null as well.
template <typename T>
T *shownDialog(const QString &objectName)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName && widget->isVisible())
            return qobject_cast<T *>(widget);
    }
    return nullptr;
}

// The text has to match exactly, so a mnemonic ampersand or a changed caption gives null. The
// click lambdas below use the result directly.
QPushButton *buttonTitled(QWidget *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// What an operator reads: every label with text, and whether any of it
// could be taken as markup.
QStringList labelTexts(QWidget *dialog, bool *allPlain)
{
    QStringList texts;
    *allPlain = true;
    // Labels without text, such as one that holds an icon, are left out of both results.
    // Qt::AutoText does not count as plain, because Qt may then read the text as markup. A dialog
    // without any text reports plain, so the callers check the words too.
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        texts << label->text();
        *allPlain = *allPlain && label->textFormat() == Qt::PlainText;
    }
    return texts;
}

void expectNonModal(QWidget *dialog, const char *what)
{
    // A modal dialog would block input to other windows while an update is being offered or
    // downloaded.
    EXPECT_FALSE(dialog->isModal()) << what;
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal) << what;
}

Release release(bool informationOnly)
{
    Release r;
    r.version = QStringLiteral("2.1.0");
    r.build = 44;
    r.informationOnly = informationOnly;
    // The notes carry markup on purpose: they have to reach the operator as these very characters,
    // not as bold text.
    r.notes = QStringLiteral("<b>Bold</b> claims");
    r.pageUrl = QUrl(QStringLiteral("https://example.org/2.1.0"));
    return r;
}

TEST(StandardUserDriver, CheckAndDownloadDialogsCancelOnce)
{
    StandardUserDriver driver;
    int checkCancels = 0;
    driver.showUserInitiatedUpdateCheck([&checkCancels] { ++checkCancels; });
    auto *checking = shownDialog<QProgressDialog>(QStringLiteral("updaterCheckDialog"));
    ASSERT_NE(checking, nullptr);
    expectNonModal(checking, "check dialog");
    QPushButton *cancel = buttonTitled(checking, QStringLiteral("Cancel"));
    ASSERT_NE(cancel, nullptr);
    // Closing a QProgressDialog emits canceled() just as its button does. The click followed by
    // close() therefore gives two chances to cancel, and the callback may run for one of them.
    cancel->click();
    checking->close();
    EXPECT_EQ(checkCancels, 1);

    int downloadCancels = 0;
    driver.showDownloadStarted([&downloadCancels] { ++downloadCancels; });
    auto *downloading = shownDialog<QProgressDialog>(QStringLiteral("updaterDownloadDialog"));
    ASSERT_NE(downloading, nullptr);
    expectNonModal(downloading, "download dialog");

    driver.showDownloadProgress(-1, 500);
    // A range that ends at 0 is how Qt shows a busy bar without a percentage.
    EXPECT_EQ(downloading->maximum(), 0) << "busy while the length is unknown";
    driver.showDownloadProgress(2000, 500);
    // 500 of 2000 bytes is a quarter, so four times the value gives the maximum. Comparing
    // proportions leaves the driver free to choose its own scale.
    EXPECT_EQ(downloading->value() * 4, downloading->maximum());
    // 12 GiB is 12884901888 bytes, beyond the int maximum of 2147483647, while QProgressDialog
    // takes int values. The driver has to scale the numbers down before handing them over.
    const qint64 large = qint64(12) * 1024 * 1024 * 1024; // past int
    driver.showDownloadProgress(large, large / 2);
    EXPECT_EQ(downloading->value() * 2, downloading->maximum());
    // QProgressDialog by default resets and hides itself when it reaches its maximum, so the
    // driver has to switch that off for the bar to stay full and visible.
    driver.showDownloadProgress(large, large);
    EXPECT_EQ(downloading->value(), downloading->maximum());
    EXPECT_TRUE(downloading->isVisible()) << "a full bar does not close the dialog by itself";

    // Closing it from the updater's side is no cancel.
    driver.dismissUpdateInstallation();
    EXPECT_EQ(downloadCancels, 0);
    EXPECT_EQ(shownDialog<QProgressDialog>(QStringLiteral("updaterDownloadDialog")), nullptr);
}

TEST(StandardUserDriver, UpdateFoundAnswersWhatTheOperatorChose)
{
    const struct
    {
        const char *name;
        bool informationOnly;
        std::function<void(QMessageBox *)> act;
        UpdateFoundChoice expected;
    } cases[] = {
        {"install", false, [](QMessageBox *b) { buttonTitled(b, QStringLiteral("Install Update"))->click(); },
         UpdateFoundChoice::Install},
        {"open the page", true, [](QMessageBox *b) { buttonTitled(b, QStringLiteral("Open Release Page"))->click(); },
         UpdateFoundChoice::Install},
        {"later", false, [](QMessageBox *b) { buttonTitled(b, QStringLiteral("Later"))->click(); },
         UpdateFoundChoice::Later},
        {"escape", false, [](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Escape); }, UpdateFoundChoice::Later},
        {"window closed", false, [](QMessageBox *b) { b->close(); }, UpdateFoundChoice::Later},
    };
    for (const auto &c : cases) {
        // A new driver for each case takes the dialogs of the previous one with it, so the lookup
        // by name finds the box of this case.
        StandardUserDriver driver;
        QList<UpdateFoundChoice> answers;
        driver.showUpdateFound(release(c.informationOnly), [&answers](UpdateFoundChoice choice) { answers << choice; });
        auto *box = shownDialog<QMessageBox>(QStringLiteral("updaterFoundDialog"));
        ASSERT_NE(box, nullptr) << c.name;
        expectNonModal(box, c.name);
        bool plain = false;
        EXPECT_TRUE(labelTexts(box, &plain).join(u' ').contains(QStringLiteral("2.1.0 (build 44)"))) << c.name;
        EXPECT_TRUE(plain) << c.name;
        EXPECT_EQ(box->detailedText(), QStringLiteral("<b>Bold</b> claims")) << c.name;

        c.act(box);
        ASSERT_TRUE(test::waitUntil([&answers] { return !answers.isEmpty(); })) << c.name;
        // The extra wait gives a second, late answer time to arrive. The comparison with a list of
        // one would then fail.
        QTest::qWait(20);
        EXPECT_EQ(answers, QList<UpdateFoundChoice>{c.expected}) << c.name;
    }
}

TEST(StandardUserDriver, ReadyToInstallAnswersWhatTheOperatorChose)
{
    const struct
    {
        const char *button;
        ReadyToInstallChoice expected;
    } cases[] = {{"Install", ReadyToInstallChoice::Install}, {"Later", ReadyToInstallChoice::Later}};
    for (const auto &c : cases) {
        StandardUserDriver driver;
        QList<ReadyToInstallChoice> answers;
        driver.showReadyToInstall([&answers](ReadyToInstallChoice choice) { answers << choice; });
        auto *box = shownDialog<QMessageBox>(QStringLiteral("updaterReadyDialog"));
        ASSERT_NE(box, nullptr) << c.button;
        expectNonModal(box, c.button);
        buttonTitled(box, QString::fromLatin1(c.button))->click();
        // Checked without waiting, so this answer has to arrive during the click itself, unlike
        // the found dialog above, which is given time.
        EXPECT_EQ(answers, QList<ReadyToInstallChoice>{c.expected}) << c.button;
    }
}

TEST(StandardUserDriver, DismissClosesSessionDialogsUnansweredButKeepsNotices)
{
    StandardUserDriver driver;
    int answers = 0;
    driver.showUpdateFound(release(false), [&answers](UpdateFoundChoice) { ++answers; });
    ASSERT_NE(shownDialog<QMessageBox>(QStringLiteral("updaterFoundDialog")), nullptr);
    // Dismissal closes the box from the updater's side, which must not be taken for Later as a
    // close by the operator is.
    driver.dismissUpdateInstallation();
    EXPECT_EQ(shownDialog<QMessageBox>(QStringLiteral("updaterFoundDialog")), nullptr);
    EXPECT_EQ(answers, 0);

    const struct
    {
        const char *name;
        std::function<void()> show;
        const char *objectName;
        QString expectedText;
    } notices[] = {
        {"error", [&driver] { driver.showUpdaterError(QStringLiteral("Bad <i>feed</i>")); }, "updaterErrorNotice",
         QStringLiteral("Bad <i>feed</i>")},
        {"not found", [&driver] { driver.showUpdateNotFound(); }, "updaterNotFoundNotice",
         QStringLiteral("You're up to date.")},
        {"installed", [&driver] { driver.showUpdateInstalled(); }, "updaterInstalledNotice",
         QStringLiteral("The update is installed.")},
    };
    for (const auto &n : notices) {
        // The notice is shown first and the session dismissed after it, the order in which a
        // failed or finished session could wipe its own message. The notices of earlier rows are
        // still open, and their distinct names keep them apart.
        n.show();
        driver.dismissUpdateInstallation();
        auto *box = shownDialog<QMessageBox>(QString::fromLatin1(n.objectName));
        ASSERT_NE(box, nullptr) << n.name;
        expectNonModal(box, n.name);
        bool plain = false;
        // One label has to equal the whole text, so the tags in the error message must appear as
        // typed.
        EXPECT_TRUE(labelTexts(box, &plain).contains(n.expectedText)) << n.name;
        EXPECT_TRUE(plain) << n.name;
    }
}

TEST(StandardUserDriver, DestroyingItClosesEverythingUnanswered)
{
    int answers = 0;
    {
        // The counter lives outside this block because the callbacks refer to it and could still
        // be called while the driver is being destroyed.
        StandardUserDriver driver;
        driver.showUserInitiatedUpdateCheck([&answers] { ++answers; });
        driver.showUpdaterError(QStringLiteral("failed"));
        driver.showReadyToInstall([&answers](ReadyToInstallChoice) { ++answers; });
        ASSERT_NE(shownDialog<QMessageBox>(QStringLiteral("updaterReadyDialog")), nullptr);
    }
    // One question and one notice are looked up, since destruction closes both kinds, unlike
    // dismissal. The count stays 0: neither the open check nor the open question may report a
    // cancel or a Later on the way out.
    EXPECT_EQ(shownDialog<QMessageBox>(QStringLiteral("updaterReadyDialog")), nullptr);
    EXPECT_EQ(shownDialog<QMessageBox>(QStringLiteral("updaterErrorNotice")), nullptr);
    EXPECT_EQ(answers, 0);
}

} // namespace
} // namespace orvo
