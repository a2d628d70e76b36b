#pragma once

// The fixture of the Directory's sheets' writes in the fault matrix (see
// support/WriteFaultMatrix.h): the batch of invites, the group picker's add,
// the import's photos, and the contact form's create, update, photo and
// dietary preferences.
#include "directory/state/DirectoryWriteFaultSupport.h"

#include "directory/DirectoryService.h"
#include "directory/LegacyContactsService.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "localbackend/functions/FunctionsService.h"
#include "platform/async/SleepFor.h"

#include <QImage>
#include <QTemporaryDir>

#include <algorithm>

namespace orvo::test {

class DirectorySheetWriteFaultTest : public DirectoryWriteFaultBase
{
public:
    static const std::vector<WriteFaultRowEntry<DirectorySheetWriteFaultTest>> &rows();

protected:
    bool hasPhoto(const QUuid &contact)
    {
        const QJsonObject *kept = directory->legacyContact(uuidText(contact));
        return kept && kept->value(QStringLiteral("avatar_url")).isString();
    }

    // --- the batch of invites ---
    int invitesTo(const QString &email) const
    {
        return int(std::count_if(directory->invites.cbegin(), directory->invites.cend(), [&](const QJsonObject &invite) {
            return invite.value(QStringLiteral("email")).toString().compare(email, Qt::CaseInsensitive) == 0;
        }));
    }
    static ShownOutcome batchShown(const std::optional<BatchInviteResult> &result)
    {
        if (!result)
            return {};
        const QString lines = result->errors.join(QStringLiteral("; "));
        if (result->unclear > 0)
            return ShownOutcome::unclear(lines);
        // An invite made whose e-mail certainly did not go out is made: its
        // line says so, and Resend mails it.
        const qint64 madeUnmailed = std::count_if(result->errors.cbegin(), result->errors.cend(), [](const QString &line) {
            return line.endsWith(QStringLiteral(": invite created, but its e-mail could not be sent"));
        });
        if (result->failed > madeUnmailed || result->skipped > 0)
            return ShownOutcome::failure(lines);
        return result->sent + madeUnmailed > 0 ? ShownOutcome::success() : ShownOutcome();
    }
    QCoro::Task<void> batchInvited(LegacyContact contact, std::shared_ptr<std::optional<BatchInviteResult>> result,
                                   FoundRecordChoice choice = FoundRecordChoice::ask)
    {
        QCoro::Task<BatchInviteResult> issuing = store->issueBatchInvites({contact}, choice);
        *result = co_await std::move(issuing);
    }
    // The batch again; an invite as sent that may be a colleague's is kept
    // as the operator's, as the summary offers.
    QCoro::Task<void> batchInvitedKeepingFound(LegacyContact contact, std::shared_ptr<std::optional<BatchInviteResult>> result)
    {
        QCoro::Task<void> again = batchInvited(contact, result);
        co_await std::move(again);
        if (*result && !(*result)->foundUnowned.isEmpty()) {
            QCoro::Task<void> kept = batchInvited(contact, result, FoundRecordChoice::keepFound);
            co_await std::move(kept);
        }
    }

    static QCoro::Task<void> invited(QCoro::Task<bool> inviting)
    {
        co_await std::move(inviting);
    }
    QString inviteIdOf(const QString &email) const
    {
        for (const QJsonObject &invite : directory->invites) {
            if (invite.value(QStringLiteral("email")).toString() == email)
                return invite.value(QStringLiteral("invite_id")).toString();
        }
        return {};
    }

    // --- the group picker ---
    QCoro::Task<void> pickedGroup(EditorialIdentity person, std::shared_ptr<std::optional<WriteOutcome>> outcome)
    {
        QCoro::Task<WriteOutcome> adding = store->addContactToGroup(person, QStringLiteral("g1"));
        *outcome = co_await std::move(adding);
    }

    // --- the import's photos ---
    static ShownOutcome photosShown(const std::optional<ImportSummary> &summary, const std::optional<QString> &error)
    {
        if (!summary || summary->avatarsAttempted == 0)
            return {};
        if (summary->avatarsUnclear > 0)
            return ShownOutcome::unclear(QStringLiteral("avatars unconfirmed"));
        if (summary->avatarsFailed > 0)
            return ShownOutcome::failure(error.value_or(QStringLiteral("avatars failed")));
        return ShownOutcome::success();
    }

    // --- the contact form ---
    // A form the Directory opened, and whether it asked to close (it does
    // once everything it had to save was saved).
    struct OpenForm
    {
        std::shared_ptr<LegacyContactFormModel> model;
        bool dismissed = false;
    };
    std::shared_ptr<OpenForm> openForm(LegacyContactFormMode mode)
    {
        auto form = std::make_shared<OpenForm>();
        form->model = LegacyContactFormModel::make(LegacyContactFormSetup::forStore(*store, std::move(mode)));
        form->model->setDuplicateCheckDelay(std::chrono::milliseconds(1));
        form->model->prepareFields();
        QObject::connect(form->model.get(), &LegacyContactFormModel::dismissRequested, form->model.get(),
                         [raw = form.get()] { raw->dismissed = true; });
        return form;
    }
    // The save button pressed, until the save has ended.
    static QCoro::Task<void> formSaved(std::shared_ptr<OpenForm> form)
    {
        form->model->save();
        QCoro::Task<void> waiting = waitSaved(std::move(form));
        co_await std::move(waiting);
    }
    static QCoro::Task<void> waitSaved(std::shared_ptr<OpenForm> form)
    {
        // The form says nothing when its save ends but that it changed: look
        // again at each turn of the event loop.
        while (form->model->saving()) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(1), CancelToken());
            co_await std::move(turn);
        }
    }
    // A new contact typed in and loaded with what the row needs; the book loaded.
    std::shared_ptr<OpenForm> typedNewContact()
    {
        await(store->refreshContacts(true), kStandInFinishes);
        auto form = openForm(LegacyContactFormMode::create());
        form->model->setText(LegacyContactField::firstName, QStringLiteral("Nia"));
        form->model->setText(LegacyContactField::lastName, QStringLiteral("Form"));
        return form;
    }
    QString pictureFile()
    {
        const QString path = files.filePath(QStringLiteral("photo.png"));
        QImage image(48, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path, "PNG");
        return path;
    }
    // The contact the form made on the stand-in, if any (the only "Nia").
    QJsonObject *formContact()
    {
        for (QJsonObject &row : directory->legacy) {
            if (row.value(QStringLiteral("first_name")).toString() == QLatin1String("Nia"))
                return &row;
        }
        return nullptr;
    }
    // Another operator's note on the contact the form made, once it is in the book.
    void colleagueNotesFormContact()
    {
        if (const QJsonObject *kept = formContact())
            colleagueNotesLegacy(idOf(*kept));
    }
    int formContacts() const
    {
        return int(std::count_if(directory->legacy.cbegin(), directory->legacy.cend(), [](const QJsonObject &row) {
            return row.value(QStringLiteral("first_name")).toString() == QLatin1String("Nia");
        }));
    }
    // What the form shows of its save: the error line under the fields, the
    // photo's line, the preferences' line, or closing.
    static ShownOutcome formShown(const OpenForm &form)
    {
        const LegacyContactFormModel &model = *form.model;
        for (const std::optional<QString> &line :
             {model.saveError(), model.photoError(), model.dietary() ? model.dietary()->saveErrorText() : std::nullopt}) {
            if (!line)
                continue;
            const bool unclear = line->contains(QStringLiteral("may have been")) || line->contains(QStringLiteral("did not arrive"))
                || *line == QString::fromUtf8(WriteOutcome::kUnclearFoundText);
            return unclear ? ShownOutcome::unclear(*line) : ShownOutcome::failure(*line);
        }
        return form.dismissed ? ShownOutcome::success() : ShownOutcome();
    }
    WriteFaultRow formRow(localbackend::RequestMatch request, std::function<std::shared_ptr<OpenForm>()> open)
    {
        auto form = std::make_shared<std::shared_ptr<OpenForm>>();
        WriteFaultRow row;
        row.request = std::move(request);
        row.prepare = [form, open] { *form = open(); };
        row.start = [form] { return formSaved(*form); };
        row.shown = [form] { return formShown(**form); };
        row.typed = [form] { return (*form)->model->text(LegacyContactField::firstName); };
        // A lost create's check finds an equal new contact that nothing
        // proves is the form's: pressed again, the form asks, and the
        // operator who made it keeps it.
        row.retry = [form]() -> QCoro::Task<void> {
            const std::shared_ptr<OpenForm> open = *form;
            const bool asked = open->model->asksAboutFoundContact();
            if (asked)
                open->model->keepFoundContact();
            QCoro::Task<void> again = asked ? waitSaved(open) : formSaved(open);
            co_await std::move(again);
            if (!asked && open->model->asksAboutFoundContact()) {
                open->model->keepFoundContact();
                QCoro::Task<void> kept = waitSaved(open);
                co_await std::move(kept);
            }
        };
        return row;
    }

    PhotoHostStub photoHost;
    QTemporaryDir files;
};

} // namespace orvo::test
