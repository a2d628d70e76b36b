/*
 * Shows the steps of an update as non-modal dialogs and hands the operator's answers back through
 * callbacks. Two builders make the message boxes and progress dialogs; a step that opens one first
 * closes the dialogs of earlier steps, then keeps the new one in a pointer of its own. Result
 * notices go into a separate list, so they stay open when the session's dialogs are closed.
 * Callbacks are wrapped to run at most once, and a dialog closed from code is disconnected first,
 * so it sends no answer.
 */
#include "app/updater/StandardUserDriver.h"

#include "platform/updater/ReleaseFeed.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include <memory>
#include <utility>

namespace orvo {

namespace {

QString applicationName()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("this application") : name;
}

QString windowTitle()
{
    return QStringLiteral("Software Update");
}

// Calls `fn` at most once, however often the returned function runs.
template <typename... Args>
std::function<void(Args...)> once(std::function<void(Args...)> fn)
{
    // Shared, because copying a std::function copies its target: with a plain capture each copy
    // would hold its own pending call and could run it again.
    auto pending = std::make_shared<std::function<void(Args...)>>(std::move(fn));
    return [pending](Args... args) {
        if (!*pending)
            return;
        // Emptied before the call, so a call that comes back into this function finds nothing left
        // to run. The local copy keeps the callable alive meanwhile.
        const std::function<void(Args...)> call = std::exchange(*pending, nullptr);
        call(args...);
    };
}

} // namespace

StandardUserDriver::StandardUserDriver(QWidget *parentWindow, QObject *parent)
    : QObject(parent)
    , m_parentWindow(parentWindow)
{
}

StandardUserDriver::~StandardUserDriver()
{
    closeSessionDialogs();
    // Entries whose notice the operator already closed are null by now; closeQuietly skips those.
    for (const QPointer<QMessageBox> &notice : std::as_const(m_notices))
        closeQuietly(notice);
}

bool StandardUserDriver::openWithSystem(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

QMessageBox *StandardUserDriver::messageBox(int icon, const QString &objectName, const QString &text,
                                            const QString &details)
{
    // The icon arrives as an int because the header only forward-declares QMessageBox, and a
    // nested enum cannot be named from there.
    auto *box = new QMessageBox(QMessageBox::Icon(icon), windowTitle(), text, QMessageBox::NoButton,
                                m_parentWindow.data());
    box->setObjectName(objectName);
    // The box deletes itself once closed, so whoever keeps it must hold a QPointer, which then
    // turns null.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setInformativeText(details);
    // Versions, notes and messages come from the feed: never rich text.
    box->setTextFormat(Qt::PlainText);
    // setTextFormat reaches the main text only. The details sit in a label of their own that
    // setInformativeText creates, so this loop has to come after that call.
    const QList<QLabel *> labels = box->findChildren<QLabel *>();
    for (QLabel *label : labels)
        label->setTextFormat(Qt::PlainText);
    return box;
}

QProgressDialog *StandardUserDriver::progressDialog(const QString &objectName, const QString &label,
                                                    std::function<void()> cancel)
{
    // A range of 0 to 0 shows a busy indicator, which fits as long as no length is known.
    auto *dialog = new QProgressDialog(label, QStringLiteral("Cancel"), 0, 0, m_parentWindow.data());
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(windowTitle());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Non-modal, so setValue() never spins the event loop.
    dialog->setWindowModality(Qt::NonModal);
    // With these two on, reaching the maximum would reset and hide the dialog. It stays at full
    // instead until the next step closes it.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
    for (QLabel *l : labels)
        l->setTextFormat(Qt::PlainText);
    // QProgressDialog emits canceled for its button and also when its window is closed, so both
    // ways cancel the step, and the wrapper keeps it to one call.
    connect(dialog, &QProgressDialog::canceled, this, once(std::move(cancel)));
    return dialog;
}

// Takes a finished box and tracks it outside the session pointers: a later step or
// dismissUpdateInstallation leaves it open, and only the operator or the destructor closes it.
void StandardUserDriver::showNotice(QMessageBox *box)
{
    box->addButton(QMessageBox::Ok);
    // Drops the entries of boxes that are gone, so the list does not grow with each notice.
    m_notices.removeAll(nullptr);
    m_notices.append(box);
    box->show();
}

void StandardUserDriver::closeQuietly(QWidget *dialog)
{
    // A dialog that was not opened yet, or has deleted itself, arrives here as null.
    if (!dialog)
        return;
    // Closing emits "canceled"/"finished"; those are not the operator's answers.
    disconnect(dialog, nullptr, this, nullptr);
    dialog->close();
}

// The pointers are not reset here; each turns null when its closed dialog is deleted.
void StandardUserDriver::closeSessionDialogs()
{
    closeQuietly(m_checking);
    closeQuietly(m_found);
    closeQuietly(m_downloading);
    closeQuietly(m_ready);
}

void StandardUserDriver::showUserInitiatedUpdateCheck(std::function<void()> cancel)
{
    closeSessionDialogs();
    m_checking = progressDialog(QStringLiteral("updaterCheckDialog"), QStringLiteral("Checking for updates…"),
                                std::move(cancel));
    m_checking->show();
}

void StandardUserDriver::showUpdateFound(const Release &release, std::function<void(UpdateFoundChoice)> reply)
{
    closeSessionDialogs();
    QString details = QStringLiteral("Version %1 (build %2) is available.").arg(release.version).arg(release.build);
    if (release.informationOnly)
        details += QStringLiteral(" It has nothing to install; its release page tells more.");
    QMessageBox *box = messageBox(QMessageBox::Information, QStringLiteral("updaterFoundDialog"),
                                  QStringLiteral("A new version of %1 is available.").arg(applicationName()), details);
    // Without detailed text the box has no button for showing details, so a release without notes
    // offers none.
    if (!release.notes.isEmpty())
        box->setDetailedText(release.notes);
    // Only the button's text depends on the kind of release. Opening the release page is reported
    // as Install too, so the receiver of the reply has to tell the two apart by the release.
    QPushButton *install = box->addButton(
        release.informationOnly ? QStringLiteral("Open Release Page") : QStringLiteral("Install Update"),
        QMessageBox::AcceptRole);
    QPushButton *later = box->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
    box->setDefaultButton(install);
    // Escape and the window's close button count as Later.
    box->setEscapeButton(later);
    const auto answer = once(std::move(reply));
    // Leaving the box in any way other than the install button answers Later. The raw box pointer
    // is good here because the box itself emits the signal, and the connection ends with it.
    connect(box, &QDialog::finished, this, [box, install, answer] {
        answer(box->clickedButton() == install ? UpdateFoundChoice::Install : UpdateFoundChoice::Later);
    });
    m_found = box;
    box->show();
}

void StandardUserDriver::showUpdateNotFound()
{
    closeSessionDialogs();
    showNotice(messageBox(QMessageBox::Information, QStringLiteral("updaterNotFoundNotice"),
                          QStringLiteral("You're up to date."),
                          QStringLiteral("%1 is the newest version available.").arg(applicationName())));
}

void StandardUserDriver::showUpdaterError(const QString &message)
{
    closeSessionDialogs();
    showNotice(messageBox(QMessageBox::Warning, QStringLiteral("updaterErrorNotice"),
                          QStringLiteral("The update did not complete."), message));
}

void StandardUserDriver::showDownloadStarted(std::function<void()> cancel)
{
    closeSessionDialogs();
    m_downloading = progressDialog(QStringLiteral("updaterDownloadDialog"), QStringLiteral("Downloading the update…"),
                                   std::move(cancel));
    m_downloading->show();
}

void StandardUserDriver::showDownloadProgress(qint64 expectedLength, qint64 received)
{
    // The operator may have cancelled and so closed the dialog while progress still arrives.
    if (!m_downloading)
        return;
    // An unknown length goes back to the busy indicator.
    if (expectedLength <= 0) {
        m_downloading->setRange(0, 0);
        return;
    }
    // Per mille: byte counts overflow the dialog's int range.
    constexpr int steps = 1000;
    m_downloading->setRange(0, steps);
    // Multiplied before dividing, as the integer division alone would stay 0 until the end.
    // 1,500,000 of 6,000,000 bytes gives 250; 7,000,000 of 6,000,000 gives 1166 and is held at
    // 1000.
    m_downloading->setValue(int(qBound(qint64(0), received * steps / expectedLength, qint64(steps))));
}

void StandardUserDriver::showReadyToInstall(std::function<void(ReadyToInstallChoice)> reply)
{
    closeSessionDialogs();
    QMessageBox *box = messageBox(QMessageBox::Question, QStringLiteral("updaterReadyDialog"),
                                  QStringLiteral("The update is ready to install."),
                                  QStringLiteral("Its signature has been verified. Installing opens it with the "
                                                 "system's installer."));
    QPushButton *install = box->addButton(QStringLiteral("Install"), QMessageBox::AcceptRole);
    QPushButton *later = box->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
    box->setDefaultButton(install);
    box->setEscapeButton(later);
    const auto answer = once(std::move(reply));
    // As for a found release, only the install button gives Install; Later, Escape and closing the
    // window all give Later.
    connect(box, &QDialog::finished, this, [box, install, answer] {
        answer(box->clickedButton() == install ? ReadyToInstallChoice::Install : ReadyToInstallChoice::Later);
    });
    m_ready = box;
    box->show();
}

// Clears the earlier dialogs and opens none, as this step has no dialog of its own.
void StandardUserDriver::showInstalling()
{
    closeSessionDialogs();
}

void StandardUserDriver::showUpdateInstalled()
{
    closeSessionDialogs();
    showNotice(messageBox(QMessageBox::Information, QStringLiteral("updaterInstalledNotice"),
                          QStringLiteral("The update is installed."),
                          QStringLiteral("Quit %1 and open it again to use the new version.").arg(applicationName())));
}

// Ends the session's dialogs without answering them; a notice that is open stays.
void StandardUserDriver::dismissUpdateInstallation()
{
    closeSessionDialogs();
}

} // namespace orvo
